#include "support/surface_ascii.h"

#include "screen/surface.h"

namespace tankora {

std::string to_ascii(const Surface& surface, int left, int top, int right, int bottom) {
  std::string text;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const bool on_surface = x >= 0 && x < Surface::kWidth && y >= 0 && y < Surface::kHeight;
      text += on_surface && surface.pixel(x, y) ? '#' : '.';
    }
    text += '\n';
  }
  return text;
}

}  // namespace tankora
