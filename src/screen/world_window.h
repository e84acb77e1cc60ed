#pragma once

#include <cstdint>

#include "screen/geometry.h"

namespace tankora {

// The world-to-pixel mapping in force while the trend line is drawn. World y grows upwards. The
// scales are quotients worked out in extended precision and stored as doubles; mapping forms its
// product in extended precision again, so that a product that lies just below a half (world
// x = 230 in the program's window) rounds down; a double product would land on the half.
class WorldWindow {
 public:
  // The window spanned by two opposite corners, for the given viewport. Corners that share an x
  // or a y fail with "Illegal function call".
  static WorldWindow spanning(double x1, double y1, double x2, double y2,
                              const PixelRect& viewport);

  // The same window with its scales worked out again for another viewport.
  WorldWindow rescaled(const PixelRect& viewport) const;

  // Rounded to nearest, ties to even, reduced to 16 bits; "Overflow" past 32 bits.
  PixelPoint to_pixel(long double wx, long double wy) const;
  // The same pixel for a point of singles, the form every segment of the trend line takes.
  // Double arithmetic decides most coordinates with no extended arithmetic at all; only a product
  // close to a half, or a large one, takes the extended product.
  PixelPoint to_pixel(SinglePoint world) const;
  // One coordinate of that pixel alone, for a caller that knows the other: each coordinate is
  // mapped on its own, so these give to_pixel's x and y, with its "Overflow".
  std::int16_t to_pixel_x(float wx) const;
  std::int16_t to_pixel_y(float wy) const;
  // The world coordinates of a pixel position, worked backwards, as singles.
  SinglePoint to_world(PixelPoint pixel) const;

  double x_min() const { return x_min_; }
  double x_max() const { return x_max_; }
  double y_min() const { return y_min_; }
  double y_max() const { return y_max_; }
  double scale_x() const { return scale_x_; }
  double scale_y() const { return scale_y_; }

 private:
  WorldWindow(double x_min, double x_max, double y_min, double y_max, const PixelRect& viewport);

  double x_min_;
  double x_max_;
  double y_min_;
  double y_max_;
  double scale_x_;
  double scale_y_;
  // The last point of singles mapped and its pixel: the trend line maps every point twice, as
  // the end of one segment and the start of the next. A point of the same bits maps to the
  // same pixel; a new window starts without one.
  mutable SinglePoint last_world_{};
  mutable PixelPoint last_pixel_{};
  mutable bool has_last_ = false;
};

}  // namespace tankora
