/*
 * Checks how coordinates become pixels, first in the separate parts and then through Surface.
 * round_to_pixel turns a scaled long double into a pixel number, WorldWindow maps world points to
 * pixels and back, and the Surface tests draw with a window set, then look at which pixels are lit
 * and where the last point ended. Many of the tests use one window, x from -90 to 550 and y from
 * -32 to 168 over the whole screen, so the same world point gives the same pixel in each of them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/run_end.h"
#include "screen/pixel_rounding.h"
#include "screen/surface.h"
#include "screen/world_window.h"
#include "support/raised_error.h"
#include "support/surface_ascii.h"

namespace tankora {
namespace {

using testing::error_of;

// The trend graph's window.
WorldWindow graph_window() { return WorldWindow::spanning(-90, 168, 550, -32, kScreenRect); }

// Halves go to the even neighbour, so 165.5 and 166.5 both give 166. The low 16 bits are then read
// as a signed number: 70000 - 65536 = 4464, and 32768 wraps to -32768.
TEST(PixelRoundingTest, SinglesRoundToNearestWithTiesToEven) {
  struct Case {
    long double value;
    int pixel;
  };
  const Case cases[] = {
      {166.5L, 166}, {165.5L, 166}, {107.5L, 108}, {0.5L, 0},       {-0.5L, 0},
      {-1.5L, -2},   {2.4999L, 2},  {2.5001L, 3},  {-2.6L, -3},     {639.0L, 639},
      // Reduced to the low 16 bits once rounded.
      {32768.0L, -32768}, {70000.0L, 4464}, {-65537.0L, -1}, {2147483647.0L, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.value));
    EXPECT_EQ(round_to_pixel(c.value), c.pixel);
  }
}

// The finite limits are one step outside each end of a signed 32-bit integer; infinity and NaN
// raise the same error.
TEST(PixelRoundingTest, ValuesPastThirtyTwoBitsAreOverflow) {
  const long double cases[] = {2147483648.0L, -2147483649.0L, 1e30L,
                               std::numeric_limits<long double>::infinity(),
                               std::numeric_limits<long double>::quiet_NaN()};
  for (const long double value : cases) {
    SCOPED_TRACE(static_cast<double>(value));
    EXPECT_EQ(error_of([&] { round_to_pixel(value); }), ErrorCode::kOverflow);
  }
  // The lowest 32-bit value still converts; its low 16 bits are all zero, hence 0.
  EXPECT_EQ(round_to_pixel(-2147483648.0L), 0);
}

// The lowest world x lands on column 0 and the highest on 639, so 640 units cover 639 steps;
// vertically 200 units cover 199.
TEST(WorldWindowTest, TheGraphWindowsScalesAreOneLessThanThePixelCountsOverTheSpan) {
  const WorldWindow window = graph_window();
  EXPECT_EQ(window.x_min(), -90.0);
  EXPECT_EQ(window.x_max(), 550.0);
  EXPECT_EQ(window.y_min(), -32.0);
  EXPECT_EQ(window.y_max(), 168.0);
  EXPECT_EQ(window.scale_x(), static_cast<double>(639.0L / 640.0L));
  EXPECT_EQ(window.scale_y(), static_cast<double>(199.0L / 200.0L));
  // The same window from the other pair of corners.
  const WorldWindow swapped = WorldWindow::spanning(550, -32, -90, 168, kScreenRect);
  EXPECT_EQ(swapped.to_pixel(0, 0), window.to_pixel(0, 0));
}

// World y grows upward and pixel rows grow downward, so the row is (168 - y) * 199 / 200: y = 120
// gives 47.76, row 48. The column is (x + 90) * 639 / 640: x = 360 gives about 449.3, column 449.
// Points outside the window map too: y = 170 gives -1.99, row -2.
TEST(WorldWindowTest, TellingValuesOfTheGraphWindow) {
  struct Case {
    long double wx, wy;
    PixelPoint pixel;
  };
  const Case cases[] = {
      {0, 0, at(90, 167)},   {0, 120, at(90, 48)},  {360, 0, at(449, 167)}, {230, 0, at(319, 167)},
      {0, 40, at(90, 127)},  {0, 80, at(90, 88)},   {0, 168, at(90, 0)},    {0, 170, at(90, -2)},
      {-90, -32, at(0, 199)}, {550, 168, at(639, 0)},
  };
  const WorldWindow window = graph_window();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.pixel));
    EXPECT_EQ(window.to_pixel(c.wx, c.wy), c.pixel);
  }
}

TEST(WorldWindowTest, XOf230NeedsTheExtendedProduct) {
  // In double precision the product rounds to exactly 319.5 and then to 320; the window forms it
  // with a 64-bit significand, just below the half.
  const WorldWindow window = graph_window();
  const double in_double = (230.0 - window.x_min()) * window.scale_x();
  // Guards the premise of the test: a tie at 319.5 goes to the even 320, so the next check can
  // tell the two precisions apart.
  ASSERT_EQ(in_double, 319.5);
  EXPECT_EQ(window.to_pixel(230, 0).x, 319);
}

TEST(WorldWindowTest, PixelsWorkedBackwardsMapForwardAgain) {
  const WorldWindow window = graph_window();
  // The last point is off the screen, as mapping does not clip in either direction. A pixel is
  // about one world unit wide, so rounding the world point to singles stays far below the half
  // pixel that would change the result.
  for (const PixelPoint p : {at(320, 100), at(0, 0), at(639, 199), at(90, 167), at(-5, 300)}) {
    const SinglePoint world = window.to_world(p);
    EXPECT_EQ(window.to_pixel(world.x, world.y), p) << p.x << "," << p.y;
  }
}

TEST(WorldWindowTest, CoordinatesMappedPastThirtyTwoBitsAreOverflow) {
  const WorldWindow window = graph_window();
  // Scaling barely shrinks the value: 3e9 * 639 / 640 is about 2.995e9, still above 2147483647.
  EXPECT_EQ(error_of([&] { window.to_pixel(3e9L, 0); }), ErrorCode::kOverflow);
  EXPECT_EQ(error_of([&] { window.to_pixel(0, -3e9L); }), ErrorCode::kOverflow);
}

// A shared x or y leaves a span of zero, for which no scale exists; the error comes from spanning
// itself, before any point is mapped.
TEST(WorldWindowTest, CornersSharingAnXOrAYAreIllegal) {
  EXPECT_EQ(error_of([] { WorldWindow::spanning(5, 0, 5, 100, kScreenRect); }),
            ErrorCode::kIllegalFunctionCall);
  EXPECT_EQ(error_of([] { WorldWindow::spanning(0, 7, 100, 7, kScreenRect); }),
            ErrorCode::kIllegalFunctionCall);
}

// googletest builds a new fixture for each test, so a window or last point set in one test cannot
// reach the next.
class SurfaceWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { surface_.set_up_display(); }
  Surface surface_;
};

TEST_F(SurfaceWindowTest, BothPointFormsAreWorldCoordinatesWhileTheWindowIsInForce) {
  surface_.set_world_window(-90, 168, 550, -32);
  ASSERT_TRUE(surface_.world_window_in_force());
  surface_.draw_line(SinglePoint{0, 0}, SinglePoint{0, 120});
  // Rows 48 to 167 inclusive are 120 pixels; the equal total on the next line shows that nothing
  // was lit elsewhere.
  EXPECT_EQ(count_set(surface_, {90, 48, 90, 167}), 120);
  EXPECT_EQ(set_pixels(surface_).size(), 120u);
  EXPECT_EQ(surface_.last_point(), at(90, 48));
  ASSERT_TRUE(surface_.last_world_point().has_value());
  EXPECT_EQ(*surface_.last_world_point(), (SinglePoint{0, 120}));

  surface_.clear();
  // PixelPoint arguments go through the window as well: (360, 40) lights (449, 127).
  surface_.draw_line(PixelPoint{360, 40}, PixelPoint{360, 40});
  EXPECT_EQ(set_pixels(surface_), (std::vector<PixelPoint>{at(449, 127)}));
  // y = 170 is two rows above the screen: the line is clipped away.
  surface_.draw_line(SinglePoint{0, 170}, SinglePoint{100, 170});
  // The one pixel left is that of the previous line; the last point still moves to the unclipped
  // end.
  EXPECT_EQ(set_pixels(surface_).size(), 1u);
  EXPECT_EQ(surface_.last_point(), at(190, -2));
}

TEST_F(SurfaceWindowTest, SettingAndResettingKeepTheLastPointsPixelPosition) {
  surface_.draw_line(at(0, 0), at(200, 50));
  surface_.set_world_window(-90, 168, 550, -32);
  EXPECT_EQ(surface_.last_point(), at(200, 50));
  ASSERT_TRUE(surface_.last_world_point().has_value());
  // This point was worked out from a pixel, so it is checked by mapping it back instead of against
  // literal numbers.
  const SinglePoint world = *surface_.last_world_point();
  EXPECT_EQ(surface_.world_window()->to_pixel(world.x, world.y), at(200, 50));

  surface_.draw_line(SinglePoint{0, 0}, SinglePoint{10, 10});
  surface_.reset_world_window();
  EXPECT_FALSE(surface_.world_window_in_force());
  EXPECT_FALSE(surface_.last_world_point().has_value());
  // (10, 10) mapped to 99.84 and 157.21; the reset drops the world point but keeps the rounded
  // pixel.
  EXPECT_EQ(surface_.last_point(), at(100, 157));
  // Pixels again: a single of 107.5 is row 108, not a world coordinate.
  surface_.draw_line(SinglePoint{5, 107.5f}, SinglePoint{5, 107.5f});
  EXPECT_TRUE(surface_.pixel(5, 108));
}

TEST_F(SurfaceWindowTest, ResetViewportMovesTheLastPointToTheCentreAndKeepsTheWindow) {
  surface_.set_world_window(-90, 168, 550, -32);
  surface_.draw_line(SinglePoint{0, 0}, SinglePoint{360, 80});
  surface_.reset_viewport();
  // The line ended at (449, 88), so the centre can only come from the reset.
  EXPECT_EQ(surface_.last_point(), at(320, 100));
  EXPECT_EQ(surface_.viewport(), kScreenRect);
  ASSERT_TRUE(surface_.world_window_in_force());
  EXPECT_EQ(surface_.world_window()->scale_x(), graph_window().scale_x());
  const SinglePoint world = *surface_.last_world_point();
  EXPECT_EQ(surface_.world_window()->to_pixel(world.x, world.y), at(320, 100));
  surface_.draw_line(SinglePoint{0, 0}, SinglePoint{0, 0});
  EXPECT_TRUE(surface_.pixel(90, 167));
}

TEST_F(SurfaceWindowTest, ClearingTheScreenLeavesTheWindowInForce) {
  surface_.set_world_window(-90, 168, 550, -32);
  surface_.clear();
  EXPECT_TRUE(surface_.world_window_in_force());
  EXPECT_EQ(surface_.last_point(), at(320, 100));
}

TEST_F(SurfaceWindowTest, ABadWindowFailsAndLeavesNoneInForce) {
  surface_.set_world_window(-90, 168, 550, -32);
  EXPECT_EQ(error_of([&] { surface_.set_world_window(5, 0, 5, 100); }),
            ErrorCode::kIllegalFunctionCall);
  // The earlier window is gone too, so (0, 0) below is the top left pixel and not (90, 167).
  EXPECT_FALSE(surface_.world_window_in_force());
  surface_.draw_line(SinglePoint{0, 0}, SinglePoint{0, 0});
  EXPECT_TRUE(surface_.pixel(0, 0));
}

TEST_F(SurfaceWindowTest, MappedCoordinatesPastThirtyTwoBitsAreOverflow) {
  surface_.set_world_window(-90, 168, 550, -32);
  EXPECT_EQ(error_of([&] { surface_.draw_line(SinglePoint{0, 0}, SinglePoint{3e9f, 0}); }),
            ErrorCode::kOverflow);
  surface_.reset_world_window();
  EXPECT_EQ(error_of([&] { surface_.draw_box(SinglePoint{0, 0}, SinglePoint{0, -1e20f}); }),
            ErrorCode::kOverflow);
  // Both calls failed without lighting a pixel, although the first point of each was valid.
  EXPECT_TRUE(set_pixels(surface_).empty());
}

}  // namespace
}  // namespace tankora
