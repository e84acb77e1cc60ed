#include "entry/editor_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tankora {
namespace {

using A = EditAction;
using K = NamedKey;

struct CodeCase {
  int code;
  EditAction action;
};

// Every control code has its row; the listed equivalents stand for their keys.
TEST(EditorKeys, ControlCodesAndSpecialCodes) {
  const std::vector<CodeCase> cases = {
      {0, A::kBell},        {1, A::kType},          {2, A::kWordLeft},     {3, A::kBreak},
      {4, A::kType},        {5, A::kDeleteToEnd},   {6, A::kWordRight},    {7, A::kBell},
      {8, A::kBackspace},   {9, A::kTab},           {10, A::kLineFeed},    {11, A::kHome},
      {12, A::kBell},       {13, A::kEnter},        {14, A::kEnd},         {15, A::kType},
      {16, A::kType},       {17, A::kType},         {18, A::kToggleInsert}, {19, A::kType},
      {20, A::kToggleLegend}, {21, A::kClearLine},  {22, A::kType},        {23, A::kType},
      {24, A::kType},       {25, A::kType},         {26, A::kType},        {27, A::kClearLine},
      {28, A::kRight},      {29, A::kLeft},         {30, A::kBell},        {31, A::kBell},
      {32, A::kType},       {'a', A::kType},        {127, A::kType},       {252, A::kType},
      {253, A::kIgnore},    {254, A::kType},        {255, A::kType},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    const auto code = static_cast<std::uint8_t>(c.code);
    const EditorKey by_code = editor_key_for_code(code);
    EXPECT_EQ(by_code.action, c.action);
    if (c.action == A::kType) {
      EXPECT_EQ(by_code.code, code);
    }
    // The character as a key, with Ctrl held for the codes 1-26 of Ctrl and a letter, means
    // the same as the code.
    EXPECT_EQ(editor_key(HostKey::character(code, Modifiers{.ctrl = c.code >= 1 && c.code <= 26})), by_code);
  }
}

struct KeyCase {
  const char* name;
  HostKey key;
  EditorKey expected;
};

constexpr EditorKey act(EditAction a) { return EditorKey{a, 0}; }

TEST(EditorKeys, NamedKeysAndModifiers) {
  const std::vector<KeyCase> cases = {
      {"Enter", HostKey::key(K::kEnter), act(A::kEnter)},
      {"Shift+Enter", HostKey::key(K::kEnter, kWithShift), act(A::kEnter)},
      {"Ctrl+Enter gives line feed (10)", HostKey::key(K::kEnter, kWithCtrl), act(A::kLineFeed)},
      {"Alt+Enter", HostKey::key(K::kEnter, kWithAlt), act(A::kIgnore)},
      {"Backspace", HostKey::key(K::kBackspace), act(A::kBackspace)},
      {"Ctrl+Backspace gives 127", HostKey::key(K::kBackspace, kWithCtrl),
       EditorKey{A::kType, 127}},
      {"Alt+Backspace", HostKey::key(K::kBackspace, kWithAlt), act(A::kIgnore)},
      {"Del", HostKey::key(K::kDelete), act(A::kDelete)},
      {"Left", HostKey::key(K::kLeft), act(A::kLeft)},
      {"Right", HostKey::key(K::kRight), act(A::kRight)},
      {"Ctrl+Left", HostKey::key(K::kLeft, kWithCtrl), act(A::kWordLeft)},
      {"Ctrl+Right", HostKey::key(K::kRight, kWithCtrl), act(A::kWordRight)},
      {"Alt+Left", HostKey::key(K::kLeft, kWithAlt), act(A::kIgnore)},
      {"Home", HostKey::key(K::kHome), act(A::kHome)},
      {"End", HostKey::key(K::kEnd), act(A::kEnd)},
      {"Ctrl+End", HostKey::key(K::kEnd, kWithCtrl), act(A::kDeleteToEnd)},
      {"Ctrl+Home", HostKey::key(K::kHome, kWithCtrl), act(A::kBell)},
      {"Esc", HostKey::key(K::kEscape), act(A::kClearLine)},
      {"Ins", HostKey::key(K::kInsert), act(A::kToggleInsert)},
      {"Tab", HostKey::key(K::kTab), act(A::kTab)},
      {"Shift+Tab", HostKey::key(K::kTab, kWithShift), act(A::kBell)},
      {"Ctrl+Tab", HostKey::key(K::kTab, kWithCtrl), act(A::kIgnore)},
      {"Ctrl+Break", HostKey::key(K::kCtrlBreak, kWithCtrl), act(A::kBreak)},
      {"Break without flags", HostKey::key(K::kCtrlBreak), act(A::kBreak)},
      {"Up", HostKey::key(K::kUp), act(A::kBell)},
      {"Down", HostKey::key(K::kDown), act(A::kBell)},
      {"PgUp", HostKey::key(K::kPageUp), act(A::kBell)},
      {"PgDn", HostKey::key(K::kPageDown), act(A::kBell)},
      {"Ctrl+PgUp", HostKey::key(K::kPageUp, kWithCtrl), act(A::kBell)},
      {"Ctrl+PgDn", HostKey::key(K::kPageDown, kWithCtrl), act(A::kBell)},
      {"Ctrl+Up", HostKey::key(K::kUp, kWithCtrl), act(A::kIgnore)},
      {"Ctrl+PrtSc", HostKey::key(K::kPrintScreen, kWithCtrl), act(A::kBell)},
      {"PrtSc", HostKey::key(K::kPrintScreen), act(A::kIgnore)},
      {"F1", HostKey::key(K::kF1), act(A::kNothing)},
      {"F12", HostKey::key(K::kF12), act(A::kNothing)},
      {"Shift+F1", HostKey::key(K::kF1, kWithShift), act(A::kBell)},
      {"Ctrl+F5", HostKey::key(K::kF5, kWithCtrl), act(A::kBell)},
      {"Alt+F12", HostKey::key(K::kF12, kWithAlt), act(A::kBell)},
      {"keypad centre", HostKey::key(K::kKeypadCentre), act(A::kIgnore)},
      {"other key", HostKey::key(K::kOther), act(A::kIgnore)},
      {"Alt+a", HostKey::character('a', kWithAlt), act(A::kBell)},
      {"Alt+7", HostKey::character('7', kWithAlt), act(A::kBell)},
      {"Alt+-", HostKey::character('-', kWithAlt), act(A::kBell)},
      {"Alt+=", HostKey::character('=', kWithAlt), act(A::kBell)},
      {"Alt+;", HostKey::character(';', kWithAlt), act(A::kIgnore)},
      {"Ctrl+2 as code 0", HostKey::character(0, kWithCtrl), act(A::kBell)},
      {"Ctrl with a plain letter", HostKey::character('c', kWithCtrl), act(A::kBreak)},
      {"Ctrl+] (29)", HostKey::character(']', kWithCtrl), act(A::kLeft)},
      {"Ctrl+\\ (28)", HostKey::character('\\', kWithCtrl), act(A::kRight)},
      {"Ctrl+6 is Ctrl-^ (30)", HostKey::character('6', kWithCtrl), act(A::kBell)},
      {"Ctrl+_ (31)", HostKey::character('_', kWithCtrl), act(A::kBell)},
      {"Ctrl+1", HostKey::character('1', kWithCtrl), act(A::kIgnore)},
      {"Alt-pad code 200", HostKey::character(200), EditorKey{A::kType, 200}},
      {"Alt-pad code 253", HostKey::character(253), act(A::kIgnore)},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const EditorKey got = editor_key(c.key);
    EXPECT_EQ(got.action, c.expected.action);
    EXPECT_EQ(got.code, c.expected.code);
  }
}

TEST(EditorKeys, WhichActionsSwitchInsertModeOff) {
  const std::vector<EditAction> off = {A::kEnter,    A::kLeft,        A::kRight,    A::kWordLeft,
                                       A::kWordRight, A::kHome,       A::kEnd,      A::kDeleteToEnd,
                                       A::kClearLine, A::kBreak,      A::kLineFeed};
  const std::vector<EditAction> kept = {A::kType,         A::kBackspace,    A::kDelete,
                                        A::kToggleInsert, A::kTab,          A::kToggleLegend,
                                        A::kNothing,      A::kBell,         A::kIgnore};
  for (EditAction a : off) EXPECT_TRUE(ends_insert_mode(a)) << static_cast<int>(a);
  for (EditAction a : kept) EXPECT_FALSE(ends_insert_mode(a)) << static_cast<int>(a);
}

}  // namespace
}  // namespace tankora
