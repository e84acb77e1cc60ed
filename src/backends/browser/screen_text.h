#pragma once

#include <array>
#include <optional>
#include <string>

namespace tankora {

class Surface;

// The text the screen shows, read back from its pixels: one string of 80 characters per text
// row. A cell whose 8 x 8 pixels are the glyph of a printable character (32-126), or its
// inverse (the entry's cursor mark), reads as that character; every other cell, lines, fills
// and blank ones, as a blank. What the page gives a screen reader, so that it says what the
// screen says and nothing the program did not draw.
using ScreenText = std::array<std::string, 25>;
ScreenText screen_text(const Surface& surface);

// A text cell: row 0-24 and column 0-79.
struct TextCell {
  int row = 0;
  int column = 0;
  friend constexpr bool operator==(const TextCell&, const TextCell&) = default;
};

// The cell the line entry's cursor mark inverts, read back from the pixels as the text is: the
// first cell (in reading order) that is a printable glyph or a blank inverted wholly (the mark
// in overwrite mode) or in its lower four pixel rows (insert mode). Nothing when no cell is. The
// page takes the prompt being asked from the mark's row.
std::optional<TextCell> marked_cell(const Surface& surface);

}  // namespace tankora
