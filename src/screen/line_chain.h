#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "screen/geometry.h"

namespace tankora {

class Surface;

// Draws a chain of lines in the foreground colour, each from the end of the one before, with
// the pixels and the drawing state that Surface::draw_line leaves for the same lines: the trend
// line's million segments, most of which stay inside one pixel column. Setting pixels is all
// the lines do, so the picture is the union of their pixels whatever the order; the segments
// that keep to one column while both ends are in the viewport are pooled into one run of that
// column and stored when the chain leaves it; every other segment goes to draw_line at once.
// Errors are draw_line's, raised at the same segment; pooled pixels are stored on the way out,
// so the picture and the last point are the same when an error ends the chain early.
//
// Most segments of a long trend line end inside the pool of their column: they set no pixel
// the pool does not hold. The chain keeps a box of world points known to map into the pool (a
// stretch of the column's world x and the world y of the points pooled so far) and takes such
// a segment's end with four comparisons and no mapping. A segment from the pool that leaves
// the box maps its new end alone, and only the end's y when its x lies in the column's
// stretch. The surface's mode, viewport and window must stay as they are while the chain is
// drawn.
class LineChain {
 public:
  // The chain starts at start, in the coordinates draw_line takes (world ones while a window is
  // in force).
  LineChain(Surface& surface, SinglePoint start);
  ~LineChain();
  LineChain(const LineChain&) = delete;
  LineChain& operator=(const LineChain&) = delete;

  // The line from the chain's end to next; next becomes the end.
  void line_to(SinglePoint next) {
    // A point between two points that map into the pool maps there too: the mapping of each
    // coordinate never turns back, and the box's points lie too near the pool for a coordinate
    // to wrap. Its line from the chain's end, which is in the pool, keeps to the pool.
    if (pooling_ && next.x >= box_.x_lo && next.x <= box_.x_hi && next.y >= box_.y_lo &&
        next.y <= box_.y_hi) {
      before_end_ = end_;
      end_ = next;
      end_mapped_ = false;
      return;
    }
    line_to_mapped(next);
  }
  // The lines to (xs[i], ys[i]) in turn, as line_to of each point would draw them, up to the
  // first point with a coordinate that is not finite; returns its index, or the count when
  // there is none. The spans are of the same length. A run of points inside the pool's box is
  // taken with the box held in registers, four points to a test where the machine allows.
  std::size_t line_to_each(std::span<const float> xs, std::span<const float> ys);
  // Stores the pooled pixels and leaves the surface's last point as draw_line would; the
  // destructor does it for a chain ended by an error.
  void finish();

 private:
  // World x and y ranges whose points all map into the pool.
  struct Box {
    float x_lo = 0;
    float x_hi = 0;
    float y_lo = 0;
    float y_hi = 0;
  };

  void line_to_mapped(SinglePoint next);
  // A line from the end of the last pooled segment, which is where the chain's end moves:
  // true when the line stays in the pool's column and the viewport and is pooled; otherwise
  // leave_pool draws it.
  [[gnu::always_inline]] inline bool stays_in_pool(SinglePoint next);
  [[gnu::noinline]] void leave_pool(SinglePoint next);
  PixelPoint pixel_of(SinglePoint point) const;
  // A coordinate's pixel alone: each is mapped on its own.
  std::int16_t pixel_x_of(float x) const;
  std::int16_t pixel_y_of(float y) const;
  // The largest world x from inside on that maps to the same pixel column as inside, within
  // two columns' width of it; inside itself when none is found.
  float column_end(float inside) const;
  void store_pool();

  Surface& surface_;
  SinglePoint end_;
  PixelPoint end_pixel_{};
  bool end_mapped_ = false;
  // The chain's previous end. While the last line was pooled, the surface's last point lags
  // behind; finish() draws that line again, which puts the last point where draw_line does.
  SinglePoint before_end_{};
  bool last_point_behind_ = false;
  // Pixels lo..hi of column x, all in the viewport, still to be stored. pooling_ says the
  // chain's end is the end of the last pooled segment, so a new segment from it in the same
  // column touches the pool and their union is one run.
  bool pooling_ = false;
  std::int16_t pool_x_ = 0;
  std::int16_t pool_lo_ = 0;
  std::int16_t pool_hi_ = 0;
  // Valid while pooling_.
  Box box_;
  // Where the line that stays_in_pool turned down starts.
  SinglePoint left_from_{};
};

}  // namespace tankora
