/*
 * Translates key presses and character codes into the line editor's actions, holding no state. A
 * character key ends in the code table unless Alt, or Ctrl without a control code, settles it
 * first; a named key goes through separate tables for Ctrl and for no Ctrl. Some Ctrl combinations
 * are turned into a code and sent through the code table too, so typed and redirected input agree.
 * The order of the tests decides which modifier wins.
 */
#include "entry/editor_keys.h"

#include <optional>

namespace tankora {
namespace {

constexpr EditorKey act(EditAction action) { return EditorKey{action, 0}; }



EditorKey function_key(const HostKey& key) {
  // F1 to F12 alone do nothing; with any modifier they sound the bell.
  return (key.shift || key.ctrl || key.alt) ? act(EditAction::kBell) : act(EditAction::kNothing);
}

EditorKey named_with_ctrl(NamedKey named) {
  switch (named) {
    case NamedKey::kLeft: return act(EditAction::kWordLeft);
    case NamedKey::kRight: return act(EditAction::kWordRight);
    case NamedKey::kEnd: return act(EditAction::kDeleteToEnd);
    case NamedKey::kHome:
    case NamedKey::kPageUp:
    case NamedKey::kPageDown:
    case NamedKey::kPrintScreen: return act(EditAction::kBell);
    // Ctrl+Enter gives the line feed code and Ctrl+Backspace the code 127, as on the keyboard
    // this program was made for.
    case NamedKey::kEnter: return editor_key_for_code(10);
    // Code 127 has no case of its own in the code table, so this key types a character and deletes
    // nothing.
    case NamedKey::kBackspace: return editor_key_for_code(127);
    // Keys that have a meaning without Ctrl can end here: Up alone sounds the bell, Ctrl+Up is
    // ignored.
    default: return act(EditAction::kIgnore);
  }
}

EditorKey named_plain(const HostKey& key) {
  switch (key.named) {
    case NamedKey::kEnter: return act(EditAction::kEnter);
    case NamedKey::kBackspace: return act(EditAction::kBackspace);
    case NamedKey::kDelete: return act(EditAction::kDelete);
    case NamedKey::kLeft: return act(EditAction::kLeft);
    case NamedKey::kRight: return act(EditAction::kRight);
    case NamedKey::kHome: return act(EditAction::kHome);
    case NamedKey::kEnd: return act(EditAction::kEnd);
    case NamedKey::kEscape: return act(EditAction::kClearLine);
    case NamedKey::kInsert: return act(EditAction::kToggleInsert);
    case NamedKey::kTab: return key.shift ? act(EditAction::kBell) : act(EditAction::kTab);
    case NamedKey::kUp:
    case NamedKey::kDown:
    case NamedKey::kPageUp:
    case NamedKey::kPageDown: return act(EditAction::kBell);
    default: return act(EditAction::kIgnore);
  }
}

}  // namespace

// Codes without a case are typed, including low ones such as 1 and 4. Code 0 sounds the bell, so
// this table never yields it as a character for the line.
EditorKey editor_key_for_code(std::uint8_t code) {
  switch (code) {
    case 13: return act(EditAction::kEnter);
    case 8: return act(EditAction::kBackspace);
    case 29: return act(EditAction::kLeft);
    case 28: return act(EditAction::kRight);
    case 2: return act(EditAction::kWordLeft);
    case 6: return act(EditAction::kWordRight);
    case 11: return act(EditAction::kHome);
    case 14: return act(EditAction::kEnd);
    case 5: return act(EditAction::kDeleteToEnd);
    case 21:
    case 27: return act(EditAction::kClearLine);
    case 18: return act(EditAction::kToggleInsert);
    case 9: return act(EditAction::kTab);
    case 20: return act(EditAction::kToggleLegend);
    case 3: return act(EditAction::kBreak);
    case 10: return act(EditAction::kLineFeed);
    case 0:
    case 7:
    case 12:
    case 30:
    case 31: return act(EditAction::kBell);
    case 253: return act(EditAction::kIgnore);
    default: return EditorKey{EditAction::kType, code};
  }
}

EditorKey editor_key(const HostKey& key) {
  if (key.is_character) {
    if (key.alt) {
      if (key.ctrl) return act(EditAction::kIgnore);
      return has_alt_form(key.code) ? act(EditAction::kBell) : act(EditAction::kIgnore);
    }
    // Codes below 32 are control codes already and go straight to the table at the end. Code 127
    // is taken out before control_code_of is asked, so Ctrl does not change it.
    if (key.ctrl && key.code >= 32) {
      if (key.code == 127) return editor_key_for_code(127);
      const std::optional<std::uint8_t> control = control_code_of(key.code);
      return control ? editor_key_for_code(*control) : act(EditAction::kIgnore);
    }
    return editor_key_for_code(key.code);
  }

  if (key.named == NamedKey::kCtrlBreak) return act(EditAction::kBreak);
  // Tested before Alt, so Alt with a function key sounds the bell instead of being ignored. The
  // range test needs kF1 to kF12 to stay consecutive in NamedKey.
  if (key.named >= NamedKey::kF1 && key.named <= NamedKey::kF12) return function_key(key);
  // Alt with a key that has no character produces nothing (Alt+Enter, Alt with an arrow...).
  if (key.alt) return act(EditAction::kIgnore);
  if (key.ctrl) return named_with_ctrl(key.named);
  return named_plain(key);
}

// kToggleInsert must stay out of this list: the editor clears the mode before acting, so the
// toggle would then always switch it on. Typing, Tab, Backspace and Delete leave the mode as it
// is.
bool ends_insert_mode(EditAction action) {
  switch (action) {
    case EditAction::kEnter:
    case EditAction::kLeft:
    case EditAction::kRight:
    case EditAction::kWordLeft:
    case EditAction::kWordRight:
    case EditAction::kHome:
    case EditAction::kEnd:
    case EditAction::kDeleteToEnd:
    case EditAction::kClearLine:
    case EditAction::kBreak:
    case EditAction::kLineFeed: return true;
    default: return false;
  }
}

}  // namespace tankora
