#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "screen/font.h"

namespace tankora {

class Surface;

// Draws text straight into cells from (row, column) the way the console does, each glyph
// replacing its whole cell, without a console or a cursor; marks the surface changed.
void put_text(Surface& surface, int row, int column, std::string_view text);

// The 8 x 8 pixels of text cell (row 1-25, column 1-80), one byte per pixel row from the top.
Glyph cell_at(const Surface& surface, int row, int column);

// The character code whose glyph equals these pixels. Printable codes 32-126 win over the other
// codes with the same shape (a blank cell reads as 32, not as 0 or 255), then 127-255, then
// 1-31; pixels that equal no glyph, an inverted cell for instance, give nothing.
std::optional<std::uint8_t> code_for_pixels(const Glyph& pixels);
std::optional<std::uint8_t> code_at(const Surface& surface, int row, int column);

// The characters of `length` cells from (row, column) along the row, read as code_for_pixels
// does; a cell that shows no glyph reads as '\0', which no glyph reads as.
std::string text_at(const Surface& surface, int row, int column, int length);

// The whole text row, 80 characters, with trailing blanks removed.
std::string row_text(const Surface& surface, int row);

}  // namespace tankora
