#pragma once

#include <span>

#include "backends/terminal/cell_frame.h"

namespace tankora {

// One shape a symbol of the terminal's block, shade and box-drawing set can stand for. A symbol
// may have several shapes: a one-pixel line is drawn by the same box-drawing character whether it
// runs through the second or the fifth pixel row of its cell, so that lines stay visible.
struct SymbolShape {
  CellPixels pixels;
  char32_t symbol;
};

// The fixed set the nearest-shape match chooses from, in order of preference on a tie: blank and
// full first, then lines and corners, blocks, and shades last. No two entries share a shape.
std::span<const SymbolShape> cell_symbols();

}  // namespace tankora
