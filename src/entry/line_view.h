#pragma once

#include <cstddef>
#include <string>

#include "entry/line_editor.h"

namespace tankora {

class Console;
class Surface;

// The entry line's picture on the console. The line is shown from the cell where typing began,
// left to right, wrapping from column 80 to column 1 of the next row and scrolling the text rows
// when it runs below row 24. No screen coordinates are kept: the text cursor is moved one cell
// at a time relative to where it stands, so a scroll moves the whole picture along with it.
class LineView {
 public:
  // Starts the picture at the text cursor. From pending wrap (the prompt ended in column 80) a
  // blank is put and the cursor moves back onto it, so typing starts at column 1 of the next row.
  explicit LineView(Console& console);

  // Brings the screen up to date after an editing step: reprints from the first changed
  // position, blanks the cells of a lost old end, then moves the cursor to the editing position.
  // A cursor left in pending wrap is shown at column 1 of the next row instead.
  void show(const LineEditor& editor, const LineChange& change);

 private:
  void step_left();
  void move_to(const std::string& line, std::size_t position);
  void settle(const std::string& line);

  Console& console_;
  // The line index of the cell the text cursor stands on.
  std::size_t at_ = 0;
};

// The cursor mark shown while the editor waits for a key: the text cursor's cell inverted, the
// whole cell in overwrite mode, its lower four pixel rows in insert mode. Inverting again removes
// it, so the destructor puts the cell back even when the key wait ends by an exception.
class CursorMark {
 public:
  CursorMark(Console& console, bool insert_mode);
  ~CursorMark();
  CursorMark(const CursorMark&) = delete;
  CursorMark& operator=(const CursorMark&) = delete;

 private:
  Surface& surface_;
  int row_;
  int column_;
  int first_pixel_row_;
};

}  // namespace tankora
