#include "backends/terminal/cells/cell_shapes.h"

#include <algorithm>
#include <bit>
#include <optional>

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

// Which 4 x 4 quarters of a cell hold a pixel: upper left 1, upper right 2, lower left 4, lower
// right 8.
int quarters_of(CellPixels pixels) {
  int quarters = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (at(pixels, x, y)) quarters |= 1 << ((y >= 4 ? 2 : 0) + (x >= 4 ? 1 : 0));
    }
  }
  return quarters;
}

char32_t quadrant_symbol(int quarters) {
  static constexpr char32_t kByQuarters[16] = {
      U' ', U'▘', U'▝', U'▀', U'▖', U'▌', U'▞', U'▛',
      U'▗', U'▚', U'▐', U'▜', U'▄', U'▙', U'▟', U'█',
  };
  return kByQuarters[quarters & 15];
}

// A cell where straight lines (strokes s) share the cell with more than a few other pixels.
char32_t line_and_dots(CellPixels core, const Strokes& s, DotStyle dots) {
  const CellPixels rest = core & ~s.pixels;
  if (dots == DotStyle::kBraille) return braille_of(core);
  if (dots == DotStyle::kStrokes) return stroke_of(rest);
  // Quadrants are coarse: the line keeps its quarters (the half of the cell it runs in), with the
  // other pixels' quarters beside them, so that a grid line goes on through every cell that the
  // trend line crosses.
  return quadrant_symbol(quarters_of(rest) | quarters_of(s.pixels));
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

char32_t quadrants_of(CellPixels pixels) { return quadrant_symbol(quarters_of(pixels)); }

char32_t stroke_of(CellPixels pixels) {
  int used_first = -1, used_last = -1, top = 8, bottom = -1, count = 0, sum = 0;
  int column_sum[8] = {}, column_count[8] = {};
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      if (!at(pixels, x, y)) continue;
      if (used_first < 0) used_first = x;
      used_last = x;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      sum += y, ++count;
      column_sum[x] += y, ++column_count[x];
    }
  }
  if (count == 0) return U' ';
  // A flat course: the scan line at its height (twice the mean pixel row, against 0 to 14).
  const auto scan_line = [&] {
    const int twice_mean = (2 * sum + count / 2) / count;
    if (twice_mean <= 2) return U'⎺';
    if (twice_mean <= 5) return U'⎻';
    if (twice_mean <= 8) return U'─';
    if (twice_mean <= 11) return U'⎼';
    return U'⎽';
  };
  if (bottom - top + 1 <= 2) return scan_line();
  if (used_last - used_first + 1 <= 2) return U'|';
  // Rising or falling: the mean rows of the first and last columns it passes, times both counts.
  const int left = column_sum[used_first] * column_count[used_last];
  const int right = column_sum[used_last] * column_count[used_first];
  const int apart = 2 * column_count[used_first] * column_count[used_last];
  if (left - right >= apart) return U'/';
  if (right - left >= apart) return U'\\';
  return scan_line();
}

char32_t dots_of(CellPixels pixels, DotStyle dots) {
  switch (dots) {
    case DotStyle::kBraille: return braille_of(pixels);
    case DotStyle::kStrokes: return stroke_of(pixels);
    case DotStyle::kQuadrants: break;
  }
  return quadrants_of(pixels);
}

namespace {

// A cell's pixels with the halftone's rows taken out, and how many pixels those rows held.
struct TileSplit {
  CellPixels core = 0;
  int fill_pixels = 0;
};

// The halftone comes in whole rows of the tile. Columns set from top to bottom are lines (a
// shadow's outline), not part of the tile. A row of the tile where the fill covers only part
// of the cell is a row of at least two of the tile's pixels and nothing else (a line's pixels
// are side by side, the tile's never).
TileSplit split_tile(CellPixels pixels) {
  CellPixels down_lines = 0;
  for (int x = 0; x < 8; ++x) {
    const CellPixels column = 0x8080808080808080ull >> x;
    if ((pixels & column) == column) down_lines |= column;
  }
  TileSplit split{pixels, 0};
  for (int y = 0; y < 8; ++y) {
    const CellPixels row = (CellPixels{0xFF} << (56 - 8 * y)) & ~down_lines;
    const CellPixels part = pixels & row;
    if ((part & ~kTile) == 0 && std::popcount(part) >= 2) {
      split.fill_pixels += std::popcount(part);
      split.core &= ~part;
    }
  }
  return split;
}

// The straight line of a cell whose strokes go one way only, right across it, at the row or
// column where most of its pixels lie; kOther when they do not.
ShapedCell straight_line(const Strokes& s) {
  const bool horizontal = s.left || s.right;
  const bool vertical = s.up || s.down;
  if (horizontal && !vertical && s.full_row) {
    const char32_t line = horizontal_at((s.row_sum + s.rows / 2) / s.rows);
    return {{line}, CellKind::kHorizontal, line};
  }
  if (vertical && !horizontal && s.full_column) {
    const char32_t line = vertical_at((s.column_sum + s.columns / 2) / s.columns);
    return {{line}, CellKind::kVertical, line};
  }
  return {{}, CellKind::kOther};
}

// Strokes with at most a few stray pixels: a straight line, lines that meet, or a clean line
// end (a tick on an axis); nothing for the short runs of a slanting line, with pixels beside
// them, which are dots instead.
std::optional<ShapedCell> clean_strokes(const Strokes& s, int stray, Openings open) {
  if (const ShapedCell line = straight_line(s); line.kind != CellKind::kOther) return line;
  const bool horizontal = s.left || s.right;
  const bool vertical = s.up || s.down;
  if (horizontal && vertical && stray <= 1) {
    // A line right across the cell reaches both borders; it has an arm on a side only where
    // it goes on, or where neither side tells (a line that fits in the cell).
    const bool left = s.left_part || (s.full_row && (open.left || !open.right));
    const bool right = s.right_part || (s.full_row && (open.right || !open.left));
    const bool up = s.up_part || (s.full_column && (open.up || !open.down));
    const bool down = s.down_part || (s.full_column && (open.down || !open.up));
    return ShapedCell{{box_with(up, down, left, right)}, CellKind::kJunction};
  }
  const int arms = int{s.left} + int{s.right} + int{s.up} + int{s.down};
  if (arms == 1 && (s.rows <= 2 || s.columns <= 2) && stray == 0) {
    return ShapedCell{{box_with(s.up, s.down, s.left, s.right)}, CellKind::kJunction};
  }
  return std::nullopt;
}

// Strokes among more pixels: the line with its dots, still a straight line to the joining of
// lines where it is one.
ShapedCell strokes_and_dots(CellPixels core, const Strokes& s, DotStyle dots) {
  ShapedCell cell{{line_and_dots(core, s, dots)}, CellKind::kOther};
  const ShapedCell line = straight_line(s);
  cell.kind = line.kind;
  cell.line = line.line;
  return cell;
}

}  // namespace

ShapedCell shape_cell(CellPixels pixels, DotStyle dots, Openings open, CellPixels lines) {
  const int count = std::popcount(pixels);
  if (count == 0) return {};
  if (count >= kDense) return {nearest_block(pixels), CellKind::kOther};

  // Where the halftone holds at least half the cell it is a shade; where it only grazes the
  // cell (the edge of a shadow across a text row) it is left out, so that a shadow is one cell
  // deep; lines drawn over it are read without it.
  const TileSplit split = split_tile(pixels);
  const CellPixels core = split.core;
  if (core == 0 && split.fill_pixels == 0) return {};
  const Strokes s = strokes_of(core & lines);
  const bool has_strokes = s.left || s.right || s.up || s.down;
  // Lines win over a fill that covers half the cell or less: the frame beside its shadow.
  if (split.fill_pixels > kHalfTile || (split.fill_pixels >= kGrazingFill && !has_strokes)) {
    return {{U'▒'}, CellKind::kOther};
  }
  if (core == 0) return {};

  const int stray = std::popcount(core & ~s.pixels);
  if (has_strokes && stray <= kStrayPixels) {
    if (const std::optional<ShapedCell> clean = clean_strokes(s, stray, open)) return *clean;
  }
  if (std::popcount(core) <= 1) return {};
  if (has_strokes && stray > kStrayPixels) return strokes_and_dots(core, s, dots);
  return {{dots_of(core, dots)}, CellKind::kOther};
}

std::vector<char32_t> shape_symbols(DotStyle dots) {
  std::vector<char32_t> symbols = {U'▔', U'▁', U'─', U'▏', U'▕', U'│', U'▒', U' '};
  for (int arms = 0; arms < 16; ++arms) symbols.push_back(box_with(arms & 8, arms & 4, arms & 2, arms & 1));
  for (const SymbolShape& shape : cell_symbols()) symbols.push_back(shape.symbol);
  if (dots == DotStyle::kBraille) {
    for (char32_t c = 0x2801; c <= 0x28FF; ++c) symbols.push_back(c);
  } else if (dots == DotStyle::kStrokes) {
    for (char32_t c : {U'⎺', U'⎻', U'⎼', U'⎽', U'/', U'\\', U'|'}) symbols.push_back(c);
  } else {
    for (int q = 1; q < 16; ++q) {
      const CellPixels corners = (q & 1 ? bit(0, 0) : 0) | (q & 2 ? bit(4, 0) : 0) |
                                 (q & 4 ? bit(0, 4) : 0) | (q & 8 ? bit(4, 4) : 0);
      symbols.push_back(quadrants_of(corners));
    }
  }
  return symbols;
}

namespace {

// A corner, tee or crossing: a junction with two arms or more.
bool is_junction(const CellFrame& frame, const CellKind* kinds, std::size_t i) {
  if (kinds[i] != CellKind::kJunction) return false;
  for (int arms = 0; arms < 16; ++arms) {
    if (box_with(arms & 8, arms & 4, arms & 2, arms & 1) == frame[i].symbol) return std::popcount(static_cast<unsigned>(arms)) >= 2;
  }
  return false;
}

// The runs of one line along a row (step 1) or a column (step 80) of `count` cells from `first`:
// cells of `kind` with the same line symbol, through text printed over the line. Calls
// visit(start, end) with the run's first and one-past-last positions along the line.
template <typename Visit>
void runs_along(const CellKind* kinds, const char32_t* lines, CellKind kind, std::size_t first,
                std::size_t step, int count, Visit visit) {
  int at = 0;
  while (at < count) {
    const std::size_t i = first + static_cast<std::size_t>(at) * step;
    if (kinds[i] != kind) {
      ++at;
      continue;
    }
    int last = at;
    int next = at + 1;
    while (next < count) {
      const std::size_t j = first + static_cast<std::size_t>(next) * step;
      if (kinds[j] == kind && lines[j] == lines[i]) {
        last = next++;
      } else if (kinds[j] == CellKind::kText) {
        ++next;
      } else {
        break;
      }
    }
    visit(at, last + 1);
    at = last + 1;
  }
}

}  // namespace

void join_lines(CellFrame& frame, const CellKind* kinds, const char32_t* lines) {
  auto index = [](int row, int column) { return static_cast<std::size_t>(row * kFrameColumns + column); };
  // Whether the cell at (row, column) is a junction. Off the grid counts as one: a frame that a
  // report has scrolled up goes on past the screen's edge.
  auto junction_at = [&](int row, int column) {
    return row < 0 || row >= kFrameRows || column < 0 || column >= kFrameColumns ||
           is_junction(frame, kinds, index(row, column));
  };
  // Rewrites the plain line cells of a joined run; cells where dots share the line keep them.
  auto join = [&](std::size_t i, char32_t family) {
    if (frame[i].symbol == lines[i]) frame[i].symbol = family;
  };
  for (int row = 0; row < kFrameRows; ++row) {
    runs_along(kinds, lines, CellKind::kHorizontal, index(row, 0), 1, kFrameColumns, [&](int column, int end) {
      const bool joined = junction_at(row, column - 1) && junction_at(row, end);
      for (int c = column; c < end && joined; ++c) {
        if (kinds[index(row, c)] == CellKind::kHorizontal) join(index(row, c), U'─');
      }
      // A line that keeps its pixel row off the middle keeps it to its ends: a half line that
      // ends it takes its symbol, and where it crosses a line down (a grid line over an axis,
      // whose tick goes on beyond), the crossing shows the line down and the tick the row.
      if (!joined && lines[index(row, column)] != U'─') {
        const char32_t own = lines[index(row, column)];
        auto follow = [&](int c, char32_t half_line, int step) {
          if (c < 0 || c >= kFrameColumns) return;
          Cell& cell = frame[index(row, c)];
          if (cell.symbol == half_line) {
            cell.symbol = own;
            return;
          }
          if (cell.symbol != U'┼' && cell.symbol != (step < 0 ? U'├' : U'┤')) return;
          cell.symbol = U'│';
          const int beyond = c + step;
          if (beyond >= 0 && beyond < kFrameColumns && frame[index(row, beyond)].symbol == half_line) {
            frame[index(row, beyond)].symbol = own;
          }
        };
        follow(column - 1, U'╶', -1);
        follow(end, U'╴', 1);
      }
      // The outline of a shadow: a line with the shade right under it all along is the
      // shadow's own edge, and the shade alone shows the shadow one cell deep.
      bool outline = row + 1 < kFrameRows;
      for (int c = column; c < end && outline; ++c) outline = frame[index(row + 1, c)].symbol == U'▒';
      if (outline) {
        const int from = column > 0 && kinds[index(row, column - 1)] == CellKind::kJunction ? column - 1 : column;
        const int to = end < kFrameColumns && kinds[index(row, end)] == CellKind::kJunction ? end + 1 : end;
        for (int c = from; c < to; ++c) {
          if (kinds[index(row, c)] != CellKind::kText) frame[index(row, c)] = Cell{};
        }
      }
    });
  }
  for (int column = 0; column < kFrameColumns; ++column) {
    runs_along(kinds, lines, CellKind::kVertical, index(0, column), kFrameColumns, kFrameRows, [&](int row, int end) {
      const bool joined = junction_at(row - 1, column) && junction_at(end, column);
      for (int r = row; r < end && joined; ++r) {
        if (kinds[index(r, column)] == CellKind::kVertical) join(index(r, column), U'│');
      }
      if (!joined && lines[index(row, column)] != U'│') {
        if (row > 0 && frame[index(row - 1, column)].symbol == U'╷') {
          frame[index(row - 1, column)].symbol = lines[index(row, column)];
        }
        if (end < kFrameRows && frame[index(end, column)].symbol == U'╵') {
          frame[index(end, column)].symbol = lines[index(row, column)];
        }
      }
    });
  }
}

}  // namespace tankora
