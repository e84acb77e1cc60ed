#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "backends/terminal/picture/kitty_encoder.h"
#include "backends/terminal/picture/picture_writer.h"
#include "backends/terminal/picture/png_image.h"
#include "backends/terminal/picture/picture_samples.h"
#include "backends/terminal/picture/png_reader.h"
#include "screen/surface.h"

namespace tankora {
namespace {

// Pixels of the image that differ from the surface enlarged by `factors`.
int wrong_pixels(const PngPicture& image, const Surface& surface, ScalePair factors) {
  EXPECT_EQ(image.width, 640 * factors.x);
  EXPECT_EQ(image.height, 200 * factors.y);
  int wrong = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const bool on = (surface.row_bytes(y / factors.y)[x / factors.x / 8] >> (7 - x / factors.x % 8)) & 1;
      if (image.at(x, y) != on) ++wrong;
    }
  }
  return wrong;
}

// An edit: the patch's pixels replace the image's at (x, y).
void paste(PngPicture& image, const PngPicture& patch, int x0, int y0) {
  ASSERT_LE(x0 + patch.width, image.width);
  ASSERT_LE(y0 + patch.height, image.height);
  for (int y = 0; y < patch.height; ++y) {
    for (int x = 0; x < patch.width; ++x) {
      image.lit[static_cast<std::size_t>(y0 + y) * static_cast<std::size_t>(image.width) +
                static_cast<std::size_t>(x0 + x)] = patch.at(x, y);
    }
  }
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
  EXPECT_EQ(full.keys.at("f"), "100");
  EXPECT_NE(first.find("\x1b[5;4H"), std::string::npos);
  PngPicture image = read_one_bit_png(full.data);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  EXPECT_EQ(wrong_pixels(image, before, {1, 2}), 0);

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
  const PngPicture patch = read_one_bit_png(e.data);
  EXPECT_EQ(ex, 320);
  EXPECT_EQ(ey, 200);
  EXPECT_EQ(patch.width, 8);
  EXPECT_EQ(patch.height, 2);
  paste(image, patch, ex, ey);
  EXPECT_EQ(wrong_pixels(image, after, {1, 2}), 0);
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
    // Edits however much changed (a change of most of the picture goes whole otherwise), so
    // that the edits are tried on the largest change there is.
    PictureWriter writer(PictureProtocol::kKitty, place, PixelSize{16, 40}, 101);
    const std::string first = writer.write(bits_of(before));
    PngPicture image = read_one_bit_png(kitty_commands(first).back().data);

    const std::string edit = writer.write(bits_of(after));
    const auto edits = kitty_commands(edit);
    ASSERT_FALSE(edits.empty());
    EXPECT_EQ(edit.find("m=1"), std::string::npos) << "an edit sent in several chunks";
    int next_row = 0;
    for (const KittyCommand& e : edits) {
      ASSERT_EQ(e.keys.at("a"), "f");
      const int ex = std::stoi(e.keys.at("x")), ey = std::stoi(e.keys.at("y"));
      const PngPicture patch = read_one_bit_png(e.data);
      EXPECT_EQ(ey, next_row) << "bands out of order or overlapping";
      next_row = ey + patch.height;
      paste(image, patch, ex, ey);
    }
    EXPECT_EQ(next_row, c.rows * c.factors.y);
    EXPECT_EQ(wrong_pixels(image, after, c.factors), 0);
  }
}

// The PNG of any rectangle, even one reaching past the picture or of a width that is no whole
// byte, reads back as the enlarged picture there, black past its end.
TEST(OneBitPng, ReadsBackAsTheEnlargedPicture) {
  const PictureBits bits = bits_of(sample_surface());
  struct Case {
    ScalePair factors;
    PictureRect rect;
  };
  const Case cases[] = {
      {{1, 1}, {0, 0, 640, 200}},
      {{2, 5}, {0, 0, 1280, 1000}},
      {{3, 7}, {0, 0, 1920, 1400}},
      {{1, 2}, {235, 97, 13, 7}},     // odd width and place
      {{2, 5}, {1270, 990, 20, 20}},  // past the picture's right and bottom
      {{1, 3}, {0, 148, 640, 1}},     // one row
      {{1, 2}, {7, 0, 1, 400}},       // one column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.factors.x) + "x" + std::to_string(c.factors.y) + " at " +
                 std::to_string(c.rect.x) + "," + std::to_string(c.rect.y));
    const PngPicture png = read_one_bit_png(one_bit_png(bits, c.factors, c.rect));
    ASSERT_EQ(png.width, c.rect.width);
    ASSERT_EQ(png.height, c.rect.height);
    int wrong = 0;
    for (int y = 0; y < c.rect.height; ++y) {
      for (int x = 0; x < c.rect.width; ++x) {
        if (png.at(x, y) != lit(bits, c.factors, c.rect.x + x, c.rect.y + y)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace tankora
