#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "screen/geometry.h"
#include "screen/world_window.h"

namespace tankora {

// The 640 x 200 two-colour bitmap and its drawing state: rows of 80 bytes, bit 7 of each byte
// the leftmost of its eight pixels. Lines and boxes include both end points. Every drawing
// operation but set_up_display fails with "Illegal function call" before the display is set up.
// Colour numbers: only the low 8 bits count; 0 clears pixels, anything else sets them.
// Point arguments are pixels, or singles rounded to pixels (ties to even), until a world window
// is put in force; from then on both forms are world coordinates mapped by the window.
class Surface {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 200;
  static constexpr int kRowBytes = 80;
  static constexpr int kByteCount = kRowBytes * kHeight;

  Surface();

  // The 640 x 200 two-colour mode, the only one: all pixels 0, default drawing state.
  void set_up_display();
  bool graphics_mode() const { return graphics_mode_; }
  // The end sequence's "give the display back": graphics mode off, the picture cleared. Never
  // fails, so that every end, even one before the set-up, can call it.
  void restore_start_up_mode();

  // Raw pixel access for text drawing, presenting and tests; no mode check, no clipping.
  bool pixel(int x, int y) const;
  void set_pixel(int x, int y, bool on);
  std::uint8_t* row_bytes(int y) { return &bits_[static_cast<std::size_t>(y) * kRowBytes]; }
  const std::uint8_t* row_bytes(int y) const {
    return &bits_[static_cast<std::size_t>(y) * kRowBytes];
  }
  std::span<const std::uint8_t, kByteCount> bytes() const { return bits_; }
  // Grows whenever pixels may have changed; presenters compare it to skip unchanged frames.
  std::uint64_t version() const { return version_; }
  void mark_changed() { ++version_; }

  // The last point becomes the second point (unclipped), also when nothing is visible.
  void draw_line(PixelPoint first, PixelPoint second, int colour = 1);
  void draw_line(SinglePoint first, SinglePoint second, int colour = 1);
  // The four edges of the rectangle spanned by the corners, each clipped on its own; the last
  // point becomes the second corner.
  void draw_box(PixelPoint first, PixelPoint second, int colour = 1);
  void draw_box(SinglePoint first, SinglePoint second, int colour = 1);
  // Paints the region around start with the tile (1-64 bytes), bounded by set pixels. Returns
  // how many pixels changed value. The last point becomes start.
  long fill(PixelPoint start, std::span<const std::uint8_t> tile);
  // All pixels of the viewport 0, last point to the viewport centre (clear screen uses it).
  void clear();
  // Viewport to the whole screen, last point to its centre; a world window stays in force.
  void reset_viewport();
  // Puts the window spanned by two corners in force (world y grows upwards); corners sharing an
  // x or a y are "Illegal function call" and leave no window in force. The last point keeps its
  // pixel position.
  void set_world_window(float x1, float y1, float x2, float y2);
  void reset_world_window();
  bool world_window_in_force() const;
  const std::optional<WorldWindow>& world_window() const { return window_; }
  // Flips pixel rows first..last (0-7, from the top) of text cell (row 1-25, column 1-80) by
  // exclusive-or with the foreground colour; the last point stays. Out-of-range cells or pixel
  // rows are "Illegal function call"; first > last flips nothing.
  void invert_cell_rows(int row, int column, int first_pixel_row, int last_pixel_row);

  PixelPoint last_point() const { return last_point_; }
  // The last point in world coordinates while a window is in force.
  std::optional<SinglePoint> last_world_point() const { return last_world_point_; }
  const PixelRect& viewport() const { return viewport_; }
  std::uint8_t foreground_colour() const { return foreground_; }
  std::uint8_t background_colour() const { return background_; }

 private:
  void require_graphics_mode() const;
  void reset_drawing_state();
  // A point argument as a pixel point: through the world window while one is in force.
  PixelPoint to_pixel(PixelPoint point) const;
  PixelPoint to_pixel(SinglePoint point) const;
  // The last point becomes `pixel`, and `world` its world point while a world window is in
  // force (none otherwise).
  void move_last_point(PixelPoint pixel, SinglePoint world);
  void draw_line_pixels(PixelPoint first, PixelPoint second, int colour);
  void draw_box_pixels(PixelPoint first, PixelPoint second, int colour);

  std::array<std::uint8_t, kByteCount> bits_{};
  std::uint64_t version_ = 0;
  bool graphics_mode_ = false;
  PixelPoint last_point_{320, 100};
  std::optional<SinglePoint> last_world_point_;
  std::uint8_t foreground_ = 1;
  std::uint8_t background_ = 0;
  PixelRect viewport_ = kScreenRect;
  std::optional<WorldWindow> window_;
};

}  // namespace tankora
