#include "entry/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_end.h"
#include "screen/console.h"
#include "entry/line_entry.h"
#include "support/entry_screen.h"
#include "support/raised_error.h"

namespace tankora {
namespace {

using A = EditAction;

// One step of a scripted edit: either typed text (each character a kType key) or one action.
struct Step {
  std::string text;
  EditAction action = A::kType;
};
Step typed(std::string text) { return Step{std::move(text), A::kType}; }
Step key(EditAction action) { return Step{{}, action}; }

LineEditor run(const std::vector<Step>& steps) {
  LineEditor editor;
  for (const Step& step : steps) {
    if (step.action == A::kType) {
      for (char c : step.text) editor.handle(EditorKey{A::kType, static_cast<std::uint8_t>(c)});
    } else {
      editor.handle(EditorKey{step.action, 0});
    }
  }
  return editor;
}

struct EditCase {
  const char* name;
  std::vector<Step> steps;
  std::string line;
  std::size_t position;
  bool insert_mode = false;
};

TEST(LineEditor, KeySequencesGiveLineAndPosition) {
  const std::vector<EditCase> cases = {
      {"typing appends", {typed("12.5")}, "12.5", 4},
      {"overwrite replaces", {typed("123"), key(A::kHome), typed("9")}, "923", 1},
      {"overwrite grows past the end",
       {typed("123"), key(A::kLeft), typed("xyz")}, "12xyz", 5},
      {"insert moves the rest",
       {typed("13"), key(A::kLeft), key(A::kToggleInsert), typed("2")}, "123", 2, true},
      {"backspace removes the character before",
       {typed("123"), key(A::kBackspace)}, "12", 2},
      {"backspace in the middle",
       {typed("123"), key(A::kLeft), key(A::kBackspace)}, "13", 1},
      {"backspace at 0 removes the character at the position",
       {typed("12"), key(A::kHome), key(A::kBackspace)}, "2", 0},
      {"backspace at 0 of an empty line", {key(A::kBackspace)}, "", 0},
      {"del removes at the position",
       {typed("123"), key(A::kHome), key(A::kDelete)}, "23", 0},
      {"del at the end does nothing", {typed("123"), key(A::kDelete)}, "123", 3},
      {"left at 0 does nothing", {key(A::kLeft)}, "", 0},
      {"right moves forward", {typed("12"), key(A::kHome), key(A::kRight)}, "12", 1},
      {"right at the end adds blanks",
       {typed("12"), key(A::kRight), key(A::kRight)}, "12  ", 4},
      {"home and end", {typed("abc"), key(A::kHome), key(A::kEnd)}, "abc", 3},
      {"ctrl-end removes the rest",
       {typed("12345"), key(A::kLeft), key(A::kLeft), key(A::kDeleteToEnd)}, "123", 3},
      {"esc removes the whole line", {typed("12345"), key(A::kLeft), key(A::kClearLine)}, "", 0},
      {"tab at 0 puts in 8 blanks", {key(A::kTab)}, "        ", 8},
      {"tab at 5 puts in 3", {typed("12345"), key(A::kTab)}, "12345   ", 8},
      {"tab at 8 puts in 8", {typed("12345678"), key(A::kTab)}, "12345678        ", 16},
      {"tab overwrites in overwrite mode",
       {typed("1234567890"), key(A::kHome), key(A::kTab)}, "        90", 8},
      {"tab inserts in insert mode",
       {typed("12"), key(A::kHome), key(A::kToggleInsert), key(A::kTab)}, "        12", 8, true},
      {"ins twice is overwrite again",
       {key(A::kToggleInsert), key(A::kToggleInsert)}, "", 0, false},
      {"ins then left ends insert mode", {typed("1"), key(A::kToggleInsert), key(A::kLeft)},
       "1", 0, false},
      {"ins survives backspace, del and tab",
       {typed("1234"), key(A::kToggleInsert), key(A::kBackspace), key(A::kHome),
        key(A::kToggleInsert), key(A::kDelete), key(A::kTab)},
       "        23", 8, true},
      {"line feed ends insert mode only",
       {typed("12"), key(A::kToggleInsert), key(A::kLineFeed)}, "12", 2, false},
      {"bell keys and ignored keys change nothing",
       {typed("12"), key(A::kToggleInsert), key(A::kBell), key(A::kIgnore), key(A::kNothing),
        key(A::kToggleLegend)},
       "12", 2, true},
      {"break moves to the end",
       {typed("12345"), key(A::kHome), key(A::kToggleInsert), key(A::kBreak)}, "12345", 5,
       false},
      {"enter leaves the position", {typed("12345"), key(A::kHome), key(A::kEnter)}, "12345", 0},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LineEditor editor = run(c.steps);
    EXPECT_EQ(editor.line(), c.line);
    EXPECT_EQ(editor.position(), c.position);
    EXPECT_EQ(editor.insert_mode(), c.insert_mode);
  }
}

struct WordCase {
  const char* line;
  std::size_t from;
  EditAction action;
  std::size_t to;
};

TEST(LineEditor, WordMoves) {
  // Word characters are 0-9, A-Z and a-z; "." and blanks separate words.
  const std::vector<WordCase> cases = {
      {"12.5 abc", 8, A::kWordLeft, 5},  {"12.5 abc", 5, A::kWordLeft, 3},
      {"12.5 abc", 3, A::kWordLeft, 0},  {"12.5 abc", 0, A::kWordLeft, 0},
      {"12.5 abc", 7, A::kWordLeft, 5},  {"  ab", 2, A::kWordLeft, 0},
      {"12.5 abc", 0, A::kWordRight, 3}, {"12.5 abc", 3, A::kWordRight, 5},
      {"12.5 abc", 5, A::kWordRight, 8}, {"12.5 abc", 8, A::kWordRight, 8},
      {"ab  ", 1, A::kWordRight, 4},     {"A_z9", 0, A::kWordRight, 2},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " from " + std::to_string(c.from));
    LineEditor editor;
    editor.put_in(c.line);
    editor.handle(EditorKey{A::kHome, 0});
    for (std::size_t i = 0; i < c.from; ++i) editor.handle(EditorKey{A::kRight, 0});
    ASSERT_EQ(editor.position(), c.from);
    editor.handle(EditorKey{c.action, 0});
    EXPECT_EQ(editor.position(), c.to);
    EXPECT_EQ(editor.line(), c.line);
  }
}

TEST(LineEditor, ChangesSayWhatToRedraw) {
  LineEditor editor;
  EditStep step = editor.put_in("12345");
  EXPECT_EQ(step.change.first_changed, 0u);
  EXPECT_EQ(step.change.old_length, 0u);
  EXPECT_FALSE(step.change.bell);

  // A move changes nothing to reprint.
  step = editor.handle(EditorKey{A::kLeft, 0});
  EXPECT_FALSE(step.change.first_changed.has_value());

  step = editor.handle(EditorKey{A::kBackspace, 0});  // "1235", position 3
  EXPECT_EQ(step.change.first_changed, 3u);
  EXPECT_EQ(step.change.old_length, 5u);

  step = editor.handle(EditorKey{A::kDeleteToEnd, 0});  // "123"
  EXPECT_EQ(step.change.first_changed, 3u);
  EXPECT_EQ(step.change.old_length, 4u);
  EXPECT_EQ(editor.line(), "123");

  // Removing nothing is not a change.
  step = editor.handle(EditorKey{A::kDelete, 0});
  EXPECT_FALSE(step.change.first_changed.has_value());

  step = editor.handle(EditorKey{A::kClearLine, 0});
  EXPECT_EQ(step.change.first_changed, 0u);
  EXPECT_EQ(step.change.old_length, 3u);

  EXPECT_TRUE(editor.handle(EditorKey{A::kBell, 0}).change.bell);
  EXPECT_EQ(editor.handle(EditorKey{A::kEnter, 0}).outcome, EditOutcome::kDone);
  EXPECT_EQ(editor.handle(EditorKey{A::kBreak, 0}).outcome, EditOutcome::kBreak);
  EXPECT_EQ(editor.handle(EditorKey{A::kToggleLegend, 0}).outcome, EditOutcome::kToggleLegend);
  EXPECT_EQ(editor.handle(EditorKey{A::kType, '1'}).outcome, EditOutcome::kGoOn);
}

TEST(LineEditor, LongerThan255IsRefusedAsAWholeGroup) {
  LineEditor editor;
  editor.put_in(std::string(250, '1'));

  // A group that would pass the limit is refused whole, not cut.
  EditStep step = editor.put_in("234567");
  EXPECT_TRUE(step.change.bell);
  EXPECT_FALSE(step.change.first_changed.has_value());
  EXPECT_EQ(editor.line(), std::string(250, '1'));
  EXPECT_EQ(editor.position(), 250u);

  step = editor.put_in("23456");
  EXPECT_FALSE(step.change.bell);
  EXPECT_EQ(editor.length(), 255u);

  // The 256th character, a Tab's blanks and Right's blank are refused alike.
  for (EditAction action : {A::kType, A::kTab, A::kRight}) {
    SCOPED_TRACE(static_cast<int>(action));
    step = editor.handle(EditorKey{action, '7'});
    EXPECT_TRUE(step.change.bell);
    EXPECT_EQ(editor.length(), 255u);
    EXPECT_EQ(editor.line().back(), '6');
  }

  // Overwriting inside a full line is fine; inserting is not.
  editor.handle(EditorKey{A::kHome, 0});
  EXPECT_FALSE(editor.handle(EditorKey{A::kType, '9'}).change.bell);
  EXPECT_EQ(editor.line().front(), '9');
  editor.handle(EditorKey{A::kToggleInsert, 0});
  EXPECT_TRUE(editor.handle(EditorKey{A::kType, '8'}).change.bell);
  EXPECT_EQ(editor.length(), 255u);
  EXPECT_EQ(editor.position(), 1u);
}

TEST(LineEditor, TabNearTheLimitOverwritesWithinTheLine) {
  // In overwrite mode only the blanks past the end lengthen the line.
  LineEditor editor;
  editor.put_in(std::string(255, 'x'));
  editor.handle(EditorKey{A::kHome, 0});
  EXPECT_FALSE(editor.handle(EditorKey{A::kTab, 0}).change.bell);
  EXPECT_EQ(editor.line(), std::string(8, ' ') + std::string(247, 'x'));

  LineEditor near_end;
  near_end.put_in(std::string(250, 'x'));
  // At position 250 a tab needs 6 blanks: 256 characters, refused.
  EXPECT_TRUE(near_end.handle(EditorKey{A::kTab, 0}).change.bell);
  EXPECT_EQ(near_end.length(), 250u);
}


// The editor on a real console: typed keys, then the line, the cursor and the cells.
class LineEditorScreen : public EntryScreen {
 protected:
  // Editing starts at the cursor; row 12, column 38 is where typing begins after the miles prompt.
  std::string edit(int row = 12, int column = 38) {
    console.place_cursor(row, column);
    return edit_line(console);
  }
  static std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
  // The row as it shows `text` from column 38.
  static std::string at_38(const std::string& text) { return blanks(37) + text; }
  void expect_cursor_at_wait(std::size_t wait, int row, int column) {
    ASSERT_LT(wait, waits.size());
    EXPECT_EQ(waits[wait].row, row) << "key wait " << wait + 1;
    EXPECT_EQ(waits[wait].column, column) << "key wait " << wait + 1;
  }
  // Characters that show where each one went.
  static std::string pattern(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text.push_back(static_cast<char>('0' + i % 10));
    return text;
  }
};

TEST_F(LineEditorScreen, CharactersTypedAheadGoInTogether) {
  host.type("abc").press(NamedKey::kEnter);
  EXPECT_EQ(edit(), "abc");
  // The waiting keys were read before the line was touched: every wait stood at column 38.
  ASSERT_EQ(waits.size(), 4u);
  for (std::size_t i = 0; i < waits.size(); ++i) expect_cursor_at_wait(i, 12, 38);
  EXPECT_EQ(row(12), at_38("abc"));
  EXPECT_EQ(console.column(), 41);  // 38 + 3
}

TEST_F(LineEditorScreen, CharactersTypedOneByOneShowAtOnce) {
  for (char c : std::string("abc")) {
    host.press_later(HostKey::character(static_cast<std::uint8_t>(c)));
  }
  host.press_later(HostKey::key(NamedKey::kEnter));
  EXPECT_EQ(edit(), "abc");
  ASSERT_EQ(waits.size(), 4u);
  for (std::size_t i = 0; i < waits.size(); ++i) {
    expect_cursor_at_wait(i, 12, 38 + static_cast<int>(i));
  }
}

TEST_F(LineEditorScreen, TypedAheadCharactersGoInSixteenAtATime) {
  host.type(pattern(20)).press(NamedKey::kEnter);
  EXPECT_EQ(edit(), pattern(20));
  ASSERT_EQ(waits.size(), 21u);
  // The 17th character put the first group of 16 in; the rest went in with Enter.
  for (std::size_t i = 0; i < 17; ++i) expect_cursor_at_wait(i, 12, 38);
  for (std::size_t i = 17; i < 21; ++i) expect_cursor_at_wait(i, 12, 54);  // 38 + 16
  EXPECT_EQ(row(12), at_38(pattern(20)));
}

TEST_F(LineEditorScreen, BackspaceAtPositionZero) {
  host.type("12").press(NamedKey::kHome).press(NamedKey::kBackspace).press(NamedKey::kEnter);
  EXPECT_EQ(edit(), "2");
  EXPECT_EQ(row(12), at_38("2"));  // the old end is blanked
  EXPECT_EQ(console.column(), 38);

  host.press(NamedKey::kBackspace).press(NamedKey::kEnter);
  EXPECT_EQ(edit(13, 38), "");
  EXPECT_EQ(host.bells(), 0);
}

TEST_F(LineEditorScreen, RightAtTheEndAddsABlank) {
  host.type("12").press(NamedKey::kRight).press(NamedKey::kRight).press(NamedKey::kEnter);
  EXPECT_EQ(edit(), "12  ");
  EXPECT_EQ(console.column(), 42);  // 38 + 4
}

TEST_F(LineEditorScreen, TabGoesToTheNextMultipleOfEight) {
  host.press(NamedKey::kTab).press(NamedKey::kEnter);
  EXPECT_EQ(edit(), blanks(8));
  EXPECT_EQ(console.column(), 46);  // 38 + 8

  host.type("12345").press(NamedKey::kTab).type("6").press(NamedKey::kEnter);
  EXPECT_EQ(edit(13, 38), "12345   6");
  EXPECT_EQ(row(13), at_38("12345   6"));
}

TEST_F(LineEditorScreen, InsertModeMarkAndLeftEndingIt) {
  host.type("12").press(NamedKey::kInsert).press(NamedKey::kLeft).press(NamedKey::kEnter);
  EXPECT_EQ(edit(), "12");
  ASSERT_EQ(waits.size(), 5u);
  EXPECT_EQ(waits[2].mark, CursorMarkShape::kFullCell);   // before Ins
  EXPECT_EQ(waits[3].mark, CursorMarkShape::kLowerHalf);  // insert mode, before Left
  EXPECT_EQ(waits[4].mark, CursorMarkShape::kFullCell);   // Left ended insert mode
  expect_cursor_at_wait(4, 12, 39);
}

TEST_F(LineEditorScreen, InsertingReprintsTheRestAcrossTheWrap) {
  const std::string text = pattern(50);
  host.type(text).press(NamedKey::kHome).press(NamedKey::kInsert).type("X");
  host.press(NamedKey::kEnter);
  EXPECT_EQ(edit(), "X" + text);
  EXPECT_EQ(row(12), at_38("X" + text.substr(0, 42)));
  EXPECT_EQ(row(13), text.substr(42));
  EXPECT_EQ(console.row(), 12);
  EXPECT_EQ(console.column(), 39);
}

TEST_F(LineEditorScreen, RemovingBlanksTheOldEnd) {
  const std::string text = pattern(50);
  // Del at position 0 shifts the wrapped part back and blanks its last cell.
  host.type(text).press(NamedKey::kHome).press(NamedKey::kDelete).press(NamedKey::kEnter);
  EXPECT_EQ(edit(), text.substr(1));
  EXPECT_EQ(row(12), at_38(text.substr(1, 43)));
  EXPECT_EQ(row(13), text.substr(44));

  console.clear_screen();
  host.type("12345").press(NamedKey::kLeft).press(NamedKey::kLeft);
  host.press(NamedKey::kEnd, kWithCtrl).press(NamedKey::kEnter);  // Ctrl-End
  EXPECT_EQ(edit(), "123");
  EXPECT_EQ(row(12), at_38("123"));

  host.type("12345").press(NamedKey::kLeft).press(NamedKey::kEscape).press(NamedKey::kEnter);
  EXPECT_EQ(edit(14, 38), "");
  EXPECT_EQ(row(14), "");
  EXPECT_EQ(console.column(), 38);
}

TEST_F(LineEditorScreen, LongLineWrapsAndScrolls) {
  const std::string text = pattern(60);
  console.place_cursor(1, 1);
  console.write_text("top");
  host.type(text).press(NamedKey::kEnter);
  EXPECT_EQ(edit(24, 38), text);
  // The 44th character went to column 1 of a new row 24: everything moved up one row.
  EXPECT_EQ(row(23), at_38(text.substr(0, 43)));
  EXPECT_EQ(row(24), text.substr(43));
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(console.row(), 24);
  EXPECT_EQ(console.column(), 18);  // after the 60 - 43 = 17 characters on row 24
}

TEST_F(LineEditorScreen, HomeOnAScrolledLineGoesBackToItsStart) {
  const std::string text = pattern(60);
  host.type(text).press(NamedKey::kHome).press(NamedKey::kEnter);
  EXPECT_EQ(edit(24, 38), text);
  EXPECT_EQ(console.row(), 23);
  EXPECT_EQ(console.column(), 38);
}

TEST_F(LineEditorScreen, LeftFromColumnOneGoesToColumn80OfTheRowAbove) {
  const std::string text = pattern(44);  // 43 on row 12, one on row 13
  host.type(text).press(NamedKey::kLeft).press(NamedKey::kLeft).press(NamedKey::kRight);
  host.press(NamedKey::kEnter);
  EXPECT_EQ(edit(), text);
  const std::size_t typed = text.size();
  // Wait number `typed` reads the first Left; the following waits show its effects.
  expect_cursor_at_wait(typed + 1, 13, 1);   // after the first Left
  expect_cursor_at_wait(typed + 2, 12, 80);  // after the second
  expect_cursor_at_wait(typed + 3, 13, 1);   // Right passes column 80 and wraps
  EXPECT_EQ(row(13), text.substr(43));
}

TEST_F(LineEditorScreen, TheCursorIsNeverLeftInPendingWrap) {
  // 43 characters end in column 80: the cursor is shown at column 1 of the next row.
  host.type(pattern(43)).press(NamedKey::kEnter);
  EXPECT_EQ(edit(), pattern(43));
  EXPECT_EQ(console.row(), 13);
  EXPECT_EQ(console.column(), 1);

  // On row 24 that shows the cursor on a new row 24, scrolling the text up.
  console.clear_screen();
  host.type(pattern(43)).press(NamedKey::kEnter);
  EXPECT_EQ(edit(24, 38), pattern(43));
  EXPECT_EQ(row(23), at_38(pattern(43)));
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(console.row(), 24);
  EXPECT_EQ(console.column(), 1);
}

TEST_F(LineEditorScreen, APromptEndingInColumn80StartsTypingOnTheNextRow) {
  console.place_cursor(12, 68);
  console.write_text("Miles done ? ");
  ASSERT_EQ(console.column(), 81);
  host.type("5").press(NamedKey::kEnter);
  EXPECT_EQ(edit_line(console), "5");
  expect_cursor_at_wait(0, 13, 1);
  EXPECT_EQ(row(12), blanks(67) + "Miles done ?");
  EXPECT_EQ(row(13), "5");

  console.place_cursor(24, 68);
  console.write_text("Miles done ? ");
  host.type("6").press(NamedKey::kEnter);
  EXPECT_EQ(edit_line(console), "6");
  EXPECT_EQ(row(23), blanks(67) + "Miles done ?");
  EXPECT_EQ(row(24), "6");
}

TEST_F(LineEditorScreen, The256thCharacterIsRefusedWithTheBell) {
  const std::string text(255, '7');
  host.type(text).press_later(HostKey::character('8')).press_later(HostKey::key(NamedKey::kEnter));
  console.place_cursor(10, 38);
  EXPECT_EQ(edit_line(console), text);
  EXPECT_EQ(host.bells(), 1);
  // 43 + 80 + 80 + 52 cells.
  EXPECT_EQ(row(10), at_38(text.substr(0, 43)));
  EXPECT_EQ(row(11), text.substr(0, 80));
  EXPECT_EQ(row(12), text.substr(0, 80));
  EXPECT_EQ(row(13), text.substr(0, 52));
  EXPECT_EQ(console.row(), 13);
  EXPECT_EQ(console.column(), 53);
}

TEST_F(LineEditorScreen, AGroupPassingTheLimitIsRefusedWhole) {
  // 256 characters typed ahead are 16 groups of 16; the last one would pass 255 characters.
  host.type(std::string(256, '7')).press(NamedKey::kEnter);
  EXPECT_EQ(edit(10, 38), std::string(240, '7'));
  EXPECT_EQ(host.bells(), 1);
  EXPECT_EQ(row(13), std::string(37, '7'));  // 240 - 43 - 80 - 80
}

TEST_F(LineEditorScreen, CtrlTSwitchesTheKeyLegend) {
  std::string legend;
  for (int key = 1; key <= 10; ++key) {
    std::string field = std::to_string(key);
    legend += field + blanks(8 - static_cast<int>(field.size()));
  }
  legend.erase(legend.find_last_not_of(' ') + 1);

  host.type("1").press(HostKey::character(20, kWithCtrl)).type("2").press(NamedKey::kEnter);
  EXPECT_EQ(edit(), "12");
  EXPECT_TRUE(console.key_legend());
  EXPECT_EQ(row(25), legend);
  EXPECT_EQ(row(12), at_38("12"));

  host.press(HostKey::character(20, kWithCtrl)).press(NamedKey::kEnter);
  EXPECT_EQ(edit(14, 38), "");
  EXPECT_FALSE(console.key_legend());
  EXPECT_EQ(row(25), "");
}

TEST_F(LineEditorScreen, CtrlCAndCtrlBreakPutTheCursorAfterTheTypedText) {
  struct BreakCase {
    const char* name;
    HostKey key;
    std::size_t length;
    int row;
    int column;
  };
  const std::vector<BreakCase> cases = {
      // 38 + 10 = 48; 43 characters fill columns 38-80, and the cursor is never left in
      // pending wrap; of 50, the last 7 stand on row 13.
      {"Ctrl-C in the middle", HostKey::character(3, kWithCtrl), 10, 12, 48},
      {"Ctrl-Break in the middle", HostKey::key(NamedKey::kCtrlBreak, kWithCtrl), 10, 12, 48},
      {"Ctrl-C on a line ending in column 80", HostKey::character(3, kWithCtrl), 43, 13, 1},
      {"Ctrl-C on a wrapped line", HostKey::character(3, kWithCtrl), 50, 13, 8},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    console.clear_screen();
    host.type(pattern(c.length)).press(NamedKey::kHome).press(NamedKey::kRight);
    host.press(NamedKey::kInsert).press(c.key);
    EXPECT_EQ(testing::end_of([&] { edit(); }), EndKind::kBreak);
    EXPECT_EQ(console.row(), c.row);
    EXPECT_EQ(console.column(), c.column);
  }
}

TEST_F(LineEditorScreen, BellKeysAndIgnoredKeysLeaveTheLineAlone) {
  host.type("1");
  host.press(NamedKey::kUp).press(NamedKey::kPageUp).press(HostKey::character('a', kWithAlt));
  host.press(NamedKey::kTab, kWithShift);                  // Shift-Tab
  host.press(HostKey::character(7));                 // Ctrl-G
  host.press(NamedKey::kF1).press(NamedKey::kF10);   // nothing at all
  host.press(NamedKey::kEnter, kWithAlt);  // Alt+Enter: ignored
  host.press(HostKey::character(253)).press(NamedKey::kOther);
  host.type("2").press(NamedKey::kEnter);
  EXPECT_EQ(edit(), "12");
  EXPECT_EQ(host.bells(), 5);  // Up, PgUp, Alt-a, Shift-Tab and Ctrl-G
  EXPECT_EQ(row(12), at_38("12"));
}

TEST_F(LineEditorScreen, ControlCharacterEquivalentsEdit) {
  // Ctrl-K home, Ctrl-\ right, Ctrl-R insert, typed "x", Ctrl-N end, Ctrl-] left, Ctrl-H
  // backspace, Ctrl-J nothing, Ctrl-M enter: "1x23" after the insert, then the "2" removed
  // with the position at 2, column 38 + 2.
  host.type("123");
  for (std::uint8_t code : {11, 28, 18}) host.press(HostKey::character(code, Modifiers{.ctrl = code < 27}));
  host.type("x");
  for (std::uint8_t code : {14, 29, 8, 10, 13}) host.press(HostKey::character(code, Modifiers{.ctrl = code < 27}));
  EXPECT_EQ(edit(), "1x3");
  EXPECT_EQ(row(12), at_38("1x3"));
  EXPECT_EQ(console.column(), 40);
}

}  // namespace
}  // namespace tankora
