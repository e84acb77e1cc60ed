// The page's key events -> HostKey translation, driven with hand-made DOM events. The expected
// keys are those the window gives for the same presses (host_key.h's conventions).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "backends/browser/browser_keys.h"
#include "support/host_key_print.h"

namespace tankora {

namespace {

// Modifier letters for the table: s shift, c ctrl, a alt, g AltGraph, m meta, r repeat.
DomKeyEvent event(char32_t character, std::string_view name, std::string_view code,
                  std::string_view held = "") {
  // A flag stays at DomKeyEvent's own default unless its letter is in held, so an event made
  // without held describes a press with no modifier set here.
  DomKeyEvent e;
  e.character = character;
  e.name = name;
  e.code = code;
  // Each letter sets its own flag, so "cag" gives Ctrl, Alt and AltGraph together. A letter
  // outside the six is passed over without an error: a slip in a table row tests the press without
  // that modifier.
  for (char m : held) {
    if (m == 's') e.shift = true;
    if (m == 'c') e.ctrl = true;
    if (m == 'a') e.alt = true;
    if (m == 'g') e.alt_graph = true;
    if (m == 'm') e.meta = true;
    if (m == 'r') e.repeat = true;
  }
  return e;
}

// Takes the byte the program receives, not the character the page reports: U+00E9 goes in as the
// event's character and 0x82 is expected here. With Ctrl, the byte is already the control code and
// kWithCtrl still goes beside it, as in chr(3, kWithCtrl).
HostKey chr(std::uint8_t c, Modifiers held = {}) { return HostKey::character(c, held); }
HostKey named(NamedKey n, Modifiers held = {}) { return HostKey::key(n, held); }

// Checks two independent results of one press: the keys appended to out and the value key_down
// returns. A press can give no key and still return true, as the euro sign and a lone Alt do, so
// neither result can be worked out from the other.
TEST(BrowserKeys, EachPressGivesTheWindowsKey) {
  struct Case {
    const char* name;
    DomKeyEvent press;
    // Compared whole with out, so an empty list asserts that the press delivers nothing.
    std::vector<HostKey> keys;
    bool prevent;
  };
  // The rows fix how modifiers survive translation. Shift is absorbed by a typed letter ('G' comes
  // without kWithShift) but kept beside a control code or a named key. Ctrl+letter gives the
  // letter's place in the alphabet: c is 3, t is 20. Alt+letter gives the lower-case letter with
  // kWithAlt, Shift or not. AltGr drops all three flags, because its Ctrl and Alt only serve to
  // type the character.
  const Case cases[] = {
      {"plain letter", event('g', "", "KeyG"), {chr('g')}, true},
      {"shifted letter", event('G', "", "KeyG", "s"), {chr('G')}, true},
      {"digit", event('3', "", "Digit3"), {chr('3')}, true},
      {"space", event(' ', "", "Space"), {chr(' ')}, true},
      {"code page 437 letter", event(U'\u00e9', "", "KeyE"), {chr(0x82)}, true},
      {"character the code page lacks", event(U'\u20ac', "", "KeyE", "g"), {}, true},
      {"AltGr character, reported with Ctrl and Alt", event('@', "", "KeyQ", "cag"), {chr('@')},
       true},
      {"Ctrl+C", event('c', "", "KeyC", "c"), {chr(3, kWithCtrl)}, true},
      {"Ctrl+Shift+C", event('C', "", "KeyC", "cs"), {chr(3, kWithCtrl | kWithShift)}, true},
      {"Ctrl+T", event('t', "", "KeyT", "c"), {chr(20, kWithCtrl)}, true},
      {"Ctrl+2", event('2', "", "Digit2", "c"), {chr(0, kWithCtrl)}, true},
      {"Ctrl+[", event('[', "", "BracketLeft", "c"), {chr(27, kWithCtrl)}, true},
      {"Ctrl+letter of another script, by position", event(U'\u0441', "", "KeyC", "c"),
       {chr(3, kWithCtrl)}, true},
      {"Ctrl+comma has no control code", event(',', "", "Comma", "c"), {chr(',', kWithCtrl)},
       true},
      {"Alt+X", event('x', "", "KeyX", "a"), {chr('x', kWithAlt)}, true},
      {"Alt+Shift+X is case-blind", event('X', "", "KeyX", "as"), {chr('x', kWithAlt)}, true},
      {"Alt+digit", event('5', "", "Digit5", "a"), {chr('5', kWithAlt)}, true},
      {"Enter", event(0, "Enter", "Enter"), {named(NamedKey::kEnter)}, true},
      {"pad Enter", event(0, "Enter", "NumpadEnter"), {named(NamedKey::kEnter)}, true},
      {"Ctrl+Enter is a line feed", event(0, "Enter", "Enter", "c"), {chr(10, kWithCtrl)}, true},
      {"Ctrl+Backspace is a delete", event(0, "Backspace", "Backspace", "c"),
       {chr(127, kWithCtrl)}, true},
      {"Backspace", event(0, "Backspace", "Backspace"), {named(NamedKey::kBackspace)}, true},
      {"Shift+Tab", event(0, "Tab", "Tab", "s"), {named(NamedKey::kTab, kWithShift)}, true},
      {"Escape", event(0, "Escape", "Escape"), {named(NamedKey::kEscape)}, true},
      {"F1", event(0, "F1", "F1"), {named(NamedKey::kF1)}, true},
      {"Shift+F12", event(0, "F12", "F12", "s"), {named(NamedKey::kF12, kWithShift)}, true},
      {"Alt+F4", event(0, "F4", "F4", "a"), {named(NamedKey::kF4, kWithAlt)}, true},
      {"Ctrl+Left", event(0, "ArrowLeft", "ArrowLeft", "c"),
       {named(NamedKey::kLeft, kWithCtrl)}, true},
      {"Home", event(0, "Home", "Home"), {named(NamedKey::kHome)}, true},
      {"Page Down", event(0, "PageDown", "PageDown"), {named(NamedKey::kPageDown)}, true},
      {"Insert", event(0, "Insert", "Insert"), {named(NamedKey::kInsert)}, true},
      {"Delete", event(0, "Delete", "Delete"), {named(NamedKey::kDelete)}, true},
      {"pad 8 with Num Lock off", event(0, "ArrowUp", "Numpad8"), {named(NamedKey::kUp)}, true},
      {"pad 5 with Num Lock off", event(0, "Clear", "Numpad5"),
       {named(NamedKey::kKeypadCentre)}, true},
      {"pad 7 with Num Lock on", event('7', "", "Numpad7"), {chr('7')}, true},
      {"Ctrl+pad minus", event('-', "", "NumpadSubtract", "c"), {chr(31, kWithCtrl)}, true},
      {"Ctrl+Pause is Ctrl-Break", event(0, "Pause", "Pause", "c"),
       {named(NamedKey::kCtrlBreak)}, true},
      {"Ctrl+Pause reported as Cancel", event(0, "Cancel", "Pause", "c"),
       {named(NamedKey::kCtrlBreak)}, true},
      {"Ctrl+ScrollLock is Ctrl-Break", event(0, "ScrollLock", "ScrollLock", "c"),
       {named(NamedKey::kCtrlBreak)}, true},
      {"Pause alone", event(0, "Pause", "Pause"), {named(NamedKey::kOther)}, true},
      {"ScrollLock alone", event(0, "ScrollLock", "ScrollLock"), {}, false},
      {"a key without a character", event(0, "ContextMenu", "ContextMenu"),
       {named(NamedKey::kOther)}, true},
      {"lone Shift", event(0, "Shift", "ShiftLeft", "s"), {}, false},
      {"lone Control", event(0, "Control", "ControlLeft", "c"), {}, false},
      {"Caps Lock", event(0, "CapsLock", "CapsLock"), {}, false},
      {"dead key", event(0, "Dead", "BracketLeft"), {}, false},
      {"input method", event(0, "Process", "KeyA"), {}, false},
      {"Meta+R belongs to the browser", event('r', "", "KeyR", "m"), {}, false},
      {"lone Alt, kept from the menu bar", event(0, "Alt", "AltLeft", "a"), {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The decoder remembers an Alt entry from one call to the next, so each row gets a new one and
    // cannot be affected by the row before.
    BrowserKeyDecoder decoder;
    std::vector<HostKey> out;
    // This call also fills out, so it has to come before the comparison of the keys.
    EXPECT_EQ(decoder.key_down(c.press, out), c.prevent);
    EXPECT_EQ(out, c.keys);
  }
}

// Follows a whole entry: Alt goes down, pad digits build a decimal number, and the release of Alt
// delivers it as one character without kWithAlt. The digits 1, 3, 0 give 130; 3, 0, 0 give 300,
// and 300 - 256 = 44.
TEST(BrowserKeys, AltWithThePadEntersACodeWhenAltIsLetGo) {
  struct Case {
    const char* name;
    std::vector<std::string> pad;  // the pad keys' codes pressed while Alt is held
    std::vector<HostKey> keys;     // delivered at the release of Alt
  };
  const Case cases[] = {
      {"one digit", {"Numpad7"}, {chr(7)}},
      {"three digits", {"Numpad1", "Numpad3", "Numpad0"}, {chr(130)}},
      {"taken modulo 256", {"Numpad3", "Numpad0", "Numpad0"}, {chr(44)}},
      {"zero gives nothing", {"Numpad0"}, {}},
      {"no digits gives nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrowserKeyDecoder decoder;
    std::vector<HostKey> out;
    // Alt must go down first, as its own event, to open the entry; it is taken but delivers
    // nothing yet.
    EXPECT_TRUE(decoder.key_down(event(0, "Alt", "AltLeft", "a"), out));
    for (const std::string& code : c.pad) {
      // Num Lock off: the pad reports its editing names; the position still counts.
      EXPECT_TRUE(decoder.key_down(event(0, "End", code, "a"), out));
    }
    // Guards against digits leaking out early, either as characters or as the End key their events
    // name.
    EXPECT_TRUE(out.empty());
    // The release carries no Alt flag, so the decoder has to know it by the key itself.
    decoder.key_up(event(0, "Alt", "AltLeft"), out);
    EXPECT_EQ(out, c.keys);
  }
}

TEST(BrowserKeys, AnAltEntryIsAbandonedByOtherKeysRepeatsAndLostFocus) {
  // Shared by the three blocks. The decoder only appends, so the later blocks clear it before they
  // start.
  std::vector<HostKey> out;
  {
    SCOPED_TRACE("another key between the digits");
    BrowserKeyDecoder decoder;
    decoder.key_down(event(0, "Alt", "AltLeft", "a"), out);
    decoder.key_down(event('6', "", "Numpad6", "a"), out);
    // The letter is delivered at once with kWithAlt and discards the 6 typed before it. The 5 that
    // follows starts a new number, so the release gives 5; had the 6 been kept, it would give 65.
    decoder.key_down(event('x', "", "KeyX", "a"), out);
    decoder.key_down(event('5', "", "Numpad5", "a"), out);
    decoder.key_up(event(0, "Alt", "AltLeft"), out);
    EXPECT_EQ(out, (std::vector<HostKey>{chr('x', kWithAlt), chr(5)}));
  }
  {
    SCOPED_TRACE("a held digit repeats nothing");
    out.clear();
    BrowserKeyDecoder decoder;
    decoder.key_down(event(0, "Alt", "AltLeft", "a"), out);
    decoder.key_down(event('6', "", "Numpad6", "a"), out);
    // The repeat must neither count nor end the entry. Counted, 6, 6, 5 would make 665, which is
    // 153 modulo 256; ended, only the 5 would be left. The expected 65 rules out both.
    decoder.key_down(event('6', "", "Numpad6", "ar"), out);
    decoder.key_down(event('5', "", "Numpad5", "a"), out);
    decoder.key_up(event(0, "Alt", "AltLeft"), out);
    EXPECT_EQ(out, std::vector<HostKey>{chr(65)});
  }
  {
    SCOPED_TRACE("focus lost before Alt is let go");
    out.clear();
    BrowserKeyDecoder decoder;
    decoder.key_down(event(0, "Alt", "AltLeft", "a"), out);
    decoder.key_down(event('6', "", "Numpad6", "a"), out);
    // Drops the pending 6, so the release that arrives afterwards finds nothing to deliver.
    decoder.focus_lost();
    decoder.key_up(event(0, "Alt", "AltLeft"), out);
    EXPECT_TRUE(out.empty());
  }
}

// The answer depends on the press alone, with no decoder involved.
TEST(BrowserKeys, TheBrowsersOwnKeysAreTheBrowsersWhateverTheScreen) {
  struct Case {
    const char* name;
    DomKeyEvent press;
    bool browser;
  };
  // Near pairs mark the boundaries: Alt+Left is the browser's but Ctrl+Left is not, and Ctrl+0 is
  // but AltGr+0 is not, although its event has the Ctrl flag set too. Ctrl++ comes from
  // BracketRight, so zooming in cannot be recognised by the Equal key's position alone.
  const Case cases[] = {
      {"F5 reloads", event(0, "F5", "F5"), true},
      {"Ctrl+R reloads", event('r', "", "KeyR", "c"), true},
      {"Ctrl+Shift+R reloads", event('R', "", "KeyR", "cs"), true},
      {"Ctrl+L, the address bar", event('l', "", "KeyL", "c"), true},
      {"Ctrl+= zooms in", event('=', "", "Equal", "c"), true},
      {"Ctrl++ on another layout", event('+', "", "BracketRight", "cs"), true},
      {"Ctrl+- zooms out", event('-', "", "Minus", "c"), true},
      {"Ctrl+0, the zoom back", event('0', "", "Digit0", "c"), true},
      {"F11, full screen", event(0, "F11", "F11"), true},
      {"F12, the tools", event(0, "F12", "F12"), true},
      {"Ctrl+Shift+I, the tools", event('I', "", "KeyI", "cs"), true},
      {"Alt+Left, back", event(0, "ArrowLeft", "ArrowLeft", "a"), true},
      {"Alt+Right, forward", event(0, "ArrowRight", "ArrowRight", "a"), true},
      {"Ctrl+C is the program's", event('c', "", "KeyC", "c"), false},
      {"Ctrl+T is the program's", event('t', "", "KeyT", "c"), false},
      {"F1 is for the screen to decide", event(0, "F1", "F1"), false},
      {"Ctrl+Left is for the screen to decide", event(0, "ArrowLeft", "ArrowLeft", "c"), false},
      {"AltGr+0 types", event('}', "", "Digit0", "cag"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(belongs_to_browser(c.press), c.browser);
  }
}

// Works on translated keys, not page events, and asks of each key whether a given kind of wait
// would act on it.
TEST(BrowserKeys, EachWaitTakesTheKeysItActsOn) {
  struct Case {
    const char* name;
    HostKey key;
    bool key_wait;
    bool number_entry;
  };
  // Neither wait's set contains the other: plain Tab is taken only in number entry, F1 only at a
  // key wait. Ctrl or Alt on a named key gets it refused by both, while Ctrl+C passes because it
  // is a character.
  const Case cases[] = {
      {"a letter", chr('g'), true, true},
      {"Enter", named(NamedKey::kEnter), true, true},
      {"Tab moves the focus on outside number entry", named(NamedKey::kTab), false, true},
      {"Shift+Tab moves the focus back everywhere", named(NamedKey::kTab, kWithShift), false,
       false},
      {"an arrow: code 0 at a key wait, a move in entry", named(NamedKey::kLeft), true, true},
      {"Up only rings the bell in entry, still taken", named(NamedKey::kUp), true, true},
      {"F1 does nothing in entry", named(NamedKey::kF1), true, false},
      {"Alt+Enter is dropped by both", named(NamedKey::kEnter, kWithAlt), false, false},
      {"Ctrl+Up is dropped by both", named(NamedKey::kUp, kWithCtrl), false, false},
      {"Ctrl+C", chr(3, kWithCtrl), true, true},
      {"Ctrl-Break", named(NamedKey::kCtrlBreak), true, true},
      {"a key without a character", named(NamedKey::kOther), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(program_takes(c.key, KeyUse::kKeyWait), c.key_wait);
    EXPECT_EQ(program_takes(c.key, KeyUse::kNumberEntry), c.number_entry);
    // The end's "Hit any key" takes any key but the ones that move the focus.
    const bool moves_focus = !c.key.is_character && c.key.named == NamedKey::kTab;
    // Modifiers play no part here, so Tab and Shift+Tab are both refused, while Alt+Enter, Ctrl+Up
    // and kOther, which the other two waits drop, are taken.
    EXPECT_EQ(program_takes(c.key, KeyUse::kAnyKey), !moves_focus);
  }
}

}  // namespace
}  // namespace tankora
