#include "entry/using_format.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "backends/headless/headless_host.h"
#include "core/run_end.h"
#include "screen/console.h"
#include "screen/surface.h"
#include "support/screen_text.h"

namespace tankora {
namespace {

struct Case {
  float value;
  std::string_view text;
};

TEST(UsingFormatTest, TwoDecimalsField) {
  const Case cases[] = {
      {25.456F, "25.46"},
      {33.333332F, "33.33"},
      {3.785411784F, " 3.79"},
      {5, " 5.00"},
      {0, " 0.00"},
      {0.004F, " 0.00"},
      {0.05F, " 0.05"},
      {0.125F, " 0.13"},
      {0.005F, " 0.00"},
      {9.995F, " 9.99"},
      {9.999F, "10.00"},
      {99.994F, "99.99"},
      {99.995F, "%100.00"},
      {123.4F, "%123.40"},
      {1234.5F, "%1234.50"},
      {123456.7F, "%123456.70"},
      {1234567, "% 1.23E+06"},
      {9999999.5F, "% 1.00E+07"},
      {-3.2F, "-3.20"},
      {-9.5F, "-9.50"},
      {-0.125F, "-0.13"},
      {-0.004F, "-0.00"},
      {-0.0F, " 0.00"},
      {-13.2F, "%-13.20"},
      {-99999.99F, "%-99999.99"},
      {-123456.7F, "%-1.23E+05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(format_using("##.##", c.value), c.text);
  }
}

TEST(UsingFormatTest, FourIntegerPositionsField) {
  const Case cases[] = {
      {0, "   0"},
      {0.5F, "   1"},
      {1, "   1"},
      {2.5F, "   3"},
      {7, "   7"},
      {12, "  12"},
      {9999, "9999"},
      {9999.5F, "%10000"},
      {12345, "%12345"},
      {12345678, "%12345678"},
      {123456789.0F, "% 123E+06"},
      {-5, "  -5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(format_using("####", c.value), c.text);
  }
}

TEST(UsingFormatTest, EdgesOfTheOverflowForms) {
  struct PictureCase {
    std::string_view picture;
    float value;
    std::string_view text;
  };
  const PictureCase cases[] = {
      // Stored as 999999.9375, which rounds to .94; four positions over: still positional.
      {"##.##", 999999.94F, "%999999.94"},
      {"##.##", 1000000, "% 1.00E+06"},
      {"##.##", 9995000, "% 1.00E+07"},          // the mantissa carries: 9.995 to 1.00
      {"##.##", -100000, "%-1.00E+05"},
      {"####", 99999999.5F, "% 100E+06"},        // stored as 100000000
      // The single nearest 999500000; 999.5 to 100, the power grows by one.
      {"####", 999500032.0F, "% 100E+07"},
      {"####", -9999999.0F, "%-9999999"},        // the sign and 7 digits: four over
      {"####", -10000000, "%-100E+05"},          // the sign and 8 digits: five over
      {"##.##", 3.4028235e38F, "% 3.40E+38"},
      {"##.##", -3.4028235e38F, "%-3.40E+38"},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picture << " " << c.value);
    EXPECT_EQ(format_using(c.picture, c.value), c.text);
  }
}

TEST(UsingFormatTest, LiteralPrefixes) {
  EXPECT_EQ(format_using("Number of records ####", 7), "Number of records    7");
  EXPECT_EQ(format_using("Average   =##.##", 5), "Average   = 5.00");
  EXPECT_EQ(format_using("Max       =##.##", 33.333332F), "Max       =33.33");
  EXPECT_EQ(format_using("Min       =##.##", 0.125F), "Min       = 0.13");
  EXPECT_EQ(format_using("=##.##", -0.004F), "=-0.00");
  // The longest output of the system's pictures: the prefix and a 10-character overflow form.
  EXPECT_EQ(format_using("Average   =##.##", 123456.7F), "Average   =%123456.70");
}

TEST(UsingFormatTest, GeneralPictures) {
  struct PictureCase {
    std::string_view picture;
    float value;
    std::string_view text;
  };
  const PictureCase cases[] = {
      {"#", 7, "7"},
      {"#", 0.4F, "0"},
      {"#", -3, "%-3"},
      {"#", 123456, "% 1E+05"},            // one digit stays in a one-position mantissa
      {"#.##", 0.5F, "0.50"},
      {"#.##", -0.5F, "-.50"},             // no position left for the lone 0
      {"###.#", 12.25F, " 12.3"},
      {"##.", 3, " 3."},                   // a point without decimals
      {"##.## mpg", 25.456F, "25.46 mpg"},  // text after the field stays literal
      {"x.## ##", 2, "x. 2 ##"},           // the field starts at the first "#"
      {"############.###########", 1, "           1.00000000000"},  // 24 positions
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picture << " " << c.value);
    EXPECT_EQ(format_using(c.picture, c.value), c.text);
  }
}

TEST(UsingFormatTest, PictureWithoutAFieldOrTooWideIsAnIllegalFunctionCall) {
  for (const std::string_view picture :
       {"", "abc", ".", "Average   =", "#########################", "############.############"}) {
    SCOPED_TRACE(picture);
    try {
      format_using(picture, 1);
      ADD_FAILURE() << "no error";
    } catch (const RunEnd& error) {
      EXPECT_EQ(error.code(), ErrorCode::kIllegalFunctionCall);
    }
  }
}

class PrintUsingTest : public testing::Test {
 protected:
  PrintUsingTest() { surface_.set_up_display(); }

  Surface surface_;
  HeadlessHost host_;
  Console console_{surface_, host_, host_};
};

TEST_F(PrintUsingTest, PrintsAtTheCursorAndEndsTheLine) {
  console_.place_cursor(23, 33);
  print_using(console_, "Number of records ####", 7);
  EXPECT_EQ(text_at(surface_, 23, 33, 22), "Number of records    7");
  EXPECT_EQ(console_.row(), 24);
  EXPECT_EQ(console_.column(), 1);

  console_.place_cursor(10, 69);
  print_using(console_, "=##.##", 99.995F);
  EXPECT_EQ(text_at(surface_, 10, 69, 8), "=%100.00");
  EXPECT_EQ(console_.row(), 11);
  EXPECT_EQ(console_.column(), 1);
}

TEST_F(PrintUsingTest, MakesNoRoomInAdvanceButWrapsCharacterByCharacter) {
  console_.place_cursor(5, 75);
  print_using(console_, "##.##", 123456.7F);
  EXPECT_EQ(text_at(surface_, 5, 75, 6), "%12345");
  EXPECT_EQ(row_text(surface_, 6), "6.70");
  EXPECT_EQ(console_.row(), 7);
  EXPECT_EQ(console_.column(), 1);
}

}  // namespace
}  // namespace tankora
