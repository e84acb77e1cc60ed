#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace tankora {

// A one-bit greyscale PNG file read by the rules of the format: the signature; chunks of a
// big-endian length, a type, the data and the CRC of type and data; IHDR first, the IDAT data
// one zlib stream, IEND last; each row a filter byte (0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth,
// on whole bytes) and the pixels eight a byte, the first in the top bit.
struct PngPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> lit;  // one a pixel, rows from the top
  bool at(int x, int y) const {
    return lit[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
               static_cast<std::size_t>(x)] != 0;
  }
};

inline std::uint32_t png_u32(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

inline PngPicture read_one_bit_png(const std::string& file) {
  PngPicture picture;
  EXPECT_EQ(file.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  std::string data;
  std::vector<std::string> types;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = png_u32(file, at);
    const std::string type = file.substr(at + 4, 4);
    const std::string body = file.substr(at + 8, length);
    const auto crc = ::crc32(0, reinterpret_cast<const Bytef*>(file.data() + at + 4), length + 4);
    EXPECT_EQ(png_u32(file, at + 8 + length), crc) << "CRC of " << type;
    types.push_back(type);
    if (type == "IHDR") {
      picture.width = static_cast<int>(png_u32(body, 0));
      picture.height = static_cast<int>(png_u32(body, 4));
      EXPECT_EQ(body.substr(8), std::string("\x01\x00\x00\x00\x00", 5)) << "not one-bit grey";
    } else if (type == "IDAT") {
      data += body;
    }
    at += 12 + length;
  }
  EXPECT_TRUE(!types.empty() && types.front() == "IHDR" && types.back() == "IEND");
  const std::size_t row_bytes = (static_cast<std::size_t>(picture.width) + 7) / 8;
  std::vector<std::uint8_t> raw((row_bytes + 1) * static_cast<std::size_t>(picture.height));
  uLongf size = static_cast<uLongf>(raw.size());
  EXPECT_EQ(uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(data.data()),
                       static_cast<uLong>(data.size())),
            Z_OK);
  EXPECT_EQ(size, raw.size());
  std::vector<std::uint8_t> previous(row_bytes, 0), row(row_bytes);
  picture.lit.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0);
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* line = &raw[(row_bytes + 1) * static_cast<std::size_t>(y)];
    const int filter = line[0];
    for (std::size_t i = 0; i < row_bytes; ++i) {
      const int a = i > 0 ? row[i - 1] : 0, b = previous[i], c = i > 0 ? previous[i - 1] : 0;
      int predicted = 0;
      switch (filter) {
        case 0: predicted = 0; break;
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: ADD_FAILURE() << "filter " << filter; break;
      }
      row[i] = static_cast<std::uint8_t>(line[1 + i] + predicted);
    }
    for (int x = 0; x < picture.width; ++x) {
      picture.lit[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                  static_cast<std::size_t>(x)] = (row[static_cast<std::size_t>(x) / 8] >> (7 - x % 8)) & 1;
    }
    previous = row;
  }
  return picture;
}

}  // namespace tankora
