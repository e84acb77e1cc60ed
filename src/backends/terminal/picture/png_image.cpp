#include "backends/terminal/picture/png_image.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tankora {
namespace {

// The compression level: the repeated rows are found at the lowest levels too; the higher ones
// cost time for a few bytes (measured in terminal_bytes_bench).
constexpr int kLevel = 6;

constexpr std::uint8_t kFilterNone = 0;
constexpr std::uint8_t kFilterUp = 2;

void append_u32(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v >> 24), out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8), out += static_cast<char>(v);
}

// A chunk: its length, its type and data, and the CRC of type and data.
void append_chunk(std::string& out, const char (&type)[5], const std::string& data) {
  append_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.append(type, 4);
  out += data;
  const auto crc = ::crc32(0, reinterpret_cast<const Bytef*>(out.data() + start),
                           static_cast<uInt>(out.size() - start));
  append_u32(out, static_cast<std::uint32_t>(crc));
}

// The rect's row at picture row y, packed eight pixels a byte, the first in the top bit.
void pack_row(const PictureBits& bits, ScalePair factors, PictureRect rect, int y,
              std::uint8_t* row) {
  const std::size_t bytes = (static_cast<std::size_t>(rect.width) + 7) / 8;
  std::memset(row, 0, bytes);
  for (int x = 0; x < rect.width; ++x) {
    if (lit(bits, factors, rect.x + x, y)) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
}

}  // namespace

std::string one_bit_png(const PictureBits& bits, ScalePair factors, PictureRect rect) {
  const std::size_t row_bytes = (static_cast<std::size_t>(rect.width) + 7) / 8;
  const std::size_t line = row_bytes + 1;  // with its filter byte
  std::vector<std::uint8_t> raw(line * static_cast<std::size_t>(rect.height));
  std::vector<std::uint8_t> previous(row_bytes), current(row_bytes);
  // The picture's rows are the surface's rows repeated; past the picture everything is black.
  auto source_row = [&](int y) {
    const int py = rect.y + y;
    return py < 0 || py >= Surface::kHeight * factors.y ? -1 : py / factors.y;
  };
  for (int y = 0; y < rect.height; ++y) {
    std::uint8_t* out = &raw[line * static_cast<std::size_t>(y)];
    if (y > 0 && source_row(y) == source_row(y - 1)) {
      out[0] = kFilterUp;  // the rest is zero already
      continue;
    }
    pack_row(bits, factors, rect, rect.y + y, current.data());
    if (y > 0 && current == previous) {
      out[0] = kFilterUp;
      continue;
    }
    out[0] = kFilterNone;
    std::memcpy(out + 1, current.data(), row_bytes);
    previous.swap(current);
  }

  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string compressed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, raw.data(),
                static_cast<uLong>(raw.size()), kLevel) != Z_OK) {
    throw std::runtime_error("zlib refused to compress the picture");
  }
  compressed.resize(size);

  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  append_u32(header, static_cast<std::uint32_t>(rect.width));
  append_u32(header, static_cast<std::uint32_t>(rect.height));
  header += '\x01';  // bit depth
  header += '\x00';  // greyscale
  header += '\x00';  // deflate
  header += '\x00';  // adaptive filtering, one filter byte a row
  header += '\x00';  // not interlaced
  append_chunk(png, "IHDR", header);
  append_chunk(png, "IDAT", compressed);
  append_chunk(png, "IEND", {});
  return png;
}

}  // namespace tankora
