#include "screen/world_window.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/run_end.h"
#include "screen/pixel_rounding.h"

namespace tankora {

namespace {

// Below this magnitude a product formed in doubles is within 2^-22 of a pixel of the extended
// product: each holds two roundings (the offset and the product), of at most one unit of its
// last place whatever the rounding mode, so together they differ by less than 2^-50 of the value.
constexpr double kQuickRange = 0x1p28;
// A product this close to a half is left to the extended arithmetic. The margin is wider than
// the difference above, so outside it both products lie on the same side of the same half and
// round to the same pixel.
constexpr double kHalfMargin = 0x1p-20;

// Sets pixel to offset x scale rounded when double arithmetic can tell which pixel the
// extended product gives, and says whether it could. Mapping in the window's doubles this way
// avoids the extended arithmetic's trips through memory, which cost more than the rest of a
// segment.
bool quick_pixel(double offset, double scale, std::int16_t& pixel) {
  const double product = offset * scale;
  if (!(product > -kQuickRange && product < kQuickRange)) return false;  // also NaN
  // Truncation toward zero whatever the rounding mode; the fraction left is exact.
  const auto whole = static_cast<std::int32_t>(product);
  const double fraction = product - whole;
  if (std::fabs(std::fabs(fraction) - 0.5) <= kHalfMargin) return false;
  // Written without branches: which way a coordinate rounds is as good as random.
  const std::int32_t rounded =
      whole + static_cast<std::int32_t>(fraction > 0.5) - static_cast<std::int32_t>(fraction < -0.5);
  pixel = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(rounded)));
  return true;
}

// The extended product for the points quick_pixel leaves, kept out of line so that the quick
// path holds no value in the extended registers.
[[gnu::noinline]] PixelPoint extended_pixel(const WorldWindow& window, SinglePoint world) {
  return window.to_pixel(static_cast<long double>(world.x), static_cast<long double>(world.y));
}

}  // namespace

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

PixelPoint WorldWindow::to_pixel(SinglePoint world) const {
  if (has_last_ && std::bit_cast<std::uint64_t>(world) == std::bit_cast<std::uint64_t>(last_world_)) {
    return last_pixel_;
  }
  PixelPoint pixel;
  if (!quick_pixel(static_cast<double>(world.x) - x_min_, scale_x_, pixel.x) ||
      !quick_pixel(y_max_ - static_cast<double>(world.y), scale_y_, pixel.y)) {
    pixel = extended_pixel(*this, world);
  }
  last_world_ = world;
  last_pixel_ = pixel;
  has_last_ = true;
  return pixel;
}

std::int16_t WorldWindow::to_pixel_x(float wx) const {
  std::int16_t pixel;
  if (quick_pixel(static_cast<double>(wx) - x_min_, scale_x_, pixel)) return pixel;
  return round_to_pixel((static_cast<long double>(wx) - x_min_) * static_cast<long double>(scale_x_));
}

std::int16_t WorldWindow::to_pixel_y(float wy) const {
  std::int16_t pixel;
  if (quick_pixel(y_max_ - static_cast<double>(wy), scale_y_, pixel)) return pixel;
  return round_to_pixel((static_cast<long double>(y_max_) - wy) * static_cast<long double>(scale_y_));
}

SinglePoint WorldWindow::to_world(PixelPoint pixel) const {
  return {static_cast<float>(x_min_ + static_cast<long double>(pixel.x) / scale_x_),
          static_cast<float>(y_max_ - static_cast<long double>(pixel.y) / scale_y_)};
}

}  // namespace tankora
