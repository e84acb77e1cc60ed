/*
 * Follows the path from pixels to terminal bytes: a CellMatcher reads a Surface into a CellFrame
 * of symbols and styles, and a FrameWriter turns that frame into escape sequences for what differs
 * from the frame it wrote before. The surface and the writer keep their state between calls, so
 * the steps within one test depend on their order. The shape tests go without the surface and give
 * single 8 by 8 cells, packed by picture(), to the matcher or to the shape functions.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "backends/terminal/cells/cell_matcher.h"
#include "backends/terminal/cells/cell_shapes.h"
#include "backends/terminal/cells/frame_writer.h"
#include "backends/terminal/input/utf8.h"
#include "screen/font.h"
#include "screen/surface.h"
#include "support/screen_text.h"

namespace tankora {
namespace {

// A cell given as eight rows of "#" (set) and "." (clear).
CellPixels picture(const char* const (&rows)[8]) {
  CellPixels pixels = 0;
  for (const char* row : rows) {
    // The first pixel read is shifted the furthest, so the top left pixel ends in bit 63 and the
    // bottom right one in bit 0. A top row of "#......." alone gives 0x8000000000000000. Each
    // string must hold eight characters, as its length isn't checked.
    for (int x = 0; x < 8; ++x) pixels = (pixels << 1) | (row[x] == '#' ? 1 : 0);
  }
  return pixels;
}

// Built anew for each test, so a test's first write() meets a writer that has no earlier frame to
// compare with.
class TerminalCells : public ::testing::Test {
 protected:
  TerminalCells() { surface_.set_up_display(); }
  Surface surface_;
  CellMatcher matcher_{glyph, unicode_of};
  FrameWriter writer_;
};

TEST_F(TerminalCells, WritesOnlyTheCellsThatChanged) {
  // The first write resets the style and clears the screen; a blank frame adds nothing after that.
  // It also gives the writer the frame that the next write is compared with.
  EXPECT_EQ(writer_.write(matcher_.frame_of(surface_)), "\x1b[m\x1b[2J");

  put_text(surface_, 5, 32, "Tankora 4.4");
  put_text(surface_, 12, 38, "1");
  // Inverting pixel rows 0 to 7 turns the whole cell over, which is expected as reverse video (7)
  // below; inverting rows 4 to 7 alone is expected as an underline (4).
  surface_.invert_cell_rows(12, 38, 0, 7);  // the line editor's cursor mark
  put_text(surface_, 14, 49, "2");
  surface_.invert_cell_rows(14, 49, 4, 7);  // the mark in insert mode
  // Pixels 16 to 39 fill columns 3 to 5 exactly (16 / 8 + 1 = 3, 39 / 8 + 1 = 5), hence three line
  // symbols in the output.
  surface_.draw_line(PixelPoint{16, 75}, PixelPoint{39, 75});  // pixel row 3 of text row 10
  surface_.draw_line(PixelPoint{16, 94}, PixelPoint{23, 94});  // pixel row 6 of text row 12

  // Cells go out from the top row down. Letters run on from one cursor position, while each line
  // symbol gets a position of its own, even next to another. Each style starts with 0, which drops
  // the one before it, and the closing reset leaves the terminal plain for the next write.
  EXPECT_EQ(writer_.write(matcher_.frame_of(surface_)),
            "\x1b[5;32HTankora\x1b[C4.4"  // the blank between is blank already
            "\x1b[10;3H─\x1b[10;4H─\x1b[10;5H─"
            "\x1b[12;3H▁"
            "\x1b[12;38H\x1b[0;7m1"
            "\x1b[14;49H\x1b[0;4m2"
            "\x1b[m");

  // Nothing changed: nothing to write.
  EXPECT_EQ(writer_.write(matcher_.frame_of(surface_)), "");

  // One cell back to blank: that cell alone.
  put_text(surface_, 5, 40, " ");
  // Column 40 held the first "4" of "4.4" (32 + 8). No style is sent, since the last write ended
  // in plain.
  EXPECT_EQ(writer_.write(matcher_.frame_of(surface_)), "\x1b[5;40H ");
}

TEST_F(TerminalCells, ForgottenScreenIsClearedAndDrawnAgainInFull) {
  put_text(surface_, 1, 79, "ab");
  put_text(surface_, 25, 1, "z");
  const CellFrame frame = matcher_.frame_of(surface_);
  const std::string first = writer_.write(frame);
  // Without this call the second write of the same frame would give an empty string, as in the
  // test above.
  writer_.forget_screen();
  EXPECT_EQ(writer_.write(frame), first);
  EXPECT_EQ(first, "\x1b[m\x1b[2J\x1b[1;79Hab\x1b[25;1Hz");
}

struct ShapeCase {
  const char* name;
  const char* rows[8];
  char32_t symbol;
  CellStyle style;
};

// Position decides between line symbols: a line on row 0 is '▔', one on rows 4 and 5 '─', one on
// row 6 '▁'. The pattern counts as well as the number of pixels: the fill tile and the upper half
// both set 32 of 64, yet one is a shade and the other a block. Two rows of the tile, 8 pixels,
// stay blank.
const ShapeCase kShapes[] = {
    {"blank", {"........", "........", "........", "........", "........", "........",
               "........", "........"}, U' ', CellStyle::kPlain},
    {"one stray pixel stays blank", {"........", "........", "...#....", "........", "........",
                                     "........", "........", "........"}, U' ', CellStyle::kPlain},
    {"fill tile", {"#.#.#.#.", "#.#.#.#.", ".#.#.#.#", ".#.#.#.#", "#.#.#.#.", "#.#.#.#.",
                   ".#.#.#.#", ".#.#.#.#"}, U'▒', CellStyle::kPlain},
    {"line on the top row", {"########", "........", "........", "........", "........",
                             "........", "........", "........"}, U'▔', CellStyle::kPlain},
    {"line on pixel row 6", {"........", "........", "........", "........", "........",
                             "........", "########", "........"}, U'▁', CellStyle::kPlain},
    {"line on the left column", {"#.......", "#.......", "#.......", "#.......", "#.......",
                                 "#.......", "#.......", "#......."}, U'▏', CellStyle::kPlain},
    {"line on column 6", {"......#.", "......#.", "......#.", "......#.", "......#.",
                          "......#.", "......#.", "......#."}, U'▕', CellStyle::kPlain},
    {"two-pixel line", {"........", "........", "........", "........", "########",
                        "########", "........", "........"}, U'─', CellStyle::kPlain},
    {"corner of a box and the box inside it", {"........", "........", "........", "........",
                                               "....####", "....####", "....##..", "....##.."},
     U'┌', CellStyle::kPlain},
    {"light corner off centre", {"........", "........", "........", "........", "........",
                                 "..######", "..#.....", "..#....."}, U'┌', CellStyle::kPlain},
    {"a dense cell is a block", {"########", "########", "########", "########",
                                 "########", "########", "........", "########"},
     U'█', CellStyle::kPlain},
    {"a slanting line is dots", {"##......", "..##....", "....##..", "......##", "........",
                                 "........", "........", "........"}, U'▀', CellStyle::kPlain},
    {"a shallow line through the cell is dots, not corners",
     {"........", "........", "........", "####....", "....####", "........", "........",
      "........"}, U'▚', CellStyle::kPlain},
    {"a tick on an axis", {"........", "........", "........", "....####", "........",
                           "........", "........", "........"}, U'╶', CellStyle::kPlain},
    {"a tee", {"...#....", "...#....", "...#....", "########", "...#....", "...#....",
               "...#....", "...#...."}, U'┼', CellStyle::kPlain},
    {"the edge of a shadow grazing the cell is left out",
     {"#.#.#.#.", "#.#.#.#.", "........", "........", "........", "........", "........",
      "........"}, U' ', CellStyle::kPlain},
    {"a frame line beside half a cell of shadow stays a line",
     {"..###.#.", "..###.#.", "..##.#.#", "..##.#.#", "..###.#.", "..###.#.", "..##.#.#",
      "..##.#.#"}, U'│', CellStyle::kPlain},
    {"shadow over most of the cell with its outline", {"#.#.##..", "#.#.##..", ".#.#.#..",
                                                       ".#.#.#..", "#.#.##..", "#.#.##..",
                                                       ".#.#.#..", ".#.#.#.."},
     U'▒', CellStyle::kPlain},
    {"upper half", {"########", "########", "########", "########", "........", "........",
                    "........", "........"}, U'▀', CellStyle::kPlain},
    {"full less one pixel stays full", {"########", "########", "########", "###.####",
                                        "########", "########", "########", "########"},
     U'█', CellStyle::kPlain},
};

TEST_F(TerminalCells, CellsMatchTheNearestSymbol) {
  for (const ShapeCase& c : kShapes) {
    SCOPED_TRACE(c.name);
    // The slanting lines expect quadrant symbols, which is what matcher_ gives when built without
    // a dot style.
    EXPECT_EQ(matcher_.match(picture(c.rows)), (Cell{c.symbol, c.style}));
  }
}

// A Braille dot stands for 4 by 2 pixels, a quadrant for 4 by 4, and one set pixel is enough to
// light either. In the first case rows 0 and 1 light the top left dot (0x01) and rows 2 and 3 the
// right dot below it (0x10), giving U+2811; both upper quadrants are touched, giving '▀'. match()
// differs here: it reads a lone stray pixel as blank.
TEST(CellDots, BrailleAndQuadrantsShowWhereThePixelsAre) {
  struct Case {
    const char* rows[8];
    char32_t braille;
    char32_t quadrants;
  };
  const Case cases[] = {
      {{"##......", "..##....", "....##..", "......##", "........", "........", "........",
        "........"}, U'⠑', U'▀'},
      {{"........", "........", "........", "####....", "....####", "........", "........",
        "........"}, U'⠢', U'▚'},
      {{"........", "........", "........", "........", "........", "........", "........",
        ".......#"}, U'⢀', U'▗'},
      {{"#.......", "........", "........", "........", "........", "........", "........",
        "#......."}, U'⡁', U'▌'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(braille_of(picture(c.rows)), c.braille);
    EXPECT_EQ(quadrants_of(picture(c.rows)), c.quadrants);
  }
  EXPECT_EQ(shape_cell(picture(cases[0].rows), DotStyle::kBraille).cell.symbol, U'⠑');
}

TEST_F(TerminalCells, EveryPrintableGlyphShowsItsCharacter) {
  for (int code = 33; code <= 126; ++code) {
    SCOPED_TRACE(code);
    // The underscore is a line of whole pixel rows, and reads as the line it looks like.
    if (code == '_') continue;
    const Cell plain = matcher_.match(CellMatcher::pixels_of(glyph(static_cast<std::uint8_t>(code))));
    EXPECT_EQ(plain, (Cell{static_cast<char32_t>(code), CellStyle::kPlain}));
    // With all 64 bits inverted the glyph is the clear part of the cell, so the matcher has to
    // recognise the complement and report the character as reversed.
    const Cell marked =
        matcher_.match(~CellMatcher::pixels_of(glyph(static_cast<std::uint8_t>(code))));
    EXPECT_EQ(marked, (Cell{static_cast<char32_t>(code), CellStyle::kReverse}));
  }
  // A fully set cell is the font's full block, whether drawn or the cursor mark on a blank.
  EXPECT_EQ(matcher_.match(~CellPixels{0}), (Cell{U'█', CellStyle::kPlain}));
}

// The symbols of one text row of a frame, as a string.
std::string symbols_of_row(const CellFrame& frame, int row, int first, int last) {
  std::string out;
  for (int column = first; column <= last; ++column) {
    // Rows and columns count from 1, the frame's index from 0: row 2, column 4 is kFrameColumns +
    // 3.
    append_utf8(out, frame[static_cast<std::size_t>((row - 1) * kFrameColumns + column - 1)].symbol);
  }
  return out;
}

TEST_F(TerminalCells, FramesHaveCornersAndAShadowOneCellDeep) {
  // A box with a halftone shadow a cell above it and to its right.
  surface_.draw_box(PixelPoint{27, 11}, PixelPoint{91, 51});
  auto shade = [this](int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        // The constant holds four pixel rows, one byte each, picked by y % 4: AA, AA, 55, 55. The
        // second shift picks the pixel, leftmost first. This is the "fill tile" of kShapes,
        // aligned to the cell grid.
        const bool tile = (0xAAAA5555u >> (8 * (3 - y % 4)) >> (7 - x % 8)) & 1;
        if (tile) surface_.row_bytes(y)[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
  };
  // Columns 6 to 13 of text row 1, then column 13 of rows 2 to 6. The box's own lines fall in
  // columns 4 and 12 and rows 2 and 7, so row 7 ends in a blank.
  shade(40, 0, 103, 7);
  shade(96, 8, 103, 47);
  // The shading went straight into the row bytes, past the drawing methods, so the change is
  // reported by hand before the frame is read.
  surface_.mark_changed();
  const CellFrame frame = matcher_.frame_of(surface_);
  EXPECT_EQ(symbols_of_row(frame, 1, 4, 13), "  ▒▒▒▒▒▒▒▒");
  EXPECT_EQ(symbols_of_row(frame, 2, 4, 13), "┌───────┐▒");
  EXPECT_EQ(symbols_of_row(frame, 4, 4, 13), "│       │▒");
  EXPECT_EQ(symbols_of_row(frame, 7, 4, 13), "└───────┘ ");
}

}  // namespace
}  // namespace tankora
