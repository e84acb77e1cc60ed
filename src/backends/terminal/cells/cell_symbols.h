#pragma once

#include <span>

#include "backends/terminal/cells/cell_frame.h"

namespace tankora {

// One shape a symbol of the terminal's block and shade set stands for.
struct SymbolShape {
  CellPixels pixels;
  char32_t symbol;
};

// The fixed set the nearest-shape match of dense cells chooses from, in order of preference on a
// tie: blank and full first, then blocks, and shades last. No two entries share a shape.
std::span<const SymbolShape> cell_symbols();

}  // namespace tankora
