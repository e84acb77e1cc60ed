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
// split across reads is held until it is complete. When bytes are held, patience() tells how
// long they may wait for more; when none follow for that long, the caller says so with
// timeout_elapsed(), and the held bytes are taken as they stand: a lone ESC is the Esc key.
//
// Everything else a terminal sends is no key, and is taken whole however it is split: the
// strings (OSC, DCS, APC, PM, SOS, ended by ST or BEL, or cut off by CAN, SUB or the ESC of
// another sequence) and control sequences that are no key. Their 8-bit forms (C1 bytes) count
// where the byte cannot be UTF-8 text. A control sequence that has begun its parameters, a
// string, and an ESC with the letter that begins one, wait kAnswerGap for their next bytes, so
// that an answer split over a slow link does not fall apart into keys; so does a lone ESC while
// the caller still expects answers. A string or control sequence that no byte continues for that
// long is dropped, and a control byte no answer holds (Enter, Ctrl-C and the like) ends a string
// as dropped and is a key itself: a string that never ends cannot swallow the keys after it.
// Each byte is looked at a bounded number of times, so a flood costs time linear in its size; a
// control sequence longer than kLongestControl or a string longer than kLongestAnswer is dropped
// whole when it ends, and until then only its first bytes are kept.
class KeyDecoder {
 public:
  // Maps a Unicode character to its code page 437 code; nothing when the code page has none.
  using CodeOfUnicode = std::optional<std::uint8_t> (*)(char32_t);

  // How long a lone ESC, or bytes that may begin a key, wait for more when no answer is due:
  // unnoticed by a person, ample for a key's own bytes, which a terminal sends at once.
  static constexpr std::chrono::milliseconds kEscapeTimeout{30};
  // How long the parts of an answer may lie apart. A link of 300 ms with jitter delivers the two
  // parts of an answer written at once up to about 270 ms apart (normal jitter of 50 ms: the
  // 99.99th percentile; uniform jitter of 100 ms: at most 200 ms), in order.
  static constexpr std::chrono::milliseconds kAnswerGap{400};
  // An SS3 sequence, or one behind an Alt prefix, that runs longer than this without its final
  // byte is dropped as garbage.
  static constexpr std::size_t kLongestSequence = 64;

  explicit KeyDecoder(CodeOfUnicode code_of);

  void feed(std::string_view bytes);
  // The time for which the bytes held may wait for the next one before timeout_elapsed() decides
  // them; nothing when none are held. answers_due: the caller has asked the terminal something
  // whose answer has not come yet, so a lone ESC is more likely the start of that answer.
  std::optional<std::chrono::milliseconds> patience(bool answers_due) const;
  // No byte came for patience(): a string or control sequence in progress is dropped, and the
  // held bytes are taken as they stand.
  void timeout_elapsed();
  // True while bytes are held for a key they may begin, and a timeout would decide them. A string
  // or a control sequence in progress is no key.
  bool awaiting_more() const { return !held_.empty() && !pending_; }
  bool has_key() const { return !keys_.empty(); }
  std::optional<HostKey> take();
  // The answers to queries met since the last call, each whole, in order, in their 7-bit forms
  // (ESC [ for CSI, ESC \ as the end of a string). At most kKeptAnswers bytes are kept: a terminal
  // that floods answers loses the oldest whole answers.
  std::string take_answers();
  // The longest string and the longest control sequence kept; longer ones are dropped whole.
  static constexpr std::size_t kLongestAnswer = 4096;
  static constexpr std::size_t kLongestControl = 256;
  static constexpr std::size_t kKeptAnswers = 16384;
  // Drops the decoded keys and the held bytes, and ends a paste. A string or control sequence in
  // progress stays: its rest is still no key.
  void clear();

 private:
  // A control sequence that has begun its parameters, or a string, not yet ended.
  struct Pending {
    enum class Kind : std::uint8_t { kControl, kString };
    Kind kind = Kind::kControl;
    std::string text;  // the 7-bit form so far, at most kLongestAnswer bytes
    bool overflowed = false;
    bool intermediates = false;  // control sequence: an intermediate byte came
    bool kept = true;            // string: an answer when whole (APC); the text of others is not kept
    int utf8_left = 0;           // string: continuation bytes still due to a UTF-8 character
  };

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
    std::optional<Pending> begins;  // the bytes taken begin a sequence that waits for its end
  };

  void decode(bool at_end);
  void apply(const Step& step, std::string_view bytes);
  // Takes bytes for the sequence in progress; returns how many. Ends it where its end is met.
  std::size_t continue_pending(std::string_view bytes);
  std::size_t continue_control(std::string_view bytes);
  std::size_t continue_string(std::string_view bytes);
  void keep_answer(std::string answer);
  // Whether an answer is one the program's queries get: device attributes (CSI ... c), window
  // reports (CSI ... t), graphics attributes (CSI ? ... S), cursor position (CSI ... R) and
  // kitty's graphics answers (APC G ...). Others are dropped.
  static bool asked_for(std::string_view answer);

  // Each returns nothing when the bytes may be the start of a longer sequence and more may come.
  std::optional<Step> decode_key(std::string_view bytes, bool at_end) const;
  std::optional<Step> decode_escape(std::string_view bytes, bool at_end) const;
  // may_wait: a sequence cut short by the end of the bytes begins a Pending one (else nothing).
  std::optional<Step> decode_csi(std::string_view bytes, bool at_end, bool may_wait) const;
  std::optional<Step> decode_ss3(std::string_view bytes, bool at_end) const;
  std::optional<Step> decode_plain(std::string_view bytes, bool at_end) const;
  std::optional<Step> decode_paste(std::string_view bytes, bool at_end) const;

  Step csi_step(std::string_view parameters, std::size_t length, char final_byte) const;
  std::optional<HostKey> kitty_key(int code, int shifted, int modifiers, int event,
                                   int text) const;
  std::optional<HostKey> text_key(char32_t character, Modifiers held = {}) const;

  CodeOfUnicode code_of_;
  std::string held_;
  std::optional<Pending> pending_;
  std::deque<HostKey> keys_;
  std::deque<std::string> answers_;
  std::size_t answer_bytes_ = 0;
  bool in_paste_ = false;
};

}  // namespace tankora
