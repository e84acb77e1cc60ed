#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/error_code.h"

namespace tankora::fuzz {

// The drawing rules pixel by pixel on a plain bitmap, as the fuzzers' oracle for the surface,
// which draws whole bytes at a time. Two parts are worked out from the rules' own statements:
// the stepping rule in its closed form (the surface walks a running decision value), and the
// rounding of singles and the world window, left to the floating-point unit's rounding. The
// clipping and the tile fill are reference implementations: their rules are step-by-step
// procedures whose exact arithmetic and queue order decide the pixels, and the model follows
// those steps as the surface does, so agreement there shows that the byte shortcuts change
// nothing, not that the steps are right. For those two the rules are held by literal pictures in
// the unit tests and by the fill's region invariants in the drawing fuzzer.
class ModelSurface {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 200;
  static constexpr int kRowBytes = kWidth / 8;

  struct Point {
    std::int16_t x = 0;
    std::int16_t y = 0;
  };

  // Each operation gives the error it raises, if any; after an error the model is where the
  // operation stopped.
  using Outcome = std::optional<ErrorCode>;

  Outcome set_up_display();
  Outcome line(Point a, Point b, int colour);
  Outcome line(float ax, float ay, float bx, float by, int colour);
  Outcome box(Point a, Point b, int colour);
  Outcome box(float ax, float ay, float bx, float by, int colour);
  // The number of pixels changed goes to `changed`.
  Outcome fill(Point start, std::span<const std::uint8_t> tile, long& changed);
  Outcome clear();
  Outcome reset_viewport();
  Outcome set_world_window(float x1, float y1, float x2, float y2);
  Outcome reset_world_window();
  Outcome invert_cell_rows(int row, int column, int first, int last);

  bool pixel(int x, int y) const;
  // The bitmap in the surface's layout: rows of 80 bytes, bit 7 the leftmost pixel.
  const std::array<std::uint8_t, kRowBytes * kHeight>& bytes() const { return bits_; }
  Point last_point() const { return last_; }
  bool graphics_mode() const { return graphics_; }
  bool world_window() const { return window_.has_value(); }

 private:
  struct Window {
    double x_min, x_max, y_min, y_max, scale_x, scale_y;
  };
  struct Mapped {
    Outcome error;
    Point point;
  };

  Mapped to_pixel(long double x, long double y, bool integer_pair) const;
  Outcome two_points(long double ax, long double ay, long double bx, long double by,
                     bool integers, int colour, bool as_box);
  Outcome draw_line(Point a, Point b, bool on);
  Outcome draw_box(Point a, Point b, bool on);
  void plot(int x, int y, bool on);
  void step(Point a, Point b, bool on);

  std::array<std::uint8_t, kRowBytes * kHeight> bits_{};
  bool graphics_ = false;
  Point last_{320, 100};
  std::optional<Window> window_;
};

}  // namespace tankora::fuzz
