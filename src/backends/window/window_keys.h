#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/host_key.h"

namespace tankora {

// Turns SDL keyboard events into HostKeys; it calls no SDL function, so it is tested with
// hand-made events.
//
// Typed characters come from text input, exactly as the keyboard layout produced them (mapped
// to code page 437; characters without a code there are dropped). Named keys and keys held with
// Ctrl or Left Alt come from the key-down event, and the text the system may send after such a
// key is swallowed. A plain key-down whose text may or may not follow (a letter, the numeric pad,
// a dead key, Right Alt, which is AltGr on many layouts) is held back: the text that follows wins,
// and when none follows (the next key event, or the end of the burst, flush) the key-down is
// delivered as the key it is.
//
// Alt held while digits are typed on the numeric pad enters a code, taken modulo 256, and
// delivered as a plain character when Alt is let go (0 gives nothing). Lone modifier and lock
// keys are not keys of their own: the program never waits for one.
class WindowKeyDecoder {
 public:
  void feed(const SDL_Event& event, std::vector<HostKey>& out);
  // The end of a burst of events: a held key-down is delivered without its text.
  void flush(std::vector<HostKey>& out);
  // The window lost the keyboard: a held key is delivered and an Alt entry is abandoned, since
  // the release of Alt will not be seen.
  void focus_lost(std::vector<HostKey>& out);

 private:
  enum class Held : std::uint8_t {
    kNone,
    kUnlessText,   // delivered unless text follows
    kUnlessOther,  // delivered unless text other than its own character follows (AltGr)
  };

  // The modifiers a key press came with.
  struct Mods;

  void key_down(const SDL_KeyboardEvent& key, std::vector<HostKey>& out);
  // The steps of a key press, each true when the press was its kind and is handled: a digit
  // of an Alt code, Pause or Break, a named key or one of the keypad's; what is left types a
  // character.
  bool alt_code_digit(SDL_Scancode scancode, const Mods& mods, bool repeat);
  bool break_or_pause(SDL_Scancode scancode, const Mods& mods, std::vector<HostKey>& out);
  bool named_key(SDL_Scancode scancode, const Mods& mods, std::vector<HostKey>& out);
  void character_key(const SDL_Keysym& keysym, const Mods& mods, std::vector<HostKey>& out);
  // Forgets the digits of an Alt code typed so far.
  void forget_alt_code();
  void key_up(const SDL_KeyboardEvent& key, std::vector<HostKey>& out);
  void text(const char* utf8, std::vector<HostKey>& out);
  void hold(HostKey key, Held how, char own_character = 0);
  // A key with Ctrl or Alt goes out at once and its text is swallowed; without them it waits
  // for the text SDL may send next, which then stands for it.
  void deliver_unless_text(HostKey key, bool modified, std::vector<HostKey>& out);

  Held held_ = Held::kNone;
  HostKey held_key_;
  char held_character_ = 0;
  bool swallow_text_ = false;
  int alt_digits_ = 0;
  std::uint8_t alt_code_ = 0;
};

// The UTF-8 text of a text-input event as code points; malformed bytes become U+FFFD.
std::vector<char32_t> decode_utf8(const char* utf8);

}  // namespace tankora
