#pragma once

#include <string>

#include "backends/terminal/cell_frame.h"

namespace tankora {

// Produces the bytes that bring a terminal from the frame it shows to a new one: only the cells
// that differ are written, in runs; a short step forward along the row is a relative move and
// only a new row or a step back is an absolute one; style changes where the style differs. Terminal row r, column c shows text cell
// (r, c) from the top left. The bytes leave the terminal in the plain style.
class FrameWriter {
 public:
  // The bytes for the next frame; empty when nothing changed.
  std::string write(const CellFrame& next);
  // The terminal's content is no longer known (start, resize, a notice, a return from suspend):
  // the next write clears the screen and draws every cell that is not blank.
  void forget_screen() { screen_known_ = false; }
  // Whether the terminal was seen to draw the block, box and dot symbols one column wide. Until
  // then every cell after such a symbol is placed by a cursor move of its own, as a terminal that
  // draws them two columns wide needs.
  void set_symbols_narrow(bool narrow) { symbols_narrow_ = narrow; }

 private:
  CellFrame shown_{};
  bool screen_known_ = false;
  bool symbols_narrow_ = false;
};

}  // namespace tankora
