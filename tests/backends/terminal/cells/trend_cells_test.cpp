// The results view's trend line in cell mode, on the program's own results screens: it follows
// the bitmap's line through the grid lines without false spikes or lone fragments, in Braille
// dots, quadrants and the strokes of terminals sent no Unicode.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cmath>
#include <string>

#include "app/main_routine.h"
#include "backends/headless/headless_host.h"
#include "backends/headless/key_script.h"
#include "backends/terminal/cells/cell_matcher.h"
#include "backends/terminal/cells/cell_shapes.h"
#include "backends/terminal/cells/narrow_symbols.h"
#include "backends/terminal/session/terminal_controls.h"
#include "backends/terminal/input/utf8.h"
#include "screen/font.h"
#include "screen/surface.h"
#include "support/headless_run.h"
#include "support/temp_dir.h"

namespace tankora {
namespace {

// The plot's cells: text rows 8 to 21, columns 13 to 56 (pixels x 96-447, y 56-167), inside the
// axes and left of the column divider.
constexpr int kTop = 8, kBottom = 21, kLeft = 13, kRight = 56;
// The grid lines at 40 and 20 lie on pixel row 88 and 128: the top rows of text rows 12 and 17.
constexpr int kGridRows[] = {12, 17};

// A log of `count` figures between about 22 and 38, oldest first: a slow swell that rides just
// under the 40 grid line at its top, with a fixed pseudo-random scatter of up to 4 miles per
// gallon either way, as real fill-ups have.
std::string trend_log(int count) {
  std::string log;
  std::uint32_t seed = 12345;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    const double scatter = ((seed >> 8) % 801) / 100.0 - 4.0;
    const double figure = std::min(39.5, 31.0 + 5.0 * std::sin(i / 3.0) + scatter);
    char line[48];
    std::snprintf(line, sizeof line, "%.2f,\"01-%02d-2026\"\r\n", figure, 1 + i % 28);
    log += line;
  }
  return log;
}

// The results screen after a trip of 330 miles on 10 gallons, with `log` in mileage.dat.
Surface results_screen(const std::string& log) {
  testing::TempWorkingDir dir;
  dir.write("mileage.dat", log);
  HeadlessHost host;
  for (const char* token : {"text: ", "text:g", "text:330", "enter", "text:10", "enter"}) {
    const auto keys = parse_key_token(token);
    for (const HostKey& key : keys.value()) host.press(key);
  }
  EXPECT_EQ(testing::run_headless(host, main_routine), testing::kKeysRanOut);
  return host.screen_when_keys_ran_out().value_or(Surface());
}

CellPixels cell_pixels(const Surface& s, int row, int column) {
  CellPixels pixels = 0;
  for (int y = 0; y < 8; ++y) pixels = (pixels << 8) | s.row_bytes((row - 1) * 8 + y)[column - 1];
  return pixels;
}

bool is_grid_row(int row) { return row == kGridRows[0] || row == kGridRows[1]; }

// The cell's pixels other than the grid line on its top row: the trend's.
CellPixels trend_pixels(const Surface& s, int row, int column) {
  const CellPixels pixels = cell_pixels(s, row, column);
  return is_grid_row(row) ? pixels & 0x00FFFFFFFFFFFFFFull : pixels;
}

const Cell& at(const CellFrame& frame, int row, int column) {
  return frame[static_cast<std::size_t>((row - 1) * kFrameColumns + column - 1)];
}

std::string name_of(char32_t symbol) {
  std::string out;
  append_utf8(out, symbol);
  return out;
}

bool is_braille(char32_t c) { return c >= 0x2800 && c <= 0x28FF; }
int quarters_shown(char32_t c) {
  static constexpr char32_t kByQuarters[16] = {U' ', U'▘', U'▝', U'▀', U'▖', U'▌', U'▞', U'▛',
                                               U'▗', U'▚', U'▐', U'▜', U'▄', U'▙', U'▟', U'█'};
  for (int q = 0; q < 16; ++q) {
    if (kByQuarters[q] == c) return q;
  }
  return -1;
}
int quarters_holding(CellPixels pixels) {
  int q = 0;
  for (int i = 0; i < 64; ++i) {
    if ((pixels >> (63 - i)) & 1) q |= 1 << (((i / 8) >= 4 ? 2 : 0) + ((i % 8) >= 4 ? 1 : 0));
  }
  return q;
}

// What every style must keep: a cell that holds a stretch of the trend line shows something, a
// grid row's cell without the trend shows the grid line at its place, and nothing in the plot is
// a frame's junction or a line end standing alone. (A cell where the line only clips a corner,
// two or three pixels, may read as the edge of a halftone and stay blank.)
void expect_plot_follows_the_line(const Surface& s, const CellFrame& frame, const char* style,
                                  std::u32string_view not_in_plot) {
  for (int row = kTop; row <= kBottom; ++row) {
    for (int column = kLeft; column <= kRight; ++column) {
      SCOPED_TRACE(::testing::Message() << style << ", row " << row << ", column " << column);
      const char32_t shown = at(frame, row, column).symbol;
      const CellPixels trend = trend_pixels(s, row, column);
      if (std::popcount(trend) >= 4) {
        EXPECT_NE(shown, U' ') << "the trend line has a gap";
      } else if (std::popcount(trend) >= 2) {
        // Either.
      } else if (is_grid_row(row)) {
        EXPECT_EQ(shown, U'▔') << "the grid line is not at its pixel row";
      } else {
        EXPECT_EQ(shown, U' ') << "a fragment where the bitmap holds at most one pixel";
      }
      EXPECT_EQ(not_in_plot.find(shown), std::u32string_view::npos) << name_of(shown);
    }
  }
}

class TrendCells : public ::testing::TestWithParam<int> {};

TEST_P(TrendCells, FollowTheBitmapsLineInEveryStyle) {
  const Surface s = results_screen(trend_log(GetParam()));
  const CellMatcher quadrants(glyph, unicode_of, DotStyle::kQuadrants);
  const CellMatcher braille(glyph, unicode_of, DotStyle::kBraille);
  const CellMatcher strokes(glyph, unicode_of, DotStyle::kQuadrants, GlyphCodes::kAsciiOnly);
  const CellFrame q = quadrants.frame_of(s);
  const CellFrame b = braille.frame_of(s);
  const CellFrame a = strokes.frame_of(s);
  constexpr std::u32string_view kBoxes = U"┌┐└┘├┤┬┴┼╴╶╵╷│";
  expect_plot_follows_the_line(s, q, "quadrants", U"┌┐└┘├┤┬┴┼╴╶╵╷│─");
  expect_plot_follows_the_line(s, b, "braille", U"┌┐└┘├┤┬┴┼╴╶╵╷│─");
  expect_plot_follows_the_line(s, a, "strokes", kBoxes);  // "─" is the middle scan line there

  int shared_cells = 0;
  for (int row = kTop; row <= kBottom; ++row) {
    for (int column = kLeft; column <= kRight; ++column) {
      SCOPED_TRACE(::testing::Message() << "row " << row << ", column " << column);
      const CellPixels trend = trend_pixels(s, row, column);
      // Quadrants: a quarter is lit only where the bitmap has the trend or the grid line, and a
      // grid line shared with the trend keeps its upper half: it goes on through the cell.
      const int shown = quarters_shown(at(q, row, column).symbol);
      if (shown > 0) {
        int allowed = quarters_holding(trend);
        if (is_grid_row(row)) {
          allowed |= 3;
          EXPECT_EQ(shown & 3, 3) << name_of(at(q, row, column).symbol) << ": the grid line is broken";
        }
        EXPECT_EQ(shown & ~allowed, 0) << name_of(at(q, row, column).symbol) << ": a false spike";
      }
      // Braille: every dot holds a pixel, and a grid line shared with the trend keeps its dots.
      const char32_t dots = at(b, row, column).symbol;
      if (is_braille(dots)) {
        const char32_t all = braille_of(cell_pixels(s, row, column));
        EXPECT_EQ((dots - 0x2800) & ~(all - 0x2800), 0u) << name_of(dots) << ": a dot without pixels";
        if (is_grid_row(row) && std::popcount(trend) >= 2) {
          EXPECT_EQ((dots - 0x2800) & 0x09, 0x09) << "the grid line's dots are missing";
          ++shared_cells;
        }
      }
      // No Unicode: a stroke or a scan line, never a block standing for half a cell.
      const char32_t stroke = at(a, row, column).symbol;
      EXPECT_EQ(std::u32string_view(U"▀▄▌▐▖▗▘▝▚▞▛▜▙▟█").find(stroke), std::u32string_view::npos)
          << name_of(stroke);
    }
  }
  EXPECT_GT(shared_cells, 0) << "the fixture's trend never meets the 40 grid line";
}

// 15 records: long steps, flat pieces; 40, the screenshots' log; 400: a dense line with steep jumps.
INSTANTIATE_TEST_SUITE_P(Logs, TrendCells, ::testing::Values(15, 40, 400));

// One cell of a grid line on its top pixel row over a line just under it.
TEST(TrendCells, AGridLineOverTheLineKeepsItsPlaceAndTheLinesDots) {
  const CellPixels grid = 0xFF00000000000000ull;
  const CellPixels line = 0x0000000000003CC3ull;  // rows 6 and 7: "..####..", "##....##"
  const CellPixels all = ~CellPixels{0};
  // Quadrants keep the grid line's half beside the line's quarters, even where that makes a
  // whole block: the grid line goes on through the cell.
  EXPECT_EQ(shape_cell(grid | line, DotStyle::kQuadrants, {}, grid).cell.symbol, U'█');
  const CellPixels low_left = 0x000000000000F0F0ull;  // rows 6 and 7: "####...."
  EXPECT_EQ(shape_cell(grid | low_left, DotStyle::kQuadrants, {}, grid).cell.symbol, U'▛');
  EXPECT_EQ(shape_cell(grid | line, DotStyle::kBraille, {}, grid).cell.symbol, U'⣉');
  EXPECT_EQ(shape_cell(grid | line, DotStyle::kStrokes, {}, grid).cell.symbol, U'⎽');
  // Where the line reaches into the grid line's half, the two merge there.
  const CellPixels high = 0x000000F00F000000ull;  // rows 3 and 4: "####....", "....####"
  EXPECT_EQ(shape_cell(grid | high, DotStyle::kQuadrants, {}, grid).cell.symbol, U'▜');
  // Without knowing which pixels are lines, a cell alone reads its strokes as before.
  EXPECT_EQ(shape_cell(grid, DotStyle::kQuadrants, {}, all).cell.symbol, U'▔');
}

TEST(TrendCells, StrokesFollowTheCourse) {
  struct Case {
    const char* name;
    CellPixels pixels;
    char32_t stroke;
  };
  const Case cases[] = {
      {"rising", 0x0102040810204080ull, U'/'},
      {"falling", 0x8040201008040201ull, U'\\'},
      {"steep", 0x1010101010101010ull, U'|'},
      {"flat on top", 0xFF00000000000000ull, U'⎺'},
      {"flat, second row", 0x0000FF0000000000ull, U'⎻'},
      {"flat in the middle", 0x00000000FF000000ull, U'─'},
      {"flat, sixth row", 0x0000000000FF0000ull, U'⎼'},
      {"flat at the bottom", 0x00000000000000FFull, U'⎽'},
      {"a bump is flat", 0x0000001866000000ull, U'─'},
      {"nothing", 0, U' '},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stroke_of(c.pixels), c.stroke);
  }
}

// Terminals sent no Unicode: every stroke goes out as one byte, the flat ones at their height in
// the DEC set, and as "-" or "_" in plain ASCII.
TEST(TrendCells, StrokesHaveNarrowForms) {
  const TerminalControls dec = TerminalControls::ansi_forms(LineSet::kDecGraphics);
  struct Case {
    char32_t stroke;
    char dec;    // the DEC graphics character, 0 for ASCII itself
    char ascii;
  };
  const Case cases[] = {{U'⎺', 'o', '-'}, {U'⎻', 'p', '-'}, {U'─', 'q', '-'}, {U'⎼', 'r', '_'},
                        {U'⎽', 's', '_'}, {U'/', 0, '/'}, {U'\\', 0, '\\'}, {U'|', 0, '|'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(name_of(c.stroke));
    const NarrowSymbol in_dec = narrow_symbol(c.stroke, dec.graphics);
    EXPECT_EQ(in_dec.graphics, c.dec != 0);
    EXPECT_EQ(in_dec.byte, c.dec != 0 ? dec.graphics[static_cast<std::size_t>(c.dec)] : c.ascii);
    EXPECT_EQ(narrow_symbol(c.stroke, {}), (NarrowSymbol{c.ascii}));
  }
  for (const char32_t symbol : shape_symbols(DotStyle::kStrokes)) {
    SCOPED_TRACE(name_of(symbol));
    EXPECT_NE(narrow_symbol(symbol, dec.graphics).byte, '?');
    EXPECT_NE(narrow_symbol(symbol, {}).byte, '?');
  }
}

}  // namespace
}  // namespace tankora
