#pragma once

#include <cstdint>
#include <unordered_map>

#include "backends/terminal/cell_frame.h"
#include "backends/terminal/cell_shapes.h"
#include "backends/terminal/glyph_table.h"
#include "screen/font.h"

namespace tankora {

class Surface;

// Recognises what the program drew in a text cell from its 64 pixels. A cell equal to a glyph of
// the font shows that character (a blank cell a space); equal to an inverted glyph, the character
// in reverse video; equal to a glyph whose lower four rows are inverted, the character underlined.
// Any other cell is shaped by shape_cell(): lines, shading, blocks or dots; in the whole frame,
// lines that run into corners are then joined to them.
//
// Where the terminal is sent no Unicode, only the ASCII glyphs are recognised as text: a cell
// drawn like another glyph is shaped like any drawing.
enum class GlyphCodes : std::uint8_t { kAll, kAsciiOnly };

class CellMatcher {
 public:
  using GlyphOf = const Glyph& (*)(std::uint8_t code);
  using UnicodeOf = char32_t (*)(std::uint8_t code);

  // Builds the glyph lookup once from the font's 256 glyphs and their Unicode equivalents.
  CellMatcher(GlyphOf glyph_of, UnicodeOf unicode_of, DotStyle dots = DotStyle::kQuadrants,
              GlyphCodes codes = GlyphCodes::kAll);

  Cell match(CellPixels pixels) const { return shaped(pixels).cell; }
  // The terminal cells of the whole text grid.
  CellFrame frame_of(const Surface& surface) const;

  static CellPixels pixels_of(const Glyph& glyph);

 private:
  ShapedCell shaped(CellPixels pixels) const;

  DotStyle dots_;
  GlyphTable glyphs_;
  // Cells that matched no glyph keep their nearest symbol: the same few shapes (fill, frame
  // lines) recur on every frame. Bounded so that odd pictures cannot grow it without end.
  mutable std::unordered_map<CellPixels, ShapedCell> nearest_;
};

}  // namespace tankora
