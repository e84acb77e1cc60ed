// The whole program under the headless host, in a fresh working directory per test.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/main_routine.h"
#include "backends/headless/headless_host.h"
#include "backends/headless/key_script.h"
#include "run/end_sequence.h"
#include "run/startup.h"
#include "screen/surface.h"
#include "support/golden.h"
#include "support/headless_run.h"
#include "support/surface_ascii.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"
#include "support/tile_bit.h"

namespace tankora {
namespace {

using testing::matches_golden;

constexpr const char* kLog = "mileage.dat";
// The headless host's calendar: 22 December 2026.
constexpr const char* kToday = "\"12-22-2026\"\r\n";

void press_keys(HeadlessHost& target, std::initializer_list<const char*> tokens) {
  for (const char* token : tokens) {
    const auto parsed = parse_key_token(token);
    ASSERT_TRUE(parsed.has_value()) << token;
    for (const HostKey& key : *parsed) target.press(key);
  }
}

// Notes the surface's change count at every present, which tells a view drawn again from a
// key wait that merely starts again over an unchanged screen.
class ChangeCountingHost : public HeadlessHost {
 public:
  std::vector<std::uint64_t> versions;
  void present(const Surface& surface) override {
    versions.push_back(surface.version());
    HeadlessHost::present(surface);
  }
};

class ProgramTest : public ::testing::Test {
 protected:
  testing::TempWorkingDir dir;
  HeadlessHost host;

  void keys(std::initializer_list<const char*> tokens) { press_keys(host, tokens); }
  // Runs until the program waits for a key after the script; returns the screen then.
  Surface screen() {
    EXPECT_EQ(testing::run_headless(host, main_routine), testing::kKeysRanOut);
    EXPECT_TRUE(host.screen_when_keys_ran_out().has_value());
    return host.screen_when_keys_ran_out().value_or(Surface());
  }
  int run_to_end() { return run_program(host, host, main_routine); }
};

bool cell_inverted_blank(const Surface& s, int row, int column) {
  return count_set(s, {8 * (column - 1), 8 * (row - 1), 8 * column - 1, 8 * row - 1}) == 64;
}

// Whether every pixel of the inclusive rectangle is set: a whole horizontal or vertical line.
bool whole(const Surface& s, const PixelRect& r) {
  return count_set(s, r) == long{r.right - r.left + 1} * (r.bottom - r.top + 1);
}

// The lines of the results view that no figure moves: the y axis, the column divider, the
// separator above the quit prompt, the ticks and the grid lines drawn last over the trend line.
// The x axis is left to each test, since a lead-in segment that crossed it leaves a gap.
void expect_results_lines(const Surface& s) {
  EXPECT_TRUE(whole(s, {90, 48, 90, 169})) << "y axis";
  EXPECT_TRUE(whole(s, {455, 15, 456, 187})) << "column divider";
  EXPECT_TRUE(whole(s, {456, 151, 617, 151})) << "separator";
  for (const int y : {48, 88, 128, 169}) EXPECT_TRUE(whole(s, {84, y, 89, y})) << "tick at " << y;
  EXPECT_TRUE(whole(s, {89, 88, 450, 88})) << "upper grid line";
  EXPECT_TRUE(whole(s, {89, 128, 450, 128})) << "lower grid line";
}

// The strip between a panel's box and its shadow path, which the fill gives its tile bits: the
// rows from the shadow's top segment + 1 to the box's top - 1, between its legs, and the
// columns from the box's right + 1 to the shadow's right leg - 1, from the box's top down to the
// row above the shadow's bottom segment.
long strip_set(const Surface& s, const PixelRect& top, const PixelRect& right) {
  return count_set(s, top) + count_set(s, right);
}

// The row whose text starts with this text at column 1, or 0.
int row_starting_with(const Surface& s, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (text_at(s, row, 1, static_cast<int>(text.size())) == text) return row;
  }
  return 0;
}

struct Placed {
  int row;
  int column;
  const char* text;
};

void expect_texts(const Surface& s, std::initializer_list<Placed> texts) {
  for (const Placed& p : texts) {
    const std::string want(p.text);
    EXPECT_EQ(text_at(s, p.row, p.column, static_cast<int>(want.size())), want)
        << "row " << p.row << ", column " << p.column;
  }
}

TEST_F(ProgramTest, TitleViewShowsItsTextsInTheTitlePanel) {
  const Surface s = screen();
  expect_texts(s, {{5, 32, "Tankora 4.4"},
                   {10, 8, "Tankora was written to help keep track of the mileage performance"},
                   {11, 8, "of your car.  Tankora asks for the number of miles done and the"},
                   {12, 8, "amount of fuel used.  The number of miles per gallon is then"},
                   {13, 8, "calculated, and the recent performance is then displayed as a"},
                   {14, 8, "graph, with general statistics."},
                   {16, 8, "Tankora is a simple and easy to use program for those who need to"},
                   {17, 8, "keep track of their mileage."},
                   {21, 8, "Press any key..."}});
  EXPECT_EQ(strip_set(s, {31, 13, 628, 19}, {620, 20, 628, 171}), 2777);
  EXPECT_TRUE(whole(s, {22, 54, 617, 54})) << "the rule under the heading";
  EXPECT_TRUE(matches_golden(s, "view_title"));
}

TEST_F(ProgramTest, UnitChoiceRedrawsOnAnyOtherKeyIncludingCodeZero) {
  keys({"text: "});
  const Surface first = screen();
  expect_texts(first, {{8, 29, "Choose fuel units"}, {12, 25, "(G)allons"}, {13, 25, "(L)itres"}});
  EXPECT_EQ(strip_set(first, {171, 43, 469, 49}, {461, 50, 469, 141}), 1460);
  EXPECT_TRUE(whole(first, {161, 68, 459, 68})) << "the rule, drawn after the heading";
  EXPECT_TRUE(matches_golden(first, "view_unit_choice"));
  for (const char* other : {"text:x", "f1", "up", "text:Q"}) {
    SCOPED_TRACE(other);
    ChangeCountingHost watched;
    press_keys(watched, {"text: ", other});
    EXPECT_EQ(testing::run_headless(watched, main_routine), testing::kKeysRanOut);
    ASSERT_EQ(watched.versions.size(), 3u) << "title, choice, choice again";
    EXPECT_GT(watched.versions[2], watched.versions[1]) << "the choice view was not drawn again";
    ASSERT_TRUE(watched.screen_when_keys_ran_out().has_value());
    const Surface& redrawn = *watched.screen_when_keys_ran_out();
    EXPECT_TRUE(std::equal(first.bytes().begin(), first.bytes().end(), redrawn.bytes().begin()));
  }
}

TEST_F(ProgramTest, TripEntryPromptsAndWhereTypingStarts) {
  const struct {
    const char* unit_key;
    const char* fuel_prompt;
    int typing_column;
  } cases[] = {{"text:g", "Number of Gallons used? ", 49},
               {"text:G", "Number of Gallons used? ", 49},
               {"text:l", "Number of litres used? ", 48},
               {"text:L", "Number of litres used? ", 48}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit_key);
    host = HeadlessHost();
    keys({"text: ", c.unit_key});
    const Surface miles = screen();
    expect_texts(miles, {{8, 29, "Enter Mileage Variables"}, {12, 25, "Miles done ? "}});
    EXPECT_TRUE(cell_inverted_blank(miles, 12, 38)) << "the cursor mark at column 38";

    host = HeadlessHost();
    keys({"text: ", c.unit_key, "text:300", "enter"});
    const Surface fuel = screen();
    expect_texts(fuel, {{12, 25, "Miles done ? 300"}, {14, 25, c.fuel_prompt}});
    EXPECT_TRUE(cell_inverted_blank(fuel, 14, c.typing_column));
  }
}

TEST_F(ProgramTest, ZeroIsAskedAgainInPlace) {
  keys({"text: ", "text:g", "text:000", "enter", "text:7"});
  const Surface s = screen();
  // The new prompt lies over the old one; the old typing shows right of the new (column 39
  // holds the cursor mark).
  expect_texts(s, {{12, 25, "Miles done ? 7"}, {12, 40, "0"}});
  EXPECT_FALSE(std::filesystem::exists(kLog));
}

TEST_F(ProgramTest, TheRoadOfOneRun) {
  keys({"text: ", "text:g", "text:300", "enter", "text:10", "enter"});
  const Surface s = screen();
  expect_texts(s, {{4, 28, "Graph"},
                   {4, 63, "Statistics"},
                   {6, 5, "MPG"},
                   {7, 9, "60"},
                   {12, 9, "40"},
                   {17, 9, "20"},
                   {22, 10, "0"},
                   {23, 4, "30.00"},
                   {23, 33, "Number of records    1"},
                   {6, 59, "Miles per Gallon"},
                   {7, 69, "=30.00"},
                   {9, 59, "Average   =30.00"},
                   {10, 59, "Max       =30.00"},
                   {11, 59, "Min       =30.00"},
                   {13, 59, "Miles per Litre"},
                   {14, 69, "= 7.92"},
                   {15, 59, "Km per Gallon"},
                   {16, 69, "=48.30"},
                   {17, 59, "Km per Litre"},
                   {18, 69, "=12.74"},
                   {21, 59, "Press"},
                   {23, 59, "(Q) to Quit."}});
  // The bar: 60 pixels high from y 168 up to y 108, sides at x 40 and 46.
  EXPECT_EQ(count_set(s, {40, 108, 40, 168}), 61);
  EXPECT_EQ(count_set(s, {46, 108, 46, 168}), 61);
  EXPECT_EQ(count_set(s, {40, 107, 46, 107}), 0);
  // The arrow's stem shows from y 171 to 175; its lowest pixel lies under the "." of "30.00"
  // printed at row 23, which covers it (the text check above holds that cell to the glyph).
  EXPECT_EQ(count_set(s, {43, 171, 43, 175}), 5);
  // A fresh log has one point, and its lead-in segment was removed: no trend line anywhere in
  // the graph column right of the y axis (x 90), below the rule (y 36), above the x axis (y 169)
  // and off the grid lines (y 88, 128).
  EXPECT_EQ(count_set(s, {91, 37, 449, 87}) + count_set(s, {91, 89, 449, 127}) +
                count_set(s, {91, 129, 449, 168}),
            0);
  EXPECT_TRUE(whole(s, {90, 169, 450, 169})) << "x axis";
  expect_results_lines(s);
  EXPECT_EQ(strip_set(s, {26, 8, 628, 14}, {620, 15, 628, 182}), 2867);
  EXPECT_EQ(dir.read(kLog), std::string("30,") + kToday);
  EXPECT_TRUE(matches_golden(s, "view_results_fresh"));
}

TEST_F(ProgramTest, QuitPromptWaitsForQAndThenTheFarewellEndsTheRun) {
  keys({"text: ", "text:g", "text:300", "enter", "text:10", "enter", "text:a", "f3", "text:q"});
  const Surface farewell = screen();
  expect_texts(farewell, {{5, 24, "Thanks for using Tankora 4.4"},
                          {13, 11, "The program is a nice little utility to keep track of your"},
                          {14, 11, "car's performance."}});
  for (int row : {10, 11, 16, 17, 18, 19, 21}) {
    SCOPED_TRACE(row);
    // Between the frame (columns 3 and 78) the credit starts at column 11 and ends before 78.
    EXPECT_EQ(text_at(farewell, row, 4, 7), std::string(7, ' '));
    EXPECT_NE(text_at(farewell, row, 11, 1), " ");
    EXPECT_EQ(text_at(farewell, row, 77, 1), " ");
  }
  EXPECT_EQ(strip_set(farewell, {31, 13, 628, 19}, {620, 20, 628, 171}), 2777);
  EXPECT_TRUE(whole(farewell, {22, 44, 617, 44})) << "the rule under the heading";
  EXPECT_TRUE(matches_golden(farewell, "view_farewell"));

  host = HeadlessHost();
  keys({"text: ", "text:g", "text:300", "enter", "text:10", "enter", "text:a", "text:Q", "text:z"});
  // The first run appended a record already; this one adds the second.
  EXPECT_EQ(run_to_end(), kExitNormal);
  EXPECT_TRUE(host.display_restored());
  EXPECT_EQ(dir.read(kLog), std::string("30,") + kToday + "30," + kToday);
}

TEST_F(ProgramTest, OtherKeysAtTheQuitPromptChangeNothing) {
  keys({"text: ", "text:g", "text:300", "enter", "text:10", "enter"});
  const Surface before = screen();
  // An empty log again, so that the second run shows the same one record.
  dir.write(kLog, "");
  host = HeadlessHost();
  keys({"text: ", "text:g", "text:300", "enter", "text:10", "enter", "text:x", "f1", "text:1"});
  const Surface after = screen();
  EXPECT_TRUE(std::equal(before.bytes().begin(), before.bytes().end(), after.bytes().begin()));
}

TEST_F(ProgramTest, TwoRecordsDrawOneVisibleSegment) {
  dir.write(kLog, "20,\"01-01-2026\"\r\n");
  keys({"text: ", "text:g", "text:300", "enter", "text:10", "enter"});
  const Surface s = screen();
  expect_texts(s, {{23, 33, "Number of records    2"},
                   {9, 59, "Average   =25.00"},
                   {10, 59, "Max       =30.00"},
                   {11, 59, "Min       =20.00"}});
  // x step 360 / 2. First point: world (180, 40) is pixel (270, 127) (round(270 x 0.9984375),
  // round(128 x 0.995)), cleared with the lead-in; the second, world (360, 60), is pixel
  // (449, 107) (round(450 x 0.9984375), round(108 x 0.995)).
  EXPECT_FALSE(s.pixel(270, 127));
  EXPECT_TRUE(s.pixel(449, 107));
  // The segment between them is shallow (179 across, 20 up): one pixel in each of the 178
  // columns between its end points, and nothing else is drawn there.
  EXPECT_EQ(count_set(s, {271, 100, 448, 127}), 178);
  EXPECT_TRUE(whole(s, {90, 169, 450, 169})) << "x axis";
  expect_results_lines(s);
  EXPECT_TRUE(matches_golden(s, "view_results_two_records"));
}

TEST_F(ProgramTest, LitresAreConvertedWithTheGallonConstant) {
  keys({"text: ", "text:l", "text:300", "enter", "text:45", "enter"});
  const Surface s = screen();
  expect_texts(s, {{23, 4, "25.24"}});
  // The litre factor 3.785411784 / 45 stored as a single is 0.08412026; 300 times it is
  // 25.236078 as a single, written with 7 digits.
  EXPECT_EQ(dir.read(kLog), std::string("25.23608,") + kToday);
}

TEST_F(ProgramTest, NegativeFigureDrawsTheBarDownwards) {
  keys({"text: ", "text:g", "text:-300", "enter", "text:10", "enter"});
  const Surface s = screen();
  expect_texts(s, {{23, 4, "%-30.00"}, {9, 59, "Average   =%-30.00"}});
  EXPECT_EQ(dir.read(kLog), std::string("-30,") + kToday);
  // h = 2 x -30 = -60: the sides run from y 168 down to y 228 and are clipped at the bottom of
  // the screen; the bar's other end lies off the screen. The sides show in rows 22, 24 and 25;
  // row 23 holds the printed figure, whose cells replace the bar there.
  for (const int x : {40, 46}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(whole(s, {x, 168, x, 175}));
    EXPECT_TRUE(whole(s, {x, 184, x, 199}));
  }
  EXPECT_TRUE(whole(s, {40, 168, 46, 168})) << "the bar's base";
  // Nothing rises above the base: the fill started at (42, 166) in the open graph column, so the
  // columns of the sides hold the halftone there instead of a solid edge.
  for (int y = 140; y < 168; ++y) {
    EXPECT_EQ(s.pixel(40, y), testing::tile_bit(40, y)) << "y " << y;
    EXPECT_EQ(s.pixel(46, y), testing::tile_bit(46, y)) << "y " << y;
  }
  // The lead-in from world (0, 0) = pixel (90, 167) to world (360, -60) = pixel (449, 227) was
  // removed again; clipped at y 199 it ends at (281, 199), and the stepping rule puts it on the
  // x axis's row for k = 8 .. 13 (floor((128 k + 573) / 764) = 2), where the axis keeps the gap.
  EXPECT_EQ(count_set(s, {98, 169, 103, 169}), 0);
  EXPECT_TRUE(whole(s, {90, 169, 97, 169}));
  EXPECT_TRUE(whole(s, {104, 169, 450, 169}));
  expect_results_lines(s);
  EXPECT_TRUE(matches_golden(s, "view_results_negative"));
}

TEST_F(ProgramTest, FigureAbove84ReachesTheTopOfTheScreenAndIsClipped) {
  keys({"text: ", "text:g", "text:900", "enter", "text:10", "enter"});
  const Surface s = screen();
  // 2 x 90 = 180 pixels above y 168 lies beyond the top: both sides run from y 0 to 168.
  EXPECT_EQ(count_set(s, {40, 0, 40, 168}), 169);
  EXPECT_EQ(count_set(s, {46, 0, 46, 168}), 169);
  expect_texts(s, {{23, 4, "90.00"}});
  expect_results_lines(s);
  EXPECT_TRUE(matches_golden(s, "view_results_above_84"));
}

TEST_F(ProgramTest, FigureBelowThreeQuartersSpreadsTheHalftoneOverTheGraphColumn) {
  keys({"text: ", "text:g", "text:5", "enter", "text:10", "enter"});
  const Surface s = screen();
  // The fill starts above the bar, in the open graph column: an empty stretch of it now holds
  // the tile's pattern, while the statistics column beyond the divider stays clear.
  for (int y = 60; y < 64; ++y) {
    for (int x = 300; x < 308; ++x) {
      EXPECT_EQ(s.pixel(x, y), testing::tile_bit(x, y)) << "(" << x << ", " << y << ")";
    }
  }
  // Row 18 of the statistics column (y 136-143), left of the value printed at column 69 (x 544).
  EXPECT_EQ(count_set(s, {460, 136, 540, 143}), 0);
  expect_texts(s, {{23, 4, " 0.50"}});
  expect_results_lines(s);
  EXPECT_TRUE(matches_golden(s, "view_results_halftone"));
}

TEST_F(ProgramTest, OverflowFormsReachColumn79AndEraseTheFrameInTheirRow) {
  // 12345670 / 10 = 1234567: the exponential form, 10 characters.
  keys({"text: ", "text:g", "text:12345670", "enter", "text:10", "enter"});
  const Surface s = screen();
  expect_texts(s, {{7, 69, "=% 1.23E+06"}, {9, 59, "Average   =% 1.23E+06"}});
  // Columns 78 and 79 of row 9 hold nothing but their glyphs: the box's right edges (x 618,
  // 619), the strip and the shadow's leg (x 629) are gone from those cells, and still drawn in
  // row 8 above.
  EXPECT_EQ(text_at(s, 9, 78, 2), "06");
  for (int x : {618, 619, 629}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(count_set(s, {x, 56, x, 63}), 8);
  }
}

TEST_F(ProgramTest, ExtremesAreFiguresOfTheLog) {
  dir.write(kLog, "150,\"01-01-2026\"\r\n");
  keys({"text: ", "text:g", "text:2000", "enter", "text:10", "enter"});
  const Surface s = screen();
  expect_texts(s, {{10, 59, "Max       =%200.00"}, {11, 59, "Min       =%150.00"}});
}

TEST_F(ProgramTest, HugeFigureOverflowsAtTheTripEntryCall) {
  keys({"text: ", "text:g", "text:1e38", "enter", "text:1e-30", "enter"});
  const Surface s = screen();
  EXPECT_NE(row_starting_with(s, "Overflow in module TANKORA  at address 1000:0041"), 0);
  EXPECT_FALSE(std::filesystem::exists(kLog));
}

TEST_F(ProgramTest, EmptyLineAfterTheLastRecordStopsTheFirstPass) {
  dir.write(kLog, "20,\"01-01-2026\"\r\n\r\n");
  keys({"text: ", "text:g", "text:300", "enter", "text:10", "enter"});
  const Surface s = screen();
  // The figure was printed on row 23 before the report scrolled the screen up by two rows.
  expect_texts(s, {{21, 4, "30.00"},
                   {23, 1, "Input past end of file in module TANKORA  at address 1000:0050"},
                   {25, 1, "Hit any key to return to system"}});
  EXPECT_EQ(dir.read(kLog), std::string("20,\"01-01-2026\"\r\n\r\n30,") + kToday);
}

TEST_F(ProgramTest, DataMarkBeforeTheFirstRecordMakesTheAverageOverflow) {
  // The mark lies more than 128 bytes before the end, so the new record goes behind it and no
  // pass reads a record: 0 / 0.
  dir.write(kLog, std::string("\x1a") + std::string(200, ' '));
  keys({"text: ", "text:g", "text:300", "enter", "text:10", "enter"});
  const Surface s = screen();
  EXPECT_NE(row_starting_with(s, "Overflow in module TANKORA  at address 1000:0050"), 0);
}

// The first pass's sum overflows at one record and further records follow it, in the same
// buffer or blocks later: the report comes from that pass, and the log keeps the new record.
TEST_F(ProgramTest, SumThatOverflowsInTheFirstPassIsReported) {
  const std::string ordinary = "20,\"01-01-2026\"\r\n";
  const std::string huge = "3E38,\"01-01-2026\"\r\n";
  std::string many_first;
  for (int i = 0; i < 100; ++i) many_first += ordinary;
  for (const std::string& before : {std::string(), many_first}) {
    SCOPED_TRACE(before.size());
    host = HeadlessHost();
    std::string log = before + huge + huge;
    for (int i = 0; i < 50; ++i) log += ordinary;
    dir.write(kLog, log);
    keys({"text: ", "text:g", "text:300", "enter", "text:10", "enter"});
    const Surface s = screen();
    EXPECT_NE(row_starting_with(s, "Overflow in module TANKORA  at address 1000:0050"), 0);
    EXPECT_EQ(dir.read(kLog), log + "30," + kToday);
  }
}

// Figures whose sum is finite but whose doubles are not: the trend pass reports the overflow
// at its record, with the line drawn up to the record before and nothing after it.
TEST_F(ProgramTest, FigureThatOverflowsInTheTrendPassStopsTheLineThere) {
  const std::string ordinary = "30,\"01-01-2026\"\r\n";
  std::string log;
  for (int i = 0; i < 100; ++i) log += ordinary;
  log += "3E38,\"01-01-2026\"\r\n-3E38,\"01-01-2026\"\r\n";
  for (int i = 0; i < 100; ++i) log += ordinary;
  dir.write(kLog, log);
  keys({"text: ", "text:g", "text:300", "enter", "text:10", "enter"});
  const Surface s = screen();
  EXPECT_NE(row_starting_with(s, "Overflow in module TANKORA  at address 1000:0050"), 0);
  // Record 100 of 203 lies at world x 177, column 267; the report scrolled the screen up by
  // two rows, which leaves the graph's rows above the axis on the screen.
  EXPECT_GT(count_set(s, {95, 30, 262, 150}), 0);
  EXPECT_EQ(count_set(s, {272, 30, 449, 150}), 0);
  EXPECT_EQ(dir.read(kLog), log + "30," + kToday);
}

// A figure whose pixel row wraps round 16 bits lands on the graph from far above it: in a log
// of 720 records of 30, 32966.4 maps to row 100 of column 211 and 15000 right after it far above
// the screen, so the line between them runs up column 211 to the top. Every pixel that
// draw_line sets for the trend's segments, each drawn alone, is on the results view, but for
// those of the lead-in segment, which the view clears again.
TEST_F(ProgramTest, TrendPointsWhosePixelsWrapAreDrawnAsDrawLineDrawsThem) {
  for (const int before : {241, 242}) {
    SCOPED_TRACE(::testing::Message() << before << " records before the wrapping one");
    testing::TempWorkingDir run_dir;
    HeadlessHost run_host;
    std::vector<float> figures(721, 30);
    figures[static_cast<std::size_t>(before)] = 32966.4F;
    figures[static_cast<std::size_t>(before) + 1] = 15000;
    std::string log;
    for (std::size_t i = 0; i < 720; ++i) {
      log += (i == static_cast<std::size_t>(before) ? "32966.4"
              : i == static_cast<std::size_t>(before) + 1 ? "15000" : "30");
      log += ",\"01-01-2026\"\r\n";
    }
    run_dir.write(kLog, log);
    press_keys(run_host, {"text: ", "text:g", "text:300", "enter", "text:10", "enter"});
    EXPECT_EQ(testing::run_headless(run_host, main_routine), testing::kKeysRanOut);
    const Surface s = run_host.screen_when_keys_ran_out().value_or(Surface());
    expect_texts(s, {{23, 33, "Number of records  721"}});

    // The trend's points as the view makes them, its segments drawn alone.
    const float x_step = 360.0F / 721.0F;
    Surface plain;
    plain.set_up_display();
    plain.set_world_window(-90, 168, 550, -32);
    Surface lead_in = plain;
    float x = x_step;
    SinglePoint previous{x, 2 * figures[0]};
    lead_in.draw_line(SinglePoint{0, 0}, previous);
    for (std::size_t i = 1; i < figures.size(); ++i) {
      x += x_step;
      const SinglePoint point{x, 2 * figures[i]};
      plain.draw_line(previous, point);
      previous = point;
    }
    long missing = 0;
    for (int py = 0; py < Surface::kHeight; ++py) {
      for (int px = 0; px < Surface::kWidth; ++px) {
        if (plain.pixel(px, py) && !lead_in.pixel(px, py) && !s.pixel(px, py)) ++missing;
      }
    }
    EXPECT_EQ(missing, 0);
    EXPECT_TRUE(whole(plain, {211, 0, 211, 100}));
  }
}

// The log of 719 records of 30 whose 458th is 32966.4 and 459th 40: the 458th point's pixel row
// wraps round 16 bits, the segments to and from it run the height of the screen, and the whole
// results view, read by the fast record reader wherever the lines allow, is the golden image.
TEST_F(ProgramTest, TheWrapLogOf719RecordsShowsItsGoldenResults) {
  std::string log;
  for (int record = 1; record <= 719; ++record) {
    log += record == 458 ? "32966.4" : record == 459 ? "40" : "30";
    log += ",\"01-01-2026\"\r\n";
  }
  dir.write(kLog, log);
  keys({"text: ", "text:g", "text:300", "enter", "text:10", "enter"});
  const Surface s = screen();
  expect_texts(s, {{23, 33, "Number of records  720"}});
  expect_results_lines(s);
  EXPECT_TRUE(matches_golden(s, "view_results_wrap_719"));
  EXPECT_EQ(dir.read(kLog), log + "30," + kToday);
}

TEST_F(ProgramTest, CtrlCAtTheMilesPromptIsTheBreakEnd) {
  for (const char* break_key : {"ctrl+c", "ctrlbreak"}) {
    SCOPED_TRACE(break_key);
    host = HeadlessHost();
    keys({"text: ", "text:g", "text:1234", "left", "left", break_key});
    const Surface s = screen();
    expect_texts(s, {{12, 25, "Miles done ? 1234*Break*"}, {13, 1, "Hit any key to return to system"}});
  }
  host = HeadlessHost();
  keys({"text: ", "text:g", "text:12", "ctrl+c"});
  host.press_later(HostKey::character(' '));
  EXPECT_EQ(run_to_end(), kExitBreak);
  EXPECT_FALSE(std::filesystem::exists(kLog));
}

TEST_F(ProgramTest, RedirectedStandardInputGivesTheNumbers) {
  host.set_stdin("300\r10\r");
  keys({"text: ", "text:g", "text:q", "text: "});
  EXPECT_EQ(run_to_end(), kExitNormal);
  EXPECT_EQ(dir.read(kLog), std::string("30,") + kToday);

  std::filesystem::remove(kLog);
  host = HeadlessHost();
  host.set_stdin("");
  keys({"text: ", "text:g"});
  EXPECT_EQ(run_to_end(), kExitError);
  EXPECT_EQ(host.stderr_text(),
            "Input past end of file in module TANKORA  at address 1000:0041\n");
  EXPECT_FALSE(std::filesystem::exists(kLog));
}

TEST_F(ProgramTest, ADirectoryNamedLikeTheLogIsReported) {
  std::filesystem::create_directory(kLog);
  keys({"text: ", "text:g", "text:300", "enter", "text:10", "enter"});
  const Surface s = screen();
  EXPECT_NE(row_starting_with(s, "Path/File access error in module TANKORA  at address 1000:0050"), 0);
}

}  // namespace
}  // namespace tankora
