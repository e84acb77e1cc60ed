#include "backends/terminal/cells/cell_shapes.h"

#include <bit>

#include "backends/terminal/cells/cell_symbols.h"

namespace tankora {
namespace {

constexpr bool at(CellPixels m, int x, int y) { return (m >> (63 - (8 * y + x))) & 1; }
constexpr CellPixels bit(int x, int y) { return CellPixels{1} << (63 - (8 * y + x)); }

// The program's fill tile as it falls in every cell (the tile is anchored to the screen and
// repeats every 8 columns and 4 rows, so each cell sees the same part of it).
constexpr CellPixels kTile = 0xAAAA5555AAAA5555ull;
constexpr int kHalfTile = 16;     // the tile sets 32 pixels of a cell
constexpr int kGrazingFill = 12;  // less is the edge of a fill falling into the cell

constexpr int kStrokeMin = 3;    // pixels from an edge that make an arm
constexpr int kDense = 40;       // set pixels from which a cell is a block
constexpr int kStrayPixels = 3;  // pixels beside lines that do not spoil them

struct Strokes {
  bool left = false, right = false, up = false, down = false;
  // Arms of strokes that stop inside the cell: they are arms whatever the neighbours hold.
  bool left_part = false, right_part = false, up_part = false, down_part = false;
  int row_sum = 0, rows = 0;        // rows that hold a horizontal stroke
  int column_sum = 0, columns = 0;  // columns that hold a vertical stroke
  CellPixels pixels = 0;            // the strokes' own pixels
  bool full_row = false;            // a stroke right across the cell
  bool full_column = false;         // a stroke right down the cell
};

Strokes strokes_of(CellPixels m) {
  Strokes s;
  for (int y = 0; y < 8; ++y) {
    int from_left = 0, from_right = 0;
    while (from_left < 8 && at(m, from_left, y)) ++from_left;
    while (from_right < 8 && at(m, 7 - from_right, y)) ++from_right;
    const bool l = from_left >= kStrokeMin, r = from_right >= kStrokeMin;
    if (!l && !r) continue;
    s.full_row = s.full_row || from_left == 8;
    s.left = s.left || l;
    s.right = s.right || r;
    s.left_part = s.left_part || (l && from_left < 8);
    s.right_part = s.right_part || (r && from_right < 8);
    s.row_sum += y, ++s.rows;
    for (int x = 0; x < from_left && l; ++x) s.pixels |= bit(x, y);
    for (int x = 0; x < from_right && r; ++x) s.pixels |= bit(7 - x, y);
  }
  for (int x = 0; x < 8; ++x) {
    int from_top = 0, from_bottom = 0;
    while (from_top < 8 && at(m, x, from_top)) ++from_top;
    while (from_bottom < 8 && at(m, x, 7 - from_bottom)) ++from_bottom;
    const bool u = from_top >= kStrokeMin, d = from_bottom >= kStrokeMin;
    if (!u && !d) continue;
    s.full_column = s.full_column || from_top == 8;
    s.up = s.up || u;
    s.down = s.down || d;
    s.up_part = s.up_part || (u && from_top < 8);
    s.down_part = s.down_part || (d && from_bottom < 8);
    s.column_sum += x, ++s.columns;
    for (int y = 0; y < from_top && u; ++y) s.pixels |= bit(x, y);
    for (int y = 0; y < from_bottom && d; ++y) s.pixels |= bit(x, 7 - y);
  }
  return s;
}

char32_t horizontal_at(int row) {
  if (row <= 1) return U'▔';
  if (row >= 6) return U'▁';
  return U'─';
}

char32_t vertical_at(int column) {
  if (column <= 1) return U'▏';
  if (column >= 6) return U'▕';
  return U'│';
}

// The light box-drawing symbol with these arms.
char32_t box_with(bool up, bool down, bool left, bool right) {
  static constexpr char32_t kByArms[16] = {
      // index: up 8, down 4, left 2, right 1
      U' ', U'╶', U'╴', U'─', U'╷', U'┌', U'┐', U'┬',
      U'╵', U'└', U'┘', U'┴', U'│', U'├', U'┤', U'┼',
  };
  return kByArms[(up ? 8 : 0) | (down ? 4 : 0) | (left ? 2 : 0) | (right ? 1 : 0)];
}

Cell nearest_block(CellPixels pixels) {
  Cell best;
  int best_distance = 65;
  for (const SymbolShape& shape : cell_symbols()) {
    const int distance = std::popcount(shape.pixels ^ pixels);
    if (distance < best_distance) {
      best_distance = distance;
      best = Cell{shape.symbol, CellStyle::kPlain};
    }
  }
  return best;
}

}  // namespace

char32_t braille_of(CellPixels pixels) {
  // Dot numbers 1-8 by block: left column top to bottom 1, 2, 3, 7; right column 4, 5, 6, 8.
  static constexpr int kDotBit[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
  int dots = 0;
  for (int c = 0; c < 2; ++c) {
    for (int r = 0; r < 4; ++r) {
      for (int y = 2 * r; y < 2 * r + 2; ++y) {
        for (int x = 4 * c; x < 4 * c + 4; ++x) {
          if (at(pixels, x, y)) dots |= kDotBit[c][r];
        }
      }
    }
  }
  return dots == 0 ? U' ' : static_cast<char32_t>(0x2800 + dots);
}

char32_t quadrants_of(CellPixels pixels) {
  // index: upper left 1, upper right 2, lower left 4, lower right 8
  static constexpr char32_t kByQuarters[16] = {
      U' ', U'▘', U'▝', U'▀', U'▖', U'▌', U'▞', U'▛',
      U'▗', U'▚', U'▐', U'▜', U'▄', U'▙', U'▟', U'█',
  };
  int quarters = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (at(pixels, x, y)) quarters |= 1 << ((y >= 4 ? 2 : 0) + (x >= 4 ? 1 : 0));
    }
  }
  return kByQuarters[quarters];
}

ShapedCell shape_cell(CellPixels pixels, DotStyle dots, Openings open) {
  const int count = std::popcount(pixels);
  if (count == 0) return {};
  if (count >= kDense) return {nearest_block(pixels), CellKind::kOther};

  // The halftone comes in whole rows of the tile. Where it holds at least half the cell it is a
  // shade; where it only grazes the cell (the edge of a shadow across a text row) it is left
  // out, so that a shadow is one cell deep; lines drawn over it are read without it.
  // Columns set from top to bottom are lines (a shadow's outline), not part of the tile.
  CellPixels down_lines = 0;
  for (int x = 0; x < 8; ++x) {
    const CellPixels column = 0x8080808080808080ull >> x;
    if ((pixels & column) == column) down_lines |= column;
  }
  // A row of the tile where the fill covers only part of the cell is a row of at least two of
  // the tile's pixels and nothing else (a line's pixels are side by side, the tile's never).
  CellPixels core = pixels;
  int fill_pixels = 0;
  for (int y = 0; y < 8; ++y) {
    const CellPixels row = (CellPixels{0xFF} << (56 - 8 * y)) & ~down_lines;
    const CellPixels part = pixels & row;
    if ((part & ~kTile) == 0 && std::popcount(part) >= 2) {
      fill_pixels += std::popcount(part);
      core &= ~part;
    }
  }
  if (core == 0 && fill_pixels == 0) return {};
  const Strokes s = strokes_of(core);
  const bool has_strokes = s.left || s.right || s.up || s.down;
  // Lines win over a fill that covers half the cell or less: the frame beside its shadow.
  if (fill_pixels > kHalfTile || (fill_pixels >= kGrazingFill && !has_strokes)) {
    return {{U'▒'}, CellKind::kOther};
  }
  if (core == 0) return {};

  const int stray = std::popcount(core & ~s.pixels);
  if (has_strokes && stray <= kStrayPixels) {
    const bool horizontal = s.left || s.right;
    const bool vertical = s.up || s.down;
    if (horizontal && !vertical && s.full_row) {
      return {{horizontal_at((s.row_sum + s.rows / 2) / s.rows)}, CellKind::kHorizontal};
    }
    if (vertical && !horizontal && s.full_column) {
      return {{vertical_at((s.column_sum + s.columns / 2) / s.columns)}, CellKind::kVertical};
    }
    // Lines that meet, and clean line ends (a tick on an axis); the short runs of a slanting
    // line, with pixels beside them, are dots instead.
    const bool meet = horizontal && vertical && stray <= 1;
    const int arms = int{s.left} + int{s.right} + int{s.up} + int{s.down};
    const bool end = arms == 1 && (s.rows <= 2 || s.columns <= 2);
    if (meet) {
      // A line right across the cell reaches both borders; it has an arm on a side only where
      // it goes on, or where neither side tells (a line that fits in the cell).
      const bool left = s.left_part || (s.full_row && (open.left || !open.right));
      const bool right = s.right_part || (s.full_row && (open.right || !open.left));
      const bool up = s.up_part || (s.full_column && (open.up || !open.down));
      const bool down = s.down_part || (s.full_column && (open.down || !open.up));
      return {{box_with(up, down, left, right)}, CellKind::kJunction};
    }
    if (end && stray == 0) {
      return {{box_with(s.up, s.down, s.left, s.right)}, CellKind::kJunction};
    }
  }
  if (std::popcount(core) <= 1) return {};
  return {{dots == DotStyle::kBraille ? braille_of(core) : quadrants_of(core)}, CellKind::kOther};
}

std::vector<char32_t> shape_symbols(DotStyle dots) {
  std::vector<char32_t> symbols = {U'▔', U'▁', U'─', U'▏', U'▕', U'│', U'▒', U' '};
  for (int arms = 0; arms < 16; ++arms) symbols.push_back(box_with(arms & 8, arms & 4, arms & 2, arms & 1));
  for (const SymbolShape& shape : cell_symbols()) symbols.push_back(shape.symbol);
  if (dots == DotStyle::kBraille) {
    for (char32_t c = 0x2801; c <= 0x28FF; ++c) symbols.push_back(c);
  } else {
    for (int q = 1; q < 16; ++q) {
      const CellPixels corners = (q & 1 ? bit(0, 0) : 0) | (q & 2 ? bit(4, 0) : 0) |
                                 (q & 4 ? bit(0, 4) : 0) | (q & 8 ? bit(4, 4) : 0);
      symbols.push_back(quadrants_of(corners));
    }
  }
  return symbols;
}

void join_lines(CellFrame& frame, const CellKind* kinds) {
  auto index = [](int row, int column) { return static_cast<std::size_t>(row * kFrameColumns + column); };
  for (int row = 0; row < kFrameRows; ++row) {
    int column = 0;
    while (column < kFrameColumns) {
      if (kinds[index(row, column)] != CellKind::kHorizontal) {
        ++column;
        continue;
      }
      int end = column;
      while (end < kFrameColumns && kinds[index(row, end)] == CellKind::kHorizontal &&
             frame[index(row, end)].symbol == frame[index(row, column)].symbol) {
        ++end;
      }
      const bool joined = (column > 0 && kinds[index(row, column - 1)] == CellKind::kJunction) ||
                          (end < kFrameColumns && kinds[index(row, end)] == CellKind::kJunction);
      for (int c = column; c < end && joined; ++c) frame[index(row, c)].symbol = U'─';
      // The outline of a shadow: a line with the shade right under it all along is the
      // shadow's own edge, and the shade alone shows the shadow one cell deep.
      bool outline = row + 1 < kFrameRows;
      for (int c = column; c < end && outline; ++c) outline = frame[index(row + 1, c)].symbol == U'▒';
      if (outline) {
        const int from = column > 0 && kinds[index(row, column - 1)] == CellKind::kJunction ? column - 1 : column;
        const int to = end < kFrameColumns && kinds[index(row, end)] == CellKind::kJunction ? end + 1 : end;
        for (int c = from; c < to; ++c) frame[index(row, c)] = Cell{};
      }
      column = end;
    }
  }
  for (int column = 0; column < kFrameColumns; ++column) {
    int row = 0;
    while (row < kFrameRows) {
      if (kinds[index(row, column)] != CellKind::kVertical) {
        ++row;
        continue;
      }
      int end = row;
      while (end < kFrameRows && kinds[index(end, column)] == CellKind::kVertical &&
             frame[index(end, column)].symbol == frame[index(row, column)].symbol) {
        ++end;
      }
      const bool joined = (row > 0 && kinds[index(row - 1, column)] == CellKind::kJunction) ||
                          (end < kFrameRows && kinds[index(end, column)] == CellKind::kJunction);
      for (int r = row; r < end && joined; ++r) frame[index(r, column)].symbol = U'│';
      row = end;
    }
  }
}

}  // namespace tankora
