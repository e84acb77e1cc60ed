#pragma once

#include "screen/surface.h"

namespace tankora {

// A surface with something in every corner and a halftone patch, so that a shifted, flipped or
// cut picture shows.
inline Surface sample_surface() {
  Surface surface;
  surface.set_up_display();
  surface.draw_line(PixelPoint{0, 0}, PixelPoint{639, 199});
  surface.draw_line(PixelPoint{0, 199}, PixelPoint{639, 199});
  surface.draw_line(PixelPoint{639, 0}, PixelPoint{639, 199});
  for (int y = 50; y < 70; ++y) surface.row_bytes(y)[30] = y % 2 ? 0xAA : 0x55;
  surface.mark_changed();
  return surface;
}

}  // namespace tankora
