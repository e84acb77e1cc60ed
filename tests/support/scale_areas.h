#pragma once

#include <vector>

namespace tankora {

struct PixelArea {
  int width = 0;
  int height = 0;
};

// Pixel areas for checking that every caller of the factor rule chooses as the rule does: each
// step of 640 x 200 and the pixels either side of it up to 12 x 40 copies, and a sweep over
// desktop, terminal and phone sizes up to 5000 x 3000.
const std::vector<PixelArea>& scale_test_areas();

}  // namespace tankora
