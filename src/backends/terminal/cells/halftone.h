#pragma once

#include <array>

#include "backends/terminal/cells/cell_frame.h"

namespace tankora {

class Surface;

// Where the program's halftone lies on a surface, found over the whole picture rather than cell by
// cell, since a panel's shadow strip and its outline straddle cell boundaries:
//  - the tile's own pixels: set where the fill tile sets them, with the pixel of the same tile pair
//    of rows set too and a set pixel two columns away, and on no straight line;
//  - the shadow's outline: a straight line one pixel thick with the tile on one side and nothing on
//    the other (a panel's frame has its second line beside it, a grid line no tile).
// Both per text cell, as the cell's 64 pixels.
struct HalftoneCells {
  // The tile's pixels and the outlines: what the cell's lines are read without.
  std::array<CellPixels, kFrameColumns * kFrameRows> marks{};
  // The area the halftone covers (its gaps included) and the outlines: how much of the cell the
  // shadow takes, row by row and column by column.
  std::array<CellPixels, kFrameColumns * kFrameRows> area{};
};

HalftoneCells find_halftone(const Surface& surface);

}  // namespace tankora
