#include "entry/value_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/run_end.h"
#include "screen/console.h"
#include "support/entry_screen.h"
#include "support/screen_text.h"
#include "support/raised_error.h"

namespace tankora {
namespace {

constexpr const char* kMiles = "Miles done ";

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The miles prompt at row 12, column 25 as the trip entry places it.
std::string miles_row(const std::string& typed) {
  return trimmed(std::string(24, ' ') + "Miles done ? " + typed);
}

using ValueEntryScreen = EntryScreen;

struct TypedCase {
  const char* typed;
  std::optional<float> value;  // nothing: refused
  const char* message = "";    // the row before "Redo from start", when there is one
};

TEST_F(ValueEntryScreen, TypedLines) {
  const std::vector<TypedCase> cases = {
      {"12", 12.0f},
      {"  12.5  ", 12.5f},
      {"-3", -3.0f},
      {"1e3", 1000.0f},
      {"1E3", 1000.0f},
      {"1d3", 1000.0f},
      {"1 e 3", 1000.0f},
      {"2.5E-1", 0.25f},
      {".5", 0.5f},
      {"12!", 12.0f},
      {"12#", 12.0f},
      {"12%", 12.0f},
      {"12&", 12.0f},
      {"12 %", 12.0f},
      {"&H1F", 31.0f},
      {"&HFFFF", -1.0f},
      {"&17", 15.0f},
      {"&O17", 15.0f},
      {"", 0.0f},
      {"   ", 0.0f},
      {"0", 0.0f},
      {"-0", 0.0f},
      {".", 0.0f},
      {"-", 0.0f},
      {"e5", 0.0f},
      {"1e-50", 0.0f},
      {"1e-40", 1e-40f},  // the subnormal nearest 1e-40, not zero
      {"1.5%", std::nullopt, "Type mismatch"},
      {"32768%", std::nullopt, "Type mismatch"},
      {"1.5&", std::nullopt, "Type mismatch"},
      {"1,2", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1.2.3", std::nullopt},
      {"$5", std::nullopt},
      {"1,000", std::nullopt},
      {"1e40", std::nullopt, "Overflow"},
      {"1e400", std::nullopt, "Overflow"},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    host.type(c.typed).press(NamedKey::kEnter);
    // A refused line is asked for again; the second answer ends the entry.
    if (!c.value) host.type("7").press(NamedKey::kEnter);

    console.clear_screen();
    console.place_cursor(12, 25);
    const float value = ValueEntry(console, kMiles);

    EXPECT_EQ(row(12), miles_row(c.typed));
    EXPECT_EQ(row(13), "");
    if (c.value) {
      EXPECT_EQ(value, *c.value);
      EXPECT_EQ(row(14), "");
      EXPECT_EQ(console.row(), 13);
      EXPECT_EQ(console.column(), 1);
      continue;
    }
    EXPECT_EQ(value, 7.0f);
    int next = 14;
    if (*c.message) {
      EXPECT_EQ(row(next++), c.message);
    }
    EXPECT_EQ(row(next++), "Redo from start");
    EXPECT_EQ(row(next++), "Miles done ? 7");
    EXPECT_EQ(row(next), "");
  }
  EXPECT_EQ(host.keys_left(), 0u);
}

TEST_F(ValueEntryScreen, RedoLayoutAtTheMilesPrompt) {
  host.type("abc").press(NamedKey::kEnter).type("300").press(NamedKey::kEnter);
  console.place_cursor(12, 25);
  EXPECT_EQ(ValueEntry(console, kMiles), 300.0f);

  EXPECT_EQ(row(12), miles_row("abc"));
  EXPECT_EQ(row(13), "");
  EXPECT_EQ(row(14), "Redo from start");
  EXPECT_EQ(row(15), "Miles done ? 300");
  // Typing began at column 38 the first time and at column 14 the second time.
  ASSERT_FALSE(waits.empty());
  EXPECT_EQ(waits.front().row, 12);
  EXPECT_EQ(waits.front().column, 38);
  const auto second = std::find_if(waits.begin(), waits.end(),
                                   [](const KeyWaitView& w) { return w.row == 15; });
  ASSERT_NE(second, waits.end());
  EXPECT_EQ(second->column, 14);
}

TEST_F(ValueEntryScreen, OverflowLayout) {
  host.type("1e40").press(NamedKey::kEnter).type("5").press(NamedKey::kEnter);
  console.place_cursor(12, 25);
  EXPECT_EQ(ValueEntry(console, kMiles), 5.0f);
  const std::vector<std::string> rows = {miles_row("1e40"), "", "Overflow", "Redo from start",
                                         "Miles done ? 5", ""};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(row(12 + static_cast<int>(i)), rows[i]);
}

TEST_F(ValueEntryScreen, WrappedLineEnteredFromItsFirstRowPutsTheMessageDirectlyBelow) {
  // 50 letters from column 38: 43 on row 12, 7 on row 13. Enter with the position on row 12.
  const std::string typed(50, 'x');
  host.type(typed).press(NamedKey::kHome).press(NamedKey::kEnter);
  host.type("9").press(NamedKey::kEnter);
  console.place_cursor(12, 25);
  EXPECT_EQ(ValueEntry(console, kMiles), 9.0f);

  EXPECT_EQ(row(12), miles_row(typed.substr(0, 43)));
  EXPECT_EQ(row(13), typed.substr(43));
  EXPECT_EQ(row(14), "Redo from start");
  EXPECT_EQ(row(15), "Miles done ? 9");
}

TEST_F(ValueEntryScreen, AskedAgainOverTheOldPromptKeepsOldCharactersVisible) {
  host.type("0.000").press(NamedKey::kEnter).type("5").press(NamedKey::kEnter);
  console.place_cursor(12, 25);
  EXPECT_EQ(ValueEntry(console, kMiles), 0.0f);
  // The trip entry asks again at the same place after a zero.
  console.place_cursor(12, 25);
  EXPECT_EQ(ValueEntry(console, kMiles), 5.0f);
  EXPECT_EQ(row(12), miles_row("5.000"));
}

TEST_F(ValueEntryScreen, RightAtTheEndAddsBlanksThatStillRead) {
  host.type("12").press(NamedKey::kRight).press(NamedKey::kRight).press(NamedKey::kEnter);
  console.place_cursor(12, 25);
  EXPECT_EQ(ValueEntry(console, kMiles), 12.0f);
  EXPECT_EQ(waits.back().column, 38 + 4);
}

TEST_F(ValueEntryScreen, RefusedLinesScrollAndAreAskedForWithoutLimit) {
  // Each refusal takes three rows; from row 20 the rows soon pass row 24 and scroll.
  for (int i = 0; i < 12; ++i) host.type("x").press(NamedKey::kEnter);
  host.type("4").press(NamedKey::kEnter);
  console.place_cursor(20, 25);
  EXPECT_EQ(ValueEntry(console, kMiles), 4.0f);
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(row(23), "Miles done ? 4");
  EXPECT_EQ(row(22), "Redo from start");
  EXPECT_EQ(row(21), "");
  EXPECT_EQ(row(20), "Miles done ? x");
  EXPECT_EQ(row(25), "");
  EXPECT_EQ(console.row(), 24);
}

TEST_F(ValueEntryScreen, CtrlCEndsTheProgramWithTheCursorAfterTheText) {
  host.type("123").press(NamedKey::kHome).press(HostKey::character(3, kWithCtrl));
  console.place_cursor(12, 25);
  EXPECT_EQ(testing::end_of([&] { ValueEntry(console, kMiles); }), EndKind::kBreak);
  EXPECT_EQ(console.row(), 12);
  EXPECT_EQ(console.column(), 38 + 3);
}

// Redirected standard input: no key waits, characters echoed like typing.
TEST(ValueEntryStdin, ReadsLinesFromRedirectedInput) {
  WatchingHost host;
  RunState state(host, host);
  state.surface.set_up_display();
  Console& console = state.console;
  int key_waits = 0;
  host.on_key_wait = [&] { ++key_waits; };

  // Line feeds do nothing, carriage return ends the line; a refused line is asked again.
  host.set_stdin("1\n2\rabc\r\n30\r");
  console.place_cursor(12, 25);
  EXPECT_EQ(ValueEntry(console, kMiles), 12.0f);
  console.place_cursor(12, 25);
  EXPECT_EQ(ValueEntry(console, kMiles), 30.0f);
  EXPECT_EQ(key_waits, 0);
  EXPECT_EQ(row_text(state.surface, 12), miles_row("abc"));
  EXPECT_EQ(row_text(state.surface, 14), "Redo from start");
  EXPECT_EQ(row_text(state.surface, 15), "Miles done ? 30");

  // The end of the input ends the program, also in the middle of a line.
  host.set_stdin("4");
  try {
    ValueEntry(console, kMiles);
    ADD_FAILURE() << "no error at the end of the input";
  } catch (const RunEnd& error) {
    EXPECT_EQ(error.code(), ErrorCode::kInputPastEndOfFile);
  }

  host.set_stdin("12\x03");
  EXPECT_EQ(testing::end_of([&] { ValueEntry(console, kMiles); }), EndKind::kBreak);
}

}  // namespace
}  // namespace tankora
