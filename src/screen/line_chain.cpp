#include "screen/line_chain.h"

#include <algorithm>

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

void LineChain::line_to(SinglePoint next) {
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
    } else {
      store_pool();
      pooling_ = true;
      pool_x_ = to.x;
      pool_lo_ = lo;
      pool_hi_ = hi;
    }
    last_point_behind_ = true;
    return;
  }
  store_pool();
  // Drawn as it is, so that the last point and a clipping error come from draw_line itself.
  last_point_behind_ = false;
  surface_.draw_line(from_world, next);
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
