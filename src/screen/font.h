#pragma once

#include <array>
#include <cstdint>

namespace tankora {

// One 8 x 8 glyph: a byte per pixel row from the top, bit 7 the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

// The glyph of a character code 0-255, code page 437 shapes.
const Glyph& glyph(std::uint8_t code);

}  // namespace tankora
