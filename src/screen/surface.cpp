#include "screen/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "runtime/fatal_error.h"

namespace tankora {

namespace {

std::int16_t low16(long long v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

std::int16_t round_single(float v) {
  return low16(static_cast<long long>(std::nearbyint(static_cast<long double>(v))));
}

}  // namespace

Surface::Surface() = default;

void Surface::set_up_display(int mode) {
  if (mode != 2) RaiseError(ErrorCode::kIllegalFunctionCall);
  graphics_mode_ = true;
  bits_.fill(0);
  last_point_ = {320, 100};
  world_ = false;
  mark_changed();
}

void Surface::restore_start_up_mode() {
  graphics_mode_ = false;
  world_ = false;
  bits_.fill(0);
  last_point_ = {320, 100};
  mark_changed();
}

bool Surface::pixel(int x, int y) const {
  return (bits_[static_cast<std::size_t>(y) * kRowBytes + static_cast<std::size_t>(x / 8)] >>
          (7 - x % 8)) & 1;
}

void Surface::set_pixel(int x, int y, bool on) {
  std::uint8_t& b = bits_[static_cast<std::size_t>(y) * kRowBytes + static_cast<std::size_t>(x / 8)];
  const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
  b = on ? static_cast<std::uint8_t>(b | mask) : static_cast<std::uint8_t>(b & ~mask);
}

void Surface::require_graphics_mode() const {
  if (!graphics_mode_) RaiseError(ErrorCode::kIllegalFunctionCall);
}

void Surface::draw_line(PixelPoint first, PixelPoint second, int colour) {
  require_graphics_mode();
  last_point_ = second;
  const bool on = (colour & 0xff) != 0;
  const int dx = std::abs(second.x - first.x);
  const int dy = std::abs(second.y - first.y);
  const int steps = std::max(dx, dy);
  for (int k = 0; k <= steps; ++k) {
    const int x = steps == 0 ? first.x : first.x + (second.x - first.x) * k / steps;
    const int y = steps == 0 ? first.y : first.y + (second.y - first.y) * k / steps;
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) set_pixel(x, y, on);
  }
  mark_changed();
}

void Surface::draw_line(SinglePoint first, SinglePoint second, int colour) {
  draw_line(PixelPoint{round_single(first.x), round_single(first.y)},
            PixelPoint{round_single(second.x), round_single(second.y)}, colour);
}

void Surface::draw_box(PixelPoint first, PixelPoint second, int colour) {
  require_graphics_mode();
  draw_line(PixelPoint{first.x, second.y}, second, colour);
  draw_line(first, PixelPoint{second.x, first.y}, colour);
  draw_line(PixelPoint{second.x, first.y}, second, colour);
  draw_line(first, PixelPoint{first.x, second.y}, colour);
  last_point_ = second;
}

void Surface::draw_box(SinglePoint first, SinglePoint second, int colour) {
  draw_box(PixelPoint{round_single(first.x), round_single(first.y)},
           PixelPoint{round_single(second.x), round_single(second.y)}, colour);
}

long Surface::fill(PixelPoint start, std::span<const std::uint8_t> tile) {
  require_graphics_mode();
  last_point_ = start;
  if (start.x < 0 || start.x >= kWidth || start.y < 0 || start.y >= kHeight) return 0;
  if (tile.empty() || tile.size() > 64) RaiseError(ErrorCode::kIllegalFunctionCall);
  if (pixel(start.x, start.y)) return 0;
  std::vector<bool> seen(static_cast<std::size_t>(kWidth * kHeight), false);
  std::vector<PixelPoint> stack{start};
  long changed = 0;
  while (!stack.empty()) {
    const PixelPoint p = stack.back();
    stack.pop_back();
    if (p.x < 0 || p.x >= kWidth || p.y < 0 || p.y >= kHeight) continue;
    const auto i = static_cast<std::size_t>(p.y * kWidth + p.x);
    if (seen[i] || pixel(p.x, p.y)) continue;
    seen[i] = true;
    const bool bit = (tile[static_cast<std::size_t>(p.y) % tile.size()] >> (7 - p.x % 8)) & 1;
    if (bit) {
      set_pixel(p.x, p.y, true);
      ++changed;
    }
    stack.push_back({static_cast<std::int16_t>(p.x + 1), p.y});
    stack.push_back({static_cast<std::int16_t>(p.x - 1), p.y});
    stack.push_back({p.x, static_cast<std::int16_t>(p.y + 1)});
    stack.push_back({p.x, static_cast<std::int16_t>(p.y - 1)});
  }
  mark_changed();
  return changed;
}

void Surface::clear() {
  require_graphics_mode();
  bits_.fill(0);
  last_point_ = {320, 100};
  mark_changed();
}

void Surface::reset_viewport() {
  require_graphics_mode();
  last_point_ = {320, 100};
}

void Surface::set_world_window(float x1, float y1, float x2, float y2) {
  require_graphics_mode();
  world_ = false;
  if (x1 == x2 || y1 == y2) RaiseError(ErrorCode::kIllegalFunctionCall);
  world_ = true;
}

void Surface::reset_world_window() {
  require_graphics_mode();
  world_ = false;
}

bool Surface::world_window_in_force() const { return world_; }

void Surface::invert_cell_rows(int row, int column, int first_pixel_row, int last_pixel_row) {
  require_graphics_mode();
  for (int r = first_pixel_row; r <= last_pixel_row; ++r) {
    bits_[static_cast<std::size_t>((row - 1) * 8 + r) * kRowBytes +
          static_cast<std::size_t>(column - 1)] ^= 0xff;
  }
  mark_changed();
}

}  // namespace tankora
