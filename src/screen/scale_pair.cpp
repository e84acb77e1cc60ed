#include "screen/scale_pair.h"

#include <algorithm>

#include "screen/surface.h"

namespace tankora {
namespace {

// A pair's shape against 4:3 is (640 x / 200 y) / (4 / 3) = 12 x / 5 y: the two sides of that
// fraction, so that shapes compare exactly in integers.
struct ShapeRatio {
  long long wide;  // 12 x
  long long tall;  // 5 y
};

ShapeRatio shape_ratio(ScalePair pair) { return {12LL * pair.x, 5LL * pair.y}; }

// True when a's shape is nearer 4:3 than b's: max/min of a's sides below max/min of b's.
bool nearer_shape(ScalePair a, ScalePair b) {
  const ShapeRatio ra = shape_ratio(a);
  const ShapeRatio rb = shape_ratio(b);
  return std::max(ra.wide, ra.tall) * std::min(rb.wide, rb.tall) <
         std::max(rb.wide, rb.tall) * std::min(ra.wide, ra.tall);
}

long long area(ScalePair pair) { return static_cast<long long>(pair.x) * pair.y; }

// The rule's order: true when a is the better choice than b.
bool better(ScalePair a, ScalePair b) {
  const bool a_near = near_screen_shape(a);
  const bool b_near = near_screen_shape(b);
  if (a_near != b_near) return a_near;
  if (a_near) {
    if (area(a) != area(b)) return area(a) > area(b);
    if (nearer_shape(a, b) || nearer_shape(b, a)) return nearer_shape(a, b);
  } else {
    if (nearer_shape(a, b) || nearer_shape(b, a)) return nearer_shape(a, b);
    if (area(a) != area(b)) return area(a) > area(b);
  }
  return a.x > b.x;
}

}  // namespace

bool near_screen_shape(ScalePair pair) {
  // (100 - p) / 100 <= 12 x / 5 y <= (100 + p) / 100, times 100 * 5 y.
  const long long wide = 1200LL * pair.x;
  const long long tall = 5LL * pair.y;
  return (100 - kShapeSlackPercent) * tall <= wide && wide <= (100 + kShapeSlackPercent) * tall;
}

std::optional<ScalePair> choose_scale_pair(int width, int height) {
  const int most_x = width / Surface::kWidth;
  const int most_y = height / Surface::kHeight;
  std::optional<ScalePair> best;
  for (int x = 1; x <= most_x; ++x) {
    for (int y = 1; y <= most_y; ++y) {
      const ScalePair pair{x, y};
      if (!best || better(pair, *best)) best = pair;
    }
  }
  return best;
}

}  // namespace tankora
