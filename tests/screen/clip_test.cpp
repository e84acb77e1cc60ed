#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "core/run_end.h"
#include "screen/clip.h"
#include "screen/line.h"
#include "screen/surface.h"
#include "support/raised_error.h"
#include "support/surface_ascii.h"

namespace tankora {
namespace {

// The clipped ends come back in either order; compare them as a pair.
bool same_ends(const ClippedLine& line, PixelPoint p, PixelPoint q) {
  return (line.first == p && line.second == q) || (line.first == q && line.second == p);
}

using testing::error_of;

TEST(ClipTest, EndsMoveOntoTheEdgesByTheIntegerRule) {
  struct Case {
    PixelPoint a, b;
    std::optional<std::pair<PixelPoint, PixelPoint>> visible;
  };
  const Case cases[] = {
      // The quotient is 0 and the rounded correction -10 carries the whole move.
      {at(300, 60), at(330, -30), std::pair{at(320, 0), at(300, 60)}},
      {at(40, 168), at(40, -20), std::pair{at(40, 0), at(40, 168)}},
      {at(100, -50), at(200, -10), std::nullopt},
      {at(-5, -5), at(-1, 300), std::nullopt},
      {at(650, 0), at(700, 199), std::nullopt},
      {at(0, 0), at(639, 199), std::pair{at(0, 0), at(639, 199)}},
      // Both ends outside: each moves in turn, corners included.
      {at(-10000, -10000), at(10000, 10000), std::pair{at(0, 0), at(199, 199)}},
      {at(-30000, 100), at(30000, 100), std::pair{at(0, 100), at(639, 100)}},
      // 99.5 rounds half away from zero to 100; the far end then meets x = 639 at 107.9.
      {at(-8000, 0), at(8000, 199), std::pair{at(0, 100), at(639, 108)}},
      {at(-10000, 50), at(10000, 150), std::pair{at(0, 100), at(639, 103)}},
      // A negative correction rounds half away from zero too: y = 0.5 below the top edge.
      {at(-1, 1), at(1, 0), std::pair{at(0, 0), at(1, 0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.a) + "-" + ::testing::PrintToString(c.b));
    const auto clipped = clip_line(c.a, c.b, kScreenRect);
    ASSERT_EQ(clipped.has_value(), c.visible.has_value());
    if (clipped) {
      EXPECT_TRUE(same_ends(*clipped, c.visible->first, c.visible->second))
          << ::testing::PrintToString(clipped->first) << "-"
          << ::testing::PrintToString(clipped->second);
    }
  }
}

TEST(ClipTest, DivisionsOutOfTheSixteenBitRangeAreOverflow) {
  struct Case {
    PixelPoint a, b;
    bool overflow;
  };
  const Case cases[] = {
      // 2rd = 360,000,000 has 29 digits, the divisor 16,000 has 14: 15 more.
      {at(-15000, -6000), at(1000, 6000), true},
      // With one end on the screen only the other end moves, whichever is given first.
      {at(-15000, -11900), at(600, 100), true},
      {at(600, 100), at(-15000, -11900), true},
      // The first quotient: 40,000 over 1, 16 digits against 1.
      {at(-1, -20000), at(0, 20000), true},
      // 8,192 apart is not enough by itself: 2rd stays within 14 digits more than the divisor.
      {at(-8192, 0), at(0, 199), false},
      {at(-10000, 50), at(10000, 150), false},
      {at(-32768, -32768), at(32767, 32767), false},
      {at(-2, -20000), at(0, 20000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.a) + "-" + ::testing::PrintToString(c.b));
    if (c.overflow) {
      EXPECT_EQ(error_of([&] { clip_line(c.a, c.b, kScreenRect); }), ErrorCode::kOverflow);
    } else {
      EXPECT_NO_THROW(clip_line(c.a, c.b, kScreenRect));
    }
  }
}

TEST(ClipTest, SegmentsOnTheScreenComeBackUnchanged) {
  std::mt19937 random(3);
  std::uniform_int_distribution<int> x_of(0, 639);
  std::uniform_int_distribution<int> y_of(0, 199);
  for (int i = 0; i < 200; ++i) {
    const PixelPoint a = at(x_of(random), y_of(random));
    const PixelPoint b = at(x_of(random), y_of(random));
    const auto clipped = clip_line(a, b, kScreenRect);
    ASSERT_TRUE(clipped.has_value());
    EXPECT_EQ(*clipped, (ClippedLine{a, b}));
  }
}

// The clipping code knows nothing of the screen size; a smaller viewport shows that every pixel
// it lets through lies inside, which is what lets the drawing loops go without bounds checks.
TEST(ClipTest, ClippedSegmentsNeverLeaveTheViewport) {
  const PixelRect viewport{100, 40, 300, 150};
  std::mt19937 random(11);
  std::uniform_int_distribution<int> x_of(-3000, 3000);
  std::uniform_int_distribution<int> y_of(-2000, 2000);
  int drawn = 0;
  for (int i = 0; i < 3000; ++i) {
    const PixelPoint a = at(x_of(random), y_of(random));
    const PixelPoint b =
        i % 3 == 0 ? at(150 + i % 100, 60 + i % 50) : at(x_of(random), y_of(random));
    const auto clipped = clip_line(a, b, viewport);
    if (!clipped) continue;
    ++drawn;
    int outside = 0;
    step_line(clipped->first, clipped->second,
              [&](int x, int y) { outside += viewport.contains(x, y) ? 0 : 1; });
    EXPECT_EQ(outside, 0) << ::testing::PrintToString(a) << "-" << ::testing::PrintToString(b);
  }
  EXPECT_GT(drawn, 1000);
}

TEST(ClipDrawingTest, VisiblePartsAreDrawnAndTheLastPointStaysUnclipped) {
  Surface surface;
  surface.set_up_display();
  surface.draw_line(at(300, 60), at(330, -30));
  Surface reference;
  reference.set_up_display();
  reference.draw_line(at(320, 0), at(300, 60));
  EXPECT_EQ(set_pixels(surface).size(), 61u);
  EXPECT_EQ(set_pixels(surface), set_pixels(reference));
  EXPECT_TRUE(surface.pixel(300, 60));
  EXPECT_TRUE(surface.pixel(320, 0));
  EXPECT_EQ(surface.last_point(), at(330, -30));

  surface.clear();
  surface.draw_line(at(40, 168), at(40, -20));
  EXPECT_EQ(set_pixels(surface).size(), 169u);
  EXPECT_EQ(count_set(surface, {40, 0, 40, 168}), 169);

  surface.clear();
  surface.draw_line(at(100, -50), at(200, -10));
  EXPECT_TRUE(set_pixels(surface).empty());
  EXPECT_EQ(surface.last_point(), at(200, -10));
}

TEST(ClipDrawingTest, OverflowStopsTheLineAfterTheLastPointMoved) {
  Surface surface;
  surface.set_up_display();
  EXPECT_EQ(error_of([&] { surface.draw_line(at(-15000, -6000), at(1000, 6000)); }),
            ErrorCode::kOverflow);
  EXPECT_EQ(surface.last_point(), at(1000, 6000));
  EXPECT_TRUE(set_pixels(surface).empty());
  // Box edges are level or upright and never meet the refused divisions.
  EXPECT_NO_THROW(surface.draw_box(at(-30000, -30000), at(30000, 30000)));
  EXPECT_NO_THROW(surface.draw_box(at(-30000, 5), at(30000, 190)));
  EXPECT_EQ(count_set(surface, {0, 5, 639, 5}), 640);
}

}  // namespace
}  // namespace tankora
