#include "backends/browser/screen_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "screen/font.h"
#include "screen/surface.h"

namespace tankora {
namespace {

using CellBits = std::uint64_t;  // a cell's 8 rows, the top row in the high byte

CellBits bits_of(const std::uint8_t* rows, std::size_t stride) {
  CellBits bits = 0;
  for (std::size_t row = 0; row < 8; ++row) bits = (bits << 8) | rows[row * stride];
  return bits;
}

// The printable glyphs and their inverses, sorted by their bits for a binary search. A blank
// cell is not in the table: it reads as a blank anyway.
const std::vector<std::pair<CellBits, char>>& printable_cells() {
  static const std::vector<std::pair<CellBits, char>> table = [] {
    std::vector<std::pair<CellBits, char>> cells;
    for (int code = 33; code <= 126; ++code) {
      const Glyph& shape = glyph(static_cast<std::uint8_t>(code));
      const CellBits bits = bits_of(shape.data(), 1);
      cells.emplace_back(bits, static_cast<char>(code));
      cells.emplace_back(~bits, static_cast<char>(code));
    }
    // The inverse of a blank is the cursor mark on a blank cell.
    cells.emplace_back(~CellBits{0}, ' ');
    std::sort(cells.begin(), cells.end());
    return cells;
  }();
  return table;
}

// The printable glyphs and the blank, as they are: a cell marked in insert mode is one of them
// with its lower four pixel rows inverted.
const std::vector<CellBits>& plain_cells() {
  static const std::vector<CellBits> table = [] {
    std::vector<CellBits> cells{0};
    for (int code = 33; code <= 126; ++code) {
      cells.push_back(bits_of(glyph(static_cast<std::uint8_t>(code)).data(), 1));
    }
    std::sort(cells.begin(), cells.end());
    return cells;
  }();
  return table;
}

bool plain(CellBits bits) {
  const auto& table = plain_cells();
  return std::binary_search(table.begin(), table.end(), bits);
}

CellBits cell_bits(const Surface& surface, int row, int column) {
  return bits_of(surface.row_bytes(row * 8) + column, Surface::kRowBytes);
}

}  // namespace

std::optional<TextCell> marked_cell(const Surface& surface) {
  constexpr CellBits kLowerHalf = 0xFFFFFFFFULL;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const CellBits bits = cell_bits(surface, row, column);
      if (plain(bits)) continue;
      if (plain(~bits) || plain(bits ^ kLowerHalf)) return TextCell{row, column};
    }
  }
  return std::nullopt;
}

ScreenText screen_text(const Surface& surface) {
  const auto& table = printable_cells();
  ScreenText text;
  for (int row = 0; row < 25; ++row) {
    std::string& line = text[static_cast<std::size_t>(row)];
    line.assign(80, ' ');
    for (int column = 0; column < 80; ++column) {
      const CellBits bits = cell_bits(surface, row, column);
      const auto found = std::lower_bound(table.begin(), table.end(),
                                          std::pair<CellBits, char>{bits, '\0'});
      if (found != table.end() && found->first == bits) {
        line[static_cast<std::size_t>(column)] = found->second;
      }
    }
  }
  return text;
}

}  // namespace tankora
