#pragma once

#include <cstdint>

#include "platform/host_key.h"

namespace tankora {

// What a key means to the line editor. Every key falls in exactly one row.
enum class EditAction : std::uint8_t {
  kType,           // a character code that joins the line
  kEnter,          // ends editing
  kBackspace,      // removes the character before the position (at 0, the one at it)
  kDelete,         // removes the character at the position
  kLeft,           // one back
  kRight,          // one forward; at the end a blank is added as if typed
  kWordLeft,       // to the start of the word before the position
  kWordRight,      // to the start of the next word, or the end
  kHome,           // position 0
  kEnd,            // end of the line
  kDeleteToEnd,    // removes everything from the position on
  kClearLine,      // removes the whole line
  kToggleInsert,   // insert mode on or off
  kTab,            // blanks up to the next multiple of 8
  kToggleLegend,   // the function-key legend on row 25 on or off
  kBreak,          // Ctrl-C and Ctrl-Break: the program ends
  kLineFeed,       // Ctrl-J: nothing but insert mode off
  kNothing,        // F1 to F12: nothing at all, but the waiting group is put in
  kBell,           // keys that only sound the bell
  kIgnore,         // as if not pressed
};

// An action and, for kType, the character code it puts in.
struct EditorKey {
  EditAction action = EditAction::kIgnore;
  std::uint8_t code = 0;
  friend constexpr bool operator==(const EditorKey&, const EditorKey&) = default;
};

// The editor's meaning of a character code, typed or read from redirected standard input: the
// control codes stand for the keys they are equivalents of (29 Left, 28 Right, 2 word left, 6
// word right, 11 Home, 14 End, 5 delete to end, 21 and 27 clear, 18 Ins, 9 Tab, 20 legend,
// 3 break, 13 Enter, 8 Backspace, 10 line feed), 0, 7, 12, 30 and 31 sound the bell, 253 is
// ignored and every other code is typed.
EditorKey editor_key_for_code(std::uint8_t code);

// The editor's meaning of a key as the host delivers it. Shift does not change the named keys
// but Tab and F1 to F12; Alt with a letter, digit, "-" or "=" sounds the bell and with any other
// key produces nothing; Ctrl with a key the table does not list produces nothing.
EditorKey editor_key(const HostKey& key);

// Whether the action switches insert mode off before it acts.
bool ends_insert_mode(EditAction action);

}  // namespace tankora
