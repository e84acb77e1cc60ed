#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "screen/geometry.h"

namespace tankora {

// A pixel point from plain ints, for tables of cases.
inline PixelPoint at(int x, int y) {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

class Surface;

// The pixels of the inclusive rectangle left..right, top..bottom as text: '#' for a set pixel,
// '.' for a clear one, each row ended by a newline. Pixels off the surface read as '.', so a
// test may frame a picture that touches the screen edge.
std::string to_ascii(const Surface& surface, int left, int top, int right, int bottom);

// Every set pixel of the surface, row by row from the top, left to right within a row.
std::vector<PixelPoint> set_pixels(const Surface& surface);

// Shows points as (x, y) in test failure messages.
void PrintTo(const PixelPoint& point, std::ostream* out);

// How many pixels of the inclusive rectangle are set.
long count_set(const Surface& surface, const PixelRect& rect);

}  // namespace tankora
