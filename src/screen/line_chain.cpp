#include "screen/line_chain.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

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

std::int16_t LineChain::pixel_x_of(float x) const {
  if (const auto& window = surface_.world_window()) return window->to_pixel_x(x);
  return round_to_pixel(x);
}

std::int16_t LineChain::pixel_y_of(float y) const {
  if (const auto& window = surface_.world_window()) return window->to_pixel_y(y);
  return round_to_pixel(y);
}

namespace {

bool inside(float value, float lo, float hi) { return value >= lo && value <= hi; }

#if defined(__SSE2__)
// Bit k set: the point at + k lies outside the box. Ordered comparisons: a NaN is outside.
unsigned outside_as_floats(const float* xs, const float* ys, std::size_t at, __m128 x_lo,
                           __m128 x_hi, __m128 y_lo, __m128 y_hi) {
  const __m128 x = _mm_loadu_ps(xs + at);
  const __m128 y = _mm_loadu_ps(ys + at);
  const __m128 in = _mm_and_ps(_mm_and_ps(_mm_cmple_ps(x_lo, x), _mm_cmple_ps(x, x_hi)),
                               _mm_and_ps(_mm_cmple_ps(y_lo, y), _mm_cmple_ps(y, y_hi)));
  return ~static_cast<unsigned>(_mm_movemask_ps(in)) & 0xF;
}

// The first index from `from` on whose point the test puts outside, or count; four at a time,
// the last four overlapping the ones before, whose bits are then left out.
template <typename Outside>
std::size_t first_outside_of_fours(std::size_t from, std::size_t count, Outside outside) {
  std::size_t i = from;
  for (; i + 4 <= count; i += 4) {
    if (const unsigned out = outside(i)) return i + static_cast<std::size_t>(std::countr_zero(out));
  }
  if (i == count) return count;
  const std::size_t last = count - 4;
  const unsigned out = outside(last) & ~((1U << (i - last)) - 1);
  return out != 0 ? last + static_cast<std::size_t>(std::countr_zero(out)) : count;
}
#endif

// The first index from `from` on whose point lies outside the box x_lo..x_hi by y_lo..y_hi,
// or count. A NaN is outside, as in line_to's test; the box's bounds are finite, so an infinity
// is too.
std::size_t first_outside(const float* xs, const float* ys, std::size_t from, std::size_t count,
                          float x_lo, float x_hi, float y_lo, float y_hi) {
#if defined(__SSE2__)
  if (count - from >= 4) {
    const __m128 xl = _mm_set1_ps(x_lo), xh = _mm_set1_ps(x_hi);
    const __m128 yl = _mm_set1_ps(y_lo), yh = _mm_set1_ps(y_hi);
    return first_outside_of_fours(from, count, [&](std::size_t at) {
      return outside_as_floats(xs, ys, at, xl, xh, yl, yh);
    });
  }
#endif
  std::size_t i = from;
  while (i < count && inside(xs[i], x_lo, x_hi) && inside(ys[i], y_lo, y_hi)) ++i;
  return i;
}

}  // namespace

std::size_t LineChain::line_to_each(std::span<const float> xs, std::span<const float> ys) {
  const std::size_t count = xs.size();
  std::size_t i = 0;
  while (i < count) {
    if (pooling_) {
      // The points that line_to would take by the box: the end and the one before it are all
      // they change.
      const std::size_t out = first_outside(xs.data(), ys.data(), i, count, box_.x_lo,
                                            box_.x_hi, box_.y_lo, box_.y_hi);
      if (out > i) {
        before_end_ = out - i >= 2 ? SinglePoint{xs[out - 2], ys[out - 2]} : end_;
        end_ = SinglePoint{xs[out - 1], ys[out - 1]};
        end_mapped_ = false;
        i = out;
        if (i == count) return count;
      }
    }
    const SinglePoint next{xs[i], ys[i]};
    // The box holds finite points only, so this is the one place to look for others.
    if (!std::isfinite(next.x) || !std::isfinite(next.y)) return i;
    // Most points that leave the box stay in the pool's column and widen the pool: that case
    // is taken here, without a call.
    if (pooling_) {
      if (!stays_in_pool(next)) leave_pool(next);
    } else {
      line_to_mapped(next);
    }
    ++i;
  }
  return count;
}

bool LineChain::stays_in_pool(SinglePoint next) {
  // The end is a point of the pool: in its column and in the viewport, its row among the
  // pool's, so its pixel is not needed. A point within the box's x maps to the pool's column,
  // and only its y is left to map; a y that fails fails the whole point the same way.
  const PixelPoint to = inside(next.x, box_.x_lo, box_.x_hi)
                            ? PixelPoint{pool_x_, pixel_y_of(next.y)}
                            : pixel_of(next);
  left_from_ = end_;
  before_end_ = end_;
  end_ = next;
  end_pixel_ = to;
  end_mapped_ = true;
  if (to.x != pool_x_ || !surface_.viewport().contains(to)) return false;
  // The segment runs from a row of the pool to the new one.
  pool_lo_ = std::min(pool_lo_, to.y);
  pool_hi_ = std::max(pool_hi_, to.y);
  box_.x_lo = std::min(box_.x_lo, next.x);
  box_.y_lo = std::min(box_.y_lo, next.y);
  box_.y_hi = std::max(box_.y_hi, next.y);
  return true;
}

void LineChain::leave_pool(SinglePoint next) {
  store_pool();
  last_point_behind_ = false;
  surface_.draw_line(left_from_, next);
}

void LineChain::line_to_mapped(SinglePoint next) {
  if (pooling_) {
    if (!stays_in_pool(next)) leave_pool(next);
    return;
  }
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
    pooling_ = true;
    pool_x_ = to.x;
    pool_lo_ = std::min(from.y, to.y);
    pool_hi_ = std::max(from.y, to.y);
    box_.x_lo = std::min(from_world.x, next.x);
    box_.x_hi = column_end(std::max(from_world.x, next.x));
    box_.y_lo = std::min(from_world.y, next.y);
    box_.y_hi = std::max(from_world.y, next.y);
    last_point_behind_ = true;
    return;
  }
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

float LineChain::column_end(float inside) const {
  const auto& window = surface_.world_window();
  // Two columns' width: the search never meets a column whose number wraps or overflows.
  const double width = window ? 2 / window->scale_x() : 2;
  const double limit = static_cast<double>(inside) + width;
  if (!(width > 0) || !(limit < 0x1p127)) return inside;
  const std::int16_t column = pixel_x_of(inside);
  // Bisection between a float that maps to the column and one that does not.
  std::int64_t in = ordinal(inside);
  std::int64_t out = ordinal(static_cast<float>(limit));
  if (pixel_x_of(from_ordinal(out)) == column) return from_ordinal(out);
  // The column's right edge worked backwards from its pixel is a float or so from the answer:
  // two mappings there narrow the bisection to nothing most of the time. The mapping never
  // turns back, so the narrowed search ends on the same float.
  const double edge = window ? window->x_min() + (column + 0.5) / window->scale_x() : column + 0.5;
  if (std::fabs(edge) < 0x1p127) {
    std::int64_t guess = ordinal(static_cast<float>(edge));
    for (int probe = 0; probe < 2 && guess > in && guess < out; ++probe) {
      if (pixel_x_of(from_ordinal(guess)) == column) {
        in = guess++;
      } else {
        out = guess--;
      }
    }
  }
  while (out - in > 1) {
    const std::int64_t middle = in + (out - in) / 2;
    if (pixel_x_of(from_ordinal(middle)) == column) {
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
