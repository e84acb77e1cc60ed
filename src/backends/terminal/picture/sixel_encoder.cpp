/*
 * Turns a rectangle of the enlarged picture into a sixel string, in bands six pixels high.
 * sixel_image() samples each band into one six-bit value per column; append_colour_pass() then
 * writes those columns for the dark colour, the lit one or both, with append_run() shortening
 * repeats. Both passes read the same buffer, which the next band overwrites.
 */
#include "backends/terminal/picture/sixel_encoder.h"

#include <vector>

namespace tankora {
namespace {

constexpr int kSixelRow = 6;

// Appends a run of one sixel character, repeated where that is shorter.
void append_run(std::string& out, char sixel, int count) {
  // From four on the repeat is shorter: !4~ takes three characters, no fewer than three plain
  // sixels.
  if (count >= 4) {
    out += '!';
    out += std::to_string(count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// The data of one colour in one sixel row; trailing blank sixels are left out.
void append_colour_pass(std::string& out, const std::vector<std::uint8_t>& columns, bool lit_colour) {
  std::size_t end = columns.size();
  auto bits_of_column = [&](std::size_t i) -> std::uint8_t {
    // The mask keeps the complement within six bits: 0x07 gives 0x38, sent as 'w'.
    return lit_colour ? columns[i] : static_cast<std::uint8_t>(~columns[i] & 0x3F);
  };
  while (end > 0 && bits_of_column(end - 1) == 0) --end;
  std::size_t i = 0;
  while (i < end) {
    const std::uint8_t v = bits_of_column(i);
    std::size_t j = i + 1;
    while (j < end && bits_of_column(j) == v) ++j;
    append_run(out, static_cast<char>('?' + v), static_cast<int>(j - i));
    i = j;
  }
}

}  // namespace

std::string sixel_image(const PictureBits& bits, ScalePair factors, PictureRect rect) {
  const int sixel_rows = (rect.height + kSixelRow - 1) / kSixelRow;
  std::string out = "\x1bPq";
  out += "\"1;1;" + std::to_string(rect.width) + ";" + std::to_string(sixel_rows * kSixelRow);
  out += "#0;2;0;0;0#1;2;100;100;100";
  std::vector<std::uint8_t> columns(static_cast<std::size_t>(rect.width));
  for (int band = 0; band < sixel_rows; ++band) {
    const int y0 = rect.y + band * kSixelRow;
    for (int x = 0; x < rect.width; ++x) {
      std::uint8_t v = 0;
      for (int k = 0; k < kSixelRow; ++k) {
        // Bit 0 is the band's top pixel.
        if (lit(bits, factors, rect.x + x, y0 + k)) v |= static_cast<std::uint8_t>(1 << k);
      }
      columns[static_cast<std::size_t>(x)] = v;
    }
    if (band > 0) out += '-';
    bool any_lit = false, any_dark = false;
    for (std::uint8_t v : columns) {
      any_lit = any_lit || v != 0;
      any_dark = any_dark || v != 0x3F;
    }
    if (any_dark) {
      out += "#0";
      append_colour_pass(out, columns, false);
    }
    if (any_lit) {
      // '$' goes back to the band's left edge, so the lit pass fills the columns' gaps instead of
      // continuing to the right.
      if (any_dark) out += '$';
      out += "#1";
      append_colour_pass(out, columns, true);
    }
  }
  out += "\x1b\\";
  return out;
}

}  // namespace tankora
