/*
 * Turns a surface's pixels into text, points or a count for tests to compare, scanning row by row
 * through Surface::pixel.
 */
#include "support/surface_ascii.h"

#include "screen/surface.h"

namespace tankora {

std::string to_ascii(const Surface& surface, int left, int top, int right, int bottom) {
  std::string text;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      // Bounds are checked before pixel is called, so a frame from -1 to kWidth gets a '.' at both
      // ends.
      const bool on_surface = x >= 0 && x < Surface::kWidth && y >= 0 && y < Surface::kHeight;
      text += on_surface && surface.pixel(x, y) ? '#' : '.';
    }
    text += '\n';
  }
  return text;
}

std::vector<PixelPoint> set_pixels(const Surface& surface) {
  std::vector<PixelPoint> points;
  for (int y = 0; y < Surface::kHeight; ++y) {
    for (int x = 0; x < Surface::kWidth; ++x) {
      if (surface.pixel(x, y)) {
        points.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
      }
    }
  }
  return points;
}

void PrintTo(const PixelPoint& point, std::ostream* out) {
  *out << '(' << point.x << ", " << point.y << ')';
}

// Coordinates reach pixel unclipped, unlike in to_ascii. Both edges count: left 2 to right 4
// covers three columns.
long count_set(const Surface& surface, const PixelRect& rect) {
  long count = 0;
  for (int y = rect.top; y <= rect.bottom; ++y) {
    for (int x = rect.left; x <= rect.right; ++x) count += surface.pixel(x, y) ? 1 : 0;
  }
  return count;
}

}  // namespace tankora
