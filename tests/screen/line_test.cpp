/*
 * Checks the pixels that lines and boxes leave on a surface, and the last point they leave behind.
 * Several line tests go through drawn, which uses a fresh surface and reads the set pixels back in
 * row order, so two results compare as plain lists. The expected pixels are written out by hand,
 * computed by by_formula, or taken from the same segment drawn from its other end. Tests of
 * clearing keep one surface across calls, since what earlier calls drew is part of the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/run_end.h"
#include "screen/line.h"
#include "screen/surface.h"
#include "support/surface_ascii.h"

namespace tankora {
namespace {

using Points = std::vector<PixelPoint>;

Surface ready_surface() {
  Surface surface;
  // Drawing on a surface that has not been set up raises an illegal function call, so this must
  // come first.
  surface.set_up_display();
  return surface;
}

Points drawn(PixelPoint a, PixelPoint b) {
  Surface surface = ready_surface();
  surface.draw_line(a, b);
  return set_pixels(surface);
}

// The stepping rule in its closed form, one pixel per step of the major axis; the drawing code
// uses a running decision value and byte runs instead, which must come to the same pixels.
Points by_formula(PixelPoint a, PixelPoint b) {
  // Stepping runs from the left end, so swapping a and b gives the same points. With equal x the
  // first argument stays the start and sign carries the direction; the sort below removes that
  // difference.
  const PixelPoint s = a.x <= b.x ? a : b;
  const PixelPoint e = a.x <= b.x ? b : a;
  const int dx = e.x - s.x;
  const int dy = e.y - s.y;
  const int rise = dy < 0 ? -dy : dy;
  const int sign = dy >= 0 ? 1 : -1;
  Points points;
  if (rise < dx) {
    for (int k = 0; k <= dx; ++k) {
      // The quotient is k * rise / dx plus three quarters, rounded down, so y moves on once the
      // exact offset is a quarter past a whole row. From (0,0) to (8,3), k = 3 gives (36 + 24) /
      // 32 = 1 and k = 4 gives (48 + 24) / 32 = 2. The sign is applied after the division, so
      // rising and falling lines mirror each other.
      points.push_back(at(s.x + k, s.y + sign * ((4 * k * rise + 3 * dx) / (4 * dx))));
    }
  } else if (dx == 0) {
    // A single point also comes here, with rise 0 and one pass of the loop; the branch below would
    // divide by zero for it.
    for (int k = 0; k <= rise; ++k) points.push_back(at(s.x, s.y + sign * k));
  } else {
    for (int k = 0; k <= rise; ++k) {
      // Exact diagonals land here because rise equals dx: the quotient is k plus three quarters,
      // rounded down to k.
      points.push_back(at(s.x + (4 * k * dx + 3 * rise) / (4 * rise), s.y + sign * k));
    }
  }
  // The surface lists its pixels row by row; order the formula's the same way.
  std::sort(points.begin(), points.end(), [](PixelPoint p, PixelPoint q) {
    return p.y != q.y ? p.y < q.y : p.x < q.x;
  });
  return points;
}

TEST(LineTest, PixelListsOfShortLinesInBothDirections) {
  struct Case {
    PixelPoint a, b;
    Points pixels;
  };
  const Case cases[] = {
      {at(0, 0), at(4, 1), {at(0, 0), at(1, 1), at(2, 1), at(3, 1), at(4, 1)}},
      {at(0, 0), at(8, 3),
       {at(0, 0), at(1, 1), at(2, 1), at(3, 1), at(4, 2), at(5, 2), at(6, 3), at(7, 3), at(8, 3)}},
      {at(0, 0), at(1, 4), {at(0, 0), at(1, 1), at(1, 2), at(1, 3), at(1, 4)}},
      // Diagonal: both coordinates step every time.
      {at(5, 5), at(8, 2), {at(8, 2), at(7, 3), at(6, 4), at(5, 5)}},
      {at(9, 9), at(9, 9), {at(9, 9)}},
  };
  for (const Case& c : cases) {
    Points expected = c.pixels;
    std::sort(expected.begin(), expected.end(), [](PixelPoint p, PixelPoint q) {
      return p.y != q.y ? p.y < q.y : p.x < q.x;
    });
    SCOPED_TRACE(::testing::PrintToString(c.a) + "-" + ::testing::PrintToString(c.b));
    EXPECT_EQ(drawn(c.a, c.b), expected);
    EXPECT_EQ(drawn(c.b, c.a), expected);
  }
}

TEST(LineTest, HorizontalAndVerticalRunsCoverExactlyTheirPixels) {
  // Runs within one byte, across byte boundaries and the full screen width take the byte path.
  Surface surface = ready_surface();
  surface.draw_line(at(2, 0), at(5, 0));
  // Given right to left, pixels 3 to 21 take the end of byte 0, the whole of byte 1 and the start
  // of byte 2.
  surface.draw_line(at(21, 1), at(3, 1));
  surface.draw_line(at(8, 2), at(15, 2));
  surface.draw_line(at(7, 3), at(7, 5));
  EXPECT_EQ(to_ascii(surface, 0, 0, 23, 6),
            "..####..................\n"
            "...###################..\n"
            "........########........\n"
            ".......#................\n"
            ".......#................\n"
            ".......#................\n"
            "........................\n");
  surface.draw_line(at(0, 199), at(639, 199));
  EXPECT_EQ(count_set(surface, {0, 199, 639, 199}), 640);
}

TEST(LineTest, EveryLineFollowsTheSteppingRuleWhicheverEndComesFirst) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> x_of(0, 639);
  std::uniform_int_distribution<int> y_of(0, 199);
  std::uniform_int_distribution<int> near(-12, 12);
  for (int i = 0; i < 400; ++i) {
    const PixelPoint a = at(x_of(random), y_of(random));
    // Half the segments short, so that every slope class and quarter step shows up.
    PixelPoint b = at(x_of(random), y_of(random));
    if (i % 2 == 0) {
      // Clamping keeps b on the screen, because by_formula does no clipping and would list points
      // the surface cannot hold.
      b = at(std::clamp(a.x + near(random), 0, 639), std::clamp(a.y + near(random), 0, 199));
    }
    SCOPED_TRACE(::testing::PrintToString(a) + "-" + ::testing::PrintToString(b));
    const Points forwards = drawn(a, b);
    EXPECT_EQ(forwards, by_formula(a, b));
    EXPECT_EQ(forwards, drawn(b, a));
  }
}

// Clipping moves only an end that lies outside, so with one end on the screen the order of the
// ends cannot matter. (With both ends outside, the end given first is moved first and the
// second is then moved towards the already rounded first.)
TEST(LineTest, ClippedSegmentsWithOneEndOnScreenAreTheSameInBothDirections) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> x_of(-1500, 2100);
  std::uniform_int_distribution<int> y_of(-900, 1100);
  std::uniform_int_distribution<int> screen_x(0, 639);
  std::uniform_int_distribution<int> screen_y(0, 199);
  for (int i = 0; i < 300; ++i) {
    const PixelPoint a = at(screen_x(random), screen_y(random));
    const PixelPoint b = at(x_of(random), y_of(random));
    SCOPED_TRACE(::testing::PrintToString(a) + "-" + ::testing::PrintToString(b));
    const Points forwards = drawn(a, b);
    EXPECT_EQ(forwards, drawn(b, a));
    // End a is on the screen, so at least its own pixel must survive the clipping.
    EXPECT_FALSE(forwards.empty());
  }
}

TEST(LineTest, ColourZeroClearsExactlyTheLinesPixelsIncludingSharedEnds) {
  Surface surface = ready_surface();
  const PixelPoint shared = at(40, 30);
  surface.draw_line(at(10, 10), shared);
  surface.draw_line(shared, at(90, 35));
  // Drawn on a separate surface, this is the second line as it looks alone. The two lines meet
  // only at (40,30), where the first ends and the second begins.
  const Points other_line = drawn(shared, at(90, 35));
  surface.draw_line(at(10, 10), shared, 0);
  Points expected;
  for (const PixelPoint p : other_line) {
    if (!(p == shared)) expected.push_back(p);
  }
  EXPECT_EQ(set_pixels(surface), expected);
  EXPECT_FALSE(surface.pixel(10, 10));
}

TEST(LineTest, OnlyTheLowEightBitsOfTheColourCount) {
  struct Case {
    int colour;
    bool sets;
  };
  const Case cases[] = {{1, true},     {2, true},     {255, true},
                        {256, false}, {0x301, true}, {-256, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    Surface surface = ready_surface();
    surface.draw_line(at(0, 5), at(20, 5));
    surface.draw_line(at(3, 5), at(9, 5), c.colour);
    // The base line has 21 pixels and the second covers 7 of them, 3 to 9. A colour sets when its
    // low byte is not zero: 0x301 leaves 1 and keeps 21, while 256 and -256 leave 0 and bring the
    // row down to 14.
    EXPECT_EQ(count_set(surface, {0, 5, 20, 5}), c.sets ? 21 : 21 - 7);
  }
}

TEST(LineTest, LastPointIsTheSecondEndAsGiven) {
  Surface surface = ready_surface();
  surface.draw_line(at(10, 10), at(700, -40));
  EXPECT_EQ(surface.last_point(), at(700, -40));
  // Halves go to the even neighbour: 166.5 becomes 166 and 107.5 becomes 108.
  surface.draw_line(SinglePoint{1.0f, 2.0f}, SinglePoint{166.5f, 107.5f});
  EXPECT_EQ(surface.last_point(), at(166, 108));
}

TEST(BoxTest, CornersInEitherOrderGiveTheSameEdges) {
  Surface forwards = ready_surface();
  forwards.draw_box(at(10, 20), at(30, 40));
  Surface backwards = ready_surface();
  backwards.draw_box(at(30, 40), at(10, 20));
  // The outline is 21 pixels wide and high with its corners counted once, so 4 * 20 = 80.
  EXPECT_EQ(set_pixels(forwards).size(), 80u);
  EXPECT_EQ(set_pixels(backwards), set_pixels(forwards));
  EXPECT_EQ(backwards.last_point(), at(10, 20));
  EXPECT_EQ(count_set(forwards, {11, 21, 29, 39}), 0);
}

TEST(BoxTest, PartlyOffScreenEdgesAreClippedOnTheirOwn) {
  Surface surface = ready_surface();
  // Only the right edge (11 pixels) and the bottom edge (21) reach the screen, and they share a
  // corner, which makes 31. Clipping the box as a whole would instead draw edges along row 0 and
  // column 0.
  surface.draw_box(at(-10, -10), at(20, 10));
  EXPECT_EQ(to_ascii(surface, 0, 0, 22, 11),
            "....................#..\n"
            "....................#..\n"
            "....................#..\n"
            "....................#..\n"
            "....................#..\n"
            "....................#..\n"
            "....................#..\n"
            "....................#..\n"
            "....................#..\n"
            "....................#..\n"
            "#####################..\n"
            ".......................\n");
  EXPECT_EQ(set_pixels(surface).size(), 31u);
  EXPECT_EQ(surface.last_point(), at(20, 10));
}

TEST(BoxTest, ColourZeroClearsTheOutline) {
  Surface surface = ready_surface();
  surface.draw_box(at(5, 5), at(60, 50));
  surface.draw_line(at(0, 20), at(100, 20));
  // The form taking singles must hit the same pixels as the integer form that drew the box.
  surface.draw_box(SinglePoint{5.0f, 5.0f}, SinglePoint{60.0f, 50.0f}, 0);
  // Only the crossing line's pixels off the outline remain.
  EXPECT_EQ(set_pixels(surface).size(), 101u - 2u);
  EXPECT_FALSE(surface.pixel(5, 20));
  EXPECT_FALSE(surface.pixel(60, 20));
}

TEST(StepLineTest, ReportsPixelsFromTheLeftEnd) {
  std::vector<PixelPoint> order;
  // The order of the calls shows only here, since the other tests compare pixel lists in row
  // order.
  step_line(at(8, 3), at(0, 0), [&](int x, int y) { order.push_back(at(x, y)); });
  ASSERT_EQ(order.size(), 9u);
  EXPECT_EQ(order.front(), at(0, 0));
  EXPECT_EQ(order.back(), at(8, 3));
}

}  // namespace
}  // namespace tankora
