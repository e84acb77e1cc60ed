#pragma once

#include <cstdint>
#include <vector>

#include "backends/terminal/cells/cell_frame.h"

namespace tankora {

// What a cell that matches no glyph was drawn as, so that the frame can join lines across cells.
enum class CellKind : std::uint8_t {
  kOther,       // blank, shade, block or dots
  kText,        // a glyph of the font: lines pass behind it
  kHorizontal,  // a line across the cell, shown where its pixels are (top, middle, bottom)
  kVertical,    // a line down the cell, likewise (left, middle, right)
  kJunction,    // lines meeting: a corner, a tee, a crossing or a line end, box-drawing
};

// How the cells of a slanting line are drawn: as quadrant blocks (2 x 2 per cell), which
// every common monospace font holds; as Braille dots (2 x 4 per cell), finer, for terminals
// known to draw those themselves; or, for terminals sent no Unicode, as the one stroke that
// follows the line's course through the cell: "/", "\", "|" or a horizontal scan line at its
// height (the DEC set's five, narrowed to "-" and "_" in plain ASCII).
enum class DotStyle : std::uint8_t { kQuadrants, kBraille, kStrokes };

struct ShapedCell {
  Cell cell;
  CellKind kind = CellKind::kOther;
  // For a horizontal or vertical cell, the symbol of its line at its pixel position; a cell of a
  // line and dots shows the dots but is part of the line all the same.
  char32_t line = 0;
};

// Which sides of a cell its lines run on across, into the neighbouring cell. A line right across
// a cell where lines meet has an arm only on the sides it goes on: so a frame's corner, whose
// edges start at the cell's border, is a corner and not a tee. Unknown: every side open.
struct Openings {
  bool left = true, right = true, up = true, down = true;
  friend constexpr bool operator==(const Openings&, const Openings&) = default;
};

// The symbol for a cell of lines, shading or dots, drawn by rules that keep the picture
// readable in text: the program's halftone is a shade where it covers at least half the cell
// and nothing where it only grazes it; straight lines take the block-edge symbol at their pixel
// position; lines that meet take the light box-drawing corner, tee or crossing; dense cells take
// the nearest block; anything else (the trend line, what is left of glyphs drawn over) takes the
// dots of its pixels in the given style. `lines` marks the pixels that belong to straight lines
// (find_lines); only they make line symbols. A line with more than a few other pixels beside it
// (the trend line across a grid line) takes dots that keep both: Braille dots of all its pixels;
// in quadrants the line's own half and the other pixels' quarters; as a stroke, the other
// pixels' course.
ShapedCell shape_cell(CellPixels pixels, DotStyle dots = DotStyle::kQuadrants,
                      Openings open = {}, CellPixels lines = ~CellPixels{0});

// The dots of a cell's pixels in the given style.
char32_t dots_of(CellPixels pixels, DotStyle dots);
// The stroke that follows a line's course through a cell (see DotStyle::kStrokes).
char32_t stroke_of(CellPixels pixels);

// The Braille pattern of a cell's pixels: a dot for each 4 x 2 block with a pixel set.
char32_t braille_of(CellPixels pixels);
// The quadrant block of a cell's pixels: a quarter for each 4 x 4 block with a pixel set.
char32_t quadrants_of(CellPixels pixels);

// Every symbol shape_cell() and join_lines() can give, for checks against fonts.
std::vector<char32_t> shape_symbols(DotStyle dots);

// Lines between two junctions are drawn by the junctions' family: a horizontal run of cells
// (the same line at the same pixel position, through cells where dots share it and behind text
// printed over it) whose ends both touch a corner, tee or crossing (or the screen's edge, past
// which a frame a report has scrolled up goes on) becomes `─` along its whole
// length, a vertical one `│`, so that frames are one family with their corners. Lines with a
// free end (axes, grid lines, the bar's edges) keep their pixel position, where dots sharing
// their cells show them too, and so does a half line that ends them. `lines` holds each cell's ShapedCell::line.
void join_lines(CellFrame& frame, const CellKind* kinds, const char32_t* lines);

}  // namespace tankora
