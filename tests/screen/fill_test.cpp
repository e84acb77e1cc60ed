/*
 * Checks a flood fill that paints a repeating tile into the clear pixels joined to a start point,
 * with set pixels as the border. It is no ordinary flood: a run of clear pixels that the tile
 * leaves unchanged is not followed further, so narrow passages can stop it. Small pictures are
 * compared with drawn text, larger ones with the tile bit due at each pixel, with a plain
 * reference fill or with a separate search for the connected region. Most tests go through the
 * surface's own fill; those about the limit on waiting segments call fill_region directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <random>
#include <vector>

#include "screen/fill_tile.h"
#include "core/run_end.h"
#include "screen/fill.h"
#include "screen/surface.h"
#include "support/plain_fill.h"
#include "support/raised_error.h"
#include "support/surface_ascii.h"
#include "support/tile_bit.h"

namespace tankora {
namespace {

// Each call returns a surface of its own, so a test can start from an empty picture as often as it
// needs.
Surface ready_surface() {
  Surface surface;
  surface.set_up_display();
  return surface;
}

using testing::PlainFill;
using testing::tile_bit;
using testing::error_of;

TEST(FillTest, BoxInteriorTakesTheTileAnchoredToTheScreen) {
  Surface surface = ready_surface();
  surface.draw_box(at(0, 0), at(17, 9));
  // The inside is x 1 to 16 and y 1 to 8. The tile sets every other pixel of a row, so 16 * 8 / 2
  // = 64 pixels change.
  EXPECT_EQ(surface.fill(at(1, 1), kFillTile), 64);
  // The picture takes in one column and one row beyond the box, which would show a leak to the
  // right or below.
  EXPECT_EQ(to_ascii(surface, 0, 0, 18, 10),
            "##################.\n"
            "#.#.#.#.#.#.#.#.##.\n"
            "##.#.#.#.#.#.#.#.#.\n"
            "##.#.#.#.#.#.#.#.#.\n"
            "#.#.#.#.#.#.#.#.##.\n"
            "#.#.#.#.#.#.#.#.##.\n"
            "##.#.#.#.#.#.#.#.#.\n"
            "##.#.#.#.#.#.#.#.#.\n"
            "#.#.#.#.#.#.#.#.##.\n"
            "##################.\n"
            "...................\n");
  EXPECT_EQ(surface.last_point(), at(1, 1));
}

// A fill that paints nothing still moves the last point to its start, even when that start lies
// off the screen.
TEST(FillTest, StartsThatPaintNothing) {
  struct Case {
    const char* name;
    PixelPoint start;
  };
  // Valid x ends at 639 and y at 199, so (640, 100) and (0, 200) are the first positions past the
  // right and bottom edges. The set pixel is a corner of the box drawn below.
  const Case cases[] = {{"on a set pixel", at(10, 20)},
                        {"above the screen", at(150, -5)},
                        {"right of the screen", at(640, 100)},
                        {"below the screen", at(0, 200)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Surface surface = ready_surface();
    surface.draw_box(at(10, 20), at(30, 40));
    const auto before = set_pixels(surface);
    EXPECT_EQ(surface.fill(c.start, kFillTile), 0);
    EXPECT_EQ(set_pixels(surface), before);
    EXPECT_EQ(surface.last_point(), c.start);
  }
}

TEST(FillTest, TileLengthsOutsideOneToSixtyFourAreIllegal) {
  Surface surface = ready_surface();
  // One byte more than the longest tile allowed.
  const std::vector<std::uint8_t> too_long(65, 0xFF);
  EXPECT_EQ(error_of([&] { surface.fill(at(5, 5), std::span<const std::uint8_t>{}); }),
            ErrorCode::kIllegalFunctionCall);
  EXPECT_EQ(error_of([&] { surface.fill(at(5, 5), too_long); }), ErrorCode::kIllegalFunctionCall);
  // A start off the screen is looked at before the tile.
  EXPECT_EQ(surface.fill(at(5, -1), std::span<const std::uint8_t>{}), 0);
  EXPECT_TRUE(set_pixels(surface).empty());

  // A solid 64-row tile and a one-byte tile are both fine.
  const std::vector<std::uint8_t> longest(64, 0xFF);
  surface.draw_box(at(0, 0), at(9, 9));
  // This 64 counts pixels, not tile rows: the box holds 8 by 8 clear pixels and a solid tile sets
  // them all.
  EXPECT_EQ(surface.fill(at(1, 1), longest), 64);
  surface.draw_box(at(20, 0), at(29, 9));
  const std::array<std::uint8_t, 1> stripes{0x0F};
  // 0x0F sets the right half of each byte. Inside x 21 to 28 that is x 21 to 23 and x 28, with 24
  // to 27 left clear: 4 pixels in each of 8 rows.
  EXPECT_EQ(surface.fill(at(21, 1), stripes), 8 * 4);
  EXPECT_EQ(to_ascii(surface, 20, 1, 29, 1), "####....##\n");
}

TEST(FillTest, AFullScreenFillPaintsEveryTileBit) {
  Surface surface = ready_surface();
  EXPECT_EQ(surface.fill(at(320, 100), kFillTile), 640 * 200 / 2);
  for (int y = 0; y < 200; ++y) {
    // ASSERT ends the test at the first wrong pixel, so a broken fill does not report thousands of
    // them.
    for (int x = 0; x < 640; ++x) ASSERT_EQ(surface.pixel(x, y), tile_bit(x, y)) << x << "," << y;
  }
}

// Two boxes, one above the other, joined by an upright corridor one pixel wide: a gap in the
// upper box's bottom edge, `rows` - 2 rows of corridor between walls, a gap in the lower box's
// top edge (one shared edge row with a single gap when rows is 1).
bool fill_passes_corridor(int column, int gap_row, int rows) {
  Surface surface = ready_surface();
  // The rows of both gaps are counted. With gap_row 40 and 3 rows the lower box starts at 42 and
  // row 41 is the only one between walls; with 1 row both boxes share row 40.
  const int lower_top = gap_row + rows - 1;
  surface.draw_box(at(column - 20, gap_row - 15), at(column + 20, gap_row));
  surface.draw_box(at(column - 20, lower_top), at(column + 20, lower_top + 15));
  for (int y = gap_row + 1; y < lower_top; ++y) {
    surface.set_pixel(column - 1, y, true);
    surface.set_pixel(column + 1, y, true);
  }
  // The gaps are opened after the boxes are drawn, or the edges would close them again. With 1 row
  // both calls clear the same pixel.
  surface.set_pixel(column, gap_row, false);
  surface.set_pixel(column, lower_top, false);
  surface.fill(at(column - 10, gap_row - 8), kFillTile);
  // Only the inside of the lower box is counted, without its edges. It was clear before, so a set
  // pixel there proves that the fill came through.
  return count_set(surface, {column - 19, lower_top + 1, column + 19, lower_top + 14}) != 0;
}

// In the halftone, as the box picture above shows, a column runs two rows set, then two rows
// clear. Three rows in line therefore meet a clear bit, the run of one pixel there changes
// nothing, and the fill stops.
TEST(FillTest, ACorridorOnePixelWideAndThreeRowsLongNeverPasses) {
  for (int rows = 3; rows <= 6; ++rows) {
    // Eight columns cover each bit position of a byte, and four starting rows cover each step of
    // the two-and-two pattern.
    for (int column = 40; column < 48; ++column) {
      for (int gap_row = 40; gap_row < 44; ++gap_row) {
        EXPECT_FALSE(fill_passes_corridor(column, gap_row, rows))
            << rows << " rows at column " << column << " from row " << gap_row;
      }
    }
  }
}

TEST(FillTest, AShorterCorridorPassesWhereEveryRowOfItTakesASetBit) {
  for (int rows = 1; rows <= 2; ++rows) {
    for (int column = 40; column < 48; ++column) {
      for (int gap_row = 40; gap_row < 44; ++gap_row) {
        // With one or two rows the position decides. In the box picture column 2 is set in rows 4
        // and 5 and clear in row 6, so a two-row corridor over rows 4 and 5 would let the fill
        // through and one over rows 5 and 6 would not.
        bool all_set = true;
        for (int y = gap_row; y < gap_row + rows; ++y) all_set = all_set && tile_bit(column, y);
        EXPECT_EQ(fill_passes_corridor(column, gap_row, rows), all_set)
            << rows << " rows at column " << column << " from row " << gap_row;
      }
    }
  }
}

struct PanelCase {
  const char* name;
  PixelPoint outer_first, outer_second, inner_first, inner_second;
  // The order is fixed, since the test picks legs by index: up from the box's top edge, right
  // along the top, down the right side, then back to the box.
  std::array<std::pair<PixelPoint, PixelPoint>, 4> shadow;
  PixelPoint fill_point;
  long set_in_strip;
};

TEST(FillTest, PanelStripsTakeHalfTheirPixelsAndNothingElseChanges) {
  const PanelCase cases[] = {
      {"title and farewell", at(20, 20), at(619, 179), at(21, 21), at(618, 178),
       {{{at(30, 19), at(30, 12)}, {at(30, 12), at(629, 12)}, {at(629, 12), at(629, 172)},
         {at(629, 172), at(620, 172)}}},
       at(35, 15), 2777},
      {"dialog", at(160, 50), at(460, 150), at(161, 51), at(459, 149),
       {{{at(170, 49), at(170, 42)}, {at(170, 42), at(470, 42)}, {at(470, 42), at(470, 142)},
         {at(470, 142), at(461, 142)}}},
       at(175, 45), 1460},
      {"results", at(15, 15), at(619, 189), at(16, 16), at(618, 188),
       {{{at(25, 14), at(25, 7)}, {at(25, 7), at(629, 7)}, {at(629, 7), at(629, 183)},
         {at(629, 183), at(620, 183)}}},
       at(30, 10), 2867},
  };
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(c.name);
    Surface surface = ready_surface();
    surface.draw_box(c.outer_first, c.outer_second);
    surface.draw_box(c.inner_first, c.inner_second);
    for (const auto& [from, to] : c.shadow) surface.draw_line(from, to);
    // Taken after drawing and before the fill. It is the source for the two limited fills and the
    // yardstick for the pixels that must not change.
    Surface before = surface;
    const long changed = surface.fill(c.fill_point, kFillTile);
    // No panel fill has more than two segments waiting at a time.
    Surface bounded = before;
    EXPECT_EQ(fill_region(bounded, kScreenRect, c.fill_point, kFillTile, 2), changed);
    // The copy is made inside the lambda, so a fill that breaks off midway spoils no picture used
    // later.
    EXPECT_EQ(error_of([&] {
                Surface tight = before;
                fill_region(tight, kScreenRect, c.fill_point, kFillTile, 1);
              }),
              ErrorCode::kOutOfMemory);

    // The strip: rows top-7..top-1 between the shadow's legs, and columns right+1..right+9 from
    // the box's top down to the row above the shadow's bottom segment.
    const int top = c.outer_first.y;
    const int right = c.outer_second.x;
    const int left_leg = c.shadow[0].first.x;
    const int right_leg = c.shadow[2].first.x;
    const int shadow_bottom = c.shadow[3].first.y;
    // For the first panel the upper part is x 31 to 628 by y 13 to 19, 598 * 7 = 4186 pixels, and
    // the side part x 620 to 628 by y 20 to 171, 9 * 152 = 1368. Half of the 5554 is the 2777 in
    // the table.
    const auto in_strip = [&](int x, int y) {
      const bool upper = y >= top - 7 && y <= top - 1 && x > left_leg && x < right_leg;
      const bool side = x >= right + 1 && x <= right + 9 && y >= top && y < shadow_bottom;
      return upper || side;
    };
    long set_in_strip = 0;
    long wrong = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 640; ++x) {
        if (in_strip(x, y)) {
          set_in_strip += surface.pixel(x, y) ? 1 : 0;
          wrong += surface.pixel(x, y) == tile_bit(x, y) ? 0 : 1;
        } else {
          wrong += surface.pixel(x, y) == before.pixel(x, y) ? 0 : 1;
        }
      }
    }
    EXPECT_EQ(set_in_strip, c.set_in_strip);
    // The strip was clear before the fill, so the pixels that changed are the same ones that are
    // set now.
    EXPECT_EQ(changed, c.set_in_strip);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(count_set(surface, {c.inner_first.x + 1, c.inner_first.y + 1, c.inner_second.x - 1,
                                  c.inner_second.y - 1}),
              0);
  }
}

TEST(FillTest, AFillInsideAClosedBoxChangesNothingOutsideIt) {
  // The seed is fixed, so a failure comes back when the same build runs again.
  std::mt19937 random(99);
  std::uniform_int_distribution<int> coordinate(0, 1000);
  for (int i = 0; i < 60; ++i) {
    Surface surface = ready_surface();
    // Clutter everywhere, then a closed box with clutter inside it.
    for (int k = 0; k < 25; ++k) {
      surface.draw_line(at(coordinate(random) % 640, coordinate(random) % 200),
                        at(coordinate(random) % 640, coordinate(random) % 200));
    }
    const int left = coordinate(random) % 500;
    const int top = coordinate(random) % 120;
    // The largest values stay on the screen: 499 + 20 + 118 = 637 for the right edge and 119 + 10
    // + 68 = 197 for the bottom edge.
    const int right = left + 20 + coordinate(random) % 119;
    const int bottom = top + 10 + coordinate(random) % 69;
    const PixelRect box{left, top, right, bottom};
    // Drawn over the clutter, so the frame is closed; the lines added afterwards only set pixels
    // and cannot open it.
    surface.draw_box(at(box.left, box.top), at(box.right, box.bottom));
    for (int k = 0; k < 6; ++k) {
      const auto inside = [&] {
        return at(box.left + 1 + coordinate(random) % (box.width() - 2),
                  box.top + 1 + coordinate(random) % (box.height() - 2));
      };
      surface.draw_line(inside(), inside());
    }
    const Surface before = surface;
    // The start may fall on a set pixel. Nothing is painted then, and the check below still holds.
    const PixelPoint start = at(box.left + 1 + coordinate(random) % (box.width() - 2),
                                box.top + 1 + coordinate(random) % (box.height() - 2));
    surface.fill(start, kFillTile);
    long outside_changes = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 640; ++x) {
        // The comparisons are strict, so the frame itself counts as outside and must not change
        // either.
        const bool inside = x > box.left && x < box.right && y > box.top && y < box.bottom;
        if (!inside && surface.pixel(x, y) != before.pixel(x, y)) ++outside_changes;
      }
    }
    EXPECT_EQ(outside_changes, 0) << "fill from " << start.x << "," << start.y;
  }
}

TEST(FillTest, ByteAtATimeFillPaintsWhatThePlainReferencePaints) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> x_of(0, 639);
  std::uniform_int_distribution<int> y_of(0, 199);
  for (int i = 0; i < 80; ++i) {
    Surface surface = ready_surface();
    // Random lines, boxes and specks: runs end at every bit position of a byte, and narrow
    // passages make runs that change nothing.
    for (int k = 0; k < 12 + i % 20; ++k) {
      surface.draw_line(at(x_of(random), y_of(random)), at(x_of(random), y_of(random)));
    }
    for (int k = 0; k < 4; ++k) {
      surface.draw_box(at(x_of(random), y_of(random)), at(x_of(random), y_of(random)));
    }
    for (int k = 0; k < 300; ++k) surface.set_pixel(x_of(random), y_of(random), true);
    // Copied before either fill runs, so both start from the same picture.
    Surface plain = surface;
    const PixelPoint start = at(x_of(random), y_of(random));
    const long fast_changed = surface.fill(start, kFillTile);
    const long plain_changed = PlainFill(plain).run(start);
    EXPECT_EQ(fast_changed, plain_changed);
    // Equal counts could still hide pixels in different places, so the whole picture is compared
    // too.
    EXPECT_TRUE(std::equal(surface.bytes().begin(), surface.bytes().end(), plain.bytes().begin()))
        << "fill from " << start.x << "," << start.y;
  }
}

// The 4-connected clear pixels around the start, found by a plain search of the picture.
std::vector<bool> clear_region(const Surface& surface, PixelPoint start) {
  std::vector<bool> in(640 * 200, false);
  std::deque<PixelPoint> open{start};
  // The start is marked without a look at its pixel, so the caller has to pass a clear one that
  // lies on the screen.
  in[static_cast<std::size_t>(start.y * 640 + start.x)] = true;
  while (!open.empty()) {
    const PixelPoint p = open.front();
    open.pop_front();
    const PixelPoint next[] = {at(p.x - 1, p.y), at(p.x + 1, p.y), at(p.x, p.y - 1), at(p.x, p.y + 1)};
    for (const PixelPoint& n : next) {
      // The bounds test comes first, so the surface is never asked for a neighbour such as (-1,
      // 0).
      if (!kScreenRect.contains(n) || surface.pixel(n.x, n.y)) continue;
      const auto index = static_cast<std::size_t>(n.y * 640 + n.x);
      if (!in[index]) {
        // Marked when queued and not when taken out, so a pixel reached from two sides enters the
        // queue once.
        in[index] = true;
        open.push_back(n);
      }
    }
  }
  return in;
}

// Obstacles of even width at even columns leave every clear stretch of a row at least two pixels
// wide, so every run the fill meets changes something with the halftone: it must then paint the
// whole 4-connected clear region around the start with its tile bits and touch nothing else.
// On any picture it changes clear pixels of that region only, each to its tile bit.
TEST(FillTest, PaintsTheClearRegionAroundTheStart) {
  std::mt19937 random(12);
  std::uniform_int_distribution<int> x_of(0, 319);
  std::uniform_int_distribution<int> y_of(0, 199);
  std::uniform_int_distribution<int> size_of(1, 40);
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    Surface surface = ready_surface();
    // Even rounds use solid blocks and demand that the whole region is painted. Odd rounds draw
    // lines that can leave stretches one pixel wide, so there only the pixels that changed are
    // judged.
    const bool wide_stretches_only = i % 2 == 0;
    for (int k = 0; k < 30; ++k) {
      if (wide_stretches_only) {
        const int left = 2 * x_of(random);
        const int top = y_of(random);
        // A block starts on an even column and ends on an odd one: left 10 and size 3 give 10 + 6
        // - 1 = 15. The cap at 639 is odd as well, so the rule survives at the screen's edge.
        const int right = std::min(639, left + 2 * size_of(random) - 1);
        const int bottom = std::min(199, top + size_of(random));
        for (int y = top; y <= bottom; ++y)
          for (int x = left; x <= right; ++x) surface.set_pixel(x, y, true);
      } else {
        surface.draw_line(at(2 * x_of(random), y_of(random)), at(2 * x_of(random), y_of(random)));
      }
    }
    // Drawn again until it hits a clear pixel, which the region search needs.
    PixelPoint start = at(2 * x_of(random), y_of(random));
    while (surface.pixel(start.x, start.y)) start = at(2 * x_of(random), y_of(random));
    const Surface before = surface;
    const std::vector<bool> region = clear_region(before, start);
    const long changed = surface.fill(start, kFillTile);
    long differing = 0;
    long wrong = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 640; ++x) {
        const bool in = region[static_cast<std::size_t>(y * 640 + x)];
        const bool now = surface.pixel(x, y), was = before.pixel(x, y);
        differing += now != was ? 1 : 0;
        // A changed pixel is wrong outside the region or off its tile bit; the next line also
        // catches region pixels that were left out. One pixel may count twice, which does not
        // matter as the sum must be 0.
        if (now != was && !(in && now == tile_bit(x, y))) ++wrong;
        if (wide_stretches_only && in && now != tile_bit(x, y)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "fill from " << start.x << "," << start.y;
    EXPECT_EQ(changed, differing);
  }
}

TEST(FillTest, AQueueThatCannotGrowIsOutOfMemory) {
  // The open screen needs two pending segments at a time; a queue of one cannot hold them.
  Surface surface = ready_surface();
  // The same start fills the whole screen in a test above, so the limit of 1 alone causes the
  // error.
  EXPECT_EQ(error_of([&] { fill_region(surface, kScreenRect, at(320, 100), kFillTile, 1); }),
            ErrorCode::kOutOfMemory);
  // No room at all is found before anything else is looked at.
  Surface other = ready_surface();
  // A start above the screen would otherwise paint nothing and return 0; with no room for a
  // segment the error comes first.
  EXPECT_EQ(error_of([&] { fill_region(other, kScreenRect, at(320, -100), kFillTile, 0); }),
            ErrorCode::kOutOfMemory);
  EXPECT_TRUE(set_pixels(other).empty());
}

TEST(FillTest, TextPixelsAreBordersLikeAnyOther) {
  // An upright stroke two pixels wide in the middle of a box: the fill flows around it.
  Surface surface = ready_surface();
  surface.draw_box(at(0, 0), at(15, 7));
  // The stroke covers y 2 to 5 of an inside that runs from y 1 to 6, so the fill from the left
  // reaches the right side through the rows above and below it.
  for (int y = 2; y <= 5; ++y) {
    surface.set_pixel(7, y, true);
    surface.set_pixel(8, y, true);
  }
  surface.fill(at(2, 2), kFillTile);
  // The stroke's own pixels stay set even where the tile bit is clear, as at x 8 in row 2.
  EXPECT_EQ(to_ascii(surface, 0, 0, 15, 7),
            "################\n"
            "#.#.#.#.#.#.#.##\n"
            "##.#.#.###.#.#.#\n"
            "##.#.#.###.#.#.#\n"
            "#.#.#.###.#.#.##\n"
            "#.#.#.###.#.#.##\n"
            "##.#.#.#.#.#.#.#\n"
            "################\n");
}

}  // namespace
}  // namespace tankora
