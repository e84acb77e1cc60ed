/*
 * Records what the screen shows whenever the host is asked for a key, and checks it after the
 * test. WatchingHost calls back into EntryScreen, which reads the cursor's cell and the rest of
 * the screen and appends a view to waits; TearDown then goes through those views.
 */
#include "support/entry_screen.h"

#include "screen/console.h"
#include "screen/surface.h"
#include "support/screen_text.h"

namespace tankora {
namespace {

bool printable(std::optional<std::uint8_t> code) { return code && *code >= 32 && *code <= 126; }

// Inverting the same rows twice restores the cell, so this undoes a mark: from row 0 the full one,
// from row 4 the lower half.
Glyph inverted_rows(Glyph cell, int first_row) {
  for (int y = first_row; y < 8; ++y) {
    std::uint8_t& pixels = cell[static_cast<std::size_t>(y)];
    pixels = static_cast<std::uint8_t>(~pixels);
  }
  return cell;
}

}  // namespace

HostKey WatchingHost::next_key() {
  // Runs before the base class hands over a key, while the screen still shows the wait.
  if (on_key_wait) on_key_wait();
  return HeadlessHost::next_key();
}

CursorMarkShape mark_at(const Surface& surface, int row, int column) {
  const Glyph cell = cell_at(surface, row, column);
  if (printable(code_for_pixels(inverted_rows(cell, 0)))) return CursorMarkShape::kFullCell;
  if (printable(code_for_pixels(inverted_rows(cell, 4)))) return CursorMarkShape::kLowerHalf;
  return CursorMarkShape::kNone;
}

EntryScreen::EntryScreen() {
  surface.set_up_display();
  host.on_key_wait = [this] {
    KeyWaitView view;
    view.row = console.row();
    view.column = console.column();
    // Outside these columns there is no cell to read; the mark stays kNone, which TearDown
    // reports.
    if (view.column >= 1 && view.column <= Console::kColumns) {
      view.mark = mark_at(surface, view.row, view.column);
    }
    view.unreadable_cells = unreadable_cells(view.row, view.column);
    waits.push_back(view);
  };
}

void EntryScreen::TearDown() {
  for (std::size_t i = 0; i < waits.size(); ++i) {
    SCOPED_TRACE("key wait " + std::to_string(i + 1));
    EXPECT_NE(waits[i].mark, CursorMarkShape::kNone)
        << "no mark at row " << waits[i].row << ", column " << waits[i].column;
    EXPECT_EQ(waits[i].unreadable_cells, 0);
  }
  // The default skip position 0, 0 matches no cell, so here the cursor's cell counts too.
  EXPECT_EQ(unreadable_cells(), 0) << "a mark was left on the screen";
}

int EntryScreen::unreadable_cells(int skip_row, int skip_column) const {
  int count = 0;
  for (int r = 1; r <= Console::kRows; ++r) {
    for (int c = 1; c <= Console::kColumns; ++c) {
      if (r == skip_row && c == skip_column) continue;
      if (!printable(code_at(surface, r, c))) ++count;
    }
  }
  return count;
}

std::string EntryScreen::row(int r) const { return row_text(surface, r); }

}  // namespace tankora
