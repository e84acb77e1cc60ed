#pragma once

namespace tankora::testing {

// The halftone tile's bit for pixel (x, y), read from its description rather than from the
// program's tile bytes: rows with y mod 4 = 0 or 1 have the even columns set, rows with
// y mod 4 = 2 or 3 the odd ones, anchored to the screen.
constexpr bool tile_bit(int x, int y) { return (y % 4 < 2) == (x % 2 == 0); }

}  // namespace tankora::testing
