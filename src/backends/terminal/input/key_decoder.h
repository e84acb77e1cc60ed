#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/host_key.h"

namespace tankora {

// Turns the bytes a terminal sends for keys into HostKey events. It knows the VT/xterm forms
// (CSI and SS3 with modifier parameters), the rxvt and linux console variants, the kitty keyboard
// protocol's CSI u and xterm's modifyOtherKeys forms, bracketed paste, UTF-8 text and Alt as an
// ESC prefix. It is pure: no clock and no terminal. Bytes may arrive in any pieces; a sequence
// split across reads is held until it is complete. When bytes are held and none follow for
// kEscapeTimeout, the caller says so with timeout_elapsed(), and the held bytes are taken as they
// stand: a lone ESC is the Esc key.
//
// Decisions where terminals disagree:
//  - CSI 1;m R is F3 with modifiers: the program never asks for a cursor position report.
//  - CSI 25~ to 34~ are Shift+F3 to Shift+F10 (what rxvt and the linux console send), never F13-F20,
//    which a PC keyboard does not have.
//  - 0x08 and 0x7f are both Backspace; the program treats Backspace and Ctrl+H alike.
//  - Ctrl with a key reported as CSI u gives the same event as its control byte would (Ctrl+M is
//    Enter, Ctrl+[ is Esc), so every terminal yields one event for one key.
//  - Release events and focus reports are not keys and are dropped; answers to queries (control
//    sequences with a private marker, and window reports, CSI ... t) are no keys either and are
//    kept apart for the host, which asks the terminal things during the run too.
//  - Text inside a bracketed paste is typed text: control bytes there are characters, never keys.
class KeyDecoder {
 public:
  // Maps a Unicode character to its code page 437 code; nothing when the code page has none.
  using CodeOfUnicode = std::optional<std::uint8_t> (*)(char32_t);

  static constexpr std::chrono::milliseconds kEscapeTimeout{30};
  // A sequence that runs longer than this without its final byte is dropped as garbage.
  static constexpr std::size_t kLongestSequence = 64;

  explicit KeyDecoder(CodeOfUnicode code_of);

  void feed(std::string_view bytes);
  void timeout_elapsed();
  // True while bytes are held for the sequence they may begin.
  bool awaiting_more() const { return !held_.empty(); }
  bool has_key() const { return !keys_.empty(); }
  std::optional<HostKey> take();
  // The answers to queries met since the last call, each sequence whole, in order. At most
  // kKeptAnswers bytes are kept: a terminal that floods answers loses the oldest.
  std::string take_answers() { return std::exchange(answers_, {}); }
  static constexpr std::size_t kKeptAnswers = 4096;
  // Drops the decoded keys and the held bytes, and ends a paste.
  void clear();

 private:
  // What one decoding step took from the front of the bytes.
  struct Step {
    explicit Step(std::size_t length_taken, std::optional<HostKey> key_given = std::nullopt,
                  bool begins = false, bool ends = false)
        : length(length_taken), key(key_given), paste_begins(begins), paste_ends(ends) {}
    std::size_t length;
    std::optional<HostKey> key;
    bool paste_begins;
    bool paste_ends;
    bool answer = false;
  };

  void decode(bool at_end);
  // Each returns nothing when the bytes may be the start of a longer sequence and more may come.
  std::optional<Step> decode_key(std::string_view bytes, bool at_end) const;
  std::optional<Step> decode_escape(std::string_view bytes, bool at_end) const;
  std::optional<Step> decode_csi(std::string_view bytes, bool at_end) const;
  std::optional<Step> decode_ss3(std::string_view bytes, bool at_end) const;
  std::optional<Step> decode_plain(std::string_view bytes, bool at_end) const;
  std::optional<Step> decode_paste(std::string_view bytes, bool at_end) const;

  Step csi_step(std::string_view parameters, std::size_t length, char final_byte) const;
  std::optional<HostKey> kitty_key(int code, int shifted, int modifiers, int event,
                                   int text) const;
  std::optional<HostKey> text_key(char32_t character, Modifiers held = {}) const;

  CodeOfUnicode code_of_;
  std::string held_;
  std::deque<HostKey> keys_;
  std::string answers_;
  bool in_paste_ = false;
};

}  // namespace tankora
