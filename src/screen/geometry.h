#pragma once

#include <cstdint>

namespace tankora {

// A pixel position: signed 16-bit, x from the left, y from the top. Off-screen points are valid
// and are clipped by the drawing operations.
struct PixelPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend constexpr bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// A point given as two singles: rounded to pixels (ties to even) or mapped by the world window.
struct SinglePoint {
  float x = 0;
  float y = 0;
  friend constexpr bool operator==(const SinglePoint&, const SinglePoint&) = default;
};

// A rectangle of pixels, inclusive of all four sides: left..right and top..bottom both belong
// to it. Invariant: left <= right and top <= bottom.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr bool contains(int x, int y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
  constexpr bool contains(PixelPoint p) const { return contains(p.x, p.y); }
  constexpr int width() const { return right - left + 1; }
  constexpr int height() const { return bottom - top + 1; }
  // The point the drawing state returns to: for an even width the right one of the two middle
  // columns, as (320, 100) for the whole screen.
  constexpr PixelPoint centre() const {
    return {static_cast<std::int16_t>(left + width() / 2),
            static_cast<std::int16_t>(top + height() / 2)};
  }
  friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The whole 640 x 200 screen, the only viewport this program uses.
inline constexpr PixelRect kScreenRect{0, 0, 639, 199};

}  // namespace tankora
