#include "screen/clip.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/run_end.h"

namespace tankora {

namespace {

constexpr int kLeftBit = 1;
constexpr int kRightBit = 2;
constexpr int kTopBit = 4;
constexpr int kBottomBit = 8;

int outcode(PixelPoint p, const PixelRect& v) {
  return (p.x < v.left ? kLeftBit : 0) | (p.x > v.right ? kRightBit : 0) |
         (p.y < v.top ? kTopBit : 0) | (p.y > v.bottom ? kBottomBit : 0);
}

int binary_digits(std::int64_t value) {
  return std::bit_width(static_cast<std::uint64_t>(value < 0 ? -value : value));
}

// A quotient truncated toward zero, refused where the display's 16-bit divide would overflow.
std::int64_t checked_quotient(std::int64_t dividend, std::int64_t divisor) {
  if (binary_digits(dividend) - binary_digits(divisor) > 14) RaiseError(ErrorCode::kOverflow);
  return dividend / divisor;
}

// The offset along the other axis where a segment reaching `along` further by `across` meets an
// edge `to_edge` away from its start: across * to_edge / along, the fraction rounded half away
// from zero. Differences are exact: ends of 16-bit coordinates differ by at most 17 bits.
std::int64_t offset_at_edge(std::int64_t along, std::int64_t across, std::int64_t to_edge) {
  const std::int64_t q = checked_quotient(across, along);
  const std::int64_t r = across - q * along;
  const std::int64_t v = checked_quotient(2 * r * to_edge, along);
  const std::int64_t w = v >= 0 ? (v + 1) >> 1 : v >> 1;
  return q * to_edge + w;
}

std::int16_t low16(std::int64_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(value)));
}

}  // namespace

std::optional<ClippedLine> clip_line(PixelPoint first, PixelPoint second,
                                     const PixelRect& viewport) {
  for (;;) {
    int first_code = outcode(first, viewport);
    const int second_code = outcode(second, viewport);
    if ((first_code | second_code) == 0) return ClippedLine{first, second};
    if ((first_code & second_code) != 0) return std::nullopt;
    if (first_code == 0) {
      std::swap(first, second);
      first_code = second_code;
    }
    const std::int64_t dx = second.x - first.x;
    const std::int64_t dy = second.y - first.y;
    if ((first_code & (kLeftBit | kRightBit)) != 0) {
      const int edge = (first_code & kLeftBit) != 0 ? viewport.left : viewport.right;
      first = {low16(edge), low16(first.y + offset_at_edge(dx, dy, edge - first.x))};
    } else {
      const int edge = (first_code & kTopBit) != 0 ? viewport.top : viewport.bottom;
      first = {low16(first.x + offset_at_edge(dy, dx, edge - first.y)), low16(edge)};
    }
  }
}

}  // namespace tankora
