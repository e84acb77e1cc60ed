#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "backends/terminal/picture/kitty_encoder.h"
#include "backends/terminal/picture/picture_scale.h"
#include "backends/terminal/picture/picture_writer.h"
#include "backends/terminal/picture/sixel_encoder.h"
#include "screen/surface.h"

namespace tankora {
namespace {

TEST(ScalePair, ChoosesWholeFactorsNearTheScreenShape) {
  struct Case {
    PixelSize room;
    std::optional<ScalePair> want;
  };
  const Case cases[] = {
      {{1280, 1000}, ScalePair{2, 5}},
      {{3840, 2160}, ScalePair{2, 5}},  // the window's factors where they fit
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
      // The most a winsize holds: 65,535 columns and rows, of the largest plausible cell.
      {"huge terminal, kitty", PictureProtocol::kKitty, {{1000, 1000}, 65535, 65535, std::nullopt},
       ScalePair{2, 5}},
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

// A surface with something in every corner and a halftone patch, so that a shifted, flipped or
// cut picture shows.
Surface sample_surface() {
  Surface surface;
  surface.set_up_display();
  surface.draw_line(PixelPoint{0, 0}, PixelPoint{639, 199});
  surface.draw_line(PixelPoint{0, 199}, PixelPoint{639, 199});
  surface.draw_line(PixelPoint{639, 0}, PixelPoint{639, 199});
  for (int y = 50; y < 70; ++y) surface.row_bytes(y)[30] = y % 2 ? 0xAA : 0x55;
  surface.mark_changed();
  return surface;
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

// The commands of a kitty graphics stream: each one's keys and its whole payload, decoded.
struct KittyCommand {
  std::map<std::string, std::string> keys;
  std::string data;
};

std::string from_base64(std::string_view text) {
  std::string out;
  int bits = 0, value = 0;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else continue;
    value = (value << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

std::vector<KittyCommand> kitty_commands(const std::string& stream) {
  std::vector<KittyCommand> commands;
  std::string payload;
  bool continuing = false;
  std::size_t at = 0;
  while ((at = stream.find("\x1b_G", at)) != std::string::npos) {
    const std::size_t end = stream.find("\x1b\\", at);
    const std::string body = stream.substr(at + 3, end - at - 3);
    at = end + 2;
    // A command without data (a delete) has no ";": its keys run to the end.
    const std::size_t semicolon = std::min(body.find(';'), body.size());
    std::map<std::string, std::string> keys;
    for (std::size_t k = 0; k < semicolon;) {
      const std::size_t comma = std::min(body.find(',', k), semicolon);
      const std::string pair = body.substr(k, comma - k);
      keys[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
      k = comma + 1;
    }
    const std::string chunk = semicolon < body.size() ? body.substr(semicolon + 1) : "";
    EXPECT_LE(chunk.size(), 4096u);
    if (!continuing) commands.push_back({keys, {}});
    payload += chunk;
    continuing = keys["m"] == "1";
    if (!continuing) {
      commands.back().data = from_base64(payload);
      payload.clear();
    }
  }
  return commands;
}

std::string inflated(const std::string& data, std::size_t size) {
  std::string out(size, '\0');
  uLongf out_size = static_cast<uLongf>(size);
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &out_size,
                       reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size())),
            Z_OK);
  EXPECT_EQ(out_size, size);
  return out;
}

TEST(KittyImage, DecodesToTheEnlargedSurfaceAndEditsInPlace) {
  const Surface before = sample_surface();
  PicturePlace place;
  place.factors = {1, 2};
  place.column = 3;
  place.row = 4;
  place.offset_x = 5;
  place.offset_y = 6;
  PictureWriter writer(PictureProtocol::kKitty, place, PixelSize{8, 16});
  const std::string first = writer.write(bits_of(before));

  const auto commands = kitty_commands(first);
  ASSERT_EQ(commands.size(), 2u);  // the old image deleted, the new one placed
  EXPECT_EQ(commands[0].keys.at("a"), "d");
  const KittyCommand& full = commands[1];
  EXPECT_EQ(full.keys.at("a"), "T");
  EXPECT_EQ(full.keys.at("q"), "2");
  EXPECT_EQ(full.keys.at("X"), "5");
  EXPECT_EQ(full.keys.at("Y"), "6");
  ASSERT_EQ(full.keys.at("s"), "640");
  ASSERT_EQ(full.keys.at("v"), "400");
  EXPECT_NE(first.find("\x1b[5;4H"), std::string::npos);
  std::string image = inflated(full.data, 640 * 400 * 3);
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
      const bool on = (before.row_bytes(y / 2)[x / 8] >> (7 - x % 8)) & 1;
      ASSERT_EQ(image[i], on ? '\xff' : '\0') << x << "," << y;
    }
  }

  // One character typed: only its cell goes, replacing a rectangle of the image.
  Surface after = before;
  after.row_bytes(100)[40] = 0xFF;
  after.mark_changed();
  const std::string edit = writer.write(bits_of(after));
  EXPECT_LE(edit.size(), 4096u);
  const auto edits = kitty_commands(edit);
  ASSERT_EQ(edits.size(), 1u);
  const KittyCommand& e = edits[0];
  EXPECT_EQ(e.keys.at("a"), "f");
  EXPECT_EQ(e.keys.at("i"), full.keys.at("i"));
  const int ex = std::stoi(e.keys.at("x")), ey = std::stoi(e.keys.at("y"));
  const int ew = std::stoi(e.keys.at("s")), eh = std::stoi(e.keys.at("v"));
  EXPECT_EQ(ex, 320);
  EXPECT_EQ(ey, 200);
  EXPECT_EQ(ew, 8);
  EXPECT_EQ(eh, 2);
  const std::string patch = inflated(e.data, static_cast<std::size_t>(ew * eh * 3));
  for (int y = 0; y < eh; ++y) {
    for (int x = 0; x < ew; ++x) {
      const std::size_t from = (static_cast<std::size_t>(y) * ew + x) * 3;
      const std::size_t to = (static_cast<std::size_t>(ey + y) * 640 + ex + x) * 3;
      image.replace(to, 3, patch, from, 3);
    }
  }
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
      const bool on = (after.row_bytes(y / 2)[x / 8] >> (7 - x % 8)) & 1;
      ASSERT_EQ(image[i], on ? '\xff' : '\0') << x << "," << y;
    }
  }
  EXPECT_EQ(writer.write(bits_of(after)), "");
}

// A kitty terminal as shipped in Debian 12 takes a frame edit sent in chunks without showing it,
// so a large change must come as edits of one chunk each that together give the new picture.
TEST(KittyImage, ALargeChangeGoesAsEditsOfOneChunkEach) {
  struct Case {
    const char* name;
    ScalePair factors;
    int rows;  // surface rows changed, from the top; every byte of them differs
  };
  const Case cases[] = {
      {"a whole new screen at 2 x 5", {2, 5}, 200},
      {"a band of noise at 2 x 5", {2, 5}, 30},
      {"a whole new screen at 1 x 2", {1, 2}, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Surface before = sample_surface();
    Surface after = before;
    // Noise compresses worst of all pictures the program can draw.
    std::uint32_t noise = 12345;
    for (int y = 0; y < c.rows; ++y) {
      for (int b = 0; b < Surface::kRowBytes; ++b) {
        noise = noise * 1103515245u + 12345u;
        after.row_bytes(y)[b] = static_cast<std::uint8_t>(~before.row_bytes(y)[b] ^ ((noise >> 24) & 0x7E));
      }
    }
    after.mark_changed();
    PicturePlace place;
    place.factors = c.factors;
    PictureWriter writer(PictureProtocol::kKitty, place, PixelSize{16, 40});
    const std::string first = writer.write(bits_of(before));
    const int width = 640 * c.factors.x, height = 200 * c.factors.y;
    std::string image = inflated(kitty_commands(first).back().data,
                                 static_cast<std::size_t>(width * height * 3));

    const std::string edit = writer.write(bits_of(after));
    const auto edits = kitty_commands(edit);
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(edit.find("m=1"), std::string::npos) << "an edit sent in several chunks";
    int next_row = 0;
    for (const KittyCommand& e : edits) {
      ASSERT_EQ(e.keys.at("a"), "f");
      const int ex = std::stoi(e.keys.at("x")), ey = std::stoi(e.keys.at("y"));
      const int ew = std::stoi(e.keys.at("s")), eh = std::stoi(e.keys.at("v"));
      EXPECT_EQ(ey, next_row) << "bands out of order or overlapping";
      next_row = ey + eh;
      const std::string patch = inflated(e.data, static_cast<std::size_t>(ew * eh * 3));
      for (int y = 0; y < eh; ++y) {
        image.replace(static_cast<std::size_t>(((ey + y) * width + ex) * 3),
                      static_cast<std::size_t>(ew * 3), patch,
                      static_cast<std::size_t>(y * ew * 3), static_cast<std::size_t>(ew * 3));
      }
    }
    EXPECT_EQ(next_row, c.rows * c.factors.y);
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool on = (after.row_bytes(y / c.factors.y)[x / 8 / c.factors.x] >>
                         (7 - x / c.factors.x % 8)) & 1;
        if (image[static_cast<std::size_t>((y * width + x) * 3)] != (on ? '\xff' : '\0')) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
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
  ASSERT_TRUE(band.starts_with("\x1b[12;35H\x1b[40m\x1bPq\"1;1;10;60")) << band.substr(0, 40);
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
        ASSERT_EQ(std::sscanf(band.c_str(), "\x1b[%d;%dH\x1b[40m\x1bPq\"1;1;%d;%d", &row, &column,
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
