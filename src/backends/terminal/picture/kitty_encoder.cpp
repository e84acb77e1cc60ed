#include "backends/terminal/picture/kitty_encoder.h"

#include <algorithm>

#include "backends/terminal/picture/png_image.h"

namespace tankora {
namespace {

constexpr std::size_t kChunk = 4096;

std::string base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[(v >> 18) & 63], out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63], out += kDigits[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kDigits[(v >> 18) & 63], out += kDigits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// One command, its payload cut into chunks; only the first chunk carries the keys.
std::string command(const std::string& keys, const std::string& payload) {
  const std::string data = base64(payload);
  std::string out;
  std::size_t at = 0;
  do {
    const std::size_t n = std::min(kChunk, data.size() - at);
    const bool more = at + n < data.size();
    out += "\x1b_G";
    if (at == 0) out += keys + ",";
    out += more ? "m=1" : "m=0";
    if (at != 0) out += ",q=2";
    out += ';';
    out.append(data, at, n);
    out += "\x1b\\";
    at += n;
  } while (at < data.size());
  return out;
}

}  // namespace

std::string kitty_full_image(const PictureBits& bits, ScalePair factors, int id,
                             int offset_x, int offset_y) {
  const PictureRect whole{0, 0, Surface::kWidth * factors.x, Surface::kHeight * factors.y};
  const std::string keys = "a=T,f=100,q=2,C=1,i=" + std::to_string(id) +
                           ",X=" + std::to_string(offset_x) + ",Y=" + std::to_string(offset_y);
  return command(keys, one_bit_png(bits, factors, whole));
}

std::string kitty_replace_rect(const PictureBits& bits, ScalePair factors, int id,
                               PictureRect rect) {
  // Each edit goes in a command of one chunk: kitty 0.26 (Debian 12's) takes a frame edit whose
  // data comes in several chunks without showing it. A rectangle too large for one chunk goes
  // as bands of whole rows, each of as many rows as fit.
  std::string out;
  const int end = rect.y + rect.height;
  int rows = rect.height;
  for (int y = rect.y; y < end;) {
    rows = std::min(rows, end - y);
    const PictureRect band{rect.x, y, rect.width, rows};
    const std::string payload = one_bit_png(bits, factors, band);
    const std::size_t encoded = (payload.size() + 2) / 3 * 4;
    if (encoded > kChunk && rows > 1) {
      // Fewer rows, in proportion with room to spare, since rows compress unevenly.
      const auto fitting = static_cast<std::size_t>(rows) * kChunk * 3 / 4 / encoded;
      rows = std::clamp(static_cast<int>(fitting), 1, rows - 1);
      continue;
    }
    const std::string keys = "a=f,r=1,X=1,f=100,q=2,i=" + std::to_string(id) +
                             ",x=" + std::to_string(band.x) + ",y=" + std::to_string(band.y);
    out += command(keys, payload);
    y += rows;
  }
  return out;
}

std::string kitty_delete_image(int id) {
  return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(id) + "\x1b\\";
}

}  // namespace tankora
