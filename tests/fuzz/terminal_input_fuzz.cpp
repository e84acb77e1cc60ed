// The bytes a terminal sends, keys and answers together, through the key decoder. Each input
// describes a sequence of events, each a user's key from a list of real terminals' key sequences
// or an answer of a terminal (device attributes, cursor position, window and graphics reports,
// kitty's graphics answer, OSC, DCS, PM and SOS strings, in 7-bit and 8-bit forms, ended by ST or
// BEL, with fuzzed parameters and text), or, when the input asks for it, arbitrary bytes. The
// stream is fed in fuzzed pieces, with timeouts where a slow link may leave a pause. Properties:
//  - with no arbitrary bytes: the keys are exactly the keys of the user's part alone, in order,
//    and the answers are exactly the 7-bit forms of those the program asks for, in order (OSC,
//    DCS, PM, SOS and attribute reports give none): no answer becomes a key and no key is lost;
//  - any bytes: cutting them into other pieces without timeouts changes neither keys nor answers;
//  - the answers kept never pass the bound, and a decoder that holds nothing for a key says so.

#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "backends/terminal/input/key_decoder.h"

using namespace tankora;
using namespace tankora::fuzz;

namespace {

// A few characters beyond ASCII, so that text the code page lacks is seen dropped.
std::optional<std::uint8_t> small_code_page(char32_t c) {
  switch (c) {
    case U'\u00e9': return 0x82;
    case U'\u041c': return 0x9c;  // a character whose UTF-8 form ends in the C1 ST byte
    default: return std::nullopt;
  }
}

// Key sequences that stand alone: none is a lone ESC or Alt with a string's letter, whose
// meaning depends on a timeout.
constexpr const char* kKeys[] = {
    "a", "G", "1", ".", " ", "\r", "\x7f", "\x03", "\x01", "\t", "\x1b[A", "\x1bOA", "\x1b[1;5D",
    "\x1b[3~", "\x1b[15;5~", "\x1bOP", "\x1b[13~", "\x1b[Z", "\x1b" "a", "\x1b\x01", "\x1b[27u",
    "\x1b[97;5u", "\x1b[27;5;97~", "\x1b[57362;5u", "\xc3\xa9", "\xd0\x9c", "\xe2\x82\xac",
    "\x1b[200~p\x1b\x1bq\x1b[201~", "\x1b[2$", "\x1b[[A", "\x1bO2P", "\x1b[1;2P", "\x1b[R",
    "\x1b[I", "\x1b[97;5:3u",
};

struct Answer {
  std::string bytes;     // as the terminal sends it
  std::string expected;  // what take_answers gives for it
};

std::string digits(FuzzInput& in) { return std::to_string(in.u16() % (in.flag() ? 10 : 100000)); }

std::string parameters(FuzzInput& in, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ';';
    out += digits(in);
  }
  return out;
}

// Printable text and a little UTF-8 (some of it with the C1 ST byte inside).
std::string string_text(FuzzInput& in) {
  std::string out;
  const int length = in.in_range(0, 40);
  for (int i = 0; i < length; ++i) {
    const std::uint8_t b = in.byte();
    if (b % 16 == 0) {
      out += "\xd0\x9c";
    } else if (b % 16 == 1) {
      out += "\xc3\xa9";
    } else {
      out += static_cast<char>(0x20 + b % 0x5f);
    }
  }
  return out;
}

Answer control_answer(FuzzInput& in) {
  std::string body;
  switch (in.in_range(0, 6)) {
    case 0: body = "?" + parameters(in, in.in_range(1, 12)) + "c"; break;
    case 1: body = ">" + parameters(in, 3) + "c"; break;
    case 2: body = parameters(in, 2) + "R"; break;
    case 3: body = "?" + parameters(in, 2) + "R"; break;
    case 4: body = std::to_string(in.in_range(4, 8)) + ";" + parameters(in, 2) + "t"; break;
    case 5: body = "?" + parameters(in, in.in_range(2, 4)) + "S"; break;
    default: body = "?" + parameters(in, 2) + "$y"; break;
  }
  const bool eight_bit = in.flag();
  // Attribute reports (CSI ? ... $ y) are no answer to the program's queries: dropped.
  const std::string kept = body.ends_with("$y") ? "" : "\x1b[" + body;
  return {(eight_bit ? std::string("\x9b") : std::string("\x1b[")) + body, kept};
}

Answer string_answer(FuzzInput& in) {
  static constexpr char kLetters[] = {']', 'P', '_', '^', 'X'};
  static constexpr char kC1[] = {'\x9d', '\x90', '\x9f', '\x9e', '\x98'};
  const int kind = in.in_range(0, 4);
  std::string body = kind == 2 && in.flag() ? "Gi=31;OK" : string_text(in);
  const bool eight_bit = in.flag();
  const int end = in.in_range(0, 2);
  Answer a;
  a.bytes = eight_bit ? std::string(1, kC1[kind]) : std::string{'\x1b', kLetters[kind]};
  // A string begun in its 7-bit form with nothing in it is Alt with a key until more comes.
  if (!eight_bit && body.empty()) body = "0";
  a.bytes += body;
  a.bytes += end == 0 ? "\x1b\\" : end == 1 ? "\x07" : "\x9c";
  // Only kitty's graphics answers (APC G) are kept: the program asks for no other string.
  if (kind == 2 && body.starts_with('G')) a.expected = "\x1b_" + body + "\x1b\\";
  return a;
}

struct Stream {
  std::string bytes;
  std::string keys_alone;
  std::string answers;
  // Where a pause changes nothing: between events, and inside an answer past its start.
  std::vector<bool> pause_allowed;
  bool arbitrary = false;
};

Stream make_stream(FuzzInput& in) {
  Stream s;
  const bool allow_arbitrary = in.flag();
  s.pause_allowed.push_back(true);
  int answers = 0;
  while (!in.empty() && s.bytes.size() < 6000) {
    const std::uint8_t what = in.byte();
    std::string piece;
    bool answer = false;
    if (what < 110) {
      piece = kKeys[what % std::size(kKeys)];
      s.keys_alone += piece;
    } else if (what < 250 || !allow_arbitrary) {
      if (answers >= 40) continue;  // stays within what the decoder keeps
      ++answers;
      const Answer a = what % 2 == 0 ? control_answer(in) : string_answer(in);
      piece = a.bytes;
      s.answers += a.expected;
      answer = true;
    } else {
      piece = in.bytes(in.in_range(1, 64));
      s.arbitrary = true;
    }
    for (std::size_t i = 1; i <= piece.size(); ++i) {
      s.pause_allowed.push_back(i == piece.size() || (answer && i >= 3));
    }
    s.bytes += piece;
  }
  return s;
}

std::string describe(const std::vector<HostKey>& keys) {
  std::string out;
  for (const HostKey& k : keys) {
    out += (k.is_character ? "c" : "n") + std::to_string(k.is_character ? k.code : static_cast<int>(k.named));
    out += k.shift ? "S" : "";
    out += k.ctrl ? "C" : "";
    out += k.alt ? "A" : "";
    out += ' ';
  }
  return out;
}

struct Outcome {
  std::string keys;
  std::string answers;
};

// Feeds the bytes in the given pieces (a piece ends at each cut), a timeout after those marked.
Outcome run(const std::string& bytes, const std::vector<std::size_t>& cuts,
            const std::vector<bool>& pause_at_cut) {
  KeyDecoder decoder(small_code_page);
  std::vector<HostKey> keys;
  std::string answers;
  std::size_t from = 0;
  const auto drain = [&] {
    while (std::optional<HostKey> k = decoder.take()) keys.push_back(*k);
    const std::string kept = decoder.take_answers();
    FUZZ_CHECK(kept.size() <= KeyDecoder::kKeptAnswers, printable(bytes));
    answers += kept;
  };
  for (std::size_t i = 0; i <= cuts.size(); ++i) {
    const std::size_t to = i < cuts.size() ? cuts[i] : bytes.size();
    decoder.feed(std::string_view(bytes).substr(from, to - from));
    from = to;
    if (i < cuts.size() && pause_at_cut[i] && decoder.awaiting_more()) decoder.timeout_elapsed();
    drain();
  }
  if (decoder.awaiting_more()) decoder.timeout_elapsed();
  drain();
  FUZZ_CHECK(!decoder.awaiting_more(), printable(bytes));
  return {describe(keys), answers};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::uint8_t split_seed = in.byte();
  Stream s = make_stream(in);

  // The pieces: cut points from a simple generator seeded by the input, so that the stream's
  // bytes and its cuts do not compete for the input.
  std::vector<std::size_t> cuts;
  std::vector<bool> pauses;
  std::uint32_t state = split_seed * 2654435761U + 1;
  for (std::size_t at = 0; at < s.bytes.size();) {
    state = state * 1103515245U + 12345U;
    at += 1 + (state >> 16) % (split_seed % 3 == 0 ? 2 : 17);
    if (at >= s.bytes.size()) break;
    cuts.push_back(at);
    pauses.push_back(s.pause_allowed[at] && ((state >> 8) & 1));
  }
  const std::vector<bool> no_pauses(cuts.size(), false);

  const Outcome whole = run(s.bytes, {}, {});
  const Outcome split = run(s.bytes, cuts, no_pauses);
  FUZZ_CHECK(split.keys == whole.keys && split.answers == whole.answers, printable(s.bytes));
  if (!s.arbitrary) {
    const Outcome keys_alone = run(s.keys_alone, {}, {});
    FUZZ_CHECK(whole.keys == keys_alone.keys, printable(s.bytes) + "\n" + whole.keys + "\n" + keys_alone.keys);
    FUZZ_CHECK(whole.answers == s.answers, printable(s.bytes) + "\n" + printable(whole.answers));
    const Outcome paused = run(s.bytes, cuts, pauses);
    FUZZ_CHECK(paused.keys == whole.keys && paused.answers == whole.answers, printable(s.bytes));
  }
  return 0;
}
