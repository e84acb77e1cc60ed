#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "backends/terminal/cells/cell_frame.h"
#include "backends/terminal/cells/cell_matcher.h"
#include "backends/terminal/cells/frame_writer.h"
#include "backends/terminal/cells/row_band.h"
#include "backends/terminal/picture/picture_writer.h"
#include "backends/terminal/session/terminal_controls.h"
#include "backends/terminal/terminal_abilities.h"

namespace tankora {

class Surface;

// Terminals of at least this size show the whole screen. Narrower ones show a notice asking for
// more room; ones with fewer rows show the band of rows that holds what the screen shows, and the
// notice only where that does not fit (first_shown_row).
inline constexpr int kNeededColumns = kFrameColumns;
inline constexpr int kNeededRows = kFrameRows;

// The terminal's size: cells, and pixels where the system tells them (zero otherwise).
struct TerminalRoom {
  int columns = kNeededColumns;
  int rows = kNeededRows;
  PixelSize pixels{};
};

// Turns the surface into the bytes that show it: the bitmap itself at whole factors where the
// terminal takes images and the room holds it, else the text grid cell for cell, else (a room
// smaller than the grid) a notice asking for more. It only makes bytes; the host writes them.
class TerminalPresenter {
 public:
  TerminalPresenter(const TerminalControls& controls, DotStyle dots, GlyphCodes codes);

  // Chooses picture or cells for the room and what the terminal can show.
  void fit(const TerminalRoom& room, const TerminalAbilities& abilities);
  // Takes the surface as the frame to show; false when it is the frame taken last.
  bool take(const Surface& surface);
  // Whether a frame has been taken.
  bool has_frame() const { return taken_; }
  // The bytes that bring the terminal to the frame taken last; with `redraw`, all of it, as on
  // a terminal whose content is unknown.
  std::string show(bool redraw);
  // The terminal's content is unknown (start, resize, a return from a stop).
  void forget_screen() { writer_.forget_screen(); }
  void set_symbols_narrow(bool narrow) { writer_.set_symbols_narrow(narrow); }

  bool showing_picture() const { return picture_.has_value() && !too_small(); }
  bool too_small() const {
    return !picture_ && (room_.columns < kNeededColumns || !first_row_.has_value());
  }
  // Whether the notice stands in for the screen now.
  bool notice_shown() const { return notice_shown_; }

 private:
  std::string notice() const;
  // Finds the band of rows for the frame and the room.
  void fit_band() { first_row_ = first_shown_row(frame_, room_.rows); }
  // Places the grid in the room: centred by whole cells.
  void place_cells();

  TerminalControls controls_;
  CellMatcher matcher_;
  FrameWriter writer_;
  CellFrame frame_{};
  PictureBits picture_bits_{};
  std::optional<PictureWriter> picture_;
  std::optional<PictureProtocol> protocol_;
  TerminalRoom room_{};
  // The grid row shown at the terminal's top in cell mode; nothing where the content does not fit.
  std::optional<int> first_row_ = 0;
  std::uint64_t taken_version_ = 0;
  bool taken_ = false;
  bool picture_shown_ = false;
  bool notice_shown_ = false;
};

}  // namespace tankora
