#pragma once

#include <array>
#include <cstdint>

namespace tankora {

// The halftone of every fill: rows with y mod 4 = 0 or 1 set the even columns, rows 2 and 3 the
// odd ones.
inline constexpr std::array<std::uint8_t, 4> kFillTile{0xAA, 0xAA, 0x55, 0x55};

}  // namespace tankora
