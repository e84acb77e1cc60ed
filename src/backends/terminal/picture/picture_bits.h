#pragma once

#include <array>
#include <cstdint>

#include "backends/terminal/picture/picture_scale.h"
#include "screen/surface.h"

namespace tankora {

// A copy of the surface's pixels as the terminal was last sent them.
using PictureBits = std::array<std::uint8_t, Surface::kByteCount>;

PictureBits bits_of(const Surface& surface);

// A rectangle of the enlarged picture, in its pixels from its top left; it may reach past the
// picture, where everything is black.
struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const PictureRect&, const PictureRect&) = default;
};

// Whether pixel (x, y) of the picture enlarged by `factors` is lit.
inline bool lit(const PictureBits& bits, ScalePair factors, int x, int y) {
  if (x < 0 || y < 0) return false;
  const int sx = x / factors.x;
  const int sy = y / factors.y;
  if (sx >= Surface::kWidth || sy >= Surface::kHeight) return false;
  return (bits[static_cast<std::size_t>(sy * Surface::kRowBytes + sx / 8)] >> (7 - sx % 8)) & 1;
}

// The smallest rectangle of surface pixels, in whole bytes across, that holds every difference
// between two pictures, enlarged by `factors`; nothing when they are equal.
std::optional<PictureRect> changed_rect(const PictureBits& before, const PictureBits& after,
                                        ScalePair factors);

}  // namespace tankora
