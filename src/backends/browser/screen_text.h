#pragma once

#include <array>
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

}  // namespace tankora
