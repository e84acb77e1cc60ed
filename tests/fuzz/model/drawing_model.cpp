/*
 * Turns drawing calls into single-pixel writes on a bitmap, and keeps a last point and an optional
 * world window beside it. Lines and boxes enter through two_points, which maps both ends with
 * to_pixel and moves the last point; draw_line then clips each line to the surface and hands what
 * is left to step. A fill maps its start the same way and spreads from row to row through a
 * first-in, first-out queue of segments. set_up_display has to come first: until then the other
 * drawing, clearing and window calls return kIllegalFunctionCall.
 */
#include "model/drawing_model.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <utility>

namespace tankora::fuzz {

namespace {

constexpr int kLeft = 0;
constexpr int kTop = 0;
constexpr int kRight = 639;
constexpr int kBottom = 199;

using Point = ModelSurface::Point;
using Outcome = ModelSurface::Outcome;

// Wraps rather than saturates: 40000 becomes -25536, so a coordinate far to the right can come
// back on the left.
std::int16_t low_16_bits(long long v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned long long>(v) & 0xFFFFU));
}

// One bit for each edge the point lies beyond: (700, -5) gives 2 + 4 = 6, and 0 means the point is
// on the surface.
int code_of(long long x, long long y) {
  return (x < kLeft ? 1 : 0) + (x > kRight ? 2 : 0) + (y < kTop ? 4 : 0) + (y > kBottom ? 8 : 0);
}

int binary_digits(long long v) {
  unsigned long long m = v < 0 ? static_cast<unsigned long long>(-v) : static_cast<unsigned long long>(v);
  int digits = 0;
  while (m != 0) {
    ++digits;
    m >>= 1;
  }
  return digits;
}

// One of the clipping's divisions, refused when the dividend has more than 14 binary digits
// beyond the divisor's.
bool divide(long long dividend, long long divisor, long long& quotient) {
  // With a divisor of 1, a dividend of 16384 (15 digits) passes and 32768 (16 digits) is refused.
  // The divisor must not be zero; a zero dividend has 0 digits and passes.
  if (binary_digits(dividend) - binary_digits(divisor) > 14) return false;
  quotient = dividend / divisor;  // truncates toward zero
  return true;
}

// Nearest integer, ties to even, by the floating-point unit's own rounding in its default mode.
std::optional<long long> round_even(long double v) {
  if (std::fegetround() != FE_TONEAREST) std::abort();
  const long double r = std::nearbyintl(v);
  // The negated range test also refuses NaN, which fails both comparisons. The limits apply to the
  // rounded value.
  if (!(r >= -2147483648.0L && r <= 2147483647.0L)) return std::nullopt;
  return static_cast<long long>(r);
}

struct Clipped {
  Outcome error;
  bool visible = false;
  Point a, b;
};

Clipped overflow() {
  Clipped c;
  c.error = ErrorCode::kOverflow;
  return c;
}

// The clipping rule, step by step: a reference, in the steps the surface follows too.
Clipped clip(Point p1, Point p2) {
  long long x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  for (;;) {
    int c1 = code_of(x1, y1);
    int c2 = code_of(x2, y2);
    if (c1 == 0 && c2 == 0) {
      return {std::nullopt, true, {static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1)},
              {static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2)}};
    }
    // A shared bit puts both ends beyond the same edge, so nothing is visible. Past this test the
    // ends lie on different sides of the edge chosen below, which keeps the divisor b from being
    // zero.
    if ((c1 & c2) != 0) return {};
    // The end to be moved must be outside, so an inside first end is swapped away. The result can
    // therefore hold the ends in reverse order.
    if (c1 == 0) {
      std::swap(x1, x2);
      std::swap(y1, y2);
      std::swap(c1, c2);
    }
    const bool vertical_edge = (c1 & 3) != 0;
    long long e = 0;
    if ((c1 & 1) != 0) e = kLeft;
    else if ((c1 & 2) != 0) e = kRight;
    else if ((c1 & 4) != 0) e = kTop;
    else e = kBottom;
    const long long b = vertical_edge ? x2 - x1 : y2 - y1;
    const long long n = vertical_edge ? y2 - y1 : x2 - x1;
    const long long d = vertical_edge ? e - x1 : e - y1;
    long long q = 0;
    long long v = 0;
    // The shift n * d / b is taken in two parts: q whole steps per unit of d, then the remainder's
    // share, computed doubled and halved away from zero. For (-10, 0) to (10, 5) at the left edge,
    // b is 20, n 5 and d 10: q is 0, v is 100 / 20 = 5, w is 3, and y1 becomes 3 where the exact
    // crossing is 2.5.
    if (!divide(n, b, q)) return overflow();
    const long long r = n - q * b;
    if (!divide(2 * r * d, b, v)) return overflow();
    const long long w = v >= 0 ? (v + 1) / 2 : -((-v + 1) / 2);
    if (vertical_edge) {
      x1 = e;
      y1 = low_16_bits(y1 + q * d + w);
    } else {
      x1 = low_16_bits(x1 + q * d + w);
      y1 = e;
    }
  }
}

long long floor_div(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

bool ModelSurface::pixel(int x, int y) const {
  return (bits_[static_cast<std::size_t>(y * kRowBytes + x / 8)] & (0x80 >> (x % 8))) != 0;
}

// Does no bounds check, so callers pass only clipped or range-checked coordinates. (10, 2) is byte
// 2 * 80 + 1 = 161, mask 0x20.
void ModelSurface::plot(int x, int y, bool on) {
  std::uint8_t& byte = bits_[static_cast<std::size_t>(y * kRowBytes + x / 8)];
  const int mask = 0x80 >> (x % 8);
  byte = static_cast<std::uint8_t>(on ? (byte | mask) : (byte & ~mask));
}

// The stepping rule in its closed form: one pixel per step of the major axis, the minor
// coordinate floor((4 k minor + 3 major) / (4 major)) steps along.
void ModelSurface::step(Point p, Point q, bool on) {
  Point s = p, e = q;
  // Starting at the left end gives a slanted line the same pixels whichever end came first.
  if (e.x < s.x) std::swap(s, e);
  const long long dx = e.x - s.x;
  const long long dy = e.y - s.y;
  const long long a = dy < 0 ? -dy : dy;
  const long long sign = dy >= 0 ? 1 : -1;
  if (dx == 0) {
    for (long long k = 0; k <= a; ++k) plot(s.x, static_cast<int>(s.y + sign * k), on);
  } else if (a < dx) {
    // The minor coordinate moves on once the exact line is a quarter pixel past the last whole
    // step. With dx 4 and a 1, k = 0 gives 12 / 16 = 0, k = 1 gives 16 / 16 = 1, and k = 4 gives
    // 28 / 16 = 1, which is the end point.
    for (long long k = 0; k <= dx; ++k) {
      plot(static_cast<int>(s.x + k), static_cast<int>(s.y + sign * floor_div(4 * k * a + 3 * dx, 4 * dx)), on);
    }
  } else {
    for (long long k = 0; k <= a; ++k) {
      plot(static_cast<int>(s.x + floor_div(4 * k * dx + 3 * a, 4 * a)), static_cast<int>(s.y + sign * k), on);
    }
  }
}

Outcome ModelSurface::draw_line(Point a, Point b, bool on) {
  const Clipped c = clip(a, b);
  if (c.error) return c.error;
  if (c.visible) step(c.a, c.b, on);
  return std::nullopt;
}

// Each side is clipped on its own, so a box reaching off the surface shows just the parts of its
// sides that are on it.
Outcome ModelSurface::draw_box(Point a, Point b, bool on) {
  if (auto e = draw_line({a.x, b.y}, {b.x, b.y}, on)) return e;
  if (auto e = draw_line({a.x, a.y}, {b.x, a.y}, on)) return e;
  if (auto e = draw_line({b.x, a.y}, {b.x, b.y}, on)) return e;
  return draw_line({a.x, a.y}, {a.x, b.y}, on);
}

ModelSurface::Mapped ModelSurface::to_pixel(long double x, long double y, bool integer_pair) const {
  // A window applies to integer pairs too. Its y axis points up, so y_max maps to row 0 and y_min
  // to row 199. Overflow is raised only beyond 32 bits; smaller results wrap to 16.
  if (window_) {
    const auto px = round_even((x - window_->x_min) * static_cast<long double>(window_->scale_x));
    const auto py = round_even((static_cast<long double>(window_->y_max) - y) *
                               static_cast<long double>(window_->scale_y));
    if (!px || !py) return {ErrorCode::kOverflow, {}};
    return {std::nullopt, {low_16_bits(*px), low_16_bits(*py)}};
  }
  if (integer_pair) return {std::nullopt, {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}};
  const auto px = round_even(x);
  const auto py = round_even(y);
  if (!px || !py) return {ErrorCode::kOverflow, {}};
  return {std::nullopt, {low_16_bits(*px), low_16_bits(*py)}};
}

Outcome ModelSurface::set_up_display() {
  graphics_ = true;
  bits_.fill(0);
  last_ = {320, 100};
  window_.reset();
  return std::nullopt;
}

// Both end points mapped (integers or singles); the last point becomes the second; then the
// line or the box is drawn.
Outcome ModelSurface::two_points(long double ax, long double ay, long double bx, long double by,
                                 bool integers, int colour, bool as_box) {
  if (!graphics_) return ErrorCode::kIllegalFunctionCall;
  const Mapped p = to_pixel(ax, ay, integers);
  if (p.error) return p.error;
  const Mapped q = to_pixel(bx, by, integers);
  if (q.error) return q.error;
  // Set before drawing, so the last point moves even when clipping then reports an overflow; a
  // failed mapping above leaves it alone.
  last_ = q.point;
  // Only the low eight bits of the colour count: 256 clears pixels, 257 sets them.
  const bool on = (colour & 0xFF) != 0;
  return as_box ? draw_box(p.point, q.point, on) : draw_line(p.point, q.point, on);
}

Outcome ModelSurface::line(Point a, Point b, int colour) {
  return two_points(a.x, a.y, b.x, b.y, true, colour, false);
}

Outcome ModelSurface::line(float ax, float ay, float bx, float by, int colour) {
  return two_points(ax, ay, bx, by, false, colour, false);
}

Outcome ModelSurface::box(Point a, Point b, int colour) {
  return two_points(a.x, a.y, b.x, b.y, true, colour, true);
}

Outcome ModelSurface::box(float ax, float ay, float bx, float by, int colour) {
  return two_points(ax, ay, bx, by, false, colour, true);
}

Outcome ModelSurface::fill(Point start_point, std::span<const std::uint8_t> tile, long& changed) {
  changed = 0;
  if (!graphics_) return ErrorCode::kIllegalFunctionCall;
  const Mapped mapped = to_pixel(start_point.x, start_point.y, true);
  if (mapped.error) return mapped.error;
  const Point start = mapped.point;
  // The last point moves before the checks below, so a refused tile still moves it. A start off
  // the surface ends the fill without an error, whatever the tile.
  last_ = start;
  if (start.x < kLeft || start.x > kRight || start.y < kTop || start.y > kBottom) return std::nullopt;
  if (tile.empty() || tile.size() > 64) return ErrorCode::kIllegalFunctionCall;
  if (pixel(start.x, start.y)) return std::nullopt;

  // The pattern is anchored to the surface, not to the start: the row picks the tile byte modulo
  // its size, and the column picks the bit modulo 8.
  const auto tile_bit = [&](int x, int y) {
    return (tile[static_cast<std::size_t>(y) % tile.size()] & (0x80 >> (x % 8))) != 0;
  };
  // Paints one pixel with its tile bit; true when that changed it.
  const auto paint = [&](int x, int y) {
    // The run helpers paint only unlit pixels, so a zero tile bit changes nothing and leaves the
    // pixel looking unpainted to later passes.
    const bool bit = tile_bit(x, y);
    if (bit == pixel(x, y)) return false;
    plot(x, y, bit);
    ++changed;
    return true;
  };
  struct Run {
    int count = 0;
    bool changed = false;
  };
  // p, p + 1, ... up to the first border pixel or the right edge.
  const auto paint_right = [&](int p, int y) {
    Run run;
    for (int x = p; x <= kRight && !pixel(x, y); ++x) {
      run.changed |= paint(x, y);
      ++run.count;
    }
    return run;
  };
  // p - 1, p - 2, ... down to the first border pixel or the left edge.
  const auto paint_left = [&](int p, int y) {
    Run run;
    for (int x = p - 1; x >= kLeft && !pixel(x, y); --x) {
      run.changed |= paint(x, y);
      ++run.count;
    }
    return run;
  };

  struct Segment {
    int y, a, n, direction;  // direction -1 up, +1 down
  };
  std::deque<Segment> queue;

  const auto process = [&](const Segment& s) {
    const int t = s.y + s.direction;
    if (t < kTop || t > kBottom) return;
    const int c = s.a + s.n - 1;
    int p = -1;
    for (int x = s.a; x < s.a + s.n; ++x) {
      if (!pixel(x, t)) {
        p = x;
        break;
      }
    }
    if (p < 0) return;
    const Run right = paint_right(p, t);
    const Run left = paint_left(p, t);
    int e = p + right.count - 1;
    // The left run is non-empty only when p equals s.a, since otherwise p - 1 is lit. It therefore
    // lies wholly outside the span that led here, and is sent back to look at the row it came
    // from; a single pixel is not.
    if (left.changed && left.count >= 2) queue.push_back({t, p - left.count, left.count, -s.direction});
    // A run that changed nothing is not followed onward, so a blank tile row can stop the spread
    // in this direction.
    if (right.changed || left.changed) queue.push_back({t, p - left.count, left.count + right.count, s.direction});
    // Lit pixels may split the row under the segment, so the search for further gaps goes on up to
    // column c.
    while (e < c) {
      int next = -1;
      for (int x = e + 1; x <= c; ++x) {
        if (!pixel(x, t)) {
          next = x;
          break;
        }
      }
      if (next < 0) return;
      const Run more = paint_right(next, t);
      if (more.changed) queue.push_back({t, next, more.count, s.direction});
      e = next + more.count - 1;
    }
    // The last run reaches past the segment's right end, so that overhang is sent back, leaving
    // out column c + 1. With c 10 and e 15 it covers columns 12 to 15, a count of 4.
    if (e >= c + 2) queue.push_back({t, c + 2, e - c - 1, -s.direction});
  };

  const Run right = paint_right(start.x, start.y);
  const Run left = paint_left(start.x, start.y);
  const Segment first{start.y, start.x - left.count, left.count + right.count, +1};
  queue.push_back(first);
  // The upward side is handled at once, while the downward segment already waits at the head of
  // the queue. Neither depends on the start row having changed.
  process({first.y, first.a, first.n, -1});
  while (!queue.empty()) {
    const Segment s = queue.front();
    queue.pop_front();
    process(s);
  }
  return std::nullopt;
}

// The world window survives a clear; set_up_display drops it.
Outcome ModelSurface::clear() {
  if (!graphics_) return ErrorCode::kIllegalFunctionCall;
  bits_.fill(0);
  last_ = {320, 100};
  return std::nullopt;
}

Outcome ModelSurface::reset_viewport() {
  if (!graphics_) return ErrorCode::kIllegalFunctionCall;
  last_ = {320, 100};
  return std::nullopt;
}

Outcome ModelSurface::set_world_window(float x1, float y1, float x2, float y2) {
  if (!graphics_) return ErrorCode::kIllegalFunctionCall;
  // The old window goes before the new corners are checked, so a refused call leaves no window at
  // all.
  window_.reset();
  const double a = x1, b = x2, c = y1, d = y2;
  if (a == b || c == d) return ErrorCode::kIllegalFunctionCall;
  Window w{};
  w.x_min = a < b ? a : b;
  w.x_max = a < b ? b : a;
  w.y_min = c < d ? c : d;
  w.y_max = c < d ? d : c;
  w.scale_x = static_cast<double>(static_cast<long double>(kRight - kLeft) /
                                  (static_cast<long double>(w.x_max) - static_cast<long double>(w.x_min)));
  w.scale_y = static_cast<double>(static_cast<long double>(kBottom - kTop) /
                                  (static_cast<long double>(w.y_max) - static_cast<long double>(w.y_min)));
  window_ = w;
  return std::nullopt;
}

Outcome ModelSurface::reset_world_window() {
  if (!graphics_) return ErrorCode::kIllegalFunctionCall;
  window_.reset();
  return std::nullopt;
}

Outcome ModelSurface::invert_cell_rows(int row, int column, int first, int last) {
  if (!graphics_) return ErrorCode::kIllegalFunctionCall;
  if (row < 1 || row > 25 || column < 1 || column > 80 || first < 0 || last > 7) {
    return ErrorCode::kIllegalFunctionCall;
  }
  for (int r = first; r <= last; ++r) {
    for (int x = (column - 1) * 8; x < column * 8; ++x) {
      const int y = (row - 1) * 8 + r;
      plot(x, y, !pixel(x, y));
    }
  }
  return std::nullopt;
}

}  // namespace tankora::fuzz
