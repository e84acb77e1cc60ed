#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/host_key.h"

namespace tankora {

// One keydown or keyup event of the page, as the DOM reports it.
struct DomKeyEvent {
  // The event's `key` when it is one character (what the layout typed), else 0.
  char32_t character = 0;
  // The event's `key` when it names a key ("Enter", "F1", "ArrowUp", "Alt", ...), else empty.
  std::string_view name;
  // The event's `code`: the key's position ("KeyA", "Digit2", "Numpad7", "Pause", ...).
  std::string_view code;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool alt_graph = false;  // getModifierState("AltGraph"): the layout's third level
  bool meta = false;
  bool repeat = false;
};

// Turns the page's key events into the HostKeys the window backend gives for the same keys:
// characters as typed (code page 437; others dropped), Ctrl codes, Alt combinations, function,
// arrow and editing keys, Ctrl+Pause and Ctrl+ScrollLock as Ctrl-Break, and Alt with the numeric
// pad entering a code (modulo 256, delivered when Alt is let go). Unlike SDL, the DOM gives the
// typed character with the key press itself, so nothing is held back waiting for text.
class BrowserKeyDecoder {
 public:
  // Appends the keys the press stands for. True when the page should stop the browser's own
  // meaning of the key (every key the program takes, and Alt, whose release opens menus); false
  // for keys the program leaves alone: lone modifiers, dead keys and input-method keys, and
  // anything held with Meta, which belongs to the system and the browser.
  bool key_down(const DomKeyEvent& event, std::vector<HostKey>& out);
  void key_up(const DomKeyEvent& event, std::vector<HostKey>& out);
  // The page lost the keyboard: the release of Alt will not be seen, so an entry is abandoned.
  void focus_lost();

 private:
  // Digits typed so far no longer count: the code starts again from the next one.
  void abandon_alt_code();

  bool alt_entry_ = false;
  int alt_digits_ = 0;
  std::uint8_t alt_code_ = 0;
};

// Keys that belong to the browser whatever the screen, which the program never sees: reload (F5,
// Ctrl-R), the address bar (Ctrl-L), zoom (Ctrl with "=", "+", "-" or "0"), full screen (F11),
// the developer tools (F12, Ctrl+Shift+I), back and forward (Alt with Left or Right).
bool belongs_to_browser(const DomKeyEvent& event);

// Whether a wait of this use takes the key; a key it does not take is left to the browser. The
// screens' key wait takes what it maps to a code, and number entry what its key table acts on
// (not the function keys, which do nothing there, nor what it ignores). Tab moves the focus on
// outside number entry, and Shift-Tab everywhere (in number entry it only rings the bell), so
// that the keyboard can always leave the screen.
bool program_takes(const HostKey& key, KeyUse use);

}  // namespace tankora
