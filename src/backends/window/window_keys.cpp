/*
 * Turns SDL's key and text events into the host's keys. SDL reports one key press as a key-down
 * and, for typed characters, a separate text event, so a key-down is either delivered at once,
 * with a flag that drops the text after it, or held until the next event shows whether text came.
 * The held key, that flag and the digits of an Alt code are the state that the handlers share.
 * Events must be fed in the order SDL gave them, and a flush must end each burst, or a held key
 * without text would wait for the next event.
 */
#include "backends/window/window_keys.h"

#include <optional>

#include "screen/font.h"

namespace tankora {
namespace {

bool is_alt(SDL_Scancode s) { return s == SDL_SCANCODE_LALT || s == SDL_SCANCODE_RALT; }

bool is_modifier_or_lock(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI: case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE: case SDL_SCANCODE_CAPSLOCK: case SDL_SCANCODE_NUMLOCKCLEAR:
      return true;
    default:
      return false;
  }
}

// Keys known by their position, whatever the layout.
std::optional<NamedKey> named_of(SDL_Scancode s) {
  // The offset is carried over from SDL's F1 to F12, so NamedKey has to list its own twelve in the
  // same unbroken order: F3 is kF1 + 2.
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) {
    return static_cast<NamedKey>(static_cast<int>(NamedKey::kF1) + (s - SDL_SCANCODE_F1));
  }
  switch (s) {
    case SDL_SCANCODE_UP: return NamedKey::kUp;
    case SDL_SCANCODE_DOWN: return NamedKey::kDown;
    case SDL_SCANCODE_LEFT: return NamedKey::kLeft;
    case SDL_SCANCODE_RIGHT: return NamedKey::kRight;
    case SDL_SCANCODE_HOME: return NamedKey::kHome;
    case SDL_SCANCODE_END: return NamedKey::kEnd;
    case SDL_SCANCODE_PAGEUP: return NamedKey::kPageUp;
    case SDL_SCANCODE_PAGEDOWN: return NamedKey::kPageDown;
    case SDL_SCANCODE_INSERT: return NamedKey::kInsert;
    case SDL_SCANCODE_DELETE: return NamedKey::kDelete;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_RETURN2: case SDL_SCANCODE_KP_ENTER:
      return NamedKey::kEnter;
    case SDL_SCANCODE_BACKSPACE: return NamedKey::kBackspace;
    case SDL_SCANCODE_TAB: return NamedKey::kTab;
    case SDL_SCANCODE_ESCAPE: return NamedKey::kEscape;
    case SDL_SCANCODE_PRINTSCREEN: return NamedKey::kPrintScreen;
    default: return std::nullopt;
  }
}

// The numeric pad's keys as they act with Num Lock off.
std::optional<NamedKey> keypad_named(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_KP_1: return NamedKey::kEnd;
    case SDL_SCANCODE_KP_2: return NamedKey::kDown;
    case SDL_SCANCODE_KP_3: return NamedKey::kPageDown;
    case SDL_SCANCODE_KP_4: return NamedKey::kLeft;
    case SDL_SCANCODE_KP_5: return NamedKey::kKeypadCentre;
    case SDL_SCANCODE_KP_6: return NamedKey::kRight;
    case SDL_SCANCODE_KP_7: return NamedKey::kHome;
    case SDL_SCANCODE_KP_8: return NamedKey::kUp;
    case SDL_SCANCODE_KP_9: return NamedKey::kPageUp;
    case SDL_SCANCODE_KP_0: return NamedKey::kInsert;
    case SDL_SCANCODE_KP_PERIOD: return NamedKey::kDelete;
    default: return std::nullopt;
  }
}

// SDL numbers the pad 1 to 9 and then 0, so zero needs its own test. -1 means the key is no pad
// digit.
int keypad_digit(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return 1 + (s - SDL_SCANCODE_KP_1);
  if (s == SDL_SCANCODE_KP_0) return 0;
  return -1;
}

char keypad_symbol(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_KP_DIVIDE: return '/';
    case SDL_SCANCODE_KP_MULTIPLY: return '*';
    case SDL_SCANCODE_KP_MINUS: return '-';
    case SDL_SCANCODE_KP_PLUS: return '+';
    default: return 0;
  }
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The character a key stands for when it is held with Ctrl or Alt: the layout's own character
// where that is ASCII, else the character of the key's position on a US keyboard (so that Ctrl
// and Alt combinations work on layouts of other scripts). 0 for a key without one.
char key_character(const SDL_Keysym& k) {
  // SDL gives keys without a character a sym outside this range, and a Cyrillic letter lies
  // outside it too; both go on to the position tests below.
  if (k.sym >= 32 && k.sym <= 126) return lower(static_cast<char>(k.sym));
  const SDL_Scancode s = k.scancode;
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return static_cast<char>('a' + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return static_cast<char>('1' + (s - SDL_SCANCODE_1));
  if (s == SDL_SCANCODE_0) return '0';
  if (s == SDL_SCANCODE_MINUS) return '-';
  if (s == SDL_SCANCODE_EQUALS) return '=';
  if (s == SDL_SCANCODE_SPACE) return ' ';
  return 0;
}


}  // namespace

// Never fails: each malformed piece becomes one U+FFFD and decoding goes on. For example, E2 82 AC
// starts as 2, becomes 0x82 with the second byte and 0x20AC, the euro sign, with the third.
std::vector<char32_t> decode_utf8(const char* utf8) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p != 0) {
    const unsigned char lead = *p;
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      // A stray continuation byte or a lead of 0xF8 and above stands for no length, so just this
      // one byte is consumed.
      out.push_back(U'\uFFFD');
      ++p;
      continue;
    }
    ++p;
    bool ok = true;
    for (int i = 0; i < extra; ++i) {
      // The terminating zero fails this test as well, so a sequence cut short never reads past the
      // end. The byte that broke the sequence is not consumed and is decoded next as a lead of its
      // own.
      if ((*p & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (*p & 0x3F);
      ++p;
    }
    // Overlong forms and surrogates are as malformed as a broken sequence.
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    // The table is indexed by the number of continuation bytes: C0 80 gives 0, which is below 0x80
    // and so is rejected.
    if (!ok || cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      cp = U'\uFFFD';
    }
    out.push_back(cp);
  }
  return out;
}

// Only one key can be held, and a new one overwrites it; key_down flushes first so that none is
// lost. The character matters only for Held::kUnlessOther.
void WindowKeyDecoder::hold(HostKey key, Held how, char own_character) {
  held_ = how;
  held_key_ = key;
  held_character_ = own_character;
}

void WindowKeyDecoder::deliver_unless_text(HostKey key, bool modified,
                                           std::vector<HostKey>& out) {
  // With a modifier the key counts whatever text follows, so it goes out now and that text is
  // dropped.
  if (modified) {
    out.push_back(key);
    swallow_text_ = true;
  } else {
    hold(key, Held::kUnlessText);
  }
}

// Does nothing when no key is held, so it may be called after every burst.
void WindowKeyDecoder::flush(std::vector<HostKey>& out) {
  if (held_ != Held::kNone) out.push_back(held_key_);
  held_ = Held::kNone;
}

// The key-up that would finish an Alt code may go to another window, so a half-typed code is
// dropped here.
void WindowKeyDecoder::focus_lost(std::vector<HostKey>& out) {
  flush(out);
  swallow_text_ = false;
  forget_alt_code();
}

void WindowKeyDecoder::feed(const SDL_Event& event, std::vector<HostKey>& out) {
  switch (event.type) {
    case SDL_KEYDOWN: key_down(event.key, out); break;
    case SDL_KEYUP: key_up(event.key, out); break;
    case SDL_TEXTINPUT: text(event.text.text, out); break;
    default: break;
  }
}

struct WindowKeyDecoder::Mods {
  explicit Mods(SDL_Keymod mod)
      : shift((mod & KMOD_SHIFT) != 0),
        ctrl((mod & KMOD_CTRL) != 0),
        left_alt((mod & KMOD_LALT) != 0),
        alt(left_alt || (mod & KMOD_RALT) != 0),
        mode((mod & KMOD_MODE) != 0) {}
  Modifiers held() const { return {.shift = shift, .ctrl = ctrl, .alt = alt}; }

  bool shift;
  bool ctrl;
  bool left_alt;
  bool alt;
  bool mode;  // AltGr as SDL names it
};

void WindowKeyDecoder::key_down(const SDL_KeyboardEvent& event, std::vector<HostKey>& out) {
  // A new key press means the held one got no text.
  flush(out);
  swallow_text_ = false;

  const SDL_Scancode s = event.keysym.scancode;
  const Mods mods(static_cast<SDL_Keymod>(event.keysym.mod));
  if (is_alt(s)) {
    // A held Alt repeats its key-down; resetting on a repeat would lose digits already typed.
    if (event.repeat == 0) forget_alt_code();
    return;
  }
  if (is_modifier_or_lock(s)) return;
  // Must come before named_key, which would take the same pad digits as cursor keys.
  if (alt_code_digit(s, mods, event.repeat != 0)) return;
  // Any other key abandons an Alt entry: digits after it start a new code.
  forget_alt_code();
  if (break_or_pause(s, mods, out) || named_key(s, mods, out)) return;
  character_key(event.keysym, mods, out);
}

void WindowKeyDecoder::forget_alt_code() {
  alt_digits_ = 0;
  alt_code_ = 0;
}

bool WindowKeyDecoder::alt_code_digit(SDL_Scancode s, const Mods& mods, bool repeat) {
  const int digit = keypad_digit(s);
  if (!mods.alt || mods.ctrl || digit < 0) return false;
  // A held digit does not repeat into the code.
  if (!repeat) {
    // The code is kept modulo 256: typing 3, 0, 0 gives 3, 30 and then 300 - 256 = 44.
    alt_code_ = static_cast<std::uint8_t>(alt_code_ * 10 + digit);
    ++alt_digits_;
  }
  swallow_text_ = true;
  return true;
}

bool WindowKeyDecoder::break_or_pause(SDL_Scancode s, const Mods& mods,
                                      std::vector<HostKey>& out) {
  // ScrollLock without Ctrl is consumed too, but delivers nothing.
  if (s != SDL_SCANCODE_PAUSE && s != SDL_SCANCODE_SCROLLLOCK) return false;
  // Ctrl+ScrollLock stands in for Ctrl+Pause on keyboards without Pause.
  if (mods.ctrl) {
    out.push_back(HostKey::key(NamedKey::kCtrlBreak));
  } else if (s == SDL_SCANCODE_PAUSE) {
    out.push_back(HostKey::key(NamedKey::kOther, mods.held()));
  }
  swallow_text_ = true;
  return true;
}

bool WindowKeyDecoder::named_key(SDL_Scancode s, const Mods& mods, std::vector<HostKey>& out) {
  if (const auto named = named_of(s)) {
    // Ctrl+Enter types a line feed and Ctrl+Backspace a delete character.
    if (mods.ctrl && *named == NamedKey::kEnter) {
      out.push_back(HostKey::character(10, mods.held()));
    } else if (mods.ctrl && *named == NamedKey::kBackspace) {
      out.push_back(HostKey::character(127, mods.held()));
    } else {
      out.push_back(HostKey::key(*named, mods.held()));
    }
    swallow_text_ = true;
    return true;
  }
  // A plain pad 5 is held as kKeypadCentre: the text "5" replaces it, and a flush without text
  // delivers it.
  if (const auto pad = keypad_named(s)) {
    // With Num Lock on the pad types its digit as text; with it off it sends no text.
    deliver_unless_text(HostKey::key(*pad, mods.held()), mods.ctrl || mods.alt, out);
    return true;
  }
  return false;
}

void WindowKeyDecoder::character_key(const SDL_Keysym& k, const Mods& mods,
                                     std::vector<HostKey>& out) {
  // The pad's symbols are looked up first because SDL's syms for them are not ASCII, so
  // key_character would find nothing.
  char c = keypad_symbol(k.scancode);
  if (c == 0) c = key_character(k);
  if (c == 0) {
    deliver_unless_text(HostKey::key(NamedKey::kOther, mods.held()), mods.ctrl || mods.alt, out);
    return;
  }
  const auto code = static_cast<std::uint8_t>(c);
  // Ctrl is tested before Alt, so Ctrl+Alt combinations end here. Where no control code exists,
  // the plain character is sent with its modifiers.
  if (mods.ctrl) {
    const auto control = control_code_of(c);
    out.push_back(HostKey::character(control ? *control : code, mods.held()));
    swallow_text_ = true;
    return;
  }
  // With AltGr reported as KMOD_MODE the key is treated as plain typing below, so its text
  // decides.
  if (mods.alt && !mods.mode) {
    const HostKey key = HostKey::character(code, kWithAlt);
    if (mods.left_alt) {
      out.push_back(key);
      swallow_text_ = true;
    } else {
      // Right Alt is AltGr on many layouts: a character other than the key's own is typed text.
      hold(key, Held::kUnlessOther, c);
    }
    return;
  }
  // Plain typing: the text that follows is the character.
  hold(HostKey::key(NamedKey::kOther, Modifiers{.shift = mods.shift}), Held::kUnlessText);
}

void WindowKeyDecoder::key_up(const SDL_KeyboardEvent& event, std::vector<HostKey>& out) {
  flush(out);
  swallow_text_ = false;
  if (!is_alt(event.keysym.scancode)) return;
  // Releasing Alt ends the code. A total of 0, which 256 also wraps to, delivers nothing.
  if (alt_digits_ > 0 && alt_code_ != 0) out.push_back(HostKey::character(alt_code_));
  forget_alt_code();
}

void WindowKeyDecoder::text(const char* utf8, std::vector<HostKey>& out) {
  const std::vector<char32_t> points = decode_utf8(utf8);
  if (held_ == Held::kUnlessOther) {
    held_ = Held::kNone;
    // With right Alt and E, the text "e" or "E" delivers the held Alt+E; any other text, such as
    // the euro sign, drops the held key and is typed instead.
    if (points.size() == 1 && points[0] < 128 &&
        lower(static_cast<char>(points[0])) == held_character_) {
      out.push_back(held_key_);
      return;
    }
  } else if (held_ == Held::kUnlessText) {
    held_ = Held::kNone;
  } else if (swallow_text_) {
    // The flag covers a single text event; the next one is typed as usual.
    swallow_text_ = false;
    return;
  }
  for (char32_t point : points) {
    // A character for which code_of has no code is left out, and the key held for it is already
    // gone, so that press delivers nothing.
    if (const auto code = code_of(point)) out.push_back(HostKey::character(*code));
  }
}

}  // namespace tankora
