#include "backends/window/window_scale.h"

#include <cstdlib>

#include "screen/surface.h"

namespace tankora {
namespace {

// The shape error of a pair, as a fraction of the wanted shape scaled by 100 * y so that it stays
// in integers: the pair's aspect is (640 x) / (200 y), and against 4:3 that is 2.4 x / y.
int shape_error(ScalePair pair) { return std::abs(240 * pair.x - 100 * pair.y); }

bool fits(ScalePair pair, int width, int height) {
  return pair.x * Surface::kWidth <= width && pair.y * Surface::kHeight <= height;
}

// True when a is the better choice than b: larger first, better shaped on a tie.
bool larger(ScalePair a, ScalePair b) {
  const int area_a = a.x * a.y;
  const int area_b = b.x * b.y;
  if (area_a != area_b) return area_a > area_b;
  // Compare the errors relative to each pair's own height: e_a / y_a < e_b / y_b.
  return shape_error(a) * b.y < shape_error(b) * a.y;
}

// True when a is better shaped than b, the larger one on a tie.
bool better_shaped(ScalePair a, ScalePair b) {
  const long long lhs = static_cast<long long>(shape_error(a)) * b.y;
  const long long rhs = static_cast<long long>(shape_error(b)) * a.y;
  if (lhs != rhs) return lhs < rhs;
  return a.x * a.y > b.x * b.y;
}

}  // namespace

bool near_screen_shape(ScalePair pair) {
  // 0.95 <= 2.4 x / y <= 1.05.
  return 95 * pair.y <= 240 * pair.x && 240 * pair.x <= 105 * pair.y;
}

ScalePair choose_scale(int width, int height) {
  const int max_x = width / Surface::kWidth;
  const int max_y = height / Surface::kHeight;
  ScalePair best_shaped{1, 1};
  ScalePair best_near{0, 0};
  bool any_fits = false;
  for (int x = 1; x <= max_x; ++x) {
    for (int y = 1; y <= max_y; ++y) {
      const ScalePair pair{x, y};
      if (!any_fits || better_shaped(pair, best_shaped)) best_shaped = pair;
      any_fits = true;
      if (near_screen_shape(pair) && (best_near.x == 0 || larger(pair, best_near))) {
        best_near = pair;
      }
    }
  }
  return best_near.x != 0 ? best_near : best_shaped;
}

ScalePair opening_scale(int width, int height) {
  if (fits(kDefaultScale, width, height)) return kDefaultScale;
  return choose_scale(width, height);
}

Letterbox letterbox(int width, int height) {
  Letterbox box;
  box.scale = choose_scale(width, height);
  box.width = box.scale.x * Surface::kWidth;
  box.height = box.scale.y * Surface::kHeight;
  // A drawable smaller than one whole copy keeps the picture's top-left corner visible.
  box.left = width > box.width ? (width - box.width) / 2 : 0;
  box.top = height > box.height ? (height - box.height) / 2 : 0;
  return box;
}

}  // namespace tankora
