#include "screen/font.h"

#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "screen/surface.h"
#include "support/golden.h"

namespace tankora {
namespace {

bool is_blank(const Glyph& g) {
  for (std::uint8_t row : g)
    if (row != 0) return false;
  return true;
}

bool pixel_of(const Glyph& g, int x, int y) {
  return (g[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
}

int set_pixels(const Glyph& g) {
  int count = 0;
  for (std::uint8_t row : g) count += std::popcount(row);
  return count;
}

std::string name_of(int code) { return "code " + std::to_string(code); }

TEST(Font, BlankCodesAreBlankAndEveryOtherGlyphHasPixels) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(name_of(code));
    const bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(is_blank(glyph(static_cast<std::uint8_t>(code))), blank);
  }
}

// The terminal backend and the screen tests read cells back by their pixels, so two codes may
// share a shape only when they mean the same (the three blanks).
TEST(Font, NonBlankGlyphsArePairwiseDistinct) {
  std::map<std::uint64_t, int> first_code_of;
  for (int code = 1; code < 255; ++code) {
    if (code == 32) continue;
    const auto bits = std::bit_cast<std::uint64_t>(glyph(static_cast<std::uint8_t>(code)));
    const auto [it, inserted] = first_code_of.emplace(bits, code);
    EXPECT_TRUE(inserted) << name_of(code) << " has the shape of " << name_of(it->second);
  }
}

// The terminal reads a cell in reverse video as the inverse of a glyph, so a glyph that is the
// inverse of another would be read as that other character reversed. Only the code page's own
// complements are exempt: the full block against the blanks, and the opposite half blocks.
TEST(Font, NoGlyphIsTheInverseOfAnother) {
  const auto complements = [](int a, int b) {
    const auto blank = [](int code) { return code == 0 || code == 32 || code == 255; };
    if ((a == 219 && blank(b)) || (b == 219 && blank(a))) return true;
    return (a == 220 && b == 223) || (a == 223 && b == 220) || (a == 221 && b == 222) ||
           (a == 222 && b == 221);
  };
  std::multimap<std::uint64_t, int> codes_of;
  for (int code = 0; code < 256; ++code)
    codes_of.emplace(std::bit_cast<std::uint64_t>(glyph(static_cast<std::uint8_t>(code))), code);
  for (int code = 0; code < 256; ++code) {
    const auto inverse = ~std::bit_cast<std::uint64_t>(glyph(static_cast<std::uint8_t>(code)));
    const auto [first, last] = codes_of.equal_range(inverse);
    for (auto it = first; it != last; ++it) {
      EXPECT_TRUE(complements(code, it->second))
          << name_of(code) << " is the inverse of " << name_of(it->second);
    }
  }
}

// Letters and digits printed side by side or on consecutive rows must not touch.
TEST(Font, LettersAndDigitsKeepTheRightColumnAndBottomRowClear) {
  const std::string bottom_clear =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefhiklmnorstuvwxz!?#$%&";
  const std::string right_clear = bottom_clear + "gjpqy";
  for (char c : right_clear) {
    SCOPED_TRACE(std::string(1, c));
    const Glyph& g = glyph(static_cast<std::uint8_t>(c));
    for (int y = 0; y < 8; ++y) EXPECT_FALSE(pixel_of(g, 7, y)) << "row " << y;
    if (bottom_clear.find(c) != std::string::npos) {
      EXPECT_EQ(g[7], 0);
    }
  }
}

// Descenders use the bottom row, so "g" and "p" reach below the baseline of "a".
TEST(Font, DescendersReachTheBottomRow) {
  for (char c : std::string("gjpqy")) {
    SCOPED_TRACE(std::string(1, c));
    EXPECT_NE(glyph(static_cast<std::uint8_t>(c))[7], 0);
  }
}

enum Line { kNone, kSingle, kDouble };

// The four arms of a box-drawing character: up, down, left, right.
struct BoxCase {
  int code;
  Line up, down, left, right;
};

constexpr BoxCase kBoxCases[] = {
    {179, kSingle, kSingle, kNone, kNone},     {180, kSingle, kSingle, kSingle, kNone},
    {181, kSingle, kSingle, kDouble, kNone},   {182, kDouble, kDouble, kSingle, kNone},
    {183, kNone, kDouble, kSingle, kNone},     {184, kNone, kSingle, kDouble, kNone},
    {185, kDouble, kDouble, kDouble, kNone},   {186, kDouble, kDouble, kNone, kNone},
    {187, kNone, kDouble, kDouble, kNone},     {188, kDouble, kNone, kDouble, kNone},
    {189, kDouble, kNone, kSingle, kNone},     {190, kSingle, kNone, kDouble, kNone},
    {191, kNone, kSingle, kSingle, kNone},     {192, kSingle, kNone, kNone, kSingle},
    {193, kSingle, kNone, kSingle, kSingle},   {194, kNone, kSingle, kSingle, kSingle},
    {195, kSingle, kSingle, kNone, kSingle},   {196, kNone, kNone, kSingle, kSingle},
    {197, kSingle, kSingle, kSingle, kSingle}, {198, kSingle, kSingle, kNone, kDouble},
    {199, kDouble, kDouble, kNone, kSingle},   {200, kDouble, kNone, kNone, kDouble},
    {201, kNone, kDouble, kNone, kDouble},     {202, kDouble, kNone, kDouble, kDouble},
    {203, kNone, kDouble, kDouble, kDouble},   {204, kDouble, kDouble, kNone, kDouble},
    {205, kNone, kNone, kDouble, kDouble},     {206, kDouble, kDouble, kDouble, kDouble},
    {207, kSingle, kNone, kDouble, kDouble},   {208, kDouble, kNone, kSingle, kSingle},
    {209, kNone, kSingle, kDouble, kDouble},   {210, kNone, kDouble, kSingle, kSingle},
    {211, kDouble, kNone, kNone, kSingle},     {212, kSingle, kNone, kNone, kDouble},
    {213, kNone, kSingle, kNone, kDouble},     {214, kNone, kDouble, kNone, kSingle},
    {215, kDouble, kDouble, kSingle, kSingle}, {216, kSingle, kSingle, kDouble, kDouble},
    {217, kSingle, kNone, kSingle, kNone},     {218, kNone, kSingle, kNone, kSingle},
};

// The pixels a line of each kind leaves on a cell edge, counted from the left or the top. All
// box characters share them, so any two neighbours join without a step.
std::uint8_t edge_pattern(Line line) {
  switch (line) {
    case kNone: return 0x00;
    case kSingle: return 0x18;  // columns 3-4 across a horizontal edge
    case kDouble: return 0x66;  // columns 1-2 and 5-6
  }
  return 0;
}
std::uint8_t side_pattern(Line line) {
  switch (line) {
    case kNone: return 0x00;
    case kSingle: return 0x10;  // pixel row 3 down a vertical edge
    case kDouble: return 0x28;  // pixel rows 2 and 4
  }
  return 0;
}

std::uint8_t column_bits(const Glyph& g, int x) {
  std::uint8_t bits = 0;
  for (int y = 0; y < 8; ++y)
    if (pixel_of(g, x, y)) bits = static_cast<std::uint8_t>(bits | (0x80 >> y));
  return bits;
}

TEST(Font, BoxDrawingLinesMeetAtTheCellEdges) {
  for (const BoxCase& box : kBoxCases) {
    SCOPED_TRACE(name_of(box.code));
    const Glyph& g = glyph(static_cast<std::uint8_t>(box.code));
    EXPECT_EQ(g[0], edge_pattern(box.up));
    EXPECT_EQ(g[7], edge_pattern(box.down));
    EXPECT_EQ(column_bits(g, 0), side_pattern(box.left));
    EXPECT_EQ(column_bits(g, 7), side_pattern(box.right));
  }
}

// A horizontal run of 196 continues straight through the cross 197 and the tees 194 and 193.
TEST(Font, HorizontalLineRunsOnTheRowOfTheCrossAndTees) {
  const Glyph& line = glyph(196);
  EXPECT_EQ(line[3], 0xFF);
  for (int code : {193, 194, 197}) {
    SCOPED_TRACE(name_of(code));
    EXPECT_EQ(glyph(static_cast<std::uint8_t>(code))[3], 0xFF);
  }
}

TEST(Font, BlocksAndShades) {
  struct Case {
    int code;
    int pixels;
  };
  const Case cases[] = {{176, 16}, {177, 32}, {178, 48}, {219, 64},
                        {220, 32}, {221, 32}, {222, 32}, {223, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(name_of(c.code));
    EXPECT_EQ(set_pixels(glyph(static_cast<std::uint8_t>(c.code))), c.pixels);
  }
  // The half blocks cover complementary halves.
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(glyph(220)[y] ^ glyph(223)[y], 0xFF) << "row " << y;
    EXPECT_EQ(glyph(221)[y] ^ glyph(222)[y], 0xFF) << "row " << y;
  }
}

TEST(Font, UnicodeOfAndCodeOfRoundTrip) {
  // Code 0 is shown as a space, which maps back to the space, 32.
  EXPECT_EQ(unicode_of(0), U' ');
  EXPECT_EQ(code_of(U' '), std::uint8_t{32});
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(name_of(code));
    EXPECT_EQ(code_of(unicode_of(static_cast<std::uint8_t>(code))), code);
  }
}

TEST(Font, UnicodeOfKnownCodes) {
  struct Case {
    int code;
    char32_t unicode;
  };
  const Case cases[] = {
      {1, U'\u263A'},   {3, U'\u2665'},   {7, U'\u2022'},   {13, U'\u266A'},  {31, U'\u25BC'},
      {65, U'A'},       {126, U'~'},      {127, U'\u2302'}, {128, U'\u00C7'}, {155, U'\u00A2'},
      {158, U'\u20A7'}, {176, U'\u2591'}, {179, U'\u2502'}, {196, U'\u2500'}, {206, U'\u256C'},
      {218, U'\u250C'}, {219, U'\u2588'}, {224, U'\u03B1'}, {225, U'\u00DF'}, {230, U'\u00B5'},
      {240, U'\u2261'}, {253, U'\u00B2'}, {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(name_of(c.code));
    EXPECT_EQ(unicode_of(static_cast<std::uint8_t>(c.code)), c.unicode);
  }
}

TEST(Font, CodeOfTypedCharacters) {
  struct Case {
    char32_t typed;
    std::optional<std::uint8_t> code;
  };
  const Case cases[] = {
      {U'\x03', 3},          // a control character typed as such
      {U'\x7F', 127},        // DEL is ASCII, not the house pictograph
      {U'\u00E9', 130},      // e acute
      {U'\u00A3', 156},      // pound sign
      {U'\u03B2', 225},      // Greek beta, shown with the sharp s
      {U'\u03BC', 230},      // Greek mu, shown with the micro sign
      {U'\u2126', 234},      // ohm sign
      {U'\u20AC', std::nullopt},   // the euro sign has no code
      {U'\u00E3', std::nullopt},   // a with tilde has none either
      {U'\U0001F600', std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<std::uint32_t>(c.typed));
    EXPECT_EQ(code_of(c.typed), c.code);
  }
}

// The whole font as a picture: 32 glyphs per text row with a blank cell between neighbours, on
// every other text row. A changed glyph shows as a changed golden image, which is looked at
// before it is committed.
TEST(Font, SheetMatchesTheGoldenImage) {
  Surface surface;
  for (int code = 0; code < 256; ++code) {
    const int row = 2 + 2 * (code / 32);
    const int column = 2 + 2 * (code % 32);
    const Glyph& g = glyph(static_cast<std::uint8_t>(code));
    for (int y = 0; y < 8; ++y) surface.row_bytes(8 * (row - 1) + y)[column - 1] = g[y];
  }
  EXPECT_TRUE(testing::matches_golden(surface, "font_sheet"));
}

}  // namespace
}  // namespace tankora
