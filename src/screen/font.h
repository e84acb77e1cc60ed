#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tankora {

// One 8 x 8 glyph: a byte per pixel row from the top, bit 7 the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

// The glyph of a character code 0-255, code page 437 shapes in a design of one-pixel strokes.
// Codes 0, 32 and 255 are blank. No glyph is the inverse of another, except the full block
// against the blanks and the opposite half blocks, since a reversed cell is read back as one.
// Letters keep the rightmost column and the bottom row clear (descenders use the bottom row);
// box-drawing lines run to the cell edges so that neighbouring cells join: single lines on pixel
// row 3 and columns 3-4, double lines on rows 2 and 4 and columns 1-2 and 5-6.
const Glyph& glyph(std::uint8_t code);

// The Unicode character a code page 437 code stands for, as a terminal shows it: code 0 is shown
// as a space, 1-31 and 127 as their pictographs, 255 as a no-break space.
char32_t unicode_of(std::uint8_t code);

// The code page 437 code of a typed Unicode character, or nothing when the code page has none.
// ASCII (below U+0080, controls included) maps to itself; a few look-alikes (Greek beta and mu,
// the ohm and n-ary sum signs, the broken bar) map to the code of the shape they share.
std::optional<std::uint8_t> code_of(char32_t character);

}  // namespace tankora
