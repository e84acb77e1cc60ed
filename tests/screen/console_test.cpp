/*
 * Checks the text console cell by cell on a real `Surface`, with a scripted host standing in for
 * keyboard, bell and display. Tests place the cursor, write or print, then read characters back
 * from the pixels and compare the cursor with the expected row and column. Two rules recur: column
 * 81 means a full line whose wrap is still pending, and scrolling moves rows 1 to 24 while row 25
 * keeps its pixels. The later tests cover the key legend on row 25, the key wait and the refusal
 * of positions outside the grid.
 */
#include "screen/console.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/headless/headless_host.h"
#include "core/run_end.h"
#include "screen/font.h"
#include "screen/surface.h"
#include "support/golden.h"
#include "support/keys_ran_out.h"
#include "support/screen_text.h"
#include "support/surface_ascii.h"
#include "support/raised_error.h"

namespace tankora {
namespace {

// Gives each test a fresh surface, host and console. The console is built from the other two, so
// it has to stay declared after them.
class ConsoleTest : public ::testing::Test {
 protected:
  // The members exist by the time this body runs, so the display is set up before a test draws
  // anything.
  ConsoleTest() { surface.set_up_display(); }

  // A text of n characters that shows where each one landed: A-Z repeated.
  static std::string letters(int n) {
    std::string text;
    // The pattern repeats after 26 characters, so the 81st (i = 80, remainder 2) is 'C'. A text
    // shifted by one column therefore fails the comparison.
    for (int i = 0; i < n; ++i) text.push_back(static_cast<char>('A' + i % 26));
    return text;
  }

  // Fills text row r with the character of its own: row 1 'a', row 2 'b', ... row 25 'y'.
  void fill_rows() {
    // `draw_cell` names its cell by row and column, so filling the last column and row 25 does not
    // lean on the wrapping and scrolling that the tests examine.
    for (int r = 1; r <= Console::kRows; ++r)
      for (int c = 1; c <= Console::kColumns; ++c)
        console.draw_cell(r, c, static_cast<std::uint8_t>('a' + r - 1));
  }

  std::string full_row(char c) { return std::string(Console::kColumns, c); }

  // Looks at the raw bytes and not at characters, so stray pixels anywhere on the surface are
  // noticed too.
  bool all_pixels_clear() {
    const auto bytes = surface.bytes();
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
  }

  Surface surface;
  HeadlessHost host;
  // The one host object serves as both of the console's host arguments, which lets a test script
  // keys and count bells and presents in the same place.
  Console console{surface, host, host};
};

TEST_F(ConsoleTest, StartsAtRowOneColumnOneWithTheLegendOff) {
  EXPECT_EQ(console.row(), 1);
  EXPECT_EQ(console.column(), 1);
  EXPECT_FALSE(console.key_legend());
}

// An `end_column` of 81 stands for a full line: the character in column 80 has been written and
// the cursor has not moved to the next row yet.
struct WrapCase {
  const char* what;
  int row, column;  // where writing starts
  int length;       // characters written with write text
  int end_row, end_column;
};

TEST_F(ConsoleTest, WriteTextWrapsAfterColumnEighty) {
  const WrapCase cases[] = {
      {"last column leaves the line full", 5, 80, 1, 5, 81},
      {"the next character starts the next row", 5, 80, 2, 6, 2},
      {"80 characters from column 1 fill the row", 5, 1, 80, 5, 81},
      {"81 characters from column 1", 5, 1, 81, 6, 2},
      {"full line on row 25 stays on row 25", 25, 71, 10, 25, 81},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.what);
    console.clear_screen();
    console.place_cursor(c.row, c.column);
    const std::string text = letters(c.length);
    console.write_text(text);
    EXPECT_EQ(console.row(), c.end_row);
    EXPECT_EQ(console.column(), c.end_column);
    // Columns left on the starting row, capped by the text: from column 80 with 2 characters,
    // min(2, 1) = 1 stays and 1 wraps.
    const int on_first_row = std::min(c.length, Console::kColumns - c.column + 1);
    EXPECT_EQ(text_at(surface, c.row, c.column, on_first_row), text.substr(0, on_first_row));
    // When the text did not wrap, nothing is left over and this compares zero characters, so the
    // row asked for (26 for a start on row 25) does not matter.
    EXPECT_EQ(text_at(surface, c.end_row == c.row ? c.row + 1 : c.end_row, 1,
                      c.length - on_first_row),
              text.substr(static_cast<std::size_t>(on_first_row)));
  }
}

TEST_F(ConsoleTest, EightyOneCharactersFromColumnOne) {
  console.place_cursor(3, 1);
  console.write_text(letters(81));
  // `row_text` leaves out trailing blanks, as the single "C" below shows; `text_at` returns
  // exactly the number of characters asked for.
  EXPECT_EQ(row_text(surface, 3), letters(80));
  EXPECT_EQ(row_text(surface, 4), "C");  // the 81st letter
  EXPECT_EQ(row_text(surface, 5), "");
}

// `first_row` and `first_column` tell whether the text was moved before printing; `end_row`
// includes the line end that follows the text.
struct PrintCase {
  const char* what;
  int column;
  std::string text;
  int first_row;            // where the text starts, printing from row 10
  int first_column;
  int end_row;              // the cursor afterwards, always at column 1
};

// A text moves to the next row when it would run past column 80 and the cursor is not at column 1.
// From column 60, 30 characters would end in 89 and move; from column 51 they end in 80 and stay.
// Moving from column 1 would gain nothing, so 85 characters there fill row 10 and put 5 on row 11.
TEST_F(ConsoleTest, PrintTextStartsANewRowWhenTheTextDoesNotFit) {
  const PrintCase cases[] = {
      {"30 characters at column 60 move to the next row", 60, letters(30), 11, 1, 12},
      {"30 characters at column 51 end in column 80", 51, letters(30), 10, 51, 11},
      {"a text ending in column 80 leaves no blank row", 71, letters(10), 10, 71, 11},
      {"a long text at column 1 is not moved; it wraps", 1, letters(85), 10, 1, 12},
      {"a long text elsewhere starts the next row, then wraps", 5, letters(85), 11, 1, 13},
      {"an empty text only ends the line", 40, "", 10, 40, 11},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.what);
    console.clear_screen();
    console.place_cursor(10, c.column);
    console.print_text(c.text);
    EXPECT_EQ(console.row(), c.end_row);
    EXPECT_EQ(console.column(), 1);
    const int n = static_cast<int>(c.text.size());
    // Same split as for `write_text`, but counted from where the text really started: 85
    // characters from column 1 give 80 here and 5 on the row below.
    const int on_first_row = std::min(n, Console::kColumns - c.first_column + 1);
    EXPECT_EQ(text_at(surface, c.first_row, c.first_column, on_first_row),
              c.text.substr(0, on_first_row));
    EXPECT_EQ(text_at(surface, c.first_row + 1, 1, n - on_first_row),
              c.text.substr(static_cast<std::size_t>(on_first_row)));
    if (c.first_row != 10) {
      EXPECT_EQ(row_text(surface, 10), "") << "the old row stays blank";
    }
  }
}

// A line filled to column 80 leaves the wrap pending at column 81. The line end must use up that
// pending wrap and not add a second row, so the cursor goes from row 7 to 8, and a text printed
// from there lands on row 8 with the cursor on 9.
TEST_F(ConsoleTest, PrintTextAtAFullLineMovesOneRowOnly) {
  console.place_cursor(7, 71);
  console.write_text(letters(10));
  ASSERT_EQ(console.column(), 81);
  console.print_text("");
  EXPECT_EQ(console.row(), 8);
  EXPECT_EQ(console.column(), 1);
  console.place_cursor(7, 71);
  console.write_text(letters(10));
  console.print_text("XY");
  EXPECT_EQ(row_text(surface, 8), "XY");
  EXPECT_EQ(console.row(), 9);
}

TEST_F(ConsoleTest, PrintOnRowTwentyFourScrollsAfterTheText) {
  fill_rows();
  console.place_cursor(24, 1);
  console.print_text("END");
  // Row 1 ('a') is lost, every other row moved up one, the printed text with it.
  for (int r = 1; r <= 22; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(row_text(surface, r), full_row(static_cast<char>('a' + r)));
  }
  EXPECT_EQ(row_text(surface, 23), "END" + full_row('x').substr(3));
  EXPECT_EQ(count_set(surface, {0, 184, 639, 191}), 0) << "row 24 is blank";
  EXPECT_EQ(row_text(surface, 25), full_row('y')) << "row 25 keeps its pixels";
  EXPECT_EQ(console.row(), 24);
  EXPECT_EQ(console.column(), 1);
}

// Ending a line on row 25 scrolls the rows above it once and puts the cursor on row 24, so the
// next print no longer overwrites row 25.
TEST_F(ConsoleTest, PrintOnRowTwentyFiveStaysThereAndScrollsTheRowsAbove) {
  fill_rows();
  console.place_cursor(25, 1);
  console.print_text("LAST");
  EXPECT_EQ(row_text(surface, 25), "LAST" + full_row('y').substr(4));
  EXPECT_EQ(row_text(surface, 1), full_row('b'));
  EXPECT_EQ(row_text(surface, 23), full_row('x'));
  EXPECT_EQ(row_text(surface, 24), "");
  EXPECT_EQ(console.row(), 24);
  EXPECT_EQ(console.column(), 1);
}

// Scrolling works on pixels, not on characters. One line is drawn in each zone: y 100 moves up, y
// 195 lies in the fixed row 25, and y 3 lies in row 1, which is lost.
TEST_F(ConsoleTest, ScrollingMovesDrawingsWithTheText) {
  surface.draw_line(PixelPoint{10, 100}, PixelPoint{600, 100});
  surface.draw_line(PixelPoint{0, 195}, PixelPoint{639, 195});  // row 25
  surface.draw_line(PixelPoint{0, 3}, PixelPoint{639, 3});      // row 1, lost
  console.place_cursor(24, 1);
  console.new_line();
  // The line of x 10..600 (591 pixels) moves up one text row, from y 100 to y 92.
  EXPECT_EQ(count_set(surface, {0, 92, 639, 92}), 591);
  EXPECT_EQ(count_set(surface, {0, 100, 639, 100}), 0);
  EXPECT_EQ(count_set(surface, {0, 195, 639, 195}), 640);
  // Rows 1 to 24 together hold just the moved line, which proves that the one from row 1 left
  // nothing behind.
  EXPECT_EQ(count_set(surface, {0, 0, 639, 191}), 591);
}

struct NewLineCase {
  int row, column;
  int end_row;
  bool scrolls;
};

TEST_F(ConsoleTest, NewLine) {
  const NewLineCase cases[] = {
      {1, 1, 2, false}, {10, 81, 11, false}, {23, 40, 24, false},
      {24, 1, 24, true}, {24, 81, 24, true}, {25, 30, 24, true},
  };
  for (const NewLineCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.column);
    console.clear_screen();
    // A marker on row 2 turns up on row 1 exactly when the screen scrolled by one row.
    console.draw_cell(2, 1, '#');
    // `set_cursor` accepts column 81, the full line that some cases start from; `place_cursor`
    // refuses it.
    console.set_cursor(c.row, c.column);
    console.new_line();
    EXPECT_EQ(console.row(), c.end_row);
    EXPECT_EQ(console.column(), 1);
    EXPECT_EQ(code_at(surface, 1, 1) == '#', c.scrolls);
  }
}

struct PlaceCase {
  bool legend;
  int row, column;
  bool accepted;
};

// Row 25 can be reached only while the legend is off. The row 256 + 3 would pass for row 3 if the
// number were cut down to a byte before the check.
TEST_F(ConsoleTest, PlaceCursorChecksRowAndColumn) {
  const PlaceCase cases[] = {
      {false, 1, 1, true},    {false, 24, 80, true},  {false, 25, 1, true},
      {true, 24, 80, true},   {true, 25, 1, false},   {false, 0, 1, false},
      {false, 26, 1, false},  {false, 1, 0, false},   {false, 1, 81, false},
      {false, -1, 5, false},  {false, 5, -300, false}, {false, 256 + 3, 5, false},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.legend ? "legend on " : "legend off ") << c.row << ","
                                    << c.column);
    // The cases share one console, so the legend has to be set on each pass and not just when it
    // is wanted.
    console.set_key_legend(c.legend);
    // A known legal position first, so that a refused call can be shown to leave the cursor alone.
    console.place_cursor(12, 34);
    if (c.accepted) {
      console.place_cursor(c.row, c.column);
      EXPECT_EQ(console.row(), c.row);
      EXPECT_EQ(console.column(), c.column);
    } else {
      try {
        console.place_cursor(c.row, c.column);
        ADD_FAILURE() << "accepted";
      } catch (const RunEnd& e) {
        EXPECT_EQ(e.code(), ErrorCode::kIllegalFunctionCall);
      }
      EXPECT_EQ(console.row(), 12);
      EXPECT_EQ(console.column(), 34);
    }
  }
}

TEST_F(ConsoleTest, PlaceCursorDrawsNothing) {
  const auto before = surface.bytes();
  // The copy owns its bytes; a view of the surface's own memory would change along with it and the
  // comparison would prove nothing.
  const std::vector<std::uint8_t> copy(before.begin(), before.end());
  console.place_cursor(20, 20);
  EXPECT_TRUE(std::equal(copy.begin(), copy.end(), surface.bytes().begin()));
}

TEST_F(ConsoleTest, ACharacterReplacesTheWholeCell) {
  // A box line through cell (3, 10) and a halftone fill over cell (3, 11).
  surface.draw_box(PixelPoint{72, 16}, PixelPoint{79, 23});
  surface.draw_line(PixelPoint{60, 19}, PixelPoint{100, 19});
  // Byte 10 of a pixel line holds x 80 to 87, the cell of column 11. This lays an alternating dot
  // pattern over it, two lines of one phase and two of the other.
  for (int y = 16; y < 24; ++y) surface.row_bytes(y)[10] = (y % 4 < 2) ? 0xAA : 0x55;
  console.place_cursor(3, 10);
  console.write_text(".:");
  EXPECT_EQ(cell_at(surface, 3, 10), glyph('.'));
  EXPECT_EQ(cell_at(surface, 3, 11), glyph(':'));
  // The line outside the two cells (x 72..87) is untouched: x 60..71 and x 88..100.
  EXPECT_EQ(count_set(surface, {60, 19, 71, 19}), 12);
  EXPECT_EQ(count_set(surface, {88, 19, 100, 19}), 13);
}

TEST_F(ConsoleTest, EveryCodeOutsideTheControlCodesDrawsItsGlyph) {
  for (int code = 0; code < 256; ++code) {
    // These ten codes act on the cursor, the bell or the screen and have tests of their own below.
    // The rest draw a glyph, codes 0 and 8 included.
    if (code == 7 || code == 9 || code == 10 || code == 11 || code == 12 || code == 13 ||
        (code >= 28 && code <= 31)) {
      continue;
    }
    SCOPED_TRACE(code);
    console.place_cursor(5, 5);
    console.put_character(static_cast<std::uint8_t>(code));
    EXPECT_EQ(cell_at(surface, 5, 5), glyph(static_cast<std::uint8_t>(code)));
    EXPECT_EQ(console.column(), 6);
  }
}

// `blanks_drawn` separates a tab, which erases what it passes over, from the cursor movements,
// which leave the text as it was.
struct ControlCase {
  const char* what;
  std::uint8_t code;
  int row, column;          // the cursor before
  int end_row, end_column;  // and after
  int blanks_drawn;         // cells cleared from the start position on
};

// Tab stops lie at columns 1, 9, 17 and so on. From column 3 a tab clears 6 cells and stops at 9;
// from 9 it goes a full 8 on to 17; from 78 it clears 3 and leaves the line full at 81. Codes 13
// and 10 both go to the start of the next row.
TEST_F(ConsoleTest, ControlCodes) {
  const ControlCase cases[] = {
      {"carriage return", 13, 5, 40, 6, 1, 0},
      {"line feed", 10, 5, 40, 6, 1, 0},
      {"tab to the next multiple of eight", 9, 5, 3, 5, 9, 6},
      {"tab from a tab stop", 9, 5, 9, 5, 17, 8},
      {"tab near the end fills the line", 9, 5, 78, 5, 81, 3},
      {"home", 11, 20, 30, 1, 1, 0},
      {"right", 28, 5, 40, 5, 41, 0},
      {"right stops at column 80", 28, 5, 80, 5, 80, 0},
      {"left", 29, 5, 40, 5, 39, 0},
      {"left from a full line", 29, 5, 81, 5, 80, 0},
      {"left stops at column 1", 29, 5, 1, 5, 1, 0},
      {"up", 30, 5, 40, 4, 40, 0},
      {"up stops at row 1", 30, 1, 40, 1, 40, 0},
      {"up from row 25", 30, 25, 40, 24, 40, 0},
      {"down", 31, 5, 40, 6, 40, 0},
      {"down does not scroll", 31, 24, 40, 24, 40, 0},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.what);
    fill_rows();
    console.set_cursor(c.row, c.column);
    console.put_character(c.code);
    EXPECT_EQ(console.row(), c.end_row);
    EXPECT_EQ(console.column(), c.end_column);
    const std::string row = text_at(surface, c.row, 1, Console::kColumns);
    // Builds the untouched row and blanks the cells from the cursor's column on. A start at column
    // 81 has no cell of its own, so it is counted as 80.
    const std::string expected_row =
        full_row(static_cast<char>('a' + c.row - 1))
            .replace(static_cast<std::size_t>(std::min(c.column, 80) - 1),
                     static_cast<std::size_t>(c.blanks_drawn), std::string(c.blanks_drawn, ' '));
    EXPECT_EQ(row, expected_row);
    EXPECT_EQ(row_text(surface, 1), full_row('a')) << "nothing scrolled";
  }
}

// The code and the direct call ring the same bell, hence a count of two, and neither moves the
// cursor.
TEST_F(ConsoleTest, BellCodeRingsAndDrawsNothing) {
  console.place_cursor(3, 3);
  console.put_character(7);
  console.bell();
  EXPECT_EQ(host.bells(), 2);
  EXPECT_EQ(console.column(), 3);
  EXPECT_TRUE(all_pixels_clear());
}

TEST_F(ConsoleTest, FormFeedClearsTheScreen) {
  fill_rows();
  console.place_cursor(9, 9);
  console.put_character(12);
  EXPECT_TRUE(all_pixels_clear());
  EXPECT_EQ(console.row(), 1);
  EXPECT_EQ(console.column(), 1);
}

TEST_F(ConsoleTest, ClearScreenAfterAGraphLeavesEveryPixelClear) {
  fill_rows();
  surface.draw_line(PixelPoint{0, 0}, PixelPoint{639, 199});
  surface.draw_line(PixelPoint{0, 199}, PixelPoint{639, 199});
  console.place_cursor(17, 42);
  console.clear_screen();
  EXPECT_TRUE(all_pixels_clear());
  EXPECT_EQ(console.row(), 1);
  EXPECT_EQ(console.column(), 1);
  // Clearing also puts the drawing position back to the middle of the 640 by 200 screen, away from
  // the end of the last line.
  EXPECT_EQ(surface.last_point(), (PixelPoint{320, 100}));
}

// Key n starts at column 8(n - 1) + 1, so 9 stands at 65 and 10 at 73 and 74.
const std::string kLegend =
    "1       2       3       4       5       6       7       8       9       10";

TEST_F(ConsoleTest, LegendShowsTheTenKeyNumbersAndKeepsTheCursor) {
  fill_rows();
  console.place_cursor(10, 33);
  console.set_key_legend(true);
  EXPECT_TRUE(console.key_legend());
  // The legend takes over the whole row: the 6 columns after its 74 characters must be blank, with
  // no 'y' from the fill showing.
  EXPECT_EQ(text_at(surface, 25, 1, 80), kLegend + std::string(80 - kLegend.size(), ' '));
  EXPECT_EQ(code_at(surface, 25, 65), '9');
  EXPECT_EQ(text_at(surface, 25, 73, 2), "10");
  EXPECT_EQ(row_text(surface, 24), full_row('x'));
  EXPECT_EQ(console.row(), 10);
  EXPECT_EQ(console.column(), 33);

  console.set_key_legend(false);
  EXPECT_FALSE(console.key_legend());
  EXPECT_EQ(count_set(surface, {0, 192, 639, 199}), 0);
  EXPECT_EQ(row_text(surface, 24), full_row('x'));
  EXPECT_EQ(console.row(), 10);
  EXPECT_EQ(console.column(), 33);
}

TEST_F(ConsoleTest, ClearScreenDrawsTheLegendAgainWhileItIsOn) {
  console.set_key_legend(true);
  // Filling after the legend is switched on overwrites row 25, so the legend found there later
  // must have been drawn again by the clear.
  fill_rows();
  console.clear_screen();
  EXPECT_EQ(row_text(surface, 25), kLegend);
  EXPECT_EQ(count_set(surface, {0, 0, 639, 191}), 0);
  EXPECT_EQ(console.row(), 1);
}

// Each print lands on row 24 and scrolls once, so "one" has moved up twice, to row 22, and "two"
// once, to row 23.
TEST_F(ConsoleTest, ScrollingLeavesTheLegendInPlace) {
  console.set_key_legend(true);
  console.place_cursor(24, 1);
  console.print_text("one");
  console.print_text("two");
  EXPECT_EQ(row_text(surface, 22), "one");
  EXPECT_EQ(row_text(surface, 23), "two");
  EXPECT_EQ(row_text(surface, 25), kLegend);
}

TEST_F(ConsoleTest, KeyWaitPresentsTheSurfaceFirstAndDrawsNothing) {
  host.type("q");
  console.write_text("Hi");
  const std::vector<std::uint8_t> before(surface.bytes().begin(), surface.bytes().end());
  EXPECT_EQ(console.key_wait(), 'q');
  EXPECT_EQ(host.presents(), 1);
  // Compares addresses: the host has to be given the console's own surface, which already holds
  // the text written before the wait.
  EXPECT_EQ(host.last_presented(), &surface);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), surface.bytes().begin()));
  EXPECT_EQ(console.row(), 1);
  EXPECT_EQ(console.column(), 3);
}

TEST_F(ConsoleTest, KeyWaitTakesQueuedKeysInOrder) {
  host.type("ab");
  EXPECT_EQ(console.key_wait(), 'a');
  EXPECT_EQ(host.keys_left(), 1u);
  EXPECT_EQ(console.key_wait(), 'b');
}

// An arrow key yields a single 0 with no second code left over for the next wait, which goes
// straight on to 'x'.
TEST_F(ConsoleTest, KeyWaitOnAnArrowDeliversOneZeroOnly) {
  host.press(NamedKey::kLeft).type("x");
  EXPECT_EQ(console.key_wait(), 0);
  EXPECT_EQ(host.keys_served(), 1);
  EXPECT_EQ(console.key_wait(), 'x');
}

TEST_F(ConsoleTest, KeyWaitDropsKeysWithoutACode) {
  host.press(NamedKey::kEnter, kWithAlt)
      .press(HostKey::character(253))
      .press(NamedKey::kKeypadCentre)
      .type("k");
  EXPECT_EQ(console.key_wait(), 'k');
  // Dropped keys count as served, since the wait took them from the host before passing over them:
  // three dropped and one delivered.
  EXPECT_EQ(host.keys_served(), 4);
}

// After a dropped key the wait asks for another one. With the script empty that request fails,
// which shows that the wait did not return early.
TEST_F(ConsoleTest, KeyWaitDoesNotReturnOnADroppedKeyAlone) {
  host.press(NamedKey::kEnter, kWithAlt);
  EXPECT_TRUE(testing::keys_ran_out([&] { console.key_wait(); }));
}

// Neither key ends the run from here; the caller receives 3 and 0 and has to decide what they
// mean.
TEST_F(ConsoleTest, CtrlCAndCtrlBreakAreOrdinaryKeysInTheKeyWait) {
  host.press(HostKey::character(3, kWithCtrl)).press(NamedKey::kCtrlBreak, kWithCtrl);
  EXPECT_EQ(console.key_wait(), 3);
  EXPECT_EQ(console.key_wait(), 0);
}

// Column 81 is a place for the cursor but not a cell: `draw_cell` refuses it, while `set_cursor`
// takes it and refuses 82.
TEST_F(ConsoleTest, CellAccessOutsideTheGridIsRefused) {
  constexpr auto kIllegal = ErrorCode::kIllegalFunctionCall;
  EXPECT_EQ(testing::error_of([&] { console.draw_cell(26, 1, 'x'); }), kIllegal);
  EXPECT_EQ(testing::error_of([&] { console.draw_cell(1, 81, 'x'); }), kIllegal);
  EXPECT_EQ(testing::error_of([&] { console.set_cursor(0, 1); }), kIllegal);
  EXPECT_EQ(testing::error_of([&] { console.set_cursor(1, 82); }), kIllegal);
  console.set_cursor(25, 81);
  EXPECT_EQ(console.column(), 81);
}

}  // namespace
}  // namespace tankora
