/*
 * Turns bytes into glyph pixels and cursor moves on a surface, and waits for keys. Text passes
 * from print_text through write_text to put_character, which acts on control codes and sends other
 * bytes through draw_glyph to draw_cell. Drawing alters the surface; present hands it to the host,
 * which key_wait does before asking for a key. The cursor and the legend flag are the state these
 * methods share.
 */
#include "screen/console.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/host.h"
#include "core/run_end.h"
#include "screen/font.h"
#include "screen/key_wait_map.h"
#include "screen/surface.h"

namespace tankora {
namespace {

constexpr int kCellSize = 8;
constexpr int kPendingWrap = Console::kColumns + 1;

constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kHome = 11;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kCursorRight = 28;
constexpr std::uint8_t kCursorLeft = 29;
constexpr std::uint8_t kCursorUp = 30;
constexpr std::uint8_t kCursorDown = 31;

int first_pixel_row(int row) { return kCellSize * (row - 1); }

}  // namespace

Console::Console(Surface& surface, Host& host, Process& process)
    : surface_(surface), host_(host), process_(process) {}

void Console::clear_screen() {
  surface_.clear();
  // Clearing the surface wipes row 25 too, so the legend has to be drawn after it.
  if (key_legend_) draw_legend_row();
  row_ = 1;
  column_ = 1;
}

void Console::place_cursor(int row, int column) {
  const int last_row = key_legend_ ? kScrollBottom : kRows;
  if (row < 1 || row > last_row || column < 1 || column > kColumns) {
    RaiseError(ErrorCode::kIllegalFunctionCall);
  }
  row_ = row;
  column_ = column;
}

void Console::print_text(std::string_view text) {
  // At column 71 the room is 10 cells; at column 81 it is 0, so any text but an empty one moves to
  // a new row. Control codes count as cells here.
  const auto room = static_cast<std::size_t>(kColumns - (column_ - 1));
  if (text.size() > room && column_ != 1) new_line();
  write_text(text);
  new_line();
}

void Console::write_text(std::string_view text) {
  for (char c : text) put_character(static_cast<std::uint8_t>(c));
}

void Console::put_character(std::uint8_t code) {
  switch (code) {
    // Each of the two codes starts a line by itself, so the pair 13, 10 moves down twice.
    case kCarriageReturn:
    case kLineFeed: new_line(); return;
    case kBell: bell(); return;
    case kTab: tab(); return;
    case kHome: row_ = 1; column_ = 1; return;
    case kFormFeed: clear_screen(); return;
    case kCursorRight: move_by(0, 1); return;
    case kCursorLeft: move_by(0, -1); return;
    case kCursorUp: move_by(-1, 0); return;
    case kCursorDown: move_by(1, 0); return;
    default: draw_glyph(code); return;
  }
}

void Console::draw_glyph(std::uint8_t code) {
  // The wrap waits for the next glyph, so filling column 80 of row 24 does not scroll yet.
  if (column_ == kPendingWrap) new_line();
  draw_cell(row_, column_, code);
  ++column_;
}

void Console::tab() {
  do {
    // From column 80 one blank reaches 81 and stops, since 80 is a multiple of 8; from 81 the
    // first blank wraps, and the blanks run on to column 9.
    draw_glyph(' ');
  } while ((column_ - 1) % kCellSize != 0);
}

void Console::move_by(int rows, int columns) {
  if (columns > 0) {
    if (column_ < kColumns) ++column_;
  } else if (columns < 0) {
    if (column_ > 1) column_ = column_ == kPendingWrap ? kColumns : column_ - 1;
  } else if (rows < 0) {
    if (row_ > 1) --row_;
  } else if (rows > 0) {
    if (row_ < kScrollBottom) ++row_;
  }
}

void Console::new_line() {
  column_ = 1;
  // Row 25 also lands here: the cursor goes back to row 24.
  if (row_ >= kScrollBottom) {
    row_ = kScrollBottom;
    scroll();
  } else {
    ++row_;
  }
}

void Console::scroll() {
  // Text rows 2-24 move up one text row across the full width; row 24 is blanked and row 25,
  // outside the scrolling rows, keeps its pixels.
  constexpr auto kRowBytes = static_cast<std::size_t>(Surface::kRowBytes);
  const auto moved = static_cast<std::size_t>(kCellSize * (kScrollBottom - 1)) * kRowBytes;
  // Source and destination overlap, which memmove allows and memcpy does not. 23 text rows, 184
  // pixel rows, are moved.
  std::memmove(surface_.row_bytes(0), surface_.row_bytes(kCellSize), moved);
  std::memset(surface_.row_bytes(first_pixel_row(kScrollBottom)), 0, kCellSize * kRowBytes);
  surface_.mark_changed();
}

void Console::bell() { host_.bell(); }

std::uint8_t Console::key_wait() {
  host_.keys_for(KeyUse::kKeyWait);
  present();
  for (;;) {
    // The test is whether a code is present, not its value, so code 0 is returned as well.
    if (const auto code = key_wait_code(host_.next_key())) return *code;
  }
}

void Console::set_cursor(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kPendingWrap) {
    RaiseError(ErrorCode::kIllegalFunctionCall);
  }
  row_ = row;
  column_ = column;
}

void Console::draw_cell(int row, int column, std::uint8_t code) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) {
    RaiseError(ErrorCode::kIllegalFunctionCall);
  }
  const Glyph& pixels = glyph(code);
  const int top = first_pixel_row(row);
  for (int y = 0; y < kCellSize; ++y) {
    // A cell is eight pixels wide and starts on a byte boundary, so one byte store replaces its
    // whole pixel row without masking.
    surface_.row_bytes(top + y)[column - 1] = pixels[static_cast<std::size_t>(y)];
  }
  surface_.mark_changed();
}

void Console::set_key_legend(bool on) {
  // The flag is set first because draw_legend_row reads it to choose between numbers and blanks.
  key_legend_ = on;
  draw_legend_row();
}

void Console::draw_legend_row() {
  // Ten fields of eight cells, each the function key's number followed by blanks (no key has
  // a text in this program). All 80 cells are drawn, so the row shows nothing else.
  std::array<char, kColumns> cells;
  cells.fill(' ');
  if (key_legend_) {
    for (int key = 1; key <= 10; ++key) {
      const std::string number = std::to_string(key);
      // Key 10 starts at index 72, so its two digits stay inside the 80 cells.
      std::copy(number.begin(), number.end(), cells.begin() + kLegendFieldWidth * (key - 1));
    }
  }
  for (int column = 1; column <= kColumns; ++column) {
    draw_cell(kLegendRow, column, static_cast<std::uint8_t>(cells[column - 1]));
  }
}

void Console::present() { host_.present(surface_); }

}  // namespace tankora
