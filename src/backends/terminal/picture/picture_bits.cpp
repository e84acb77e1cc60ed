/*
 * Copies a surface's pixels into a snapshot and finds the rectangle, in enlarged pixels, that
 * covers all differences between two snapshots.
 */
#include "backends/terminal/picture/picture_bits.h"

#include <algorithm>
#include <cstring>

namespace tankora {

PictureBits bits_of(const Surface& surface) {
  PictureBits bits;
  // One copy for all rows relies on their lying back to back in memory.
  std::memcpy(bits.data(), surface.row_bytes(0), bits.size());
  return bits;
}

std::optional<PictureRect> changed_rect(const PictureBits& before, const PictureBits& after,
                                        ScalePair factors) {
  int top = Surface::kHeight, bottom = -1, left = Surface::kRowBytes, right = -1;
  for (int y = 0; y < Surface::kHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y * Surface::kRowBytes);
    if (std::memcmp(&before[row], &after[row], Surface::kRowBytes) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    for (int b = 0; b < Surface::kRowBytes; ++b) {
      if (before[row + static_cast<std::size_t>(b)] != after[row + static_cast<std::size_t>(b)]) {
        left = std::min(left, b);
        right = std::max(right, b);
      }
    }
  }
  if (bottom < 0) return std::nullopt;
  // Columns are bytes of eight pixels: bytes 2 to 3 of row 5, with factors 2 and 3, give x 32, y
  // 15, width 32, height 3.
  return PictureRect{left * 8 * factors.x, top * factors.y, (right - left + 1) * 8 * factors.x,
                     (bottom - top + 1) * factors.y};
}

}  // namespace tankora
