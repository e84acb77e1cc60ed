/*
 * Drives the line editor with scripted keys and checks the line, the cursor position, insert mode
 * and the step each key returns. Table rows start from a fresh editor, so they can be reordered or
 * added to freely. The tests of reported changes and of the length limit instead send successive
 * keys to one editor, where each expectation depends on the state left by the keys before it.
 */
#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tankora {
namespace {

using A = EditAction;

// One step of a scripted edit: either typed text (each character a kType key) or one action.
struct Step {
  // Read only when the action is kType; for any other action run() ignores it, and key() leaves it
  // empty.
  std::string text;
  EditAction action = A::kType;
};
Step typed(std::string text) { return Step{std::move(text), A::kType}; }
Step key(EditAction action) { return Step{{}, action}; }

// Plays the steps on a new editor in overwrite mode. Text goes in one character at a time through
// handle(), not as a group through put_in(). The returned steps are dropped, so only the final
// state can be checked.
LineEditor run(const std::vector<Step>& steps) {
  LineEditor editor;
  for (const Step& step : steps) {
    if (step.action == A::kType) {
      // Plain char may be signed; the cast keeps the code in 0 to 255.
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
  // Rows that leave this out still check that insert mode is off at the end.
  bool insert_mode = false;
};

TEST(LineEditor, KeySequencesGiveLineAndPosition) {
  // Tab fills up to the next multiple of 8: from position 5 it puts in 8 - 5 = 3 blanks, from 8 a
  // full 8. In overwrite mode those blanks replace characters, so "1234567890" keeps only its
  // "90". In the row with two kToggleInsert keys the mode must be off again when the second
  // arrives, or the row would end in overwrite mode.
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

// A left move goes to the start of the current word, or of the previous one when already at a
// start, and to 0 when no word lies before. A right move goes to the start of the next word, or to
// the end of the line. In "12.5 abc" position 7 goes left to 5, and in "ab  " position 1 goes
// right to 4.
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
    // Right at the end of the line adds a blank, so a row's start must not exceed its line length,
    // or the line itself would change.
    for (std::size_t i = 0; i < c.from; ++i) editor.handle(EditorKey{A::kRight, 0});
    // A wrong start makes the row's result meaningless, so this stops the whole test.
    ASSERT_EQ(editor.position(), c.from);
    editor.handle(EditorKey{c.action, 0});
    EXPECT_EQ(editor.position(), c.to);
    // Unlike Right, a word move at the end must not lengthen the line.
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

  // Left moved the position from 5 to 4, so the character removed is the "4" at index 3. The old
  // length is the one before the edit, 5, though the line now has 4.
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

  // The line is empty from here on; these checks look at the bell and the outcome, not at the
  // text.
  EXPECT_TRUE(editor.handle(EditorKey{A::kBell, 0}).change.bell);
  EXPECT_EQ(editor.handle(EditorKey{A::kEnter, 0}).outcome, EditOutcome::kDone);
  EXPECT_EQ(editor.handle(EditorKey{A::kBreak, 0}).outcome, EditOutcome::kBreak);
  EXPECT_EQ(editor.handle(EditorKey{A::kToggleLegend, 0}).outcome, EditOutcome::kToggleLegend);
  EXPECT_EQ(editor.handle(EditorKey{A::kType, '1'}).outcome, EditOutcome::kGoOn);
}

// The group of six would make 250 + 6 = 256 characters; the group of five makes exactly 255 and is
// accepted.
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
    // The position is 255, at the end, where even a Tab needs one blank. The '7' goes along with
    // each action, so a last character still '6' shows that nothing was added.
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
  // The '9' moved the position to 1; the refused '8' must leave it there.
  EXPECT_TRUE(editor.handle(EditorKey{A::kType, '8'}).change.bell);
  EXPECT_EQ(editor.length(), 255u);
  EXPECT_EQ(editor.position(), 1u);
}

TEST(LineEditor, TabNearTheLimitOverwritesWithinTheLine) {
  // In overwrite mode only the blanks past the end lengthen the line.
  LineEditor editor;
  // The line is already full, yet a Tab from 0 only replaces characters 0 to 7, so 8 blanks and
  // 247 x's still make 255.
  editor.put_in(std::string(255, 'x'));
  editor.handle(EditorKey{A::kHome, 0});
  EXPECT_FALSE(editor.handle(EditorKey{A::kTab, 0}).change.bell);
  EXPECT_EQ(editor.line(), std::string(8, ' ') + std::string(247, 'x'));

  LineEditor near_end;
  near_end.put_in(std::string(250, 'x'));
  // At position 250 a tab needs 6 blanks: 256 characters, refused.
  EXPECT_TRUE(near_end.handle(EditorKey{A::kTab, 0}).change.bell);
  // The five blanks that would have fitted are not put in either.
  EXPECT_EQ(near_end.length(), 250u);
}

}  // namespace
}  // namespace tankora
