#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tankora {

// A pixel position: signed 16-bit, x from the left, y from the top. Off-screen points are valid
// and are clipped by the drawing operations.
struct PixelPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend constexpr bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// A point given as two singles: rounded to pixels (ties to even) or mapped by the world window.
struct SinglePoint {
  float x = 0;
  float y = 0;
};

// The 640 x 200 two-colour bitmap and its drawing state: rows of 80 bytes, bit 7 of each byte
// the leftmost of its eight pixels. Lines and boxes include both end points. Every drawing
// operation but set_up_display fails with "Illegal function call" before the display is set up.
// Colour numbers: only the low 8 bits count; 0 clears pixels, anything else sets them.
class Surface {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 200;
  static constexpr int kRowBytes = 80;
  static constexpr int kByteCount = kRowBytes * kHeight;

  Surface();

  // Mode 2 is the only mode: 640 x 200, all pixels 0, default drawing state. Any other mode is
  // "Illegal function call".
  void set_up_display(int mode);
  bool graphics_mode() const { return graphics_mode_; }
  // The end sequence's "give the display back": graphics mode off, the picture cleared.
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

  void draw_line(PixelPoint first, PixelPoint second, int colour = 1);
  void draw_line(SinglePoint first, SinglePoint second, int colour = 1);
  void draw_box(PixelPoint first, PixelPoint second, int colour = 1);
  void draw_box(SinglePoint first, SinglePoint second, int colour = 1);
  // Paints the region around start with the tile (1-64 bytes), bounded by set pixels. Returns
  // how many pixels changed value.
  long fill(PixelPoint start, std::span<const std::uint8_t> tile);
  // All pixels of the viewport 0, last point to the viewport centre (clear screen uses it).
  void clear();
  void reset_viewport();
  void set_world_window(float x1, float y1, float x2, float y2);
  void reset_world_window();
  bool world_window_in_force() const;
  // Flips pixel rows first..last (0-7, from the top) of text cell (row 1-25, column 1-80).
  void invert_cell_rows(int row, int column, int first_pixel_row, int last_pixel_row);

  PixelPoint last_point() const { return last_point_; }

 private:
  void require_graphics_mode() const;

  std::array<std::uint8_t, kByteCount> bits_{};
  std::uint64_t version_ = 0;
  bool graphics_mode_ = false;
  PixelPoint last_point_{320, 100};
  bool world_ = false;
};

}  // namespace tankora
