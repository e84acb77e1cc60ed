/*
 * Sets or clears the pixels of a segment directly in the surface's row bytes, where bit 7 is the
 * leftmost pixel of each byte. Level, upright and sloping segments take separate paths, and each
 * ends by marking the surface changed.
 */
#include "screen/line.h"

#include <algorithm>
#include <cstdint>

#include "screen/surface.h"

namespace tankora {

namespace {

void write_bits(std::uint8_t& byte, std::uint8_t mask, bool on) {
  byte = on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

// Pixels first..last of one row, inclusive: partial end bytes by mask, whole bytes between.
void draw_run(std::uint8_t* row, int first, int last, bool on) {
  const int first_byte = first / 8;
  const int last_byte = last / 8;
  const auto head = static_cast<std::uint8_t>(0xFF >> (first % 8));
  const auto tail = static_cast<std::uint8_t>(0xFF << (7 - last % 8));
  // Pixels 2 to 5 share a byte: 0x3F & 0xFC leaves 0x3C.
  if (first_byte == last_byte) {
    write_bits(row[first_byte], static_cast<std::uint8_t>(head & tail), on);
    return;
  }
  write_bits(row[first_byte], head, on);
  // Empty when the end bytes are neighbours, as for pixels 3 to 12, which need only masks 0x1F and
  // 0xF8.
  std::fill(row + first_byte + 1, row + last_byte, on ? std::uint8_t{0xFF} : std::uint8_t{0});
  write_bits(row[last_byte], tail, on);
}

}  // namespace

void draw_segment(Surface& surface, PixelPoint a, PixelPoint b, bool on) {
  if (a.y == b.y) {
    // draw_run needs first <= last, hence the ordering; a single point also comes here.
    draw_run(surface.row_bytes(a.y), std::min(a.x, b.x), std::max(a.x, b.x), on);
  } else if (a.x == b.x) {
    const auto mask = static_cast<std::uint8_t>(0x80 >> (a.x % 8));
    for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y) {
      write_bits(surface.row_bytes(y)[a.x / 8], mask, on);
    }
  } else {
    step_line(a, b, [&](int x, int y) {
      write_bits(surface.row_bytes(y)[x / 8], static_cast<std::uint8_t>(0x80 >> (x % 8)), on);
    });
  }
  surface.mark_changed();
}

}  // namespace tankora
