#pragma once

#include <string>

namespace tankora {

class Surface;

// The pixels of the inclusive rectangle left..right, top..bottom as text: '#' for a set pixel,
// '.' for a clear one, each row ended by a newline. Pixels off the surface read as '.', so a
// test may frame a picture that touches the screen edge.
std::string to_ascii(const Surface& surface, int left, int top, int right, int bottom);

}  // namespace tankora
