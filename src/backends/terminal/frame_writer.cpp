/*
 * Turns the difference between two frames into terminal escape sequences. A row-by-row pass
 * compares each cell with the remembered frame, moves the cursor and changes style only where
 * needed, then records the cell as shown. The caller must deliver the returned bytes whole and in
 * order, since the next call builds on that record.
 */
#include "backends/terminal/frame_writer.h"

#include "backends/terminal/utf8.h"

namespace tankora {
namespace {

void append_style(std::string& out, CellStyle style) {
  switch (style) {
    // Each sequence resets first, so reverse and underline never add up.
    case CellStyle::kPlain: out += "\x1b[m"; break;
    case CellStyle::kReverse: out += "\x1b[0;7m"; break;
    case CellStyle::kUnderline: out += "\x1b[0;4m"; break;
  }
}

void append_move(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

}  // namespace

std::string FrameWriter::write(const CellFrame& next) {
  std::string out;
  if (!screen_known_) {
    out += "\x1b[m\x1b[2J";
    shown_.fill(Cell{});
    screen_known_ = true;
  }
  int cursor_row = -1;
  int cursor_column = -1;
  CellStyle style = CellStyle::kPlain;
  for (int row = 0; row < kFrameRows; ++row) {
    for (int column = 0; column < kFrameColumns; ++column) {
      const auto index = static_cast<std::size_t>(row * kFrameColumns + column);
      const Cell& cell = next[index];
      if (cell == shown_[index]) continue;
      // With the cursor at column 5 and the next change at 8, the gap is 3 and ESC [ 3 C skips the
      // unchanged cells.
      if (row == cursor_row && cursor_column >= 0 && column > cursor_column) {
        const int gap = column - cursor_column;
        out += gap == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(gap) + "C";
      } else if (row != cursor_row || column != cursor_column) {
        append_move(out, row, column);
      }
      if (cell.style != style) {
        append_style(out, cell.style);
        style = cell.style;
      }
      append_utf8(out, cell.symbol);
      // Some terminals draw block and box symbols two columns wide; unless this one was seen not
      // to, the cell after anything but ASCII is placed explicitly.
      cursor_row = row;
      cursor_column = cell.symbol < 0x80 || symbols_narrow_ ? column + 1 : -1;
      shown_[index] = cell;
    }
  }
  // The next call starts out assuming the plain style.
  if (style != CellStyle::kPlain) append_style(out, CellStyle::kPlain);
  return out;
}

}  // namespace tankora
