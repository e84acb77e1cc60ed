// The program's own panels in cell mode: each shadow strip one cell deep in the medium shade, the
// frame's corners and tees where its lines meet. The panels' shadows straddle cell boundaries in
// different ways (an even split above the title, most of a cell above the dialog), which is what
// these cases are for.

#include <gtest/gtest.h>

#include <string>

#include "app/panel.h"
#include "backends/headless/headless_host.h"
#include "backends/terminal/cells/cell_matcher.h"
#include "backends/terminal/cells/narrow_symbols.h"
#include "backends/terminal/session/terminal_controls.h"
#include "run/run_state.h"
#include "screen/font.h"
#include "support/screen_text.h"

namespace tankora {
namespace {

// Terminal row `row`, columns first..first + length - 1 (all from 1), in the letters of the DEC
// line-drawing set, which read more easily in a failure than UTF-8 bytes: l k m j are the corners
// (top left, top right, bottom left, bottom right), t u the tees on the left and right, q and x
// the lines, a the shade.
std::string row_at(const CellFrame& frame, int row, int first, int length) {
  const TerminalControls dec = TerminalControls::ansi_forms(LineSet::kDecGraphics);
  std::string out;
  for (int column = first; column < first + length; ++column) {
    out += narrow_symbol(frame[static_cast<std::size_t>((row - 1) * kFrameColumns + column - 1)].symbol,
                         dec.graphics).byte;
  }
  return out;
}

std::string repeated(std::string_view symbol, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += symbol;
  return out;
}

struct PanelCells {
  const char* name;
  Panel panel;
  int left, right;   // the frame's left and right columns (where the inner box line shows)
  int shadow_from;   // the first column of the shadow's top strip
  int shadow_row;    // the terminal row of the top strip
  int rule_row;      // the row of the rule under the heading
  int bottom;        // the frame's bottom row
};

// From the panels' pixel coordinates: a strip shows in the cells it covers at least half of. The
// title's top strip (pixel rows 12-19) is split 4 : 4 between rows 2 and 3 and shows in row 2,
// outside the frame; the dialog's (42-49) lies mostly in row 6. The shadow starts 10 pixels right
// of the frame: in the title's column 5 (x 30 leaves two pixels of column 4), in the dialog's and
// the results' next column. The right strip runs down to the row above the frame's bottom edge.
constexpr PanelCells kPanels[] = {
    {"title", Panel::kTitle, 3, 78, 5, 2, 7, 23},
    {"farewell", Panel::kFarewell, 3, 78, 5, 2, 6, 23},
    {"dialog", Panel::kDialog, 21, 58, 22, 6, 9, 19},
    {"results", Panel::kResults, 3, 78, 4, 2, 5, 24},
};

TEST(PanelCells, ShadowsAreOneCellDeepAndFramesHaveTheirCorners) {
  const CellMatcher matcher(glyph, unicode_of);
  for (const PanelCells& c : kPanels) {
    SCOPED_TRACE(c.name);
    HeadlessHost host;
    RunState state(host, host);
    state.surface.set_up_display();
    draw_panel(state, c.panel);
    const CellFrame frame = matcher.frame_of(state.surface);
    const int inside = c.right - c.left - 1;
    const int width = c.right - c.left + 2;  // the frame and the right strip

    EXPECT_EQ(row_at(frame, c.shadow_row - 1, c.left, width), repeated(" ", width));
    EXPECT_EQ(row_at(frame, c.shadow_row, c.left, width),
              repeated(" ", c.shadow_from - c.left) + repeated("a", c.right + 2 - c.shadow_from));
    EXPECT_EQ(row_at(frame, c.shadow_row + 1, c.left, width), "l" + repeated("q", inside) + "ka");
    for (int row = c.shadow_row + 2; row < c.bottom; ++row) {
      SCOPED_TRACE(row);
      const bool rule = row == c.rule_row;
      EXPECT_EQ(row_at(frame, row, c.left, 1), rule ? "t" : "x");
      EXPECT_EQ(row_at(frame, row, c.right, 2), rule ? "ua" : "xa");
      if (rule) {
        EXPECT_EQ(row_at(frame, row, c.left + 1, inside), repeated("q", inside));
      }
    }
    EXPECT_EQ(row_at(frame, c.bottom, c.left, width), "m" + repeated("q", inside) + "j ");
  }
}

// A report printed over a panel's left edge (an error report during the results) leaves the
// edge's rows between its lines: they are the same edge, drawn like the rest of it.
TEST(PanelCells, AnEdgeBetweenLinesOfTextIsStillTheEdge) {
  const CellMatcher matcher(glyph, unicode_of);
  HeadlessHost host;
  RunState state(host, host);
  state.surface.set_up_display();
  draw_panel(state, Panel::kResults);
  put_text(state.surface, 8, 1, "Path/File access error");
  put_text(state.surface, 10, 1, "Hit any key to return to system");
  const CellFrame frame = matcher.frame_of(state.surface);
  for (int row = 6; row <= 23; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(row_at(frame, row, 3, 1), row == 8 ? "t" : row == 10 ? "t" : "x");
  }
}

}  // namespace
}  // namespace tankora
