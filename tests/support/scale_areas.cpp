/*
 * Builds the list once, on the first call, and returns that same list by reference on every later
 * call.
 */
#include "support/scale_areas.h"

namespace tankora {

const std::vector<PixelArea>& scale_test_areas() {
  static const std::vector<PixelArea> areas = [] {
    std::vector<PixelArea> all;
    for (int copies_x = 0; copies_x <= 12; ++copies_x) {
      for (int copies_y = 0; copies_y <= 40; ++copies_y) {
        // Zero copies with -1 gives width -1, so areas too small for one copy are included.
        for (const int dx : {-1, 0, 1, 639}) {
          for (const int dy : {-1, 0, 1, 199}) {
            all.push_back({640 * copies_x + dx, 200 * copies_y + dy});
          }
        }
      }
    }
    // 13 and 7 share no factor with 640 and 200, so remainders vary.
    for (int width = 0; width <= 5000; width += 13) {
      for (int height = 0; height <= 3000; height += 7) all.push_back({width, height});
    }
    return all;
  }();
  return areas;
}

}  // namespace tankora
