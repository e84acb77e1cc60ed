#pragma once

#include <array>
#include <cstdint>

namespace tankora {

// How a terminal cell shows its symbol: plain, in reverse video (a glyph whose 8 x 8 cell is
// inverted: the line editor's cursor mark), or underlined (a glyph whose lower four pixel rows
// are inverted: the cursor mark in insert mode).
enum class CellStyle : std::uint8_t { kPlain, kReverse, kUnderline };

// What one terminal cell shows.
struct Cell {
  char32_t symbol = U' ';
  CellStyle style = CellStyle::kPlain;
  friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

// The 80 x 25 text grid as terminal cells, row by row from the top left.
inline constexpr int kFrameColumns = 80;
inline constexpr int kFrameRows = 25;
using CellFrame = std::array<Cell, kFrameColumns * kFrameRows>;

// The 64 pixels of one 8 x 8 cell packed into a number: row 0 in the most significant byte,
// bit 7 of each byte its leftmost pixel, as in the Surface and the font.
using CellPixels = std::uint64_t;

}  // namespace tankora
