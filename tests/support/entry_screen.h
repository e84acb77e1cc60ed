#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backends/headless/headless_host.h"
#include "run/run_state.h"

namespace tankora {

// A headless host that looks at the screen at every key wait, while the program shows what it
// shows during the wait (the cursor mark, for the line editor).
class WatchingHost : public HeadlessHost {
 public:
  std::function<void()> on_key_wait;
  HostKey next_key() override;
};

enum class CursorMarkShape { kNone, kFullCell, kLowerHalf };

// Which mark the cell carries, judged by which inversion turns it back into a printable glyph.
CursorMarkShape mark_at(const Surface& surface, int row, int column);

// What the screen showed at one key wait.
struct KeyWaitView {
  int row = 0;
  int column = 0;
  CursorMarkShape mark = CursorMarkShape::kNone;
  // Cells other than the cursor's that show no printable glyph (codes 32-126).
  int unreadable_cells = 0;
};

// A display set up for text, a console on it and a host whose key waits are recorded. After each
// test it checks that every key wait showed the mark at the text cursor and nowhere else, and that
// no mark is left on the screen at the end. Tests type printable characters only.
class EntryScreen : public ::testing::Test {
 protected:
  EntryScreen();
  void TearDown() override;

  // Cells of the whole screen that show no printable glyph, leaving out one cell.
  int unreadable_cells(int skip_row = 0, int skip_column = 0) const;
  // The row's text with trailing blanks removed.
  std::string row(int r) const;

  WatchingHost host;
  RunState state{host, host};
  Surface& surface = state.surface;
  Console& console = state.console;
  std::vector<KeyWaitView> waits;
};

}  // namespace tankora
