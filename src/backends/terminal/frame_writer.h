#pragma once

#include <string>

#include "backends/terminal/cell_frame.h"

namespace tankora {

// Produces the bytes that bring a terminal from the frame it shows to a new one: only the cells
// that differ are written, with cursor moves where the next changed cell is not where the cursor
// stands and style changes where the style differs. Terminal row r, column c shows text cell
// (r, c) from the top left. The bytes leave the terminal in the plain style.
class FrameWriter {
 public:
  // The bytes for the next frame; empty when nothing changed.
  std::string write(const CellFrame& next);
  // The terminal's content is no longer known (start, resize, a notice, a return from suspend):
  // the next write clears the screen and draws every cell that is not blank.
  void forget_screen() { screen_known_ = false; }

 private:
  CellFrame shown_{};
  bool screen_known_ = false;
};

}  // namespace tankora
