#pragma once

#include <array>

#include "backends/terminal/session/terminal_controls.h"

namespace tankora {

// How a cell's symbol is written where the terminal takes no Unicode: one byte, from ASCII or
// from the DEC special graphics set, or a blank in reverse video for a solid block.
struct NarrowSymbol {
  char byte = ' ';
  bool graphics = false;  // the byte is from the graphics set: it needs the set switched on
  bool inverted = false;  // the cell's style is turned over (a solid block is a reversed blank)
  friend constexpr bool operator==(const NarrowSymbol&, const NarrowSymbol&) = default;
};

// The narrow form of one of the cell mode's symbols (ASCII, box drawing, scan lines, blocks,
// shades and quadrants). The DEC set keeps a line's position in the cell where it has the scan lines;
// `graphics` is the terminal's byte for each DEC character (0: it has none, and ASCII stands in).
// A symbol of neither kind becomes "?".
NarrowSymbol narrow_symbol(char32_t symbol, const std::array<char, 128>& graphics);

}  // namespace tankora
