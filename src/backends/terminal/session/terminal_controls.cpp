#include "backends/terminal/session/terminal_controls.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "backends/terminal/session/terminfo.h"
#include "backends/terminal/session/tty_modes.h"
#include "platform/shown_text.h"

namespace tankora {
namespace {

constexpr std::string_view kAnsiCursorAddress = "\x1b[%i%p1%d;%p2%dH";
constexpr std::string_view kKittyKeysOn = "\x1b[>1u";
constexpr std::string_view kKittyKeysOff = "\x1b[<u";

// Resets of the plain ANSI form. Some also put the ASCII set back (ESC ( B, or SI where the
// graphics set is shifted in); the frame writer switches the set itself, so ESC [ m alone serves.
bool plain_reset(std::string_view reset) {
  if (reset.starts_with("\x1b(B")) reset.remove_prefix(3);
  if (reset.ends_with("\x0f")) reset.remove_suffix(1);
  return reset == "\x1b[m" || reset == "\x1b[0m";
}

std::string text_or(const Terminfo& entry, const char* name, std::string_view fallback) {
  std::optional<std::string> value = entry.text(name);
  return value ? *value : std::string(fallback);
}

}  // namespace

TerminalControls TerminalControls::ansi_forms(LineSet lines) {
  TerminalControls c;
  c.lines = lines;
  c.enter = TtyModes::kEnterBytes;
  c.leave = TtyModes::kLeaveBytes;
  c.clear = "\x1b[m\x1b[2J";
  c.plain = "\x1b[m";
  c.reverse = "\x1b[0;7m";
  c.underline = "\x1b[0;4m";
  if (lines == LineSet::kDecGraphics) {
    // The VT100's own: G0 is switched between the graphics set and ASCII.
    c.graphics_on = "\x1b(0";
    c.graphics_off = "\x1b(B";
    for (char name = '`'; name <= '~'; ++name) c.graphics[static_cast<std::size_t>(name)] = name;
    c.leave.insert(0, c.graphics_off);
  }
  return c;
}

std::string TerminalControls::move(int row, int column) const {
  if (ansi) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  }
  return Terminfo::expand(cursor_address, row, column);
}

LineSet line_set_for_locale() {
  // The C locale, named or by default, is ASCII: nothing to load to know that.
  const char* name = nullptr;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  if (name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) {
    return LineSet::kDecGraphics;
  }
  // The locale is looked at, not switched to: the program's own text handling stays in "C".
  locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return LineSet::kDecGraphics;  // it stays "C", ASCII
  const char* codeset = ::nl_langinfo_l(CODESET, locale);
  const bool utf8 = codeset != nullptr &&
                    (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "UTF8") == 0);
  ::freelocale(locale);
  return utf8 ? LineSet::kUnicode : LineSet::kDecGraphics;
}

std::variant<TerminalControls, TerminalUnfit> controls_for_terminal(
    std::optional<std::string_view> terminal_type, LineSet lines) {
  const std::string type = terminal_type ? std::string(*terminal_type) : std::string();
  const TerminalUnfit unfit{"the terminal (TERM=" + shown_text(type) +
                            ") cannot place the cursor; use one that can"};
  if (type == "dumb") return unfit;
  const std::optional<Terminfo> entry =
      type.empty() ? std::nullopt : Terminfo::load(type);
  if (!entry) {
    TerminalControls c = TerminalControls::ansi_forms(lines);
    return c;
  }

  const std::optional<std::string> cup = entry->text("cup");
  if (!cup || cup->empty()) return unfit;
  // A form the program cannot fill in, or one that gives nothing, cannot place the cursor.
  if (!Terminfo::takes_numbers(*cup) || Terminfo::expand(*cup, 0, 0).empty() ||
      Terminfo::expand(*cup, 24, 79).empty()) {
    return TerminalUnfit{"the terminal's entry (TERM=" + shown_text(type) +
                         ") places the cursor in a form this program cannot fill in (cup=" +
                         shown_text(*cup) + "); use another TERM"};
  }

  TerminalControls c;
  c.lines = lines;
  c.ansi = *cup == kAnsiCursorAddress;
  if (!c.ansi) c.cursor_address = *cup;

  const std::string reset = text_or(*entry, "sgr0", c.ansi ? "\x1b[m" : "");
  const std::string reverse = text_or(*entry, "rev", "");
  const std::string underline = text_or(*entry, "smul", "");
  if (c.ansi && plain_reset(reset) && (reverse.empty() || reverse == "\x1b[7m") &&
      (underline.empty() || underline == "\x1b[4m")) {
    // One sequence each way, as the ANSI forms have it.
    c.plain = "\x1b[m";
    c.reverse = reverse.empty() ? c.plain : "\x1b[0;7m";
    c.underline = underline.empty() ? c.plain : "\x1b[0;4m";
  } else {
    c.plain = reset;
    c.reverse = reset + reverse;
    c.underline = reset + underline;
    c.styles_end_graphics = true;
  }

  if (lines == LineSet::kDecGraphics) {
    const std::optional<std::string> pairs = entry->text("acsc");
    const std::optional<std::string> on = entry->text("smacs");
    const std::optional<std::string> off = entry->text("rmacs");
    if (pairs && on && off && !on->empty()) {
      for (std::size_t i = 0; i + 1 < pairs->size(); i += 2) {
        const auto name = static_cast<unsigned char>((*pairs)[i]);
        if (name < c.graphics.size()) c.graphics[name] = (*pairs)[i + 1];
      }
      c.graphics_on = *on;
      c.graphics_off = *off;
    } else {
      c.lines = LineSet::kAscii;
    }
  }

  const std::string clear = text_or(*entry, "clear", c.ansi ? "\x1b[H\x1b[2J" : "");
  c.clear = c.plain + clear;
  const std::optional<std::string> alternate = entry->text("smcup");
  c.enter = alternate.value_or("");
  c.enter += text_or(*entry, "civis", "");
  c.enter += text_or(*entry, "rmam", "");
  if (c.ansi) {
    c.enter += text_or(*entry, "BE", "\x1b[?2004h");
    c.enter += kKittyKeysOn;
  }
  if (c.lines == LineSet::kDecGraphics) c.enter += text_or(*entry, "enacs", "");
  c.enter += c.clear;

  c.leave = c.graphics_off + c.plain;
  if (c.ansi) {
    c.leave += kKittyKeysOff;
    c.leave += text_or(*entry, "BD", "\x1b[?2004l");
  }
  c.leave += text_or(*entry, "smam", "");
  c.leave += text_or(*entry, "cnorm", "");
  // Cleared first, with or without an alternate screen: a terminal may ignore the one its entry
  // names (GNU screen does by default), and the program's picture must not stay behind.
  c.leave += clear;
  if (alternate) c.leave += text_or(*entry, "rmcup", "");
  return c;
}

}  // namespace tankora
