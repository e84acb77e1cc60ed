#pragma once

#include <optional>

#include "screen/geometry.h"

namespace tankora {

// The part of a segment that lies in the viewport, end points included. The ends may come back
// exchanged; the line's pixels do not depend on their order.
struct ClippedLine {
  PixelPoint first;
  PixelPoint second;
  friend constexpr bool operator==(const ClippedLine&, const ClippedLine&) = default;
};

// Clips the segment to the viewport by the display's 16-bit integer arithmetic: each outside end
// is moved onto the edges it lies beyond (left, right, top, bottom) with a quotient, a remainder
// and a rounded correction. Nothing remains when the segment lies wholly beyond one edge.
// A division whose dividend has more than 14 binary digits more than its divisor would not fit
// the 16-bit quotient and fails with "Overflow"; only ends 8,192 or more pixels apart get there.
std::optional<ClippedLine> clip_line(PixelPoint first, PixelPoint second,
                                     const PixelRect& viewport);

}  // namespace tankora
