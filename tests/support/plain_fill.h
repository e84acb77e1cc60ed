#pragma once

// A reference implementation of the tile fill: its written steps pixel by pixel, halftone tile
// only. It follows the same steps as the byte-at-a-time fill, so holding the two to the same
// pixels shows that the byte shortcuts change nothing, not that the steps are right; for the rule
// itself the fill tests rely on literal pictures and on the region invariants. The drawing
// benchmark times the real fill against it.

#include <deque>

#include "screen/fill_tile.h"
#include "screen/geometry.h"
#include "screen/surface.h"
#include "support/tile_bit.h"

namespace tankora::testing {

class PlainFill {
 public:
  explicit PlainFill(Surface& surface) : s_(surface) {}

  long run(PixelPoint start) {
    if (!kScreenRect.contains(start) || s_.pixel(start.x, start.y)) return 0;
    bool ignored = false;
    const int right = paint_right(start.x, start.y, ignored);
    const int left = paint_left(start.x, start.y, ignored);
    queue_.push_back({start.y, left, right, true});
    follow({start.y, left, right, false});
    while (!queue_.empty()) {
      const Run run = queue_.front();
      queue_.pop_front();
      follow(run);
    }
    return changed_;
  }

 private:
  struct Run {
    int y, a, c;
    bool down;
  };

  void paint(int x, int y, bool& changed) {
    if (tile_bit(x, y)) {
      s_.set_pixel(x, y, true);
      changed = true;
      ++changed_;
    }
  }
  int paint_right(int x, int y, bool& changed) {
    while (x <= 639 && !s_.pixel(x, y)) paint(x++, y, changed);
    return x - 1;
  }
  int paint_left(int x, int y, bool& changed) {
    while (x - 1 >= 0 && !s_.pixel(x - 1, y)) paint(--x, y, changed);
    return x;
  }
  void follow(const Run& run) {
    const int t = run.down ? run.y + 1 : run.y - 1;
    if (t < 0 || t > 199) return;
    int p = run.a;
    while (p <= run.c && s_.pixel(p, t)) ++p;
    if (p > run.c) return;
    bool right_changed = false;
    bool left_changed = false;
    int e = paint_right(p, t, right_changed);
    const int left = paint_left(p, t, left_changed);
    if (left_changed && p - left >= 2) queue_.push_back({t, left, p - 1, !run.down});
    if (left_changed || right_changed) queue_.push_back({t, left, e, run.down});
    while (e < run.c) {
      int next = e + 1;
      while (next <= run.c && s_.pixel(next, t)) ++next;
      if (next > run.c) return;
      bool changed = false;
      e = paint_right(next, t, changed);
      if (changed) queue_.push_back({t, next, e, run.down});
    }
    if (e >= run.c + 2) queue_.push_back({t, run.c + 2, e, !run.down});
  }

  Surface& s_;
  std::deque<Run> queue_;
  long changed_ = 0;
};

}  // namespace tankora::testing
