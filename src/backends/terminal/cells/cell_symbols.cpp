/*
 * Builds the ordered list of pixel patterns and their block and shade symbols once, on the first
 * call, and hands out a view of it. Small mask helpers make the patterns, and the order of adding
 * them is the order of preference. Later calls return the same list.
 */
#include "backends/terminal/cells/cell_symbols.h"

#include <vector>

namespace tankora {
namespace {

// Bit 63 is the top left pixel and bit 0 the bottom right: (1, 2) is bit 63 - 17 = 46.
constexpr CellPixels pixel(int x, int y) { return CellPixels{1} << (63 - (8 * y + x)); }

// Pixel rows first..last of the cell, whole width.
constexpr CellPixels rows(int first, int last) {
  CellPixels m = 0;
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

constexpr CellPixels repeated(std::uint8_t even_row, std::uint8_t odd_row) {
  CellPixels m = 0;
  for (int y = 0; y < 8; ++y) m |= CellPixels{y % 2 == 0 ? even_row : odd_row} << (56 - 8 * y);
  return m;
}

std::vector<SymbolShape> build_symbols() {
  std::vector<SymbolShape> s;
  // A shape already present keeps its first symbol, so the half blocks that come round again at n
  // = 4 below add nothing.
  auto add = [&s](CellPixels pixels, char32_t symbol) {
    for (const SymbolShape& existing : s) {
      if (existing.pixels == pixels) return;
    }
    s.push_back({pixels, symbol});
  };

  add(0, U' ');
  add(~CellPixels{0}, U'█');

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
  // Rows go in pairs here, 0xAA twice then 0x55 twice, which repeated() cannot give as it
  // alternates every row.
  add(0xAAAA5555AAAA5555ull, U'▒');
  add(repeated(0x77, 0xDD), U'▓');
  return s;
}

}  // namespace

std::span<const SymbolShape> cell_symbols() {
  static const std::vector<SymbolShape> symbols = build_symbols();
  return symbols;
}

}  // namespace tankora
