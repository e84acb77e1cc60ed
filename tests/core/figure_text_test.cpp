#include "core/figure_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/run_end.h"

namespace tankora {
namespace {

TEST(FigureTextTest, TableOfTheLog) {
  struct Case {
    float figure;
    std::string text;
  };
  const Case cases[] = {
      {29.5F, "29.5"},
      {0.125F, ".125"},
      {100, "100"},
      {1234567, "1234567"},
      {12345678, "1.234568E+07"},
      {10000000, "1E+07"},
      {-3, "-3"},
      {-0.25F, "-.25"},
      {0.1F, ".1"},
      {100.0F / 3, "33.33333"},
      {25.328125F, "25.32813"},  // a tie at the eighth digit goes up
      {1e-7F, ".0000001"},
      {1.5e-7F, "1.5E-07"},
      {1e-8F, "1E-08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(figure_text(c.figure), c.text);
  }
}

TEST(FigureTextTest, EdgesOfTheForms) {
  struct Case {
    float figure;
    std::string text;
  };
  const Case cases[] = {
      {0, "0"},
      {-0.0F, "0"},                 // a zero with the sign bit is not negative
      {30, "30"},
      {1e-6F, ".000001"},           // stored as 9.99999997e-7: seven nines carry
      {1.2e-7F, "1.2E-07"},         // 12 x 10^-8: |e| > 7 is scientific
      {0.0000123F, ".0000123"},
      {1234567.5F, "1234568"},      // an exact half away from zero
      {-1234567.5F, "-1234568"},
      {9999999, "9999999"},
      {99999999.0F, "1E+08"},       // stored as 100000000
      {12345678, "1.234568E+07"},
      {-12345678, "-1.234568E+07"},
      {123456.7F, "123456.7"},
      {1.5F, "1.5"},
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      {std::numeric_limits<float>::min(), "1.175494E-38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(figure_text(c.figure), c.text);
  }
}

TEST(FigureTextTest, NonFiniteFigureIsAnOverflow) {
  // A single the program holds is always finite; an infinity must not reach the file.
  for (const float figure : {std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()}) {
    try {
      figure_text(figure);
      ADD_FAILURE() << "no error for " << figure;
    } catch (const RunEnd& error) {
      EXPECT_EQ(error.code(), ErrorCode::kOverflow);
    }
  }
}

}  // namespace
}  // namespace tankora
