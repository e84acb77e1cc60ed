#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "screen/geometry.h"

namespace tankora {

class Surface;

// No bound on the queue of pending segments but working memory.
inline constexpr std::size_t kUnboundedFillQueue = std::numeric_limits<std::size_t>::max();

// Paints the region around start with the tile, bounded by set pixels and the viewport, and
// returns how many pixels changed value. Tile byte y mod length gives row y's pattern, bit
// 7 - (x mod 8) pixel x's, anchored to the screen. Each painted pixel takes its tile bit, so a
// set tile bit becomes border for the rest of the fill, while a run whose painting changes
// nothing is not followed: a passage one pixel wide and three rows long stops the fill.
// Pending segments wait in a first-in, first-out queue; "Out of memory" when it cannot grow (or
// would pass queue_limit segments). A start outside the viewport or on a set pixel paints
// nothing; a tile of 0 or more than 64 bytes is "Illegal function call".
long fill_region(Surface& surface, const PixelRect& viewport, PixelPoint start,
                 std::span<const std::uint8_t> tile,
                 std::size_t queue_limit = kUnboundedFillQueue);

}  // namespace tankora
