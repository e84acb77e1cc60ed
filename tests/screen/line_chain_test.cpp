// The chain of lines against the same lines drawn one by one with draw_line: the surfaces must be
// bit-identical, with the same last point and the same errors at the same segment. Trend lines of
// large random logs keep most segments to one pixel column; chains that come back to a column
// test where runs end; points whose pixels wrap round 16 bits land in the graph from far off it,
// which is where a chain that takes a point's pixel from those of its neighbours goes wrong.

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

// The results view's world window, or none.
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

void expect_like_draw_line(const Surface& base, SinglePoint start,
                           const std::vector<SinglePoint>& points) {
  const Drawn chained = by_chain(base, start, points);
  const Drawn plain = by_draw_line(base, start, points);
  EXPECT_EQ(chained.error, plain.error);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < plain.surface.bytes().size(); ++i) {
    differing += chained.surface.bytes()[i] != plain.surface.bytes()[i] ? 1 : 0;
  }
  EXPECT_EQ(differing, 0u) << "bytes of the surfaces differ";
  EXPECT_EQ(chained.surface.last_point(), plain.surface.last_point());
  EXPECT_EQ(chained.surface.last_world_point(), plain.surface.last_world_point());
}

// The points of a trend line as the results view makes them: x moving on by 360 / records in
// single additions, y twice each figure.
std::vector<SinglePoint> trend_points(const std::vector<float>& figures) {
  const float x_step = 360.0F / static_cast<float>(figures.size());
  std::vector<SinglePoint> points;
  float x = 0;
  for (const float figure : figures) {
    x += x_step;
    points.push_back({x, figure + figure});
  }
  return points;
}

std::vector<float> random_figures(std::mt19937& random, int count, float low, float high) {
  std::uniform_real_distribution<float> figure(low, high);
  std::vector<float> figures(static_cast<std::size_t>(count));
  for (float& f : figures) f = figure(random);
  return figures;
}

TEST(LineChainTest, TrendLinesOfLargeRandomLogsAreBitIdentical) {
  struct Case {
    int records;
    float low;
    float high;
  };
  // Figures on the graph, above its top (clipped at row 0), below the axis, across both.
  const Case cases[] = {
      {1, 20, 40},       {2, 20, 40},         {7, 0, 60},        {1000, 20, 40},
      {1000, 80, 200},   {5000, -40, 10},     {100000, 15, 55},  {100000, -300, 400},
      {1000000, 28, 32}, {300000, 0, 0.4F},
  };
  std::mt19937 random(1998);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.records << " records from " << c.low << " to "
                                      << c.high);
    expect_like_draw_line(trend_surface(), {0, 0},
                          trend_points(random_figures(random, c.records, c.low, c.high)));
  }
}

// Level and upright runs, single pixels met again, columns left and come back to, lines that
// leave the screen and come back: runs that do not touch must not be joined.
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
      expect_like_draw_line(trend_surface(window), points.front(), points);
    }
  }
}

// In the results view's window a figure f has its pixel row at (168 - 2 f) x 199 / 200, reduced
// to 16 bits: figures near 32,916 to 33,016 (and near -32,850 to -32,950) land on rows 0 to
// 199 again, from above the screen and from below it. World x wraps the same way near 65,550.
TEST(LineChainTest, PixelsThatWrapRoundSixteenBitsAreBitIdentical) {
  {
    // The case met in a log: 721 records of 30 with 32966.4 and 15000 at records 243 and 244.
    // The first maps to row 100 of column 211, as the record before it does to row 107; the
    // second far above the screen, so the line between them runs up column 211 to row 0.
    std::vector<float> figures(721, 30);
    figures[242] = 32966.4F;
    figures[243] = 15000;
    const std::vector<SinglePoint> points = trend_points(figures);
    expect_like_draw_line(trend_surface(), {0, 0}, points);
    const Drawn chained = by_chain(trend_surface(), {0, 0}, points);
    for (int y = 0; y <= 100; ++y) EXPECT_TRUE(chained.surface.pixel(211, y)) << "row " << y;
  }
  std::mt19937 random(1990);
  std::uniform_int_distribution<int> pick(0, 5);
  const auto figure_near_a_wrap = [&] {
    switch (pick(random)) {
      case 0: return std::uniform_real_distribution<float>(32900, 33030)(random);
      case 1: return std::uniform_real_distribution<float>(-32960, -32840)(random);
      case 2: return std::uniform_real_distribution<float>(65800, 66100)(random);
      case 3: return std::uniform_real_distribution<float>(-1000, 35000)(random);
      default: return std::uniform_real_distribution<float>(20, 40)(random);
    }
  };
  for (int log = 0; log < 400; ++log) {
    const int records = std::uniform_int_distribution<int>(2, 3000)(random);
    std::vector<float> figures(static_cast<std::size_t>(records));
    for (float& f : figures) f = figure_near_a_wrap();
    SCOPED_TRACE(::testing::Message() << "log " << log << " of " << records << " records");
    expect_like_draw_line(trend_surface(), {0, 0}, trend_points(figures));
  }
  // Columns that wrap: x far to the right lands in the graph again, and the chain goes on
  // from there in small steps.
  for (int chain = 0; chain < 200; ++chain) {
    std::vector<SinglePoint> points;
    float x = std::uniform_real_distribution<float>(65500, 66300)(random);
    for (int i = 0; i < 300; ++i) {
      x += std::uniform_real_distribution<float>(-0.5F, 0.6F)(random);
      points.push_back({i % 50 == 0 ? x - 65700 : x, 2 * figure_near_a_wrap()});
    }
    expect_like_draw_line(trend_surface(), {0, 0}, points);
  }
}

TEST(LineChainTest, ErrorsComeAtTheSameSegmentWithTheLinesBeforeItDrawn) {
  std::mt19937 random(1990);
  std::vector<SinglePoint> points = trend_points(random_figures(random, 2000, 20, 40));
  // A figure whose pixel does not fit in 32 bits: "Overflow" at its segment, in a run and
  // just after one.
  for (const std::size_t at : {std::size_t{0}, std::size_t{1500}, std::size_t{1999}}) {
    std::vector<SinglePoint> broken = points;
    broken[at].y = 1e30F;
    SCOPED_TRACE(at);
    EXPECT_EQ(by_chain(trend_surface(), {0, 0}, broken).error, ErrorCode::kOverflow);
    expect_like_draw_line(trend_surface(), {0, 0}, broken);
  }
  // Without the graphics mode, the first line fails as draw_line does.
  const Surface off;
  EXPECT_EQ(by_chain(off, {0, 0}, points).error, ErrorCode::kIllegalFunctionCall);
  expect_like_draw_line(off, {0, 0}, points);
}

}  // namespace
}  // namespace tankora
