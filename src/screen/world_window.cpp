#include "screen/world_window.h"

#include <algorithm>

#include "runtime/fatal_error.h"
#include "screen/pixel_rounding.h"

namespace tankora {

WorldWindow::WorldWindow(double x_min, double x_max, double y_min, double y_max,
                         const PixelRect& viewport)
    : x_min_(x_min),
      x_max_(x_max),
      y_min_(y_min),
      y_max_(y_max),
      // The numerators are one less than the pixel counts: 639 and 199 for the whole screen.
      scale_x_(static_cast<double>(static_cast<long double>(viewport.right - viewport.left) /
                                   (static_cast<long double>(x_max) - x_min))),
      scale_y_(static_cast<double>(static_cast<long double>(viewport.bottom - viewport.top) /
                                   (static_cast<long double>(y_max) - y_min))) {}

WorldWindow WorldWindow::spanning(double x1, double y1, double x2, double y2,
                                  const PixelRect& viewport) {
  if (x1 == x2 || y1 == y2) RaiseError(ErrorCode::kIllegalFunctionCall);
  return WorldWindow(std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2),
                     viewport);
}

WorldWindow WorldWindow::rescaled(const PixelRect& viewport) const {
  return WorldWindow(x_min_, x_max_, y_min_, y_max_, viewport);
}

PixelPoint WorldWindow::to_pixel(long double wx, long double wy) const {
  return {round_to_pixel((wx - x_min_) * static_cast<long double>(scale_x_)),
          round_to_pixel((static_cast<long double>(y_max_) - wy) *
                         static_cast<long double>(scale_y_))};
}

SinglePoint WorldWindow::to_world(PixelPoint pixel) const {
  return {static_cast<float>(x_min_ + static_cast<long double>(pixel.x) / scale_x_),
          static_cast<float>(y_max_ - static_cast<long double>(pixel.y) / scale_y_)};
}

}  // namespace tankora
