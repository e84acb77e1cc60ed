#pragma once

#include <optional>

#include "backends/terminal/cells/cell_frame.h"

namespace tankora {

// Which of the text grid's rows a terminal of fewer than 25 rows shows, so that the common
// 80 x 24 terminal (and tmux's pane under a status line) shows the screen and not a notice. The
// rows that hold anything (any cell that is not a plain blank) must all be in the band: it starts
// at row 1 while that holds them, else as low as it must to hold the last of them (starting at
// the first row that holds anything, or above it where the band would run past row 25). Rows
// from 0; nothing when they do not fit. A terminal of 25 rows or more shows the grid from row 0.
std::optional<int> first_shown_row(const CellFrame& frame, int terminal_rows);

// The frame as the terminal shows it with the band starting at `first_row`: that row at the
// top, the rows under the band (and past the grid's end) blank.
CellFrame shifted_frame(const CellFrame& frame, int first_row);

}  // namespace tankora
