/*
 * Turns the difference between the last written frame and a new one into terminal bytes. One pass
 * in row order skips equal cells; for the others it emits any cursor move, then any style change,
 * then the symbol. The shown frame is updated along the way, so the returned bytes must reach the
 * terminal, or forget_screen() be called, before the next write.
 */
#include "backends/terminal/cells/frame_writer.h"

#include "backends/terminal/cells/narrow_symbols.h"
#include "backends/terminal/input/utf8.h"

namespace tankora {
namespace {

const std::string& style_bytes(const TerminalControls& controls, CellStyle style) {
  switch (style) {
    case CellStyle::kReverse: return controls.reverse;
    case CellStyle::kUnderline: return controls.underline;
    case CellStyle::kPlain: break;
  }
  return controls.plain;
}

// A cell has one style, so an underlined cell turned over becomes reverse and loses its underline.
CellStyle turned_over(CellStyle style) {
  return style == CellStyle::kPlain ? CellStyle::kReverse : CellStyle::kPlain;
}

}  // namespace

std::string FrameWriter::write(const CellFrame& next) {
  std::string out;
  if (!screen_known_) {
    out += controls_.clear;
    shown_.fill(Cell{});
    screen_known_ = true;
  }
  const bool unicode = controls_.lines == LineSet::kUnicode;
  int cursor_row = -1;
  int cursor_column = -1;
  CellStyle style = CellStyle::kPlain;
  bool graphics = false;
  for (int row = 0; row < kFrameRows; ++row) {
    for (int column = 0; column < kFrameColumns; ++column) {
      const auto index = static_cast<std::size_t>(row * kFrameColumns + column);
      const Cell& cell = next[index];
      if (cell == shown_[index]) continue;
      // After a write in column 10 the cursor is at 11; a next change at 14 gives a gap of 3 and
      // ESC[3C.
      if (controls_.ansi && row == cursor_row && cursor_column >= 0 && column > cursor_column) {
        const int gap = column - cursor_column;
        out += gap == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(gap) + "C";
      } else if (row != cursor_row || column != cursor_column) {
        out += controls_.move(row + origin_row_, column + origin_column_);
      }
      NarrowSymbol narrow;
      CellStyle wanted = cell.style;
      if (!unicode) {
        narrow = narrow_symbol(cell.symbol, controls_.graphics);
        if (narrow.inverted) wanted = turned_over(wanted);
      }
      if (wanted != style) {
        out += style_bytes(controls_, wanted);
        style = wanted;
        // The style bytes have ended the graphics set, so the next graphics symbol must send
        // graphics_on again.
        if (controls_.styles_end_graphics) graphics = false;
      }
      if (unicode) {
        append_utf8(out, cell.symbol);
      } else {
        if (narrow.graphics != graphics) {
          out += narrow.graphics ? controls_.graphics_on : controls_.graphics_off;
          graphics = narrow.graphics;
        }
        out += narrow.byte;
      }
      // Some terminals draw block and box symbols two columns wide; unless this one was seen not
      // to, the cell after anything but ASCII is placed explicitly.
      cursor_row = row;
      // With -1 both position tests above fail for the next changed cell, which forces an absolute
      // move.
      cursor_column = !unicode || cell.symbol < 0x80 || symbols_narrow_ ? column + 1 : -1;
      shown_[index] = cell;
    }
  }
  // The next call starts by assuming plain style and no graphics set.
  if (graphics) out += controls_.graphics_off;
  if (style != CellStyle::kPlain) out += controls_.plain;
  return out;
}

}  // namespace tankora
