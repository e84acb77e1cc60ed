// The screen's text read back from its pixels, for the page's screen reader text.

#include <gtest/gtest.h>

#include <string>

#include "backends/browser/screen_text.h"
#include "backends/headless/headless_host.h"
#include "screen/console.h"
#include "screen/surface.h"

namespace tankora {
namespace {

std::string trimmed(const std::string& row) {
  const auto end = row.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : row.substr(0, end + 1);
}

TEST(ScreenText, TextCellsReadAsTheirCharactersAndEverythingElseAsBlanks) {
  HeadlessHost host;
  Surface surface;
  surface.set_up_display();
  Console console(surface, host, host);
  console.place_cursor(12, 25);
  console.write_text("Miles done ? 12");
  console.place_cursor(23, 59);
  console.print_text("(Q) to Quit.");
  // A line through row 3 and a fill strip across row 20 are no text.
  surface.draw_line(PixelPoint{0, 19}, PixelPoint{639, 19});
  console.place_cursor(20, 1);
  console.write_text("x");
  surface.draw_line(PixelPoint{0, 156}, PixelPoint{7, 156});
  // The cursor mark over the "2" and over the blank after it.
  surface.invert_cell_rows(12, 39, 0, 7);
  surface.invert_cell_rows(12, 40, 0, 7);

  const ScreenText text = screen_text(surface);
  for (const std::string& row : text) EXPECT_EQ(row.size(), 80U);
  EXPECT_EQ(trimmed(text[11]), std::string(24, ' ') + "Miles done ? 12");
  EXPECT_EQ(trimmed(text[22]), std::string(58, ' ') + "(Q) to Quit.");
  EXPECT_EQ(trimmed(text[2]), "");
  EXPECT_EQ(trimmed(text[19]), "");  // the "x" with a line through it
  EXPECT_EQ(trimmed(text[0]), "");
}

TEST(ScreenText, TheCursorMarkIsFoundWholeOrInItsLowerHalf) {
  HeadlessHost host;
  Surface surface;
  surface.set_up_display();
  Console console(surface, host, host);
  console.place_cursor(14, 24);
  console.write_text("Number of Gallons used? 1");
  surface.draw_line(PixelPoint{0, 19}, PixelPoint{639, 19});  // no mark, though no text
  EXPECT_EQ(marked_cell(surface), std::nullopt);
  // Overwrite mode: the whole cell after the "1"; insert mode: the lower half of the "1".
  surface.invert_cell_rows(14, 49, 0, 7);
  EXPECT_EQ(marked_cell(surface), (TextCell{13, 48}));
  surface.invert_cell_rows(14, 49, 0, 7);
  surface.invert_cell_rows(14, 48, 4, 7);
  EXPECT_EQ(marked_cell(surface), (TextCell{13, 47}));
}

}  // namespace
}  // namespace tankora
