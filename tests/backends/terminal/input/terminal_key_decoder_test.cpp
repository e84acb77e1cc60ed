#include "backends/terminal/input/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tankora {
namespace {

// A few code page 437 characters beyond ASCII, enough to see text mapped and unmappable text
// dropped; the full table belongs to the font.
std::optional<std::uint8_t> small_code_page(char32_t c) {
  switch (c) {
    case U'\u00e9': return 0x82;  // é
    case U'\u00fc': return 0x81;  // ü
    case U'\u2591': return 0xb0;  // ░
    default: return std::nullopt;
  }
}

// Reads the C-style escapes of the key table (\xNN, \r, \n, \t, \\).
std::string unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char kind = text[++i];
    if (kind == 'x') {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += kind == 'r' ? '\r' : kind == 'n' ? '\n' : kind == 't' ? '\t' : kind;
    }
  }
  return out;
}

HostKey chr(std::uint8_t c) { return HostKey::character(c); }
HostKey ctrl(std::uint8_t code) { return HostKey::character(code, kWithCtrl); }
HostKey alt(std::uint8_t c) { return HostKey::character(c, kWithAlt); }
HostKey key(NamedKey n) { return HostKey::key(n); }
HostKey shift(NamedKey n) { return HostKey::key(n, kWithShift); }
HostKey ctrl(NamedKey n) { return HostKey::key(n, kWithCtrl); }
HostKey alt(NamedKey n) { return HostKey::key(n, kWithAlt); }

std::vector<HostKey> decode(KeyDecoder& decoder, const std::vector<std::string>& reads,
                            bool then_timeout) {
  for (const std::string& bytes : reads) decoder.feed(bytes);
  if (then_timeout && decoder.awaiting_more()) decoder.timeout_elapsed();
  std::vector<HostKey> keys;
  while (std::optional<HostKey> k = decoder.take()) keys.push_back(*k);
  return keys;
}

std::string describe(const std::vector<HostKey>& keys) {
  std::string out;
  for (const HostKey& k : keys) {
    out += k.is_character ? "char " + std::to_string(k.code)
                          : "named " + std::to_string(static_cast<int>(k.named));
    if (k.shift) out += "+shift";
    if (k.ctrl) out += "+ctrl";
    if (k.alt) out += "+alt";
    out += "; ";
  }
  return out;
}

struct Row {
  const char* bytes;  // as the shared key table writes them; " | " separates reads
  std::vector<HostKey> expected;
  const char* origin;
};

// The key sequences of common terminals, one row each. Where a sequence could mean more than one
// key: CSI 1;5R is a cursor position report (the program asks for one), CSI 25~ is Shift+F3, 0x08 is
// Backspace, Pause alone is a key without a character, and the keypad's 0 types "0".
const Row kTableRows[] = {
    {R"(\x1b[A)", {key(NamedKey::kUp)}, "xterm normal cursor mode"},
    {R"(\x1bOA)", {key(NamedKey::kUp)}, "application cursor mode"},
    {R"(\x1b[1;5D)", {ctrl(NamedKey::kLeft)}, "xterm modifier form"},
    {R"(\x1b[1;3A)", {alt(NamedKey::kUp)}, "xterm Alt"},
    {R"(\x1bOd)", {ctrl(NamedKey::kLeft)}, "rxvt Ctrl+Left"},
    {R"(\x1b[a)", {shift(NamedKey::kUp)}, "rxvt Shift+Up"},
    {R"(\x1b[H)", {key(NamedKey::kHome)}, "xterm Home"},
    {R"(\x1b[1~)", {key(NamedKey::kHome)}, "linux console / screen / tmux Home"},
    {R"(\x1b[7~)", {key(NamedKey::kHome)}, "rxvt Home"},
    {R"(\x1b[F)", {key(NamedKey::kEnd)}, "xterm End"},
    {R"(\x1b[4~)", {key(NamedKey::kEnd)}, "linux console End"},
    {R"(\x1b[8~)", {key(NamedKey::kEnd)}, "rxvt End"},
    {R"(\x1b[2~)", {key(NamedKey::kInsert)}, "Ins"},
    {R"(\x1b[3;5~)", {ctrl(NamedKey::kDelete)}, "modifier on a tilde key"},
    {R"(\x1b[5~)", {key(NamedKey::kPageUp)}, "PgUp"},
    {R"(\x1b[6;2~)", {shift(NamedKey::kPageDown)}, "Shift+PgDn"},
    {R"(\x1bOP)", {key(NamedKey::kF1)}, "xterm SS3 F1"},
    {R"(\x1b[11~)", {key(NamedKey::kF1)}, "rxvt / old xterm F1"},
    {R"(\x1b[[A)", {key(NamedKey::kF1)}, "linux console F1"},
    {R"(\x1b[1;2P)", {shift(NamedKey::kF1)}, "xterm Shift+F1"},
    {R"(\x1b[13~)", {key(NamedKey::kF3)}, "kitty F3"},
    {R"(\x1b[1;5R)", {}, "a cursor position report, never Ctrl+F3"},
    {R"(\x1b[15;5~)", {ctrl(NamedKey::kF5)}, "xterm Ctrl+F5"},
    {R"(\x1b[25~)", {shift(NamedKey::kF3)}, "rxvt / linux console Shift+F3"},
    {R"(\x1b[21~)", {key(NamedKey::kF10)}, "F10"},
    {R"(\x1b[24;3~)", {alt(NamedKey::kF12)}, "xterm Alt+F12"},
    {R"(\x1b[Z)", {shift(NamedKey::kTab)}, "Shift+Tab"},
    {R"(\x1b)", {key(NamedKey::kEscape)}, "Esc after the timeout"},
    {R"(\x1ba)", {alt('a')}, "ESC-prefix meta"},
    {R"(\x1bA)", {alt('a')}, "Alt+letter is case-blind"},
    {R"(\x1b\x01)", {HostKey::character(1, kWithCtrl | kWithAlt)}, "ESC + C0"},
    {R"(\x01)", {ctrl(1)}, "C0"},
    {R"(\x1a)", {ctrl(26)}, "Ctrl+Z arrives as a byte"},
    {R"(\x03)", {ctrl(3)}, "Ctrl+C arrives as a byte"},
    {R"(\x7f)", {key(NamedKey::kBackspace)}, "Backspace, most terminals"},
    {R"(\x08)", {key(NamedKey::kBackspace)}, "Backspace in the legacy encoding"},
    {R"(\x0d)", {key(NamedKey::kEnter)}, "Enter with ICRNL off"},
    {R"(\x00)", {ctrl(0)}, "Ctrl+Space / Ctrl+@"},
    {R"(\x1b[27u)", {key(NamedKey::kEscape)}, "kitty Esc, no timeout"},
    {R"(\x1b[97;5u)", {ctrl(1)}, "kitty Ctrl+A"},
    {R"(\x1b[27;5;97~)", {ctrl(1)}, "xterm modifyOtherKeys Ctrl+A"},
    {R"(\x1b[97;69u)", {ctrl(1)}, "kitty Ctrl+A with Caps Lock"},
    {R"(\x1b[97;5:3u)", {}, "kitty release event"},
    {R"(\x1b[57362u)", {key(NamedKey::kOther)}, "kitty Pause"},
    {R"(\x1b[57362;5u)", {key(NamedKey::kCtrlBreak)}, "kitty Ctrl+Pause"},
    {R"(\x1b[57399u)", {chr('0')}, "kitty keypad 0"},
    {R"(\x1b[200~a\x1bb\x1b[201~)", {chr('a'), chr(27), chr('b')}, "bracketed paste"},
    {R"(\x1b[I)", {}, "focus-in report"},
    {R"(\xc3\xa9)", {chr(0x82)}, "UTF-8 text"},
    {R"(\x1b[ | A)", {key(NamedKey::kUp)}, "split across two reads"},
};

// Cases beyond the shared table: the HostKey conventions and the decoder's own edges.
const Row kMoreRows[] = {
    {R"(\t)", {key(NamedKey::kTab)}, "Tab is named"},
    {R"(\n)", {ctrl(10)}, "Ctrl-J / line feed is code 10"},
    {R"(Gg)", {chr('G'), chr('g')}, "typed letters keep their case"},
    {R"(\x1c\x1d\x1e\x1f)", {ctrl(28), ctrl(29), ctrl(30), ctrl(31)}, "Ctrl+\\ ] ^ _"},
    {R"(ab\x1b[Bc)", {chr('a'), chr('b'), key(NamedKey::kDown), chr('c')}, "keys in one read"},
    {R"(\x1b\r)", {alt(NamedKey::kEnter)}, "Alt+Enter"},
    {R"(\x1b\x7f)", {alt(NamedKey::kBackspace)}, "Alt+Backspace"},
    {R"(\x1b5\x1b-\x1b=)", {alt('5'), alt('-'), alt('=')}, "Alt with digits and signs"},
    {R"(\x1b\x1b[A)", {alt(NamedKey::kUp)}, "rxvt Alt+Up: ESC before a sequence"},
    {R"(\x1b\x1b)", {alt(NamedKey::kEscape)}, "Alt+Esc after the timeout"},
    {R"(\x1b[)", {alt('[')}, "Alt+[ after the timeout"},
    {R"(\x1bO)", {alt('o')}, "Alt+O after the timeout"},
    {R"(\x1b[3^\x1b[2$\x1b[5@)",
     {ctrl(NamedKey::kDelete), shift(NamedKey::kInsert),
      HostKey::key(NamedKey::kPageUp, kWithShift | kWithCtrl)},
     "rxvt Ctrl, Shift, Ctrl+Shift endings"},
    {R"(\x1b[11^)", {ctrl(NamedKey::kF1)}, "rxvt Ctrl+F1"},
    {R"(\x1bO2P)", {shift(NamedKey::kF1)}, "old xterm SS3 modifier digit"},
    {R"(\x1bOp\x1bOy\x1bOM)", {chr('0'), chr('9'), key(NamedKey::kEnter)},
     "application keypad"},
    {R"(\x1b[E\x1b[G\x1bOE)",
     {key(NamedKey::kKeypadCentre), key(NamedKey::kKeypadCentre), key(NamedKey::kKeypadCentre)},
     "keypad centre key"},
    {R"(\x1b[1;6D)", {HostKey::key(NamedKey::kLeft, kWithShift | kWithCtrl)}, "Ctrl+Shift+Left"},
    {R"(\x1b[1;9A)", {key(NamedKey::kUp)}, "Super alone counts for nothing"},
    {R"(\x1b[97;3u\x1b[97;4u)", {alt('a'), alt('a')}, "kitty Alt+a and Alt+Shift+a"},
    {R"(\x1b[97;2u\x1b[49;2u\x1b[49:33;2u)", {chr('A'), chr('!'), chr('!')},
     "kitty Shift: letters, US layout, the reported shifted key"},
    {R"(\x1b[97;2;65u)", {chr('A')}, "kitty text field wins"},
    {R"(\x1b[109;5u\x1b[91;5u\x1b[50;5u)", {key(NamedKey::kEnter), key(NamedKey::kEscape), ctrl(0)},
     "kitty Ctrl gives what the control byte gives"},
    {R"(\x1b[49;5u)", {HostKey::character('1', kWithCtrl)}, "Ctrl+1 has no control code"},
    {R"(\x1b[13;5u)", {ctrl(NamedKey::kEnter)}, "kitty Ctrl+Enter"},
    {R"(\x1b[57441u\x1b[57358u)", {}, "modifier and lock keys alone"},
    {R"(\x1b[97;5:2u)", {ctrl(1)}, "kitty repeat counts as a press"},
    {R"(\x1b[1;5:3A)", {}, "release of an arrow"},
    {R"(\x1b[57417u\x1b[57414u)", {key(NamedKey::kLeft), key(NamedKey::kEnter)},
     "kitty keypad without Num Lock"},
    {R"(\x1b[57361;5u)", {ctrl(NamedKey::kPrintScreen)}, "Ctrl+PrintScreen"},
    {R"(\x1b[O\x1b[?1;2c\x1b[?1u)", {}, "focus-out and query answers"},
    {R"(\x1b[12$x)", {shift(NamedKey::kF2), chr('x')}, "rxvt Shift+F2 then text"},
    {R"(\x1b[1;2 qx)", {chr('x')}, "a sequence with an intermediate is no key"},
    {R"(\x1b[1;5\x03)", {ctrl(3)}, "a control byte cuts a sequence short"},
    {R"(\x1b[99~\x1b[Y)", {}, "unknown sequences"},
    {R"(\xc3 | \xa9)", {chr(0x82)}, "UTF-8 split across reads"},
    {R"(\x1b\xc3\xbc)", {HostKey::character(0x81, kWithAlt)}, "Alt with UTF-8 text"},
    {R"(\xe2\x82\xac.)", {chr('.')}, "a character the code page lacks is dropped"},
    {R"(\xff\xc3(.)", {chr('('), chr('.')}, "invalid UTF-8 is dropped"},
    {R"(\xe2\x96)", {}, "UTF-8 cut short by the timeout is dropped"},
    {R"(\x1b[200~1\r | 2\xe2\x96\x91\x1b[2 | 01~x)",
     {chr('1'), chr(13), chr('2'), chr(0xb0), chr('x')}, "paste split across reads"},
    {R"(\x1b[200~\x03\x1b[A\x1b[201~)", {chr(3), chr(27), chr('['), chr('A')},
     "keys inside a paste are text"},
    {R"(\x1b\x1b[200~a\x1b[201~)", {chr('a')}, "ESC before a paste"},
};

// The strings and answers a terminal sends, in their 7-bit and 8-bit forms, whole or split: none
// is a key, and the keys around them arrive in order.
const Row kAnswerRows[] = {
    {R"(a\x1b_Gi=31;OK\x1b\\b)", {chr('a'), chr('b')}, "kitty graphics answer (APC)"},
    {R"(\x1b | _ | G | i=31;OK\x1b | \\ | x)", {chr('x')}, "APC split a byte or so at a time"},
    {R"(\x1b]11;rgb:0000/0000/0000\x07a)", {chr('a')}, "OSC ended by BEL"},
    {R"(\x1b]0;title\x1b\\a)", {chr('a')}, "OSC ended by ST"},
    {R"(\x1bP1$r0m\x1b\\b)", {chr('b')}, "DCS answer"},
    {R"(\x1b^note\x1b\\\x1bXsos\x1b\\c)", {chr('c')}, "PM and SOS strings"},
    {R"(\x1bPab\rcd\x03e)", {key(NamedKey::kEnter), chr('c'), chr('d'), ctrl(3), chr('e')},
     "a control byte ends a string as dropped and is a key"},
    {R"(\x1b]0;t300\x7f)", {key(NamedKey::kBackspace)}, "DEL ends a string too"},
    {R"(\x9fGi=31;OK\x9cd)", {chr('d')}, "8-bit APC and ST"},
    {R"(\x9d0;\xd0\x9c\x9cz)", {chr('z')}, "a C1 ST byte continuing UTF-8 text is no end"},
    {R"(\x90x\x07\x9ey\x07\x98z\x07q)", {chr('q')}, "8-bit DCS, PM and SOS"},
    {R"(\x9bA\x9b?62;4c\x9b1;5D)", {key(NamedKey::kUp), ctrl(NamedKey::kLeft)}, "8-bit CSI"},
    {R"(\x8fP\x8f)", {key(NamedKey::kF1)}, "8-bit SS3"},
    {R"(\x1bPabc\x18x\x1b_abc\x1ay)", {chr('x'), chr('y')}, "CAN and SUB cut a string off"},
    {R"(\x1b_abc\x1b[Ax)", {key(NamedKey::kUp), chr('x')}, "another sequence cuts a string off"},
    {R"(\x1b[12;40R\x1b[1 | ;4R)", {}, "cursor position reports, one split"},
    {R"(\x1b[?2;0;1000;1000S\x1b[6;16;8t\x1b[?1;2$y)", {}, "XTSMGRAPHICS, XTWINOPS, DECRPM"},
    {R"(\x1b[>1;4000;0c\x1b[?62;4c)", {}, "secondary and primary device attributes"},
    {R"(\x1bP)", {alt('p')}, "ESC P alone is Alt+P after the timeout"},
    {R"(\x1b_)", {alt('_')}, "ESC _ alone is Alt+_ after the timeout"},
    {R"(\x1b\x1b_Gi=31;OK\x1b\\)", {key(NamedKey::kEscape)}, "Esc, then an answer at once"},
    {R"(\x1b\x1b[?62;4c)", {key(NamedKey::kEscape)}, "Esc, then device attributes"},
    {R"(\x1b\x9bA)", {key(NamedKey::kEscape), key(NamedKey::kUp)}, "Esc before an 8-bit CSI"},
    {R"(\x1b[200~\x1b_x\x1b\\\x1b[201~)", {chr(27), chr('_'), chr('x'), chr(27), chr('\\')},
     "a string inside a paste is pasted text"},
};

class KeyDecoderTable : public ::testing::TestWithParam<Row> {};

TEST_P(KeyDecoderTable, DecodesRow) {
  const Row& row = GetParam();
  SCOPED_TRACE(std::string(row.bytes) + "  (" + row.origin + ")");
  std::vector<std::string> reads;
  std::string_view rest = row.bytes;
  for (std::size_t cut; (cut = rest.find(" | ")) != std::string_view::npos;) {
    reads.push_back(unescape(rest.substr(0, cut)));
    rest.remove_prefix(cut + 3);
  }
  reads.push_back(unescape(rest));

  KeyDecoder decoder(small_code_page);
  const std::vector<HostKey> keys = decode(decoder, reads, true);
  EXPECT_EQ(describe(keys), describe(row.expected));
  EXPECT_FALSE(decoder.awaiting_more());
}

INSTANTIATE_TEST_SUITE_P(SharedTable, KeyDecoderTable, ::testing::ValuesIn(kTableRows));
INSTANTIATE_TEST_SUITE_P(More, KeyDecoderTable, ::testing::ValuesIn(kMoreRows));
INSTANTIATE_TEST_SUITE_P(Answers, KeyDecoderTable, ::testing::ValuesIn(kAnswerRows));

// A pause of `quiet` with no byte: the decoder's timeout where its patience has run out.
void pause(KeyDecoder& decoder, std::chrono::milliseconds quiet, bool answers_due = false) {
  const std::optional<std::chrono::milliseconds> patience = decoder.patience(answers_due);
  if (patience && *patience <= quiet) decoder.timeout_elapsed();
}

constexpr std::chrono::milliseconds kPersonsPause{100};
constexpr std::chrono::milliseconds kLinkJitter{200};
constexpr std::chrono::milliseconds kLongPause = KeyDecoder::kAnswerGap;

TEST(KeyDecoder, HoldsAnIncompleteSequenceUntilTimeoutOrMoreBytes) {
  KeyDecoder decoder(small_code_page);
  EXPECT_EQ(decoder.patience(false), std::nullopt);
  decoder.feed("\x1b");
  EXPECT_FALSE(decoder.has_key());
  EXPECT_TRUE(decoder.awaiting_more());
  // A person's Esc is told soon; while answers are due, an ESC may be one's first byte.
  EXPECT_EQ(decoder.patience(false), KeyDecoder::kEscapeTimeout);
  EXPECT_EQ(decoder.patience(true), KeyDecoder::kAnswerGap);
  decoder.feed("[");
  EXPECT_TRUE(decoder.awaiting_more());  // Alt+[ when nothing follows
  EXPECT_EQ(decoder.patience(false), KeyDecoder::kAnswerGap);
  decoder.feed("1;");
  // Begun its parameters, the sequence is no key, and waits the answers' gap for its final byte.
  EXPECT_FALSE(decoder.awaiting_more());
  EXPECT_EQ(decoder.patience(false), KeyDecoder::kAnswerGap);
  pause(decoder, kLinkJitter);
  EXPECT_FALSE(decoder.has_key());
  decoder.feed("5C");
  EXPECT_EQ(decoder.take(), ctrl(NamedKey::kRight));
  EXPECT_FALSE(decoder.awaiting_more());
  EXPECT_EQ(decoder.patience(false), std::nullopt);
}

// Answers whose bytes come apart over a slow link: the parts of a string or of a control sequence
// past its introducer, with pauses of a link's jitter between them, make no keys.
TEST(KeyDecoder, AnswersSplitWithPausesMakeNoKeys) {
  for (const std::string& answer :
       {std::string("\x1b_Gi=31;OK\x1b\\"), std::string("\x1b[1;4R"), std::string("\x1b[?62;4c"),
        std::string("\x1b_Gi=31;ENOTSUPPORTED\x1b\\"), std::string("\x1b[6;16;8t"),
        std::string("\x1b]11;rgb:0/0/0\x07"), std::string("\x1bP1$r0m\x1b\\")}) {
    SCOPED_TRACE(answer.substr(1));
    for (std::size_t first = 1; first < answer.size(); ++first) {
      KeyDecoder decoder(small_code_page);
      decoder.feed("a");
      decoder.feed(answer.substr(0, first));
      // A lone ESC waits the gap only while an answer is due.
      pause(decoder, kLinkJitter, first == 1);
      for (std::size_t i = first; i < answer.size(); ++i) {
        decoder.feed(answer.substr(i, 1));
        pause(decoder, kLinkJitter);
      }
      decoder.feed("b");
      EXPECT_EQ(describe(decode(decoder, {}, true)), describe({chr('a'), chr('b')}));
      // The program asks for no OSC or DCS answer: those are dropped, not kept.
      const bool kept = answer[1] != ']' && answer[1] != 'P';
      EXPECT_EQ(decoder.take_answers(), kept ? answer : "");
    }
  }
}

// The splits of answers at the miles prompt: 3, the first part, a pause, the rest, then 00.
TEST(KeyDecoder, AnAnswerSplitAfterItsIntroducerIsNoKey) {
  struct Case {
    const char* first;
    const char* rest;
    bool answers_due;
  };
  const Case cases[] = {
      {"\x1b", "[?62;4c", true},          {"\x1b[", "12;40R", false},
      {"\x1b]", "0;t\x07", false},         {"\x1b_", "Gi=31;OK\x1b\\", false},
      {"\x1bP", "1$r0m\x1b\\", false},    {"\x1b^", "note\x1b\\", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first + 1) + " | " + c.rest);
    KeyDecoder decoder(small_code_page);
    decoder.feed("3");
    decoder.feed(c.first);
    pause(decoder, kLinkJitter, c.answers_due);
    decoder.feed(c.rest);
    decoder.feed("00");
    EXPECT_EQ(describe(decode(decoder, {}, true)), describe({chr('3'), chr('0'), chr('0')}));
  }
}

// Esc and Alt typed by a person: a lone ESC is the Esc key after the short timeout once no
// answer is due; Alt with the letter of an introducer only after the answers' gap.
TEST(KeyDecoder, APersonsEscAndAltStillWork) {
  KeyDecoder decoder(small_code_page);
  decoder.feed("\x1b");
  pause(decoder, KeyDecoder::kEscapeTimeout);
  EXPECT_EQ(decoder.take(), key(NamedKey::kEscape));
  decoder.feed("\x1b");
  pause(decoder, kPersonsPause, true);
  EXPECT_FALSE(decoder.has_key());
  pause(decoder, kLongPause, true);
  EXPECT_EQ(decoder.take(), key(NamedKey::kEscape));
  decoder.feed("\x1b[");
  pause(decoder, kPersonsPause);
  EXPECT_FALSE(decoder.has_key());
  pause(decoder, kLongPause);
  EXPECT_EQ(decoder.take(), alt('['));
  decoder.feed("\x1bx");
  EXPECT_EQ(decoder.take(), alt('x'));
}

// Strings that never end: a pause of the answers' gap, or a control byte, ends them as dropped,
// and the keys after them are keys.
TEST(KeyDecoder, AStringThatNeverEndsGivesBackTheKeysAfterIt) {
  struct Case {
    std::string string;
    bool pause_after;
    std::string typed;
    std::vector<HostKey> expected;
  };
  const Case cases[] = {
      {"\x1b]0;t", true, "300\r", {chr('3'), chr('0'), chr('0'), key(NamedKey::kEnter)}},
      {"\x1bPq#0", true, "300\r", {chr('3'), chr('0'), chr('0'), key(NamedKey::kEnter)}},
      {"\x1b]0;t", false, "\x03", {ctrl(3)}},
      {"\x1bPq#0", false, "\r300", {key(NamedKey::kEnter), chr('3'), chr('0'), chr('0')}},
      {"\x1bP" + std::string(1 << 20, 'q'), true, "12", {chr('1'), chr('2')}},
      {"\x9d" "0;t", true, "4", {chr('4')}},
      // An ESC in the string waits for its next byte; nothing comes: the Esc key.
      {"\x1b_Gabc\x1b", true, "5", {key(NamedKey::kEscape), chr('5')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.string.substr(1, 8) + " then " + c.typed.substr(0, 1));
    KeyDecoder decoder(small_code_page);
    for (std::size_t at = 0; at < c.string.size(); at += 4096) {
      decoder.feed(std::string_view(c.string).substr(at, 4096));
    }
    EXPECT_FALSE(decoder.has_key());
    if (c.pause_after) pause(decoder, kLongPause);
    decoder.feed(c.typed);
    EXPECT_EQ(describe(decode(decoder, {}, true)), describe(c.expected));
    EXPECT_EQ(decoder.take_answers(), "");
  }
}

TEST(KeyDecoder, LongSequencesAndStringsAreDroppedWholeAndMakeNoKeys) {
  struct Case {
    std::string bytes;
    const char* what;
  };
  const Case cases[] = {
      {"\x1b[?" + std::string(400'000, '1') + "c", "a 200,000-parameter device attributes answer"},
      {"\x1b[" + std::string(KeyDecoder::kLongestSequence * 4, '1') + "z", "a long unknown CSI"},
      {"\x1b_G" + std::string(100'000, 'A') + "\x1b\\", "a 100 KB APC string"},
      {"\x9d" + std::string(100'000, 'A') + "\x07", "a 100 KB 8-bit OSC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyDecoder decoder(small_code_page);
    for (std::size_t at = 0; at < c.bytes.size(); at += 512) decoder.feed(std::string_view(c.bytes).substr(at, 512));
    EXPECT_FALSE(decoder.has_key());
    EXPECT_EQ(decoder.take_answers(), "");
    decoder.feed("z");
    EXPECT_EQ(describe(decode(decoder, {}, true)), describe({chr('z')}));
  }
}

TEST(KeyDecoder, AStringThatNeverEndsMakesNoKeysAndIsEndedByAnotherSequence) {
  KeyDecoder decoder(small_code_page);
  decoder.feed("\x1b_");
  decoder.feed("G");
  for (int i = 0; i < 1000; ++i) decoder.feed("gl123;");
  EXPECT_FALSE(decoder.has_key());
  EXPECT_FALSE(decoder.awaiting_more());
  // An ESC waits for the byte that tells ST from a new sequence, for the answers' gap.
  decoder.feed("\x1b");
  pause(decoder, kLinkJitter);
  EXPECT_FALSE(decoder.has_key());
  decoder.feed("[B");
  EXPECT_EQ(describe(decode(decoder, {}, true)), describe({key(NamedKey::kDown)}));
  EXPECT_EQ(decoder.take_answers(), "");
}

TEST(KeyDecoder, AnswersToQueriesAreKeptApartFromTheKeys) {
  KeyDecoder decoder(small_code_page);
  // Window reports, device attributes, and one split across two reads, between typed keys; the
  // 8-bit forms are kept in their 7-bit forms, and a string's BEL end as ST.
  decoder.feed("a\x1b[6;12;6tb\x1b[?62;4c\x1b[4;30");
  decoder.feed("0;480tc\x9b?1;2c\x1b_Gi=31;OK\x07\x1b[3;7Rd");
  std::string typed;
  while (std::optional<HostKey> key = decoder.take()) typed += static_cast<char>(key->code);
  EXPECT_EQ(typed, "abcd");
  EXPECT_EQ(decoder.take_answers(),
            "\x1b[6;12;6t\x1b[?62;4c\x1b[4;300;480t\x1b[?1;2c\x1b_Gi=31;OK\x1b\\\x1b[3;7R");
  EXPECT_EQ(decoder.take_answers(), "");
}

TEST(KeyDecoder, KeepsOnlyTheAnswersTheProgramAsksFor) {
  KeyDecoder decoder(small_code_page);
  decoder.feed("\x1b]11;rgb:0/0/0\x07\x1bP1$r0m\x1b\\\x1b[?1;2$y\x1b_Xother\x1b\\\x1b[?1u");
  decoder.feed("\x1b[?62c\x1b_Gi=1;OK\x1b\\\x1b[?2;0;640;480S\x1b[8;25;80t\x1b[2;5R");
  EXPECT_EQ(decoder.take_answers(),
            "\x1b[?62c\x1b_Gi=1;OK\x1b\\\x1b[?2;0;640;480S\x1b[8;25;80t\x1b[2;5R");
  EXPECT_FALSE(decoder.has_key());
}

TEST(KeyDecoder, AFloodOfAnswersKeepsTheNewestWholeOnes) {
  KeyDecoder decoder(small_code_page);
  const std::string answer = "\x1b[?62;4c";
  for (int i = 0; i < 10'000; ++i) decoder.feed(answer);
  decoder.feed("\x1b[6;16;8t");
  const std::string kept = decoder.take_answers();
  EXPECT_LE(kept.size(), KeyDecoder::kKeptAnswers);
  EXPECT_GT(kept.size(), KeyDecoder::kKeptAnswers / 2);
  EXPECT_TRUE(kept.starts_with(answer));
  EXPECT_TRUE(kept.ends_with(answer + "\x1b[6;16;8t"));
  EXPECT_FALSE(decoder.has_key());
}

// The same bytes give the same keys and answers however they are cut into reads.
// Decodes `bytes` whole, then cut in two at every place and byte by byte, and expects the
// same keys and answers each time; returns the keys of the whole decode.
std::string expect_cuts_change_nothing(const std::string& bytes) {
  KeyDecoder whole(small_code_page);
  const std::string expected_keys = describe(decode(whole, {bytes}, true));
  const std::string expected_answers = whole.take_answers();
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    KeyDecoder split(small_code_page);
    SCOPED_TRACE(cut);
    EXPECT_EQ(describe(decode(split, {bytes.substr(0, cut), bytes.substr(cut)}, true)),
              expected_keys);
    EXPECT_EQ(split.take_answers(), expected_answers);
  }
  std::vector<std::string> bytewise;
  for (char c : bytes) bytewise.emplace_back(1, c);
  KeyDecoder split(small_code_page);
  EXPECT_EQ(describe(decode(split, bytewise, true)), expected_keys);
  EXPECT_EQ(split.take_answers(), expected_answers);
  return expected_keys;
}

TEST(KeyDecoder, EverySplitGivesTheSameKeysAndAnswers) {
  const std::string bytes =
      "g\x1b[A\x1b_Gi=31;OK\x1b\\1\x1b[1;4R\xc3\xa9\x9fGi=31;OK\x9c\x1b[?62;4c\x1b[200~p\x1b[201~"
      "\x1b]0;\xd0\x9c\x07\x1b[97;5u\x1bP$r\x1b\\\x1b[6;16;8t\r";
  EXPECT_EQ(expect_cuts_change_nothing(bytes),
            describe({chr('g'), key(NamedKey::kUp), chr('1'), chr(0x82), chr('p'), ctrl(1),
                      key(NamedKey::kEnter)}));
}

TEST(KeyDecoder, OverLongSequencesDecodeTheSameHoweverCut) {
  // Sequences too long to be keys, behind an Esc (Alt) or on their own, with text after them:
  // where a read ends inside one must not change which bytes become keys.
  const std::string long_run(38, '\'');
  const std::string digits(40, '1');
  // Each case ends in keys that must come through after the garbage.
  const std::string ok = describe({chr(' '), chr('o'), chr('k')});
  const struct {
    std::string bytes;
    std::string last_keys;
  } cases[] = {
      {"\x1b[R\x1b\x1b[" + long_run + "    ..........   ....   \xd0\x9c ok", ok},
      {"\x1b\x1b[" + digits + "A ok", ok},
      {"\x1b\x1bO" + digits + "P ok", ok},
      {"\x1bO" + digits + "P ok", ok},
      {"\x1b\x1bO" + digits + " \x1b[B", describe({key(NamedKey::kDown)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const std::string keys = expect_cuts_change_nothing(c.bytes);
    EXPECT_EQ(keys.substr(keys.size() - std::min(keys.size(), c.last_keys.size())), c.last_keys);
  }
}

TEST(KeyDecoder, ClearDropsKeysHeldBytesAndAPaste) {
  KeyDecoder decoder(small_code_page);
  decoder.feed("ab\x1b[200~cd\x1b");
  decoder.clear();
  EXPECT_FALSE(decoder.has_key());
  EXPECT_FALSE(decoder.awaiting_more());
  decoder.feed("\x1b[A");  // outside a paste again: a key, not text
  EXPECT_EQ(decoder.take(), key(NamedKey::kUp));

  // An answer under way when the keys are discarded is still no key when its rest comes.
  decoder.feed("\x1b_Gi=3");
  decoder.clear();
  decoder.feed("1;OK\x1b\\a");
  EXPECT_EQ(describe(decode(decoder, {}, true)), describe({chr('a')}));
}

}  // namespace
}  // namespace tankora
