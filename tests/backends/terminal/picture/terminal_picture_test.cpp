#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "backends/terminal/picture/picture_scale.h"
#include "backends/terminal/picture/picture_writer.h"
#include "backends/terminal/picture/sixel_encoder.h"
#include "screen/surface.h"
#include "backends/terminal/picture/picture_samples.h"

namespace tankora {
namespace {

TEST(ScalePair, ChoosesWholeFactorsNearTheScreenShape) {
  struct Case {
    PixelSize room;
    std::optional<ScalePair> want;
  };
  const Case cases[] = {
      {{1280, 1000}, ScalePair{2, 5}},
      {{3840, 2160}, ScalePair{4, 10}},  // the largest near 4:3, as the window takes
      {{640, 400}, ScalePair{1, 2}},    // 80 x 25 cells of 8 x 16
      {{800, 500}, ScalePair{1, 2}},
      // 1 x 3 (shape 1.07) is further from 4:3 than 1 x 2 (1.6), measured as a ratio.
      {{1000, 1000}, ScalePair{1, 2}},
      {{1279, 1000}, ScalePair{1, 2}},
      {{1300, 800}, ScalePair{2, 4}},   // 2 x 4 is 4:3.75; 1 x 3 is 4:3.75 too, smaller
      {{640, 200}, ScalePair{1, 1}},
      {{639, 1000}, std::nullopt},
      {{2000, 199}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.room.width) + " x " + std::to_string(c.room.height));
    EXPECT_EQ(choose_picture_factors(c.room), c.want);
  }
}

TEST(ScalePair, SixelKeepsOffTheLastRowAndWithinTheTerminalsLimit) {
  // xterm as shipped: 1000 x 1000 at most.
  const PictureRoom xterm{{10, 20}, 160, 60, PixelSize{1000, 1000}};
  EXPECT_EQ(picture_place_for(PictureProtocol::kSixel, xterm)->factors, (ScalePair{1, 2}));
  EXPECT_EQ(picture_place_for(PictureProtocol::kKitty, xterm)->factors, (ScalePair{2, 5}));
  // 25 rows of 16 pixels hold 400 rows for kitty, but sixel must stay off the last row.
  const PictureRoom classic{{8, 16}, 80, 25, std::nullopt};
  EXPECT_EQ(picture_place_for(PictureProtocol::kKitty, classic)->factors, (ScalePair{1, 2}));
  EXPECT_EQ(picture_place_for(PictureProtocol::kSixel, classic)->factors, (ScalePair{1, 1}));
  // Centred: kitty to the pixel, sixel to the cell.
  const PictureRoom wide{{10, 20}, 100, 30, std::nullopt};
  const PicturePlace k = *picture_place_for(PictureProtocol::kKitty, wide);
  EXPECT_EQ(k.factors, (ScalePair{1, 2}));
  EXPECT_EQ(k.column * 10 + k.offset_x, (1000 - 640) / 2);
  EXPECT_EQ(k.row * 20 + k.offset_y, (600 - 400) / 2);
  const PicturePlace s = *picture_place_for(PictureProtocol::kSixel, wide);
  EXPECT_EQ(s.offset_x, 0);
  EXPECT_EQ(s.offset_y, 0);
  EXPECT_EQ(s.column, 18);
}

// The room for the picture, by the terminal's geometry and what it told: within the sixel
// limit (1000 x 1000 where none was told), never overflowing on sizes no terminal has.
TEST(ScalePair, SixelLimitAndSizesBeyondAnyScreen) {
  struct Case {
    const char* name;
    PictureProtocol protocol;
    PictureRoom room;
    std::optional<ScalePair> want;
  };
  const Case cases[] = {
      // xterm maximised with its default font: 220 x 80 cells of 6 x 13 (1320 x 1040). 2 x 5
      // would be 1280 x 1002 with its last sixel row, beyond the limit xterm keeps.
      {"no limit told", PictureProtocol::kSixel, {{6, 13}, 220, 80, std::nullopt}, ScalePair{1, 2}},
      {"limit told", PictureProtocol::kSixel, {{6, 13}, 220, 80, PixelSize{1000, 1000}},
       ScalePair{1, 2}},
      {"a larger limit told", PictureProtocol::kSixel, {{6, 13}, 220, 80, PixelSize{2000, 2000}},
       ScalePair{2, 5}},
      {"kitty has no sixel limit", PictureProtocol::kKitty, {{6, 13}, 220, 80, std::nullopt},
       ScalePair{2, 5}},
      // A limit smaller than the bitmap: cells, though the window is large.
      {"limit below 640 x 200", PictureProtocol::kSixel,
       {{10, 20}, 200, 60, PixelSize{600, 1000}}, std::nullopt},
      {"limit of exactly 1 x 1", PictureProtocol::kSixel,
       {{10, 20}, 200, 60, PixelSize{640, 204}}, ScalePair{1, 1}},
      {"limit one pixel narrower than 1 x 1", PictureProtocol::kSixel,
       {{10, 20}, 200, 60, PixelSize{639, 1000}}, std::nullopt},
      {"limit of 1 x 1 less its last sixel row", PictureProtocol::kSixel,
       {{10, 20}, 200, 60, PixelSize{640, 203}}, std::nullopt},
      // A 4K screen of 16 x 32 cells (3840 x 2144): 4 x 10 (2560 x 2000), where the terminal
      // says it draws that much; 1 x 2 where it told no limit.
      {"4K, a limit of 4096 told", PictureProtocol::kSixel,
       {{16, 32}, 240, 67, PixelSize{4096, 4096}}, ScalePair{4, 10}},
      // 4 x 10 with its last sixel row is 2004 tall: 3 x 7.
      {"4K, a limit of 2560 x 2000 told", PictureProtocol::kSixel,
       {{16, 32}, 240, 67, PixelSize{2560, 2000}}, ScalePair{3, 7}},
      {"4K, no limit told", PictureProtocol::kSixel, {{16, 32}, 240, 67, std::nullopt},
       ScalePair{1, 2}},
      {"4K, kitty", PictureProtocol::kKitty, {{16, 32}, 240, 67, std::nullopt}, ScalePair{4, 10}},
      // The most a winsize holds: 65,535 columns and rows, of the largest plausible cell. The
      // room is cut to 32,767 pixels a side, where the rule gives 51 x 128.
      {"huge terminal, kitty", PictureProtocol::kKitty, {{1000, 1000}, 65535, 65535, std::nullopt},
       ScalePair{51, 128}},
      {"huge terminal, sixel", PictureProtocol::kSixel, {{1000, 1000}, 65535, 65535, std::nullopt},
       ScalePair{1, 2}},
      {"implausible cell", PictureProtocol::kKitty,
       {{30000000, 30000000}, 80, 25, std::nullopt}, std::nullopt},
      {"no cell", PictureProtocol::kKitty, {{0, 0}, 80, 25, std::nullopt}, std::nullopt},
      {"no rows", PictureProtocol::kKitty, {{10, 20}, 80, 0, std::nullopt}, std::nullopt},
      {"one row, sixel", PictureProtocol::kSixel, {{1000, 1000}, 80, 1, std::nullopt},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<PicturePlace> place = picture_place_for(c.protocol, c.room);
    ASSERT_EQ(place.has_value(), c.want.has_value());
    if (!place) continue;
    EXPECT_EQ(place->factors, *c.want);
    // Within the terminal, and for sixel within the limit with the last sixel row.
    const std::int64_t right = std::int64_t{place->column} * c.room.cell.width + place->offset_x +
                               640 * place->factors.x;
    const std::int64_t bottom = std::int64_t{place->row} * c.room.cell.height + place->offset_y +
                                200 * place->factors.y;
    EXPECT_LE(right, std::int64_t{c.room.columns} * c.room.cell.width);
    EXPECT_LE(bottom, std::int64_t{c.room.rows} * c.room.cell.height);
    EXPECT_GE(place->column, 0);
    EXPECT_GE(place->row, 0);
    if (c.protocol == PictureProtocol::kSixel) {
      const PixelSize limit = c.room.sixel_limit.value_or(PixelSize{1000, 1000});
      EXPECT_LE(640 * place->factors.x, limit.width);
      EXPECT_LE((200 * place->factors.y + 5) / 6 * 6, limit.height);
    }
  }
}

// The pixels of a sixel image, read by the rules of the format: "#n" selects colour n (a
// definition "#n;2;r;g;b" as well), "!count" repeats the next sixel, "$" returns to the row's
// start and "-" goes to the next sixel row; each sixel character less 63 holds six pixels, the
// lowest bit on top. Pixels never painted read as -1.
std::vector<std::vector<int>> decode_sixel(const std::string& image, int& width, int& height) {
  std::size_t at = image.find('q');
  EXPECT_EQ(image.substr(0, 2), "\x1bP");
  EXPECT_EQ(image.substr(image.size() - 2), "\x1b\\");
  ++at;
  std::map<int, bool> white;
  std::vector<std::vector<int>> pixels;
  int colour = 0, x = 0, row = 0;
  width = height = 0;
  auto number = [&]() {
    int v = 0;
    while (at < image.size() && std::isdigit(static_cast<unsigned char>(image[at]))) {
      v = v * 10 + (image[at++] - '0');
    }
    return v;
  };
  while (at < image.size() - 2) {
    const char c = image[at];
    if (c == '"') {
      ++at;
      number(), ++at, number(), ++at;
      width = number(), ++at;
      height = number();
      pixels.assign(static_cast<std::size_t>(height), std::vector<int>(static_cast<std::size_t>(width), -1));
    } else if (c == '#') {
      ++at;
      colour = number();
      if (image[at] == ';') {
        ++at, number(), ++at;
        const int r = number();
        ++at, number(), ++at, number();
        white[colour] = r == 100;
      }
    } else if (c == '$') {
      ++at, x = 0;
    } else if (c == '-') {
      ++at, x = 0, row += 6;
    } else {
      int count = 1;
      if (c == '!') {
        ++at;
        count = number();
      }
      const int bits = image[at++] - 63;
      EXPECT_TRUE(bits >= 0 && bits < 64) << "not a sixel: " << image[at - 1];
      for (int n = 0; n < count; ++n, ++x) {
        for (int k = 0; k < 6; ++k) {
          if ((bits >> k) & 1) {
            EXPECT_LT(row + k, height);
            EXPECT_LT(x, width);
            if (row + k < height && x < width) {
              pixels[static_cast<std::size_t>(row + k)][static_cast<std::size_t>(x)] = white[colour];
            }
          }
        }
      }
    }
  }
  return pixels;
}

TEST(SixelImage, DecodesToTheEnlargedSurface) {
  const Surface surface = sample_surface();
  const PictureBits bits = bits_of(surface);
  struct Case {
    ScalePair factors;
    PictureRect rect;
  };
  const Case cases[] = {
      {{1, 1}, {0, 0, 640, 200}},
      {{1, 2}, {0, 0, 640, 400}},
      {{2, 5}, {0, 0, 1280, 1000}},
      {{1, 2}, {80, 96, 160, 32}},  // a band of a few cells
      {{1, 3}, {0, 590, 640, 10}},  // the last rows: rounded up to a sixel row, black past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.factors.x) + "x" + std::to_string(c.factors.y) + " at " +
                 std::to_string(c.rect.x) + "," + std::to_string(c.rect.y));
    int width = 0, height = 0;
    const auto pixels = decode_sixel(sixel_image(bits, c.factors, c.rect), width, height);
    ASSERT_EQ(width, c.rect.width);
    ASSERT_EQ(height, (c.rect.height + 5) / 6 * 6);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int want = lit(bits, c.factors, c.rect.x + x, c.rect.y + y) ? 1 : 0;
        if (pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != want) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
  // And the lit pixels are where the surface has them, not the reference function alone.
  EXPECT_TRUE(lit(bits, {2, 5}, 1279, 999));
  EXPECT_TRUE(lit(bits, {2, 5}, 0, 4));
  EXPECT_FALSE(lit(bits, {2, 5}, 0, 5));
}

TEST(SixelBand, ATypedCharacterSendsWholeCellsAroundIt) {
  const Surface before = sample_surface();
  PicturePlace place;
  place.factors = {1, 2};
  place.column = 2;
  place.row = 1;
  PictureWriter writer(PictureProtocol::kSixel, place, PixelSize{10, 20});
  writer.write(bits_of(before));
  Surface after = before;
  after.row_bytes(100)[40] = 0xFF;  // pixels 320-327 of picture rows 200-201
  after.mark_changed();
  const std::string band = writer.write(bits_of(after));
  // Cell (row 1 + 200 / 20, column 2 + 320 / 10), from 1: row 12, column 35; one cell across,
  // three down, where 60 rows end on both a cell's edge and a sixel row's.
  ASSERT_TRUE(band.starts_with("\x1b[12;35H\x1b[48;2;0;0;0m\x1bPq\"1;1;10;60")) << band.substr(0, 40);
  EXPECT_TRUE(band.ends_with("\x1b\\\x1b[m"));
  EXPECT_LE(band.size(), 4096u);
}

// Terminals that keep images by cells (mlterm) show in a cell only the last image that reached
// it, the rest of the cell in the background colour: every image must cover the cells it
// reaches whole, or reach past the picture's end, where all is black.
TEST(SixelBand, EveryImageCoversTheCellsItReachesWhole) {
  const PictureBits blank = bits_of(Surface{});
  struct Case {
    ScalePair factors;
    PixelSize cell;
  };
  const Case cases[] = {
      {{1, 2}, {10, 19}},  // mlterm at 100 x 40
      {{1, 2}, {12, 24}},  // xterm, DejaVu Sans Mono 14
      {{1, 2}, {6, 13}},   // xterm's default font
      {{2, 5}, {22, 45}},
      {{1, 1}, {8, 16}},
      {{1, 3}, {7, 17}},
  };
  for (const Case& c : cases) {
    for (int sy = 0; sy < Surface::kHeight; sy += 7) {
      for (int rows : {1, 2, 9, 33}) {
        SCOPED_TRACE(std::to_string(c.cell.width) + " x " + std::to_string(c.cell.height) +
                     " cells, surface rows " + std::to_string(sy) + " + " + std::to_string(rows));
        PicturePlace place;
        place.factors = c.factors;
        PictureWriter writer(PictureProtocol::kSixel, place, c.cell);
        writer.write(blank);
        PictureBits changed = blank;
        for (int y = sy; y < std::min(Surface::kHeight, sy + rows); ++y) {
          changed[static_cast<std::size_t>(y * Surface::kRowBytes + 33)] = 0x18;
        }
        const std::string band = writer.write(changed);
        int row = 0, column = 0, width = 0, height = 0;
        ASSERT_EQ(std::sscanf(band.c_str(), "\x1b[%d;%dH\x1b[48;2;0;0;0m\x1bPq\"1;1;%d;%d", &row, &column,
                              &width, &height),
                  4)
            << band.substr(0, 40);
        const int top = (row - 1) * c.cell.height;
        const int bottom = top + height;
        const int picture_height = 200 * c.factors.y;
        EXPECT_TRUE(bottom % c.cell.height == 0 || bottom >= picture_height) << bottom;
        EXPECT_LE(top, sy * c.factors.y);
        EXPECT_GE(bottom, std::min(Surface::kHeight, sy + rows) * c.factors.y);
        const int left = (column - 1) * c.cell.width;
        EXPECT_TRUE((left + width) % c.cell.width == 0 || left + width == 640 * c.factors.x);
        // At most six cells more than the change, down.
        EXPECT_LE(height, (rows * c.factors.y + 2 * c.cell.height) + 6 * c.cell.height);
      }
    }
  }
}

}  // namespace
}  // namespace tankora
