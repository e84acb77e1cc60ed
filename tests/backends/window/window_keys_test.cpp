// The SDL event -> HostKey translation of the window backend, driven with hand-made events.

#include <gtest/gtest.h>

#include "support/unavailable.h"

#ifdef TANKORA_HAVE_WINDOW

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "backends/window/window_keys.h"
#include "support/host_key_print.h"

namespace tankora {

namespace {

// Zeroing the event first keeps unset fields at 0 rather than random. The key state follows from
// the type: anything other than SDL_KEYDOWN counts as released, so callers cannot build an event
// whose type and state disagree.
SDL_Event key_event(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, bool repeat) {
  SDL_Event event{};
  event.type = type;
  event.key.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}

// A first press, with the repeat flag clear. The modifier mask belongs to this one event and is
// not worked out from earlier presses, so a row must pass it on each key that is struck while
// Shift, Ctrl or Alt is held.
SDL_Event down(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  return key_event(SDL_KEYDOWN, scancode, sym, mod, false);
}
// Still an SDL_KEYDOWN; only the repeat flag tells it from a first press.
SDL_Event repeat(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  return key_event(SDL_KEYDOWN, scancode, sym, mod, true);
}
SDL_Event up(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  return key_event(SDL_KEYUP, scancode, sym, mod, false);
}
// Text arrives in SDL as an event of its own, separate from the key-down, so rows list both in the
// order they would come.
SDL_Event text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.type = SDL_TEXTINPUT;
  // Copying one byte less than the array holds leaves the last zero of the cleared event in place,
  // so the text stays terminated. Longer text would be cut, possibly inside a UTF-8 sequence.
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}
SDL_Event focus_lost() {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return event;
}

// The window backend feeds a burst of events and then flushes; focus loss reaches the decoder
// through its own call.
std::vector<HostKey> decode(const std::vector<SDL_Event>& events) {
  // A new decoder for each call, so a held Alt or a half-entered code from one row cannot leak
  // into the next.
  WindowKeyDecoder decoder;
  std::vector<HostKey> out;
  for (const SDL_Event& event : events) {
    // Only the outer type is tested, so any window event put in a row would count as focus loss,
    // whatever its inner event code.
    if (event.type == SDL_WINDOWEVENT) {
      decoder.focus_lost(out);
    } else {
      decoder.feed(event, out);
    }
  }
  // Some key-downs mean one thing with text behind them and another without, such as keypad 8.
  // When such a press is last in the row no later event can settle it, so the burst has to be
  // closed here before the keys are compared.
  decoder.flush(out);
  return out;
}

// Takes an int so that rows can write 'g', 26 or 0x82 without a cast. The value is narrowed to one
// byte, so codes must stay within 0 to 255.
HostKey ch(int code, Modifiers held = {}) {
  return HostKey::character(static_cast<std::uint8_t>(code), held);
}
HostKey key(NamedKey n, Modifiers held = {}) { return HostKey::key(n, held); }

constexpr Uint16 kShift = KMOD_LSHIFT;
constexpr Uint16 kCtrl = KMOD_LCTRL;
constexpr Uint16 kAlt = KMOD_LALT;
// The same bit serves both meanings of the right Alt key: rows expect AltGr when the text differs
// from the key's own character, and plain Alt when it is the same or absent.
constexpr Uint16 kAltGr = KMOD_RALT;

// One row: the events fed in and the complete list of keys they must yield. An empty list of keys
// asserts that nothing at all comes out.
struct Case {
  const char* name;
  std::vector<SDL_Event> events;
  std::vector<HostKey> keys;
};

void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole vectors are compared, so an extra key, a missing one or a wrong order fails the row.
    // EXPECT lets the remaining rows run, and the trace names the one that failed.
    EXPECT_EQ(decode(c.events), c.keys);
  }
}

// The character is taken from the text event, not the key: G with Shift still has the sym 'g' but
// yields 'G'. UTF-8 text is turned into single-byte codes, so C3 A9 (U+00E9) becomes 0x82, while
// U+2713 has no code and yields nothing. A dead key sends no text and so comes out as kOther
// before the composed letter.
TEST(WindowKeys, TypedCharactersComeFromTheTextExactlyAsTyped) {
  run({
      {"g", {down(SDL_SCANCODE_G, 'g'), text("g"), up(SDL_SCANCODE_G, 'g')}, {ch('g')}},
      {"G with Shift", {down(SDL_SCANCODE_G, 'g', kShift), text("G")}, {ch('G')}},
      {"digit", {down(SDL_SCANCODE_3, '3'), text("3")}, {ch('3')}},
      {"space", {down(SDL_SCANCODE_SPACE, ' '), text(" ")}, {ch(' ')}},
      {"AltGr character of another layout", {down(SDL_SCANCODE_Q, 'q', kAltGr), text("@")},
       {ch('@')}},
      {"Mode switch is no Alt", {down(SDL_SCANCODE_Q, 'q', KMOD_RALT | KMOD_MODE), text("q")},
       {ch('q')}},
      {"accented letter to its code", {down(SDL_SCANCODE_E, 'e'), text("\xC3\xA9")}, {ch(0x82)}},
      {"dead key, then the composed letter",
       {down(SDL_SCANCODE_APOSTROPHE, 0), up(SDL_SCANCODE_APOSTROPHE, 0),
        down(SDL_SCANCODE_E, 'e'), text("\xC3\xA9")},
       {key(NamedKey::kOther), ch(0x82)}},
      {"a character without a code is dropped", {down(SDL_SCANCODE_C, 'c'), text("\xE2\x9C\x93")},
       {}},
      {"text of several characters", {text("ab")}, {ch('a'), ch('b')}},
      {"text without a key-down (input method)", {text("x")}, {ch('x')}},
      {"repeat", {down(SDL_SCANCODE_A, 'a'), text("a"), repeat(SDL_SCANCODE_A, 'a'), text("a")},
       {ch('a'), ch('a')}},
      {"fast typing, releases late",
       {down(SDL_SCANCODE_A, 'a'), text("a"), down(SDL_SCANCODE_B, 'b'), text("b"),
        up(SDL_SCANCODE_A, 'a'), up(SDL_SCANCODE_B, 'b')},
       {ch('a'), ch('b')}},
  });
}

// These presses carry no text, so the code must come from the key-down alone. Letters give their
// place in the alphabet (C is 3, Z is 26) and Shift is not reported. A sym outside Latin, 0x0441,
// falls back on the key's position and still gives 3. The digit 1 has no control code and stays
// '1'. In the last row no text follows Ctrl+C, so whatever holds back its text must not swallow
// the later "a".
TEST(WindowKeys, CtrlGivesControlCodes) {
  run({
      {"Ctrl+C", {down(SDL_SCANCODE_C, 'c', kCtrl)}, {ch(3, kWithCtrl)}},
      {"Ctrl+A", {down(SDL_SCANCODE_A, 'a', KMOD_RCTRL)}, {ch(1, kWithCtrl)}},
      {"Ctrl+Z with Shift", {down(SDL_SCANCODE_Z, 'z', kCtrl | kShift)}, {ch(26, kWithCtrl)}},
      {"Ctrl+2", {down(SDL_SCANCODE_2, '2', kCtrl)}, {ch(0, kWithCtrl)}},
      {"Ctrl+@", {down(SDL_SCANCODE_2, '2', kCtrl | kShift)}, {ch(0, kWithCtrl)}},
      {"Ctrl+6", {down(SDL_SCANCODE_6, '6', kCtrl)}, {ch(30, kWithCtrl)}},
      {"Ctrl+-", {down(SDL_SCANCODE_MINUS, '-', kCtrl)}, {ch(31, kWithCtrl)}},
      {"Ctrl+[", {down(SDL_SCANCODE_LEFTBRACKET, '[', kCtrl)}, {ch(27, kWithCtrl)}},
      {"Ctrl+\\", {down(SDL_SCANCODE_BACKSLASH, '\\', kCtrl)}, {ch(28, kWithCtrl)}},
      {"Ctrl+]", {down(SDL_SCANCODE_RIGHTBRACKET, ']', kCtrl)}, {ch(29, kWithCtrl)}},
      {"Ctrl with a letter of another script", {down(SDL_SCANCODE_C, 0x0441, kCtrl)},
       {ch(3, kWithCtrl)}},
      {"Ctrl with a key without a code keeps its character", {down(SDL_SCANCODE_1, '1', kCtrl)},
       {ch('1', kWithCtrl)}},
      {"Ctrl+Enter is a line feed", {down(SDL_SCANCODE_RETURN, SDLK_RETURN, kCtrl)},
       {ch(10, kWithCtrl)}},
      {"Ctrl+Backspace is the delete character",
       {down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kCtrl)}, {ch(127, kWithCtrl)}},
      {"the text after Ctrl is not typed twice, the next key's text is kept",
       {down(SDL_SCANCODE_C, 'c', kCtrl), up(SDL_SCANCODE_C, 'c', kCtrl),
        down(SDL_SCANCODE_A, 'a'), text("a")},
       {ch(3, kWithCtrl), ch('a')}},
  });
}

// Alt+x delivers its key from the key-down, so the text "x" that follows must be dropped or the
// letter would appear twice. With the right Alt the text decides: "x" from the X key means Alt,
// whereas "@" from the Q key in the typed-character rows means AltGr. Ctrl and Alt together keep
// the control code, so D gives 4 with both flags.
TEST(WindowKeys, AltGivesTheCharacterWithAlt) {
  run({
      {"Alt+x, its text swallowed", {down(SDL_SCANCODE_X, 'x', kAlt), text("x")},
       {ch('x', kWithAlt)}},
      {"Alt+Shift+X is case-blind", {down(SDL_SCANCODE_X, 'x', kAlt | kShift), text("X")},
       {ch('x', kWithAlt)}},
      {"Alt+1", {down(SDL_SCANCODE_1, '1', kAlt), text("1")}, {ch('1', kWithAlt)}},
      {"Alt+-", {down(SDL_SCANCODE_MINUS, '-', kAlt)}, {ch('-', kWithAlt)}},
      {"Alt+=", {down(SDL_SCANCODE_EQUALS, '=', kAlt)}, {ch('=', kWithAlt)}},
      {"Right Alt as Alt on a US layout", {down(SDL_SCANCODE_X, 'x', kAltGr), text("x")},
       {ch('x', kWithAlt)}},
      {"Right Alt with no text at all", {down(SDL_SCANCODE_X, 'x', kAltGr)},
       {ch('x', kWithAlt)}},
      {"Alt with a letter of another script", {down(SDL_SCANCODE_A, 0x0444, kAlt)},
       {ch('a', kWithAlt)}},
      {"Ctrl+Alt+letter", {down(SDL_SCANCODE_D, 'd', kCtrl | kAlt)}, {ch(4, kWithCtrl | kWithAlt)}},
  });
}

// Unlike characters, named keys report Shift as a held modifier, because no change of character
// would show it. The two Enter keys are not told apart, a repeat yields the key again, and a key
// without a name of its own comes out as kOther.
TEST(WindowKeys, NamedKeysComeFromTheirPosition) {
  run({
      {"Enter", {down(SDL_SCANCODE_RETURN, SDLK_RETURN)}, {key(NamedKey::kEnter)}},
      {"keypad Enter", {down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)}, {key(NamedKey::kEnter)}},
      {"Backspace", {down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)}, {key(NamedKey::kBackspace)}},
      {"Tab", {down(SDL_SCANCODE_TAB, SDLK_TAB)}, {key(NamedKey::kTab)}},
      {"Shift+Tab", {down(SDL_SCANCODE_TAB, SDLK_TAB, kShift)}, {key(NamedKey::kTab, kWithShift)}},
      {"Esc", {down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, {key(NamedKey::kEscape)}},
      {"Alt+Enter", {down(SDL_SCANCODE_RETURN, SDLK_RETURN, kAlt)},
       {key(NamedKey::kEnter, kWithAlt)}},
      {"Alt+Backspace", {down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kAlt)},
       {key(NamedKey::kBackspace, kWithAlt)}},
      {"F1", {down(SDL_SCANCODE_F1, SDLK_F1)}, {key(NamedKey::kF1)}},
      {"Shift+F5", {down(SDL_SCANCODE_F5, SDLK_F5, kShift)}, {key(NamedKey::kF5, kWithShift)}},
      {"Ctrl+F10", {down(SDL_SCANCODE_F10, SDLK_F10, kCtrl)},
       {key(NamedKey::kF10, kWithCtrl)}},
      {"Alt+F12", {down(SDL_SCANCODE_F12, SDLK_F12, kAlt)},
       {key(NamedKey::kF12, kWithAlt)}},
      {"arrows", {down(SDL_SCANCODE_UP, SDLK_UP), down(SDL_SCANCODE_DOWN, SDLK_DOWN),
                  down(SDL_SCANCODE_LEFT, SDLK_LEFT), down(SDL_SCANCODE_RIGHT, SDLK_RIGHT)},
       {key(NamedKey::kUp), key(NamedKey::kDown), key(NamedKey::kLeft), key(NamedKey::kRight)}},
      {"block keys", {down(SDL_SCANCODE_HOME, SDLK_HOME), down(SDL_SCANCODE_END, SDLK_END),
                      down(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP),
                      down(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN),
                      down(SDL_SCANCODE_INSERT, SDLK_INSERT),
                      down(SDL_SCANCODE_DELETE, SDLK_DELETE)},
       {key(NamedKey::kHome), key(NamedKey::kEnd), key(NamedKey::kPageUp),
        key(NamedKey::kPageDown), key(NamedKey::kInsert), key(NamedKey::kDelete)}},
      {"Ctrl+Left", {down(SDL_SCANCODE_LEFT, SDLK_LEFT, kCtrl)},
       {key(NamedKey::kLeft, kWithCtrl)}},
      {"Alt+Up", {down(SDL_SCANCODE_UP, SDLK_UP, kAlt)}, {key(NamedKey::kUp, kWithAlt)}},
      {"Ctrl+PrintScreen", {down(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, kCtrl)},
       {key(NamedKey::kPrintScreen, kWithCtrl)}},
      {"held arrow repeats", {down(SDL_SCANCODE_LEFT, SDLK_LEFT), repeat(SDL_SCANCODE_LEFT, SDLK_LEFT)},
       {key(NamedKey::kLeft), key(NamedKey::kLeft)}},
      {"Menu key", {down(SDL_SCANCODE_APPLICATION, SDLK_APPLICATION)}, {key(NamedKey::kOther)}},
  });
}

// The Ctrl that turns Pause or ScrollLock into kCtrlBreak is used up: the expected key has no held
// modifiers. Alone the two differ, Pause giving kOther and ScrollLock nothing. The modifier row
// ends with several keys still down, and the final flush must not turn them into output.
TEST(WindowKeys, CtrlBreakAndKeysThatAreNoKeys) {
  run({
      {"Ctrl+Pause", {down(SDL_SCANCODE_PAUSE, SDLK_PAUSE, kCtrl)}, {key(NamedKey::kCtrlBreak)}},
      {"Ctrl+ScrollLock", {down(SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK, KMOD_RCTRL)},
       {key(NamedKey::kCtrlBreak)}},
      {"Pause alone", {down(SDL_SCANCODE_PAUSE, SDLK_PAUSE)}, {key(NamedKey::kOther)}},
      {"ScrollLock alone", {down(SDL_SCANCODE_SCROLLLOCK, SDLK_SCROLLLOCK)}, {}},
      {"modifiers alone",
       {down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), up(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT),
        down(SDL_SCANCODE_RCTRL, SDLK_RCTRL), down(SDL_SCANCODE_LALT, SDLK_LALT, kAlt),
        up(SDL_SCANCODE_LALT, SDLK_LALT), down(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK),
        down(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR)},
       {}},
  });
}

// The key-down is identical in the Num Lock on and off rows, with no Num Lock bit in its mask.
// Only the text event behind it separates '8' from the Up key.
TEST(WindowKeys, NumericPad) {
  run({
      {"Num Lock on: the digit's text", {down(SDL_SCANCODE_KP_8, SDLK_KP_8), text("8")},
       {ch('8')}},
      {"Num Lock off: the moving key", {down(SDL_SCANCODE_KP_8, SDLK_KP_8)}, {key(NamedKey::kUp)}},
      {"Num Lock off: the centre key", {down(SDL_SCANCODE_KP_5, SDLK_KP_5)},
       {key(NamedKey::kKeypadCentre)}},
      {"Num Lock off: 0 and the point",
       {down(SDL_SCANCODE_KP_0, SDLK_KP_0), down(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD)},
       {key(NamedKey::kInsert), key(NamedKey::kDelete)}},
      {"Ctrl with the pad's Home", {down(SDL_SCANCODE_KP_7, SDLK_KP_7, kCtrl)},
       {key(NamedKey::kHome, kWithCtrl)}},
      {"pad divide", {down(SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE), text("/")}, {ch('/')}},
  });
}

// Digits struck on the pad while Alt is held build a decimal number, delivered as one character
// without the Alt flag when Alt goes up: 2, 5, 1 gives 251. The result is taken modulo 256, so 300
// gives 44, and an entry of 0 delivers nothing.
TEST(WindowKeys, AltWithThePadDigitsEntersACodeOnTheReleaseOfAlt) {
  // Builds a whole Alt gesture: Alt down, each digit pressed and released, then the extra events
  // while Alt is still held, and last the release of Alt.
  const auto alt_digits = [](std::vector<SDL_Scancode> digits, bool with_text,
                             std::vector<SDL_Event> before_release = {}) {
    std::vector<SDL_Event> events{down(SDL_SCANCODE_LALT, SDLK_LALT, kAlt)};
    for (SDL_Scancode d : digits) {
      // Every digit carries the sym of keypad 0, so the right number can only come from the
      // scancode.
      events.push_back(down(d, SDLK_KP_0, kAlt));
      // The text is "1" for any digit but 0, since it only has to be swallowed. If it leaked, a
      // stray '1' would show in the result; if it were used for the entry, 6 and 5 would give 11
      // instead of 65.
      if (with_text) events.push_back(text(d == SDL_SCANCODE_KP_0 ? "0" : "1"));
      events.push_back(up(d, SDLK_KP_0, kAlt));
    }
    events.insert(events.end(), before_release.begin(), before_release.end());
    // The release has no Alt in its mask, so the end of the entry has to be recognised from the
    // key itself.
    events.push_back(up(SDL_SCANCODE_LALT, SDLK_LALT));
    return events;
  };
  // The abandoning rows show when the number is cleared: after 6, X and 5 the code is 5, not 65. A
  // repeat of 6 adds no digit, so 6, repeated 6, 5 is still 65, 'A'. After focus loss the release
  // of Alt that follows must deliver nothing.
  run({
      {"251", alt_digits({SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_1}, false),
       {ch(251)}},
      {"65 with Num Lock text swallowed", alt_digits({SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_5}, true),
       {ch('A')}},
      {"leading zero", alt_digits({SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_7}, true), {ch(7)}},
      {"253 is delivered as it is",
       alt_digits({SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_3}, false), {ch(253)}},
      {"modulo 256", alt_digits({SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_0}, false),
       {ch(44)}},
      {"0 enters nothing", alt_digits({SDL_SCANCODE_KP_0}, false), {}},
      {"Alt alone enters nothing", alt_digits({}, false), {}},
      {"another key abandons the entry",
       alt_digits({SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_5}, false,
                  {down(SDL_SCANCODE_X, 'x', kAlt)}),
       {ch('x', kWithAlt)}},
      {"digits after an abandoned entry start a new code",
       alt_digits({SDL_SCANCODE_KP_6}, false,
                  {down(SDL_SCANCODE_X, 'x', kAlt), down(SDL_SCANCODE_KP_5, SDLK_KP_5, kAlt)}),
       {ch('x', kWithAlt), ch(5)}},
      {"a held digit does not repeat",
       alt_digits({SDL_SCANCODE_KP_6}, false,
                  {repeat(SDL_SCANCODE_KP_6, SDLK_KP_6, kAlt), down(SDL_SCANCODE_KP_5, SDLK_KP_5, kAlt)}),
       {ch('A')}},
      {"focus lost abandons the entry",
       alt_digits({SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_5}, false, {focus_lost()}), {}},
  });
}

// Each malformed sequence becomes one U+FFFD however many bytes it has: the overlong C0 AF and the
// surrogate ED A0 80 each give a single mark. After a byte that cannot lead, decoding resumes at
// the next one, so the 'z' behind FF survives.
TEST(WindowKeys, Utf8Decoding) {
  struct Row {
    const char* text;
    std::u32string points;
  };
  // A hex escape runs on through every hex digit after it, so a row that puts a letter from a to f
  // or a digit behind one must split the literal. The 'z' here ends the escape by itself.
  const Row rows[] = {
      {"A", U"A"},
      {"\xC3\xA9", U"\u00E9"},
      {"\xE2\x82\xAC", U"\u20AC"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\xC3", U"a\uFFFD"},            // cut short
      {"\xC0\xAF", U"\uFFFD"},           // overlong
      {"\xED\xA0\x80", U"\uFFFD"},       // a surrogate
      {"\xFFz", U"\uFFFDz"},             // not a lead byte
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const std::vector<char32_t> points = decode_utf8(row.text);
    EXPECT_EQ(std::u32string(points.begin(), points.end()), row.points);
  }
}

}  // namespace
}  // namespace tankora

#else

// Keeps the suite present, with a test that gives the reason, in builds where TANKORA_HAVE_WINDOW
// is not defined.
TEST(WindowKeys, NotBuilt) { TANKORA_UNAVAILABLE("the window backend is not built (SDL2 missing)"); }

#endif
