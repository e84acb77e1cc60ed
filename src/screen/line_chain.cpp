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
  // Outside the graphics mode draw_line raises its error.
  if (!surface_.graphics_mode()) surface_.draw_line(end_, next);
  // Mapped in draw_line's order, the first point before the second; a point that cannot be
  // mapped raises before anything of its line is drawn or the chain is changed.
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
    // draw_line would set rows from.y..to.y of the column. When the last line went into the
    // run, from is its end, a row of the run in this same column, so the two make one run.
    if (running_) {
      run_lo_ = std::min(run_lo_, to.y);
      run_hi_ = std::max(run_hi_, to.y);
    } else {
      store_run();
      running_ = true;
      run_x_ = to.x;
      run_lo_ = std::min(from.y, to.y);
      run_hi_ = std::max(from.y, to.y);
    }
    last_point_behind_ = true;
    return;
  }
  store_run();
  last_point_behind_ = false;
  surface_.draw_line(from_world, next);
}

void LineChain::store_run() {
  if (!running_) return;
  running_ = false;
  draw_segment(surface_, PixelPoint{run_x_, run_lo_}, PixelPoint{run_x_, run_hi_}, true);
}

void LineChain::finish() {
  store_run();
  // The last line went into the run: its pixels are set already, and drawing it again (it lies
  // in the viewport and its points were mapped before, so nothing can fail) sets the last point.
  if (last_point_behind_) {
    last_point_behind_ = false;
    surface_.draw_line(before_end_, end_);
  }
}

}  // namespace tankora
