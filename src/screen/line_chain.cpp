#include "screen/line_chain.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "screen/line.h"
#include "screen/pixel_rounding.h"
#include "screen/surface.h"

namespace tankora {

LineChain::LineChain(Surface& surface, SinglePoint start) : surface_(surface), end_(start) {}

// An error met on the way stops the chain where draw_line would have stopped: the lines before
// it must be on the surface all the same, and the last point where their last one put it.
LineChain::~LineChain() { finish(); }

PixelPoint LineChain::pixel_of(SinglePoint point) const {
  if (const auto& window = surface_.world_window()) return window->to_pixel(point);
  return {round_to_pixel(point.x), round_to_pixel(point.y)};
}

void LineChain::line_to_mapped(SinglePoint next) {
  // Outside the graphics mode draw_line raises its error; the chain has nothing to add.
  if (!surface_.graphics_mode()) surface_.draw_line(end_, next);
  // Mapped in draw_line's order, the first point before the second. A point that cannot be
  // mapped raises here, before anything of its line is drawn or the chain is changed.
  if (!end_mapped_) {
    end_pixel_ = pixel_of(end_);
    end_mapped_ = true;
  }
  const PixelPoint from = end_pixel_;
  const PixelPoint to = pixel_of(next);
  const SinglePoint from_world = end_;
  before_end_ = end_;
  end_ = next;
  end_pixel_ = to;
  const PixelRect& viewport = surface_.viewport();
  if (from.x == to.x && viewport.contains(from) && viewport.contains(to)) {
    const auto lo = std::min(from.y, to.y);
    const auto hi = std::max(from.y, to.y);
    if (pooling_ && pool_x_ == to.x) {
      pool_lo_ = std::min(pool_lo_, lo);
      pool_hi_ = std::max(pool_hi_, hi);
      box_.x_lo = std::min(box_.x_lo, next.x);
      box_.y_lo = std::min(box_.y_lo, next.y);
      box_.y_hi = std::max(box_.y_hi, next.y);
    } else {
      store_pool();
      pooling_ = true;
      pool_x_ = to.x;
      pool_lo_ = lo;
      pool_hi_ = hi;
      box_.x_lo = std::min(from_world.x, next.x);
      box_.x_hi = column_end(std::max(from_world.x, next.x), next.y);
      box_.y_lo = std::min(from_world.y, next.y);
      box_.y_hi = std::max(from_world.y, next.y);
    }
    last_point_behind_ = true;
    return;
  }
  store_pool();
  // Drawn as it is, so that the last point and a clipping error come from draw_line itself.
  last_point_behind_ = false;
  surface_.draw_line(from_world, next);
}

namespace {

// Floats in their order as integers: each step is one float to the next.
std::int64_t ordinal(float value) {
  const auto bits = std::bit_cast<std::int32_t>(value);
  return bits >= 0 ? bits : -static_cast<std::int64_t>(bits & 0x7FFFFFFF);
}

float from_ordinal(std::int64_t ordinal) {
  return std::bit_cast<float>(ordinal >= 0 ? static_cast<std::int32_t>(ordinal)
                                           : static_cast<std::int32_t>(-ordinal | 0x80000000));
}

}  // namespace

float LineChain::column_end(float inside, float y) const {
  const auto& window = surface_.world_window();
  // Two columns' width: the search never meets a column whose number wraps or overflows.
  const double width = window ? 2 / window->scale_x() : 2;
  const double limit = static_cast<double>(inside) + width;
  if (!(width > 0) || !(limit < 0x1p127)) return inside;
  const std::int16_t column = pixel_of({inside, y}).x;
  // Bisection between a float that maps to the column and one that may not.
  std::int64_t in = ordinal(inside);
  std::int64_t out = ordinal(static_cast<float>(limit));
  if (pixel_of({from_ordinal(out), y}).x == column) return from_ordinal(out);
  while (out - in > 1) {
    const std::int64_t middle = in + (out - in) / 2;
    if (pixel_of({from_ordinal(middle), y}).x == column) {
      in = middle;
    } else {
      out = middle;
    }
  }
  return from_ordinal(in);
}

void LineChain::store_pool() {
  if (!pooling_) return;
  pooling_ = false;
  draw_segment(surface_, PixelPoint{pool_x_, pool_lo_}, PixelPoint{pool_x_, pool_hi_}, true);
}

void LineChain::finish() {
  store_pool();
  // The last line was pooled: its pixels are set already, and drawing it again (it lies in the
  // viewport and its points were mapped before, so nothing can fail) sets the last point.
  if (last_point_behind_) {
    last_point_behind_ = false;
    surface_.draw_line(before_end_, end_);
  }
}

}  // namespace tankora
