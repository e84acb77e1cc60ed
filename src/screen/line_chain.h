#pragma once

#include <cstdint>

#include "screen/geometry.h"

namespace tankora {

class Surface;

// Draws a chain of lines in colour 1, each from the end of the one before, leaving the pixels
// and the drawing state that Surface::draw_line leaves for the same lines: the trend line's
// million segments, nearly all of which stay inside one pixel column.
//
// Each point is mapped once, exactly as draw_line maps it (through the world window in force,
// reduced to 16 bits). A line whose two pixels lie in one column inside the viewport sets the
// rows between them and nothing else; the next line starts at its end, so while the lines keep
// to that column their rows make one run, which is stored when the chain leaves the column or
// ends. Every other line goes to draw_line as it is. Setting pixels is all the lines do, so the
// picture is the same whatever the order they are stored in. A mapping error is raised at the
// line draw_line would raise it at, before anything of that line is drawn; the run is stored
// on the way out, so the picture and the last point are those of the lines before it. The
// surface's mode, viewport and window must stay as they are while the chain is drawn.
class LineChain {
 public:
  // The chain starts at start, in the coordinates draw_line takes.
  LineChain(Surface& surface, SinglePoint start);
  ~LineChain();
  LineChain(const LineChain&) = delete;
  LineChain& operator=(const LineChain&) = delete;

  // The line from the chain's end to next; next becomes the end.
  void line_to(SinglePoint next);
  // Stores the run and leaves the surface's last point as draw_line would; the destructor does
  // it for a chain ended by an error.
  void finish();

 private:
  PixelPoint pixel_of(SinglePoint point) const;
  void store_run();

  Surface& surface_;
  SinglePoint end_;
  PixelPoint end_pixel_{};
  bool end_mapped_ = false;
  // Rows run_lo_..run_hi_ of column run_x_, all in the viewport, still to be stored; the
  // chain's end is one of them.
  bool running_ = false;
  std::int16_t run_x_ = 0;
  std::int16_t run_lo_ = 0;
  std::int16_t run_hi_ = 0;
  // The last line went into the run, so the surface's last point lags behind: finish() draws
  // that line again, from before_end_, which puts the last point where draw_line does.
  bool last_point_behind_ = false;
  SinglePoint before_end_{};
};

}  // namespace tankora
