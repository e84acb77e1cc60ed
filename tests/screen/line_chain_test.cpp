// The chain of lines against the same lines drawn one by one with draw_line: on trend lines of
// large random logs, most of whose segments keep to one pixel column, the surfaces must be
// bit-identical, with the same last point and the same errors at the same segment.

#include "screen/line_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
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

Drawn by_chain(Surface surface, SinglePoint start, const std::vector<SinglePoint>& points) {
  Drawn drawn{surface, std::nullopt};
  drawn.error = error_of([&] {
    LineChain chain(drawn.surface, start);
    for (const SinglePoint& point : points) chain.line_to(point);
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
    expect_same(by_chain(base, {0, 0}, points), by_draw_line(base, {0, 0}, points));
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
      expect_same(by_chain(base, points.front(), points), by_draw_line(base, points.front(), points));
    }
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
  expect_same(chained, by_draw_line(base, {0, 0}, points));

  // Without the graphics mode, the first line fails as draw_line does.
  const Surface off;
  expect_same(by_chain(off, {0, 0}, points), by_draw_line(off, {0, 0}, points));
  EXPECT_EQ(by_chain(off, {0, 0}, points).error, ErrorCode::kIllegalFunctionCall);
}

}  // namespace
}  // namespace tankora
