#pragma once

#include <array>

#include "backends/terminal/cells/cell_frame.h"

namespace tankora {

// The pixels that belong to straight lines, found over the whole picture, so that a cell can
// tell a frame, an axis or a grid line from the trend line that crosses it:
//  - runs of set pixels along a pixel row or column at least kLongLine long that stop at both
//    ends, or meet a line across them there; a run that goes on diagonally at an end is a step
//    of a slanting line, however steep;
//  - shorter runs that start or end where such a line ends across them (an axis's end tick, the
//    ends of a bar);
//  - short lines standing alone, with nothing beside or beyond their ends.
// Everything else is drawing whose cells show its dots. Text printed over a line (a report over
// a panel's edge) does not cut it: a run goes on through the cells marked in `text`, and counts
// the set pixels outside them. In and out per text cell, as the cell's 64 pixels; `pixels` are
// what is to be read (the halftone's marks taken out, text cells empty).
inline constexpr int kLongLine = 24;  // three cells: longer than the trend's steps

using CellGrid = std::array<CellPixels, kFrameColumns * kFrameRows>;
using TextCells = std::array<bool, kFrameColumns * kFrameRows>;

CellGrid find_lines(const CellGrid& pixels, const TextCells& text);

}  // namespace tankora
