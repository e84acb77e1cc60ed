#include "core/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "core/figure_text.h"
#include "support/seventh_digit.h"
#include "support/unavailable.h"

namespace tankora {
namespace {

// What a typed line comes to: a value, or the line refused. A refused line is either one whose
// reading failed, or one where something other than blanks, tabs and LF follows the number.
enum class Line { kValue, kRedo, kTypeMismatch, kOverflow };

struct LineResult {
  Line line;
  float value;
};

LineResult read_line(std::string_view text) {
  const NumberReading reading = read_number(text);
  if (reading.status == NumberStatus::kOverflow) return {Line::kOverflow, 0};
  if (reading.status == NumberStatus::kTypeMismatch) return {Line::kTypeMismatch, 0};
  for (std::size_t i = reading.end; i < text.size(); ++i) {
    if (text[i] != ' ' && text[i] != '\t' && text[i] != '\n') return {Line::kRedo, 0};
  }
  return {Line::kValue, reading.value};
}

TEST(ReadNumberTest, TypedLines) {
  struct Case {
    std::string_view text;
    Line line;
    float value;
  };
  const Case cases[] = {
      {"12", Line::kValue, 12},
      {"  12.5  ", Line::kValue, 12.5F},
      {"-3", Line::kValue, -3},
      {"1e3", Line::kValue, 1000},
      {"1E3", Line::kValue, 1000},
      {"1d3", Line::kValue, 1000},
      {"1 e 3", Line::kValue, 1000},
      {"2.5E-1", Line::kValue, 0.25F},
      {".5", Line::kValue, 0.5F},
      {"12!", Line::kValue, 12},
      {"12#", Line::kValue, 12},
      {"12%", Line::kValue, 12},
      {"12&", Line::kValue, 12},
      {"12 %", Line::kValue, 12},
      {"1.5%", Line::kTypeMismatch, 0},
      {"32768%", Line::kTypeMismatch, 0},
      {"1.5&", Line::kTypeMismatch, 0},
      {"&H1F", Line::kValue, 31},
      {"&HFFFF", Line::kValue, -1},
      {"&17", Line::kValue, 15},
      {"&O17", Line::kValue, 15},
      {"", Line::kValue, 0},
      {"   ", Line::kValue, 0},
      {"0", Line::kValue, 0},
      {"-0", Line::kValue, 0},
      {".", Line::kValue, 0},
      {"-", Line::kValue, 0},
      {"e5", Line::kValue, 0},
      {"1e-50", Line::kValue, 0},
      {"1e-40", Line::kValue, 1e-40F},
      {"1,2", Line::kRedo, 0},
      {"abc", Line::kRedo, 0},
      {"12abc", Line::kRedo, 0},
      {"1.2.3", Line::kRedo, 0},
      {"$5", Line::kRedo, 0},
      {"1,000", Line::kRedo, 0},
      {"1e40", Line::kOverflow, 0},
      {"1e400", Line::kOverflow, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    const LineResult result = read_line(c.text);
    EXPECT_EQ(result.line, c.line);
    EXPECT_EQ(result.value, c.value);
  }
  EXPECT_EQ(std::fpclassify(read_number("1e-40").value), FP_SUBNORMAL);
  // "-0" reads as a plain zero, without the sign bit.
  EXPECT_FALSE(std::signbit(read_number("-0").value));
}

TEST(ReadNumberTest, ReadingStopsAtTheFirstCharacterThatCannotContinue) {
  struct Case {
    std::string_view text;
    float value;
    std::size_t end;
  };
  const Case cases[] = {
      {"abc", 0, 0},
      {"12abc", 12, 2},
      {"1.2.3", 1.2F, 3},
      {"$5", 0, 0},
      {"1,000", 1, 1},
      {"1,2", 1, 1},
      {"1.234568E+07", 12345680, 12},
      {"  31.2 ", 31.2F, 7},     // blanks after the number belong to it
      {"1 2", 12, 3},            // and so do blanks inside it
      {"\t\n 7", 7, 4},
      {"5e", 5, 2},              // an exponent letter alone is exponent 0
      {"5e+", 5, 3},
      {"1e3.5", 1000, 3},
      {"1-2", 1, 1},
      {"12%%", 12, 3},           // one suffix only
      {"1\r2", 12, 3},           // a CR inside a decimal number is skipped too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    const NumberReading reading = read_number(c.text);
    EXPECT_EQ(reading.status, NumberStatus::kOk);
    EXPECT_EQ(reading.value, c.value);
    EXPECT_EQ(reading.end, c.end);
  }
}

TEST(ReadNumberTest, HexadecimalAndOctal) {
  struct Case {
    std::string_view text;
    NumberStatus status;
    float value;
    std::size_t end;
  };
  const Case cases[] = {
      {"&HFFFF", NumberStatus::kOk, -1, 6},
      {"&hffff", NumberStatus::kOk, -1, 6},
      {"&H8000", NumberStatus::kOk, -32768, 6},
      {"&H7FFF", NumberStatus::kOk, 32767, 6},
      {"&H10000", NumberStatus::kOk, 65536, 7},
      {"&HFFFFFFFF", NumberStatus::kOk, -1, 10},          // wider than 16 bits: signed 32-bit
      {"&H80000000", NumberStatus::kOk, -2147483648.0F, 10},
      {"&H100000000", NumberStatus::kOverflow, 0, 11},    // more than 32 bits of value
      {"&17", NumberStatus::kOk, 15, 3},
      {"&O17", NumberStatus::kOk, 15, 4},
      {"&o17", NumberStatus::kOk, 15, 4},
      {"&177777", NumberStatus::kOk, -1, 7},
      {"&H-1F", NumberStatus::kOk, -31, 5},               // a sign after the prefix
      {"&H+1F", NumberStatus::kOk, 31, 5},
      {"\n\t &H1F", NumberStatus::kOk, 31, 7},        // blanks, tabs and LF are skipped first
      {"  &H1F", NumberStatus::kOk, 31, 6},
      // A CR is not skipped first, so "&" follows a decimal number without digits: a suffix.
      {"\r&H1F", NumberStatus::kTypeMismatch, 0, 2},
      {"&H", NumberStatus::kOk, 0, 2},
      {"&", NumberStatus::kOk, 0, 1},
      {"&H 1F", NumberStatus::kOk, 0, 2},                 // no blanks inside
      {"&H1G", NumberStatus::kOk, 1, 3},
      {"&9", NumberStatus::kOk, 0, 1},                    // 9 is no octal digit
      {"&O8", NumberStatus::kOk, 0, 2},
      {"&H1F%", NumberStatus::kOk, 31, 5},
      {"&H10000%", NumberStatus::kTypeMismatch, 0, 8},
      {"&H10000&", NumberStatus::kOk, 65536, 8},
      {"&H%", NumberStatus::kTypeMismatch, 0, 3},
      {"&H100000000!", NumberStatus::kOverflow, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    const NumberReading reading = read_number(c.text);
    EXPECT_EQ(reading.status, c.status);
    EXPECT_EQ(reading.value, c.value);
    EXPECT_EQ(reading.end, c.end);
  }
}

TEST(ReadNumberTest, TypeSuffixes) {
  struct Case {
    std::string_view text;
    NumberStatus status;
    float value;
  };
  const Case cases[] = {
      {"32767%", NumberStatus::kOk, 32767},
      {"-32768%", NumberStatus::kOk, -32768},
      {"32768%", NumberStatus::kTypeMismatch, 0},
      {"-32769%", NumberStatus::kTypeMismatch, 0},
      {"2147483647&", NumberStatus::kOk, 2147483647.0F},
      {"-2147483648&", NumberStatus::kOk, -2147483648.0F},
      {"2147483648&", NumberStatus::kTypeMismatch, 0},
      {"12345678901234567890123%", NumberStatus::kTypeMismatch, 0},
      {"1e3%", NumberStatus::kTypeMismatch, 0},    // an exponent is not an integer form
      {"1e%", NumberStatus::kTypeMismatch, 0},
      {"12.%", NumberStatus::kTypeMismatch, 0},    // nor is a point
      {"1.5!", NumberStatus::kOk, 1.5F},
      {"1.5#", NumberStatus::kOk, 1.5F},
      {"!", NumberStatus::kOk, 0},                 // a suffix alone
      {"#", NumberStatus::kOk, 0},
      {"%", NumberStatus::kTypeMismatch, 0},
      {"-%", NumberStatus::kTypeMismatch, 0},
      {"-&", NumberStatus::kTypeMismatch, 0},
      {"1e40%", NumberStatus::kTypeMismatch, 0},   // the written form is judged first
      {"1e40!", NumberStatus::kOverflow, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    const NumberReading reading = read_number(c.text);
    EXPECT_EQ(reading.status, c.status);
    EXPECT_EQ(reading.value, c.value);
    EXPECT_EQ(reading.end, c.text.size());
  }
}

TEST(ReadNumberTest, RangeEdges) {
  struct Case {
    std::string_view text;
    NumberStatus status;
    float value;
  };
  const Case cases[] = {
      // The largest single is 3.40282347e38; halfway to the next step, 2^128 - 2^103, is
      // 3.40282357e38, from which on a text rounds beyond the range.
      {"3.4028235e38", NumberStatus::kOk, 3.4028235e38F},
      {"-3.4028235e38", NumberStatus::kOk, -3.4028235e38F},
      {"3.4028236e38", NumberStatus::kOverflow, 0},
      {"1e308", NumberStatus::kOverflow, 0},
      {"-1e40", NumberStatus::kOverflow, 0},
      {"1e999999999999999999999999", NumberStatus::kOverflow, 0},   // exponents of any length
      {"1e-999999999999999999999999", NumberStatus::kOk, 0},
      {"0e999999", NumberStatus::kOk, 0},
      {"1.4e-45", NumberStatus::kOk, 1.4e-45F},                     // the smallest subnormal
      {"7e-46", NumberStatus::kOk, 0},                              // below half of it, 7.0065e-46
      {"0.000000000000000000000000000000000000000001", NumberStatus::kOk, 1e-42F},  // 41 zeros
      {"100000000000000000000000000000000000000e-50", NumberStatus::kOk, 1e-12F},   // 1e38 x 1e-50
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    const NumberReading reading = read_number(c.text);
    EXPECT_EQ(reading.status, c.status);
    EXPECT_EQ(reading.value, c.value);
  }
}

TEST(ReadNumberTest, OnlyTheFirstEighteenSignificantDigitsCount) {
  // A 19th digit is cut off but still moves the point.
  EXPECT_EQ(read_number("1234567890123456789").value, read_number("1234567890123456780").value);
  EXPECT_EQ(read_number("1234567890123456789").value, 1.23456789012345678e18F);
  EXPECT_EQ(read_number("0.1234567890123456789").value,
            read_number("0.123456789012345678").value);
  // Near 1 + 2^-24 + 2^-53, the point where the double step starts to round up to the upper
  // single, the 18th digit decides and a 19th is ignored.
  EXPECT_EQ(read_number("1.00000005960464489").value, 1.00000012F);
  EXPECT_EQ(read_number("1.000000059604644887").value, 1.0F);
  EXPECT_EQ(read_number("1.00000005960464488").value, 1.0F);
  // Leading zeros are not significant, so 18 digits after them still count.
  EXPECT_EQ(read_number("0.000123456789012345678").value, 1.23456789012345678e-4F);
  EXPECT_EQ(read_number("1" + std::string(40, '0') + "e-30").value, 1e10F);
  EXPECT_EQ(read_number("9" + std::string(40, '9')).status, NumberStatus::kOverflow);
}

// The reference: a correctly rounded double, then the nearest single. The reader's extra 64-bit
// step can only differ when a text lies within 2^-64 of a midpoint, which these texts never do.
// The sweep's texts lie well inside the double range, so from_chars always gives a value.
float reference_single(std::string_view text, bool& overflow) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  const auto single = static_cast<float>(value);
  overflow = std::isinf(single);
  return single;
}

TEST(ReadNumberTest, AgreesWithCorrectRoundingOnARandomSweep) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> length(1, 12);
  std::uniform_int_distribution<int> exponent(-50, 40);
  for (int i = 0; i < 20000; ++i) {
    const int digits = length(random);
    std::string text;
    const int point = std::uniform_int_distribution<int>(0, digits)(random);
    for (int d = 0; d < digits; ++d) {
      if (d == point) text.push_back('.');
      text.push_back(static_cast<char>('0' + digit(random)));
    }
    text += "e" + std::to_string(exponent(random));
    SCOPED_TRACE(text);
    bool overflow = false;
    const float expected = reference_single(text, overflow);
    const NumberReading reading = read_number(text);
    EXPECT_EQ(reading.status, overflow ? NumberStatus::kOverflow : NumberStatus::kOk);
    if (!overflow) {
      EXPECT_EQ(reading.value, expected);
    }
    EXPECT_EQ(reading.end, text.size());
  }
}

void expect_round_trip(float x) {
  const std::string text = figure_text(x);
  SCOPED_TRACE(::testing::Message() << text << " from " << x);
  const NumberReading reading = read_number(text);
  ASSERT_EQ(reading.status, NumberStatus::kOk);
  EXPECT_EQ(reading.end, text.size());
  float nearest = 0;
  std::from_chars(text.data(), text.data() + text.size(), nearest);
  EXPECT_EQ(reading.value, nearest);
  if (x != 0) {
    EXPECT_TRUE(testing::within_seventh_digit(reading.value, x));
  }
}

TEST(ReadNumberTest, ReadsFigureTextBackAsTheNearestSingle) {
  const float table[] = {0,       29.5F,       0.125F,       100,          1234567,
                         12345678, 10000000,   -3,           -0.25F,       0.1F,
                         100.0F / 3, 25.328125F, 1e-7F,      1.5e-7F,      1e-8F,
                         1e-6F,   3.4028235e38F, 1.4e-45F,   1.17549435e-38F, 16777217.0F,
                         -9.999999e37F, 0.3F,  2.0F / 3,     65504,        999999.94F};
  for (const float x : table) expect_round_trip(x);
  // 100/3 is written with 7 digits and comes back one step below.
  EXPECT_LT(read_number(figure_text(100.0F / 3)).value, 100.0F / 3);

  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    // Any finite single, from its bits.
    const std::uint32_t bits = static_cast<std::uint32_t>(random());
    float x = 0;
    static_assert(sizeof x == sizeof bits);
    std::memcpy(&x, &bits, sizeof x);
    if (!std::isfinite(x)) continue;
    expect_round_trip(x);
  }
  std::uniform_real_distribution<float> typical(0.5F, 200.0F);
  for (int i = 0; i < 20000; ++i) expect_round_trip(typical(random));
}

TEST(ReadNumberTest, IgnoresTheNumericLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
    TANKORA_UNAVAILABLE("the de_DE.UTF-8 locale is not installed, so a decimal comma cannot be tried");
  }
  const NumberReading reading = read_number("12.5");
  const std::string text = figure_text(12.5F);
  const NumberReading comma = read_number("12,5");
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(reading.value, 12.5F);
  EXPECT_EQ(reading.end, 4U);
  EXPECT_EQ(text, "12.5");
  EXPECT_EQ(comma.end, 2U);
}

}  // namespace
}  // namespace tankora
