/*
 * Keeps a one-bit-per-pixel picture together with the state that drawing depends on: mode,
 * colours, viewport, world window and last point. Line, box and fill calls take the same path:
 * check the mode, map the arguments to pixels, move the last point, then touch the bitmap.
 * Clipping to the viewport comes after mapping, so the last point may lie outside it. The world
 * window's scales are worked out for one viewport, so a change of viewport has to rescale the
 * window before anything is mapped again.
 */
#include "screen/surface.h"

#include <algorithm>

#include "core/run_end.h"
#include "screen/clip.h"
#include "screen/fill.h"
#include "screen/line.h"
#include "screen/pixel_rounding.h"

namespace tankora {

Surface::Surface() = default;

void Surface::set_up_display() {
  graphics_mode_ = true;
  bits_.fill(0);
  reset_drawing_state();
  mark_changed();
}

void Surface::restore_start_up_mode() {
  graphics_mode_ = false;
  bits_.fill(0);
  reset_drawing_state();
  mark_changed();
}

// The viewport is set before the last point, which is taken from its centre.
void Surface::reset_drawing_state() {
  foreground_ = 1;
  background_ = 0;
  viewport_ = kScreenRect;
  window_.reset();
  last_world_point_.reset();
  last_point_ = viewport_.centre();
}

bool Surface::pixel(int x, int y) const {
  // Bit 7 is the leftmost pixel: x = 10 is in byte 1 at shift 7 - 2 = 5.
  return ((row_bytes(y)[x / 8] >> (7 - x % 8)) & 1) != 0;
}

void Surface::set_pixel(int x, int y, bool on) {
  std::uint8_t& byte = row_bytes(y)[x / 8];
  const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
  byte = on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

void Surface::require_graphics_mode() const {
  if (!graphics_mode_) RaiseError(ErrorCode::kIllegalFunctionCall);
}

PixelPoint Surface::to_pixel(PixelPoint point) const {
  if (window_) return window_->to_pixel(point.x, point.y);
  return point;
}

PixelPoint Surface::to_pixel(SinglePoint point) const {
  if (window_) return window_->to_pixel(point);
  // Ties go to even, so 2.5 gives 2; only the low 16 bits are kept, so 40000 gives -25536.
  return {round_to_pixel(point.x), round_to_pixel(point.y)};
}

// The world point is kept only while a window is in force, so callers may pass any value for it
// otherwise.
void Surface::move_last_point(PixelPoint pixel, SinglePoint world) {
  last_point_ = pixel;
  if (window_) {
    last_world_point_ = world;
  } else {
    last_world_point_.reset();
  }
}

namespace {

SinglePoint as_world(PixelPoint point) {
  return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

// Colour 256 has low 8 bits of 0 and therefore clears.
bool sets_pixels(int colour) { return (colour & 0xFF) != 0; }

}  // namespace

void Surface::draw_line_pixels(PixelPoint first, PixelPoint second, int colour) {
  // Most segments lie wholly on the screen, where clipping gives them back unchanged.
  if (viewport_.contains(first) && viewport_.contains(second)) {
    draw_segment(*this, first, second, sets_pixels(colour));
    return;
  }
  if (const auto visible = clip_line(first, second, viewport_)) {
    draw_segment(*this, visible->first, visible->second, sets_pixels(colour));
  }
}

// The corners are already pixels, so no edge moves the last point. Corner pixels are written
// twice, which is harmless because lines set or clear and do not flip.
void Surface::draw_box_pixels(PixelPoint first, PixelPoint second, int colour) {
  draw_line_pixels({first.x, second.y}, second, colour);
  draw_line_pixels(first, {second.x, first.y}, colour);
  draw_line_pixels({second.x, first.y}, second, colour);
  draw_line_pixels(first, {first.x, second.y}, colour);
}

void Surface::draw_line(PixelPoint first, PixelPoint second, int colour) {
  require_graphics_mode();
  // Both ends are mapped before any state changes, so an "Overflow" from either leaves the last
  // point and the picture as they were.
  const PixelPoint from = to_pixel(first);
  const PixelPoint to = to_pixel(second);
  move_last_point(to, as_world(second));
  draw_line_pixels(from, to, colour);
}

void Surface::draw_line(SinglePoint first, SinglePoint second, int colour) {
  require_graphics_mode();
  const PixelPoint from = to_pixel(first);
  const PixelPoint to = to_pixel(second);
  move_last_point(to, second);
  draw_line_pixels(from, to, colour);
}

void Surface::draw_box(PixelPoint first, PixelPoint second, int colour) {
  require_graphics_mode();
  const PixelPoint from = to_pixel(first);
  const PixelPoint to = to_pixel(second);
  move_last_point(to, as_world(second));
  draw_box_pixels(from, to, colour);
}

void Surface::draw_box(SinglePoint first, SinglePoint second, int colour) {
  require_graphics_mode();
  const PixelPoint from = to_pixel(first);
  const PixelPoint to = to_pixel(second);
  move_last_point(to, second);
  draw_box_pixels(from, to, colour);
}

long Surface::fill(PixelPoint start, std::span<const std::uint8_t> tile) {
  require_graphics_mode();
  const PixelPoint pixel_start = to_pixel(start);
  move_last_point(pixel_start, as_world(start));
  return fill_region(*this, viewport_, pixel_start, tile);
}

void Surface::clear() {
  require_graphics_mode();
  const std::uint8_t background = background_ != 0 ? 0xFF : 0x00;
  if (viewport_ == kScreenRect) {
    bits_.fill(background);
  } else {
    // The viewport's sides may fall inside a byte, so pixels are written singly to spare the
    // neighbours that share it.
    for (int y = viewport_.top; y <= viewport_.bottom; ++y) {
      for (int x = viewport_.left; x <= viewport_.right; ++x) set_pixel(x, y, background != 0);
    }
  }
  const PixelPoint centre = viewport_.centre();
  move_last_point(centre, window_ ? window_->to_world(centre) : SinglePoint{});
  mark_changed();
}

void Surface::reset_viewport() {
  require_graphics_mode();
  viewport_ = kScreenRect;
  // Rescaling must come before to_world below, or the centre would be turned into world
  // coordinates with the old viewport's scales.
  if (window_) window_ = window_->rescaled(viewport_);
  const PixelPoint centre = viewport_.centre();
  move_last_point(centre, window_ ? window_->to_world(centre) : SinglePoint{});
}

void Surface::set_world_window(float x1, float y1, float x2, float y2) {
  require_graphics_mode();
  // The old window goes first because spanning can raise an error, which must leave none in force.
  window_.reset();
  last_world_point_.reset();
  window_ = WorldWindow::spanning(x1, y1, x2, y2, viewport_);
  // The pixel position stays put and its world point is worked back through the new window.
  last_world_point_ = window_->to_world(last_point_);
}

void Surface::reset_world_window() {
  require_graphics_mode();
  window_.reset();
  last_world_point_.reset();
}

bool Surface::world_window_in_force() const { return window_.has_value(); }

void Surface::invert_cell_rows(int row, int column, int first_pixel_row, int last_pixel_row) {
  require_graphics_mode();
  // One bound on each pixel row is enough: whenever the loop runs, first <= r <= last keeps r
  // within 0-7.
  if (row < 1 || row > 25 || column < 1 || column > kRowBytes || first_pixel_row < 0 ||
      last_pixel_row > 7) {
    RaiseError(ErrorCode::kIllegalFunctionCall);
  }
  const std::uint8_t flip = foreground_ != 0 ? 0xFF : 0x00;
  for (int r = first_pixel_row; r <= last_pixel_row; ++r) {
    // Row 2, column 3 with r = 0 is byte 2 of pixel row 8. With foreground 0 the exclusive-or
    // changes nothing.
    row_bytes((row - 1) * 8 + r)[column - 1] ^= flip;
  }
  mark_changed();
}

}  // namespace tankora
