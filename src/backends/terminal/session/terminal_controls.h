#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tankora {

// How the terminal is sent the frame's lines, shades and blocks.
enum class LineSet : std::uint8_t {
  kUnicode,      // a UTF-8 locale: the box-drawing, block and shade symbols themselves
  kDecGraphics,  // any other character set: ASCII, with the lines of the DEC special graphics set
  kAscii,        // any other character set, on a terminal without that set: ASCII alone
};

// The control strings the program sends, built once at start-up. Where the terminfo database
// knows the terminal they are its strings; otherwise, and for what it has no name for (bracketed
// paste, the kitty keyboard protocol), the common ANSI forms, which terminals that lack a mode
// ignore.
struct TerminalControls {
  // Into the program's screen: alternate screen, cursor hidden, no automatic wrap (writing the
  // last column must not scroll), bracketed paste, the kitty keyboard protocol's disambiguation,
  // the graphics set made ready, the plain style and a cleared screen.
  std::string enter;
  // Undoes every mode of `enter`, the alternate screen last so the main screen comes back with the
  // cursor where it was.
  std::string leave;
  std::string clear;      // the plain style and a cleared screen
  std::string plain;      // from any style to the plain one
  std::string reverse;    // from any style to reverse video
  std::string underline;  // from any style to underlined
  // Whether the style strings also switch the graphics set off (some terminals' reset does).
  bool styles_end_graphics = false;
  std::string graphics_on;
  std::string graphics_off;
  // The terminal's byte for each character of the DEC special graphics set (by its ASCII name:
  // 'q' is the horizontal line), 0 where it has none.
  std::array<char, 128> graphics{};
  LineSet lines = LineSet::kUnicode;
  // Cursor addressing in the ANSI form, so that short relative moves, the start-up queries and
  // the pictures can be used. Otherwise `cursor_address` is the terminal's own form.
  bool ansi = true;
  std::string cursor_address;

  // The common ANSI forms, as an xterm-like terminal takes them.
  static TerminalControls ansi_forms(LineSet lines = LineSet::kUnicode);

  // The bytes that put the cursor at row, column (both from 0).
  std::string move(int row, int column) const;
};

// The line set for the locale named in the environment: Unicode where its character set is
// UTF-8, else the DEC graphics set (kAscii once the terminal turns out to lack it).
LineSet line_set_for_locale();

// A terminal that cannot show the screen: the one line that says why.
struct TerminalUnfit {
  std::string why;
};

// The controls for a terminal type (TERM), from the terminfo database where it has the entry; an
// unknown or unset type is taken to be an ANSI terminal. "dumb", and any entry without cursor
// addressing, cannot show the screen.
std::variant<TerminalControls, TerminalUnfit> controls_for_terminal(
    std::optional<std::string_view> terminal_type, LineSet lines);

}  // namespace tankora
