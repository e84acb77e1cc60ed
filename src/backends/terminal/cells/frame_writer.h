#pragma once

#include <string>

#include "backends/terminal/cells/cell_frame.h"
#include "backends/terminal/session/terminal_controls.h"

namespace tankora {

// Produces the bytes that bring a terminal from the frame it shows to a new one: only the cells
// that differ are written, in runs; on an ANSI terminal a short step forward along the row is a
// relative move and only a new row or a step back is an absolute one; style changes where the
// style differs. Terminal row r, column c shows text cell (r, c) from the origin (the top left
// unless set_origin() moved it). Symbols go
// out as UTF-8, or narrowed to ASCII and the DEC graphics set as the controls' line set says. The
// bytes leave the terminal in the plain style and, where it was used, out of the graphics set.
class FrameWriter {
 public:
  explicit FrameWriter(TerminalControls controls = TerminalControls::ansi_forms())
      : controls_(std::move(controls)) {}

  // The bytes for the next frame; empty when nothing changed.
  std::string write(const CellFrame& next);
  // The terminal's content is no longer known (start, resize, a notice, a return from suspend):
  // the next write clears the screen and draws every cell that is not blank.
  void forget_screen() { screen_known_ = false; }
  // Whether the terminal was seen to draw the block, box and dot symbols one column wide. Until
  // then every cell after such a symbol is placed by a cursor move of its own, as a terminal that
  // draws them two columns wide needs. Narrowed symbols are one byte, one column, always.
  void set_symbols_narrow(bool narrow) { symbols_narrow_ = narrow; }
  // Where text cell (0, 0) stands in the terminal, from its top left; a change forgets the screen.
  void set_origin(int row, int column) {
    if (row == origin_row_ && column == origin_column_) return;
    origin_row_ = row;
    origin_column_ = column;
    forget_screen();
  }

 private:
  TerminalControls controls_;
  CellFrame shown_{};
  bool screen_known_ = false;
  bool symbols_narrow_ = false;
  int origin_row_ = 0;
  int origin_column_ = 0;
};

}  // namespace tankora
