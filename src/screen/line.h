#pragma once

#include <cstdlib>
#include <utility>

#include "screen/geometry.h"

namespace tankora {

class Surface;

// Calls plot(x, y) for every pixel of the segment a-b, both ends included, walking from the left
// end so that the pixels do not depend on the order of the ends. One pixel per step along the
// major axis; the minor coordinate moves on once the exact line is a quarter of a pixel past it
// (not the usual half), which is what the program's pictures are drawn with.
template <class Plot>
constexpr void step_line(PixelPoint a, PixelPoint b, Plot&& plot) {
  if (b.x < a.x) std::swap(a, b);
  const int dx = b.x - a.x;
  const int dy = b.y - a.y;
  const int minor_step = dy >= 0 ? 1 : -1;
  const int rise = dy >= 0 ? dy : -dy;
  int x = a.x;
  int y = a.y;
  if (dx > rise) {
    int d = 4 * rise - dx;
    plot(x, y);
    for (int k = 1; k <= dx; ++k) {
      ++x;
      if (d >= 0) {
        y += minor_step;
        d += 4 * (rise - dx);
      } else {
        d += 4 * rise;
      }
      plot(x, y);
    }
  } else {
    // Steep, diagonal or vertical (dx = 0 never moves x: d stays negative).
    int d = 4 * dx - rise;
    plot(x, y);
    for (int k = 1; k <= rise; ++k) {
      y += minor_step;
      if (d >= 0) {
        ++x;
        d += 4 * (dx - rise);
      } else {
        d += 4 * dx;
      }
      plot(x, y);
    }
  }
}

// Sets (on) or clears the pixels of a segment that lies wholly on the surface. Horizontal runs
// are stored a byte at a time and vertical ones a row at a time; everything else takes the
// stepping rule. The segment must have been clipped: nothing here checks bounds.
void draw_segment(Surface& surface, PixelPoint a, PixelPoint b, bool on);

}  // namespace tankora
