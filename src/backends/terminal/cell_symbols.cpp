#include "backends/terminal/cell_symbols.h"

#include <vector>

namespace tankora {
namespace {

constexpr CellPixels pixel(int x, int y) { return CellPixels{1} << (63 - (8 * y + x)); }

// Pixel rows first..last of the cell, whole width.
constexpr CellPixels rows(int first, int last) {
  CellPixels m = 0;
  // Row 0 is the top byte: rows(4, 7) shifts by 24, 16, 8 and 0, giving 0x00000000FFFFFFFF.
  for (int y = first; y <= last; ++y) m |= CellPixels{0xFF} << (56 - 8 * y);
  return m;
}

// Pixel columns first..last of the cell, whole height.
constexpr CellPixels columns(int first, int last) {
  CellPixels m = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = first; x <= last; ++x) m |= pixel(x, y);
  }
  return m;
}

// A horizontal run on row y from x0 to x1, and a vertical one on column x from y0 to y1.
constexpr CellPixels across(int y, int x0, int x1) {
  CellPixels m = 0;
  for (int x = x0; x <= x1; ++x) m |= pixel(x, y);
  return m;
}
constexpr CellPixels down(int x, int y0, int y1) {
  CellPixels m = 0;
  for (int y = y0; y <= y1; ++y) m |= pixel(x, y);
  return m;
}

constexpr CellPixels repeated(std::uint8_t even_row, std::uint8_t odd_row) {
  CellPixels m = 0;
  for (int y = 0; y < 8; ++y) m |= CellPixels{y % 2 == 0 ? even_row : odd_row} << (56 - 8 * y);
  return m;
}

// The arms of a box-drawing character, with the row of its horizontal stroke and the column of
// its vertical one; strokes are `weight` pixels thick.
struct Arms {
  char32_t symbol;
  bool up, down, left, right;
};

CellPixels box_shape(const Arms& a, int row, int column, int weight) {
  CellPixels m = 0;
  for (int t = 0; t < weight; ++t) {
    const int y = row + t;
    const int x = column + t;
    if (a.left) m |= across(y, 0, column + weight - 1);
    if (a.right) m |= across(y, column, 7);
    if (a.up) m |= down(x, 0, row + weight - 1);
    if (a.down) m |= down(x, row, 7);
  }
  return m;
}

constexpr Arms kLightCorners[] = {
    {U'┌', false, true, false, true}, {U'┐', false, true, true, false},
    {U'└', true, false, false, true}, {U'┘', true, false, true, false},
};
constexpr Arms kHeavyCorners[] = {
    {U'┏', false, true, false, true}, {U'┓', false, true, true, false},
    {U'┗', true, false, false, true}, {U'┛', true, false, true, false},
};

std::vector<SymbolShape> build_symbols() {
  std::vector<SymbolShape> s;
  auto add = [&s](CellPixels pixels, char32_t symbol) {
    for (const SymbolShape& existing : s) {
      if (existing.pixels == pixels) return;
    }
    s.push_back({pixels, symbol});
  };

  add(0, U' ');
  add(~CellPixels{0}, U'█');

  // Lines first, so that a frame line running along a shaded strip stays a line on a tie.
  // One-pixel lines on every row and column.
  add(rows(3, 3), U'─'), add(rows(4, 4), U'─');
  add(rows(0, 0), U'▔'), add(rows(1, 1), U'⎺'), add(rows(2, 2), U'⎻');
  add(rows(5, 5), U'⎼'), add(rows(6, 6), U'⎽'), add(rows(7, 7), U'▁');
  for (int x = 2; x <= 5; ++x) add(columns(x, x), U'│');
  add(columns(0, 0), U'▏'), add(columns(1, 1), U'▏');
  add(columns(6, 6), U'▕'), add(columns(7, 7), U'▕');
  // Two-pixel lines: a box drawn inside another, one pixel apart.
  for (int k = 1; k <= 5; ++k) add(rows(k, k + 1), U'━');
  for (int k = 1; k <= 5; ++k) add(columns(k, k + 1), U'┃');
  // Double lines with a gap, the way a frame of two lines a few pixels apart falls in a cell.
  for (int k = 1; k <= 3; ++k) add(rows(k, k) | rows(k + 3, k + 3), U'═');
  for (int k = 1; k <= 3; ++k) add(columns(k, k) | columns(k + 3, k + 3), U'║');
  // Corners wherever the two lines meet in the cell. Tees and crossings are left out: with
  // stubs at every offset they match the dots of the halftone better than plain lines do.
  for (const Arms& arms : kLightCorners) {
    for (int row = 1; row <= 6; ++row) {
      for (int column = 1; column <= 6; ++column) add(box_shape(arms, row, column, 1), arms.symbol);
    }
  }
  for (const Arms& arms : kHeavyCorners) {
    for (int row = 1; row <= 5; ++row) {
      for (int column = 1; column <= 5; ++column) add(box_shape(arms, row, column, 2), arms.symbol);
    }
  }

  add(rows(0, 3), U'▀');
  add(rows(4, 7), U'▄');
  add(columns(0, 3), U'▌');
  add(columns(4, 7), U'▐');
  const CellPixels tl = rows(0, 3) & columns(0, 3), tr = rows(0, 3) & columns(4, 7);
  const CellPixels bl = rows(4, 7) & columns(0, 3), br = rows(4, 7) & columns(4, 7);
  add(tl, U'▘'), add(tr, U'▝'), add(bl, U'▖'), add(br, U'▗');
  add(tl | br, U'▚'), add(tr | bl, U'▞');
  add(tl | tr | bl, U'▛'), add(tl | tr | br, U'▜'), add(tl | bl | br, U'▙'), add(tr | bl | br, U'▟');
  // Thicker bars from the edges: the eighth blocks.
  const char32_t lower[] = {U'▂', U'▃', U'▄', U'▅', U'▆', U'▇'};
  const char32_t left[] = {U'▎', U'▍', U'▌', U'▋', U'▊', U'▉'};
  for (int n = 2; n <= 7; ++n) {
    add(rows(8 - n, 7), lower[n - 2]);
    add(columns(0, n - 1), left[n - 2]);
  }

  // The halftone tile of the program's fills is the medium shade itself.
  add(repeated(0x88, 0x22), U'░');
  add(0xAAAA5555AAAA5555ull, U'▒');
  add(repeated(0x77, 0xDD), U'▓');
  return s;
}

}  // namespace

std::span<const SymbolShape> cell_symbols() {
  // Never changed once built, so the returned span stays valid.
  static const std::vector<SymbolShape> symbols = build_symbols();
  return symbols;
}

}  // namespace tankora
