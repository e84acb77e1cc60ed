#pragma once

#include <cstdint>
#include <unordered_map>

#include "backends/terminal/cells/cell_frame.h"
#include "backends/terminal/cells/cell_shapes.h"
#include "backends/terminal/cells/glyph_table.h"
#include "screen/font.h"

namespace tankora {

class Surface;

// Recognises what the program drew in a text cell from its 64 pixels. A cell equal to a glyph of
// the font shows that character (a blank cell a space); equal to an inverted glyph, the character
// in reverse video; equal to a glyph whose lower four rows are inverted, the character underlined.
// Any other cell is shaped by shape_cell(): lines, shading, blocks or dots. The frame is read as
// a whole where cells alone cannot tell: the halftone and a shadow's outline are found over the
// whole surface, and a shadow strip shows in the cells it covers at least half of each way, one
// cell deep (on an even split, in the cell that holds no frame line); lines are told whether they
// go on into the next cell, so that frames have their corners; lines that run into corners are
// joined to them.
//
// Where the terminal is sent no Unicode, only the ASCII glyphs are recognised as text: a cell
// drawn like another glyph is shaped like any drawing, and drawing that is no straight line
// takes strokes (DotStyle::kStrokes), whatever dot style is asked for.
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
  ShapedCell shaped(CellPixels pixels, Openings open = {},
                    CellPixels lines = ~CellPixels{0}) const;

  struct ShapeKey {
    CellPixels pixels;
    CellPixels lines;
    Openings open;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
  };
  struct ShapeKeyHash {
    std::size_t operator()(const ShapeKey& k) const {
      const unsigned sides = (k.open.left ? 1u : 0u) | (k.open.right ? 2u : 0u) |
                             (k.open.up ? 4u : 0u) | (k.open.down ? 8u : 0u);
      return std::hash<CellPixels>{}((k.pixels * 31 + k.lines) * 31 + sides);
    }
  };

  DotStyle dots_;
  GlyphTable glyphs_;
  // Cells that matched no glyph keep their nearest symbol: the same few shapes (fill, frame
  // lines) recur on every frame. Bounded so that odd pictures cannot grow it without end.
  mutable std::unordered_map<ShapeKey, ShapedCell, ShapeKeyHash> nearest_;
};

}  // namespace tankora
