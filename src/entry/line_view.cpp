#include "entry/line_view.h"

#include <algorithm>

#include "screen/console.h"
#include "screen/surface.h"

namespace tankora {
namespace {

constexpr int kPendingWrap = Console::kColumns + 1;
constexpr int kMarkFullFirstRow = 0;
constexpr int kMarkInsertFirstRow = 4;
constexpr int kMarkLastRow = 7;

}  // namespace

LineView::LineView(Console& console) : console_(console) {
  if (console_.column() == kPendingWrap) {
    console_.put_character(' ');
    step_left();
  }
}

void LineView::step_left() {
  const int row = console_.row();
  const int column = console_.column();
  if (column > 1) {
    console_.set_cursor(row, column - 1);
  } else if (row > 1) {
    // The line never reaches above row 1: it is at most 255 cells long and its end never goes
    // below row 24, so row 1 column 1 is never left to the left.
    console_.set_cursor(row - 1, Console::kColumns);
  }
}

void LineView::move_to(const std::string& line, std::size_t position) {
  while (at_ > position) {
    step_left();
    --at_;
  }
  // A move to the right prints the character passed over; put character wraps and scrolls.
  while (at_ < position) {
    console_.put_character(static_cast<std::uint8_t>(line[at_]));
    ++at_;
  }
}

void LineView::settle(const std::string& line) {
  if (console_.column() != kPendingWrap) return;
  const std::uint8_t code = at_ < line.size() ? static_cast<std::uint8_t>(line[at_]) : ' ';
  console_.put_character(code);
  step_left();
}

void LineView::show(const LineEditor& editor, const LineChange& change) {
  const std::string& line = editor.line();
  if (change.first_changed) {
    const std::size_t first = *change.first_changed;
    move_to(line, first);
    for (; at_ < line.size(); ++at_) console_.put_character(static_cast<std::uint8_t>(line[at_]));
    for (; at_ < change.old_length; ++at_) console_.put_character(' ');
  }
  move_to(line, editor.position());
  settle(line);
}

CursorMark::CursorMark(Console& console, bool insert_mode)
    : surface_(console.surface()),
      row_(console.row()),
      column_(std::min(console.column(), static_cast<int>(Console::kColumns))),
      first_pixel_row_(insert_mode ? kMarkInsertFirstRow : kMarkFullFirstRow) {
  surface_.invert_cell_rows(row_, column_, first_pixel_row_, kMarkLastRow);
}

CursorMark::~CursorMark() {
  surface_.invert_cell_rows(row_, column_, first_pixel_row_, kMarkLastRow);
}

}  // namespace tankora
