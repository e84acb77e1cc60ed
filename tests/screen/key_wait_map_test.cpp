#include "screen/key_wait_map.h"

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace tankora {
namespace {

HostKey typed(char c) { return HostKey::character(static_cast<std::uint8_t>(c)); }
HostKey code(int c) { return HostKey::character(static_cast<std::uint8_t>(c)); }
HostKey ctrl_code(int c) { return HostKey::character(static_cast<std::uint8_t>(c), kWithCtrl); }
HostKey alt_char(char c) { return HostKey::character(static_cast<std::uint8_t>(c), kWithAlt); }
HostKey named(NamedKey k) { return HostKey::key(k); }
HostKey shift(NamedKey k) { return HostKey::key(k, kWithShift); }
HostKey ctrl(NamedKey k) { return HostKey::key(k, kWithCtrl); }
HostKey alt(NamedKey k) { return HostKey::key(k, kWithAlt); }

struct Case {
  const char* what;
  HostKey key;
  std::optional<int> delivered;  // nothing: the key is dropped
};

const Case kCases[] = {
    // Keys that produce a character give it exactly as typed.
    {"G", typed('G'), 'G'},
    {"g", typed('g'), 'g'},
    {"digit", typed('7'), '7'},
    {"space", typed(' '), ' '},
    {"punctuation", typed(','), ','},
    {"Ctrl-J line feed", ctrl_code(10), 10},
    // Named keys with a control code.
    {"Enter", named(NamedKey::kEnter), 13},
    {"Shift+Enter", shift(NamedKey::kEnter), 13},
    {"Backspace", named(NamedKey::kBackspace), 8},
    {"Tab", named(NamedKey::kTab), 9},
    {"Esc", named(NamedKey::kEscape), 27},
    // Ctrl with a letter, as the backends deliver it or as a plain letter with Ctrl held.
    {"Ctrl+A", ctrl_code(1), 1},
    {"Ctrl+C", ctrl_code(3), 3},
    {"Ctrl+Z", ctrl_code(26), 26},
    {"Ctrl with a plain c", HostKey::character('c', kWithCtrl), 3},
    {"Ctrl with a plain [", HostKey::character('[', kWithCtrl), 27},
    {"Ctrl with a plain 1", HostKey::character('1', kWithCtrl), std::nullopt},
    {"Ctrl+Enter", ctrl(NamedKey::kEnter), 10},
    {"Ctrl+Backspace", ctrl(NamedKey::kBackspace), 127},
    // Function keys, alone or with any modifier.
    {"F1", named(NamedKey::kF1), 0},
    {"F12", named(NamedKey::kF12), 0},
    {"Shift+F5", shift(NamedKey::kF5), 0},
    {"Ctrl+F3", ctrl(NamedKey::kF3), 0},
    {"Alt+F10", alt(NamedKey::kF10), 0},
    // Alt with a letter, a digit, "-" or "=".
    {"Alt+x", alt_char('x'), 0},
    {"Alt+0", alt_char('0'), 0},
    {"Alt+9", alt_char('9'), 0},
    {"Alt+-", alt_char('-'), 0},
    {"Alt+=", alt_char('='), 0},
    // The cursor and page keys, Insert and Delete.
    {"Up", named(NamedKey::kUp), 0},
    {"Down", named(NamedKey::kDown), 0},
    {"Left", named(NamedKey::kLeft), 0},
    {"Right", named(NamedKey::kRight), 0},
    {"Home", named(NamedKey::kHome), 0},
    {"End", named(NamedKey::kEnd), 0},
    {"Page Up", named(NamedKey::kPageUp), 0},
    {"Page Down", named(NamedKey::kPageDown), 0},
    {"Insert", named(NamedKey::kInsert), 0},
    {"Delete", named(NamedKey::kDelete), 0},
    // Ctrl with Left, Right, Home, End, Page Up or Page Down.
    {"Ctrl+Left", ctrl(NamedKey::kLeft), 0},
    {"Ctrl+Right", ctrl(NamedKey::kRight), 0},
    {"Ctrl+Home", ctrl(NamedKey::kHome), 0},
    {"Ctrl+End", ctrl(NamedKey::kEnd), 0},
    {"Ctrl+Page Up", ctrl(NamedKey::kPageUp), 0},
    {"Ctrl+Page Down", ctrl(NamedKey::kPageDown), 0},
    // Shift+Tab, Ctrl+2, Ctrl+PrintScreen, Ctrl+Break.
    {"Shift+Tab", shift(NamedKey::kTab), 0},
    {"Ctrl+2", ctrl_code(0), 0},
    {"Ctrl+PrintScreen", ctrl(NamedKey::kPrintScreen), 0},
    {"Ctrl+Break", ctrl(NamedKey::kCtrlBreak), 0},
    // Other keys without a character are dropped.
    {"Alt+Enter", alt(NamedKey::kEnter), std::nullopt},
    {"Alt+Backspace", alt(NamedKey::kBackspace), std::nullopt},
    {"Ctrl+Up", ctrl(NamedKey::kUp), std::nullopt},
    {"Ctrl+Down", ctrl(NamedKey::kDown), std::nullopt},
    {"Ctrl+Insert", ctrl(NamedKey::kInsert), std::nullopt},
    {"Ctrl+Delete", ctrl(NamedKey::kDelete), std::nullopt},
    {"Ctrl+Tab", ctrl(NamedKey::kTab), std::nullopt},
    {"Alt+Left", alt(NamedKey::kLeft), std::nullopt},
    {"Alt+Up", alt(NamedKey::kUp), std::nullopt},
    {"Alt+Home", alt(NamedKey::kHome), std::nullopt},
    {"Alt+Tab", alt(NamedKey::kTab), std::nullopt},
    {"Alt+Esc", alt(NamedKey::kEscape), std::nullopt},
    {"Alt with a comma", alt_char(','), std::nullopt},
    {"Ctrl+Alt+a", HostKey::character('a', kWithCtrl | kWithAlt), std::nullopt},
    {"keypad centre", named(NamedKey::kKeypadCentre), std::nullopt},
    {"PrintScreen alone", named(NamedKey::kPrintScreen), std::nullopt},
    {"another key", named(NamedKey::kOther), std::nullopt},
    // Codes 128-255 typed with Alt and the numeric pad.
    {"128", code(128), 128},
    {"200", code(200), 200},
    {"223", code(223), 223},
    {"225", code(225), 225},
    {"252", code(252), 252},
    {"254", code(254), 254},
    {"255", code(255), 255},
    {"253", code(253), std::nullopt},
    {"224", code(224), std::nullopt},
    {"240", code(240), std::nullopt},
};

TEST(KeyWaitMap, EveryRowOfTheKeyTable) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::uint8_t> got = key_wait_code(c.key);
    ASSERT_EQ(got.has_value(), c.delivered.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.delivered);
    }
  }
}

}  // namespace
}  // namespace tankora
