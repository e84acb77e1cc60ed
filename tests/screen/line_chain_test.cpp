// The chain of lines against the same lines drawn one by one with draw_line: on trend lines of
// large random logs, most of whose segments keep to one pixel column, the surfaces must be
// bit-identical, with the same last point and the same errors at the same segment.

#include "screen/line_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "core/run_end.h"
#include "screen/surface.h"
#include "support/raised_error.h"

namespace tankora {
namespace {

using testing::error_of;

// The results view's world window.
Surface trend_surface(bool window = true) {
  Surface surface;
  surface.set_up_display();
  if (window) surface.set_world_window(-90, 168, 550, -32);
  return surface;
}

struct Drawn {
  Surface surface;
  std::optional<ErrorCode> error;
};

// The points of a trend line: x moving on by x step, y twice a figure.
std::vector<SinglePoint> trend_points(std::mt19937& random, int count, float low, float high) {
  std::uniform_real_distribution<float> figure(low, high);
  const float x_step = 360.0F / static_cast<float>(count);
  std::vector<SinglePoint> points;
  float x = 0;
  for (int i = 0; i < count; ++i) {
    x += x_step;
    points.push_back({x, 2 * figure(random)});
  }
  return points;
}

Drawn by_draw_line(Surface surface, SinglePoint start, const std::vector<SinglePoint>& points) {
  Drawn drawn{surface, std::nullopt};
  drawn.error = error_of([&] {
    SinglePoint previous = start;
    for (const SinglePoint& point : points) {
      drawn.surface.draw_line(previous, point);
      previous = point;
    }
  });
  return drawn;
}

// How the points reach the chain: one line_to each, or line_to_each over batches of a fixed
// size or of random sizes up to 64. A batch that stops short at a point that is not finite
// raises "Overflow" there, as the results view does.
constexpr int kOneByOne = 0;
constexpr int kRandomBatches = -1;

Drawn by_chain(Surface surface, SinglePoint start, const std::vector<SinglePoint>& points,
               int feed = kOneByOne) {
  Drawn drawn{surface, std::nullopt};
  std::mt19937 random(static_cast<unsigned>(points.size()));
  std::uniform_int_distribution<std::size_t> size_of(1, 64);
  drawn.error = error_of([&] {
    LineChain chain(drawn.surface, start);
    if (feed == kOneByOne) {
      for (const SinglePoint& point : points) chain.line_to(point);
    } else {
      std::vector<float> xs, ys;
      for (std::size_t at = 0; at < points.size();) {
        const std::size_t size = std::min(
            points.size() - at, feed == kRandomBatches ? size_of(random) : static_cast<std::size_t>(feed));
        xs.clear();
        ys.clear();
        for (std::size_t i = at; i < at + size; ++i) {
          xs.push_back(points[i].x);
          ys.push_back(points[i].y);
        }
        if (chain.line_to_each(xs, ys) < size) RaiseError(ErrorCode::kOverflow);
        at += size;
      }
    }
    chain.finish();
  });
  return drawn;
}

void expect_same(const Drawn& chained, const Drawn& plain) {
  EXPECT_EQ(chained.error, plain.error);
  EXPECT_TRUE(std::ranges::equal(chained.surface.bytes(), plain.surface.bytes()))
      << "the surfaces differ";
  EXPECT_EQ(chained.surface.last_point(), plain.surface.last_point());
  EXPECT_EQ(chained.surface.last_world_point(), plain.surface.last_world_point());
}

// The chain fed in each of these ways against draw_line.
void expect_like_draw_line(const Surface& base, SinglePoint start,
                           const std::vector<SinglePoint>& points,
                           std::initializer_list<int> feeds = {kOneByOne, 1, 3, 4, 5, 64,
                                                               kRandomBatches}) {
  const Drawn plain = by_draw_line(base, start, points);
  for (const int feed : feeds) {
    SCOPED_TRACE(::testing::Message() << "fed " << feed);
    expect_same(by_chain(base, start, points, feed), plain);
  }
}

TEST(LineChainTest, TrendLinesOfLargeRandomLogsAreBitIdentical) {
  struct Case {
    int records;
    float low;
    float high;
  };
  // Figures on the graph, above its top (clipped at row 0), below the axis, across both.
  const Case cases[] = {
      {1, 20, 40},        {2, 20, 40},       {7, 0, 60},         {1000, 20, 40},
      {1000, 80, 200},    {5000, -40, 10},   {100000, 15, 55},   {100000, -300, 400},
      {1000000, 28, 32},  {300000, 0, 0.4F},
  };
  std::mt19937 random(1998);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.records << " records from " << c.low << " to "
                                      << c.high);
    const std::vector<SinglePoint> points = trend_points(random, c.records, c.low, c.high);
    const Surface base = trend_surface();
    expect_like_draw_line(base, {0, 0}, points);
  }
}

// Level and upright runs, single pixels met again, columns left and come back to, lines that
// leave the screen and come back: the pooling must not join runs that do not touch.
TEST(LineChainTest, ChainsThatComeBackToAColumnAreBitIdentical) {
  std::mt19937 random(2001);
  std::uniform_int_distribution<int> x_of(85, 95);
  std::uniform_int_distribution<int> y_of(-5, 205);
  for (const bool window : {false, true}) {
    for (int chain = 0; chain < 200; ++chain) {
      std::vector<SinglePoint> points;
      for (int i = 0; i < 50; ++i) {
        points.push_back({static_cast<float>(x_of(random)), static_cast<float>(y_of(random))});
      }
      const Surface base = trend_surface(window);
      expect_like_draw_line(base, points.front(), points);
    }
  }
}

// The pixel of a world x (across) or y, and the last float from `from` in one direction that
// still maps to the same pixel, found from the pixel's half-way point worked backwards and
// stepped to one float at a time.
struct Edges {
  const WorldWindow& window;
  std::int16_t pixel(float value, bool across) const {
    return across ? window.to_pixel(SinglePoint{value, 60}).x
                  : window.to_pixel(SinglePoint{10, value}).y;
  }
  float last(float from, bool across, bool upwards) const {
    const std::int16_t target = pixel(from, across);
    // World y grows upwards: the next row up in the world is the one above on the screen.
    const double side = upwards ? 0.5 : -0.5;
    const double half = across ? window.x_min() + (target + side) / window.scale_x()
                               : window.y_max() - (target - side) / window.scale_y();
    const float outwards = upwards ? 1e9F : -1e9F;
    float at = static_cast<float>(half);
    while (pixel(at, across) != target) at = std::nextafter(at, -outwards);
    while (pixel(std::nextafter(at, outwards), across) == target) at = std::nextafter(at, outwards);
    return at;
  }
};

// Points a few floats either side of where one column or row gives way to the next: the chain
// takes points inside the range of those pooled so far without mapping them, and must not take
// one that maps a column or a row further.
TEST(LineChainTest, PointsAtTheEdgesOfColumnsAndRowsAreBitIdentical) {
  const Surface base = trend_surface();
  const Edges edges{*base.world_window()};
  std::mt19937 random(2099);
  std::uniform_int_distribution<int> ulps(-3, 3);
  const auto near = [&](float value) {
    for (int step = ulps(random); step != 0; step += step > 0 ? -1 : 1) {
      value = std::nextafter(value, step > 0 ? 1e9F : -1e9F);
    }
    return value;
  };
  // Positive world coordinates, and negative ones, whose floats order otherwise as integers.
  for (const auto& [x_from, y_from] : {std::pair{100.0F, 40.0F}, std::pair{-80.0F, -28.0F}}) {
    for (int chain = 0; chain < 50; ++chain) {
      std::vector<SinglePoint> points;
      float x = x_from + static_cast<float>(chain);
      for (int column = 0; column < 6; ++column) {
        const float x_edge = edges.last(x, true, true);
        const float y_low = edges.last(y_from + static_cast<float>(column), false, true);
        const float y_high = edges.last(y_low + 3, false, true);
        for (int i = 0; i < 40; ++i) {
          points.push_back({near(x_edge), near(i % 2 == 0 ? y_low : y_high)});
        }
        x = std::nextafter(x_edge, 1e9F);
      }
      expect_like_draw_line(base, points.front(), points);
    }
  }
}

// One float past the points pooled in a column, to the right, to the left, above or below: the
// segment to it sets pixels of another column or row, which the lines after it do not cover.
void expect_one_float_past_is_drawn(const Surface& base, const Edges& edges, float x, float top,
                                    float bottom) {
  // The world x of x's column and the y of top's and bottom's rows, at their edges.
  const float x_start = edges.last(x, true, false);
  const float x_end = edges.last(x, true, true);
  const float y_top = edges.last(top, false, true);           // the top row's highest y
  const float y_bottom = edges.last(bottom, false, false);  // the bottom row's lowest y
  const float x_middle = (x_start + x_end) / 2;
  const float y_middle = (y_top + y_bottom) / 2;
  const auto past = [](float value, bool upwards) {
    return std::nextafter(value, upwards ? 1e9F : -1e9F);
  };
  // Past the column's sides the point's own pixel is drawn by the level line after it, but the
  // pixels of the segment to it are not. Past its top or bottom the segment to it stays in the
  // column, so the chain goes back into the pool and leaves from there: the point's pixel then
  // shows only if the pool took it in.
  const SinglePoint middle{x_middle, y_middle};
  struct Case {
    const char* what;
    SinglePoint past_point;
    bool back_to_middle;
  };
  const Case cases[] = {
      {"right", {past(x_end, true), y_top}, false},
      {"left", {past(x_start, false), y_top}, false},
      {"above", {x_middle, past(y_top, true)}, true},
      {"below", {x_middle, past(y_bottom, false)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The pool: the column from the top row to the bottom one, its x from edge to edge, the
    // chain's end in the middle; then the point past it.
    std::vector<SinglePoint> points = {{x_start, y_top}, {x_end, y_bottom}, {x_middle, y_top},
                                       {x_start, y_bottom}, middle, c.past_point};
    const SinglePoint leaving = c.back_to_middle ? middle : c.past_point;
    if (c.back_to_middle) points.push_back(middle);
    points.push_back({leaving.x + 100, leaving.y});
    expect_like_draw_line(base, points.front(), points);
  }
}

TEST(LineChainTest, APointOneFloatPastThePooledOnesIsDrawn) {
  const Surface base = trend_surface();
  const Edges edges{*base.world_window()};
  struct Place {
    float x;
    float top;
    float bottom;
  };
  // Column 290 and rows around 110; then columns and rows of negative world coordinates.
  for (const Place& place : {Place{200, 50, 40}, Place{-50, -10, -20}, Place{200, -10, -20},
                             Place{-50, 50, 40}}) {
    SCOPED_TRACE(::testing::Message() << place.x << ", " << place.top);
    expect_one_float_past_is_drawn(base, edges, place.x, place.top, place.bottom);
  }
}

TEST(LineChainTest, ErrorsComeAtTheSameSegmentWithTheLinesBeforeItDrawn) {
  std::mt19937 random(1990);
  std::vector<SinglePoint> points = trend_points(random, 2000, 20, 40);
  // A figure whose pixel does not fit in 32 bits: "Overflow" at its segment.
  points[1500].y = 1e30F;
  const Surface base = trend_surface();
  const Drawn chained = by_chain(base, {0, 0}, points);
  EXPECT_EQ(chained.error, ErrorCode::kOverflow);
  expect_like_draw_line(base, {0, 0}, points);

  // Without the graphics mode, the first line fails as draw_line does.
  const Surface off;
  expect_like_draw_line(off, {0, 0}, points);
  EXPECT_EQ(by_chain(off, {0, 0}, points).error, ErrorCode::kIllegalFunctionCall);
}

TEST(LineChainTest, BatchesOfEverySizeAreBitIdentical) {
  std::mt19937 random(1994);
  // On the graph, and from above its top to below the axis.
  for (const auto& [low, high] : {std::pair{0.0F, 60.0F}, std::pair{-100.0F, 250.0F}}) {
    const std::vector<SinglePoint> points = trend_points(random, 3000, low, high);
    const Surface base = trend_surface();
    const Drawn plain = by_draw_line(base, {0, 0}, points);
    for (int size = 1; size <= 64; ++size) {
      SCOPED_TRACE(::testing::Message() << "batches of " << size << " from " << low);
      expect_same(by_chain(base, {0, 0}, points, size), plain);
    }
  }
}

// A point that is not finite, in x or in y, at every place of a batch: line_to_each stops
// there, with the lines before it drawn as draw_line draws them, and says where.
TEST(LineChainTest, ABatchStopsAtAPointThatIsNotFinite) {
  const float infinity = std::numeric_limits<float>::infinity();
  const float not_finite[] = {infinity, -infinity, std::numeric_limits<float>::quiet_NaN()};
  std::mt19937 random(1995);
  const std::vector<SinglePoint> trend = trend_points(random, 400, 20, 40);
  const Surface base = trend_surface();
  for (const int size : {7, 64}) {
    for (int place = 0; place < size; ++place) {
      for (const float bad : not_finite) {
        for (const bool in_x : {false, true}) {
          SCOPED_TRACE(::testing::Message() << "place " << place << " of " << size << ", "
                                            << bad << (in_x ? " in x" : " in y"));
          // In the third batch, after the chain has pooled its way along.
          const std::size_t at = static_cast<std::size_t>(2 * size + place);
          std::vector<SinglePoint> points = trend;
          (in_x ? points[at].x : points[at].y) = bad;
          const std::vector<SinglePoint> before(points.begin(), points.begin() + static_cast<long>(at));
          Drawn plain = by_draw_line(base, {0, 0}, before);
          plain.error = ErrorCode::kOverflow;
          expect_same(by_chain(base, {0, 0}, points, size), plain);

          Surface surface = base;
          LineChain chain(surface, {0, 0});
          std::vector<float> xs, ys;
          for (const SinglePoint& point : points) {
            xs.push_back(point.x);
            ys.push_back(point.y);
          }
          const auto batch = [&](std::vector<float>& of, int number) {
            return std::span<const float>(of).subspan(static_cast<std::size_t>(number * size),
                                                      static_cast<std::size_t>(size));
          };
          EXPECT_EQ(chain.line_to_each(batch(xs, 0), batch(ys, 0)), static_cast<std::size_t>(size));
          EXPECT_EQ(chain.line_to_each(batch(xs, 1), batch(ys, 1)), static_cast<std::size_t>(size));
          EXPECT_EQ(chain.line_to_each(batch(xs, 2), batch(ys, 2)), static_cast<std::size_t>(place));
        }
      }
    }
  }
}

// A point that cannot be mapped at every place of a batch: the error comes from its segment.
TEST(LineChainTest, AnErrorAtEveryPlaceOfABatchComesAtItsSegment) {
  std::mt19937 random(1996);
  const std::vector<SinglePoint> trend = trend_points(random, 400, 20, 40);
  const Surface base = trend_surface();
  for (int place = 0; place < 64; ++place) {
    SCOPED_TRACE(place);
    std::vector<SinglePoint> points = trend;
    points[static_cast<std::size_t>(128 + place)].y = 1e30F;
    const Drawn plain = by_draw_line(base, {0, 0}, points);
    EXPECT_EQ(plain.error, ErrorCode::kOverflow);
    expect_same(by_chain(base, {0, 0}, points, 64), plain);
  }
}

}  // namespace
}  // namespace tankora
