// The shortcut for short decimals against the exact conversion: it must give the same single
// wherever it gives one, and it must decide the figures a log usually holds.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "core/decimal_to_single.h"

namespace tankora {
namespace {

// Checks one significand and exponent; counts the cases the shortcut decided.
class Agreement {
 public:
  void check(std::uint64_t significand, std::int64_t exponent) {
    const SingleConversion exact = decimal_to_single_exact(significand, exponent);
    const SingleConversion full = decimal_to_single(significand, exponent);
    if (full.overflow != exact.overflow || bits(full.value) != bits(exact.value)) {
      ADD_FAILURE() << significand << "e" << exponent << ": " << full.value << " against "
                    << exact.value;
    }
    const std::optional<float> quick = short_decimal_to_single(significand, exponent);
    if (!quick) return;
    ++decided_;
    if (exact.overflow || bits(*quick) != bits(exact.value)) {
      ADD_FAILURE() << significand << "e" << exponent << ": shortcut " << *quick << " against "
                    << exact.value;
    }
  }
  long decided() const { return decided_; }

 private:
  static std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }
  long decided_ = 0;
};

TEST(ShortDecimalTest, AgreesOnEveryShortSignificandAtSmallExponents) {
  Agreement agreement;
  for (std::uint64_t significand = 0; significand < 200000; ++significand) {
    for (std::int64_t exponent = -7; exponent <= 2; ++exponent) agreement.check(significand, exponent);
  }
  EXPECT_GT(agreement.decided(), 0);
}

TEST(ShortDecimalTest, AgreesOnARandomSweepOfSizesAndExponents) {
  std::mt19937_64 random(0x5eed);
  std::uniform_int_distribution<int> shift(0, 63);
  std::uniform_int_distribution<std::int64_t> exponent(-26, 26);
  Agreement agreement;
  for (int i = 0; i < 200000; ++i) agreement.check(random() >> shift(random), exponent(random));
  EXPECT_GT(agreement.decided(), 0);
}

// Decimals within a few units of the 17th digit of the halfway point between two singles: here
// a rounding to a double first and a direct rounding part, and the shortcut must step aside.
TEST(ShortDecimalTest, AgreesNextToTheHalfwayPointsBetweenSingles) {
  std::mt19937 random(1998);
  std::uniform_real_distribution<double> power(-21.0, 37.0);
  Agreement agreement;
  for (int i = 0; i < 10000; ++i) {
    const auto single = static_cast<float>(std::pow(10.0, power(random)));
    const float above = std::nextafter(single, std::numeric_limits<float>::infinity());
    const double halfway = (static_cast<double>(single) + above) / 2;  // exact in a double
    // The digits only make test inputs; no result is taken from the library.
    for (const int digits : {15, 16, 17}) {
      char text[40];
      std::snprintf(text, sizeof text, "%.*e", digits - 1, halfway);
      const std::string written(text);
      const std::size_t e = written.find('e');
      std::string mantissa = written.substr(0, e);
      mantissa.erase(1, 1);  // the point
      const std::uint64_t significand = std::strtoull(mantissa.c_str(), nullptr, 10);
      const std::int64_t exponent = std::strtoll(written.c_str() + e + 1, nullptr, 10) - (digits - 1);
      for (const std::uint64_t nearby : {significand - 1, significand, significand + 1}) {
        agreement.check(nearby, exponent);
      }
    }
  }
}

// Products that one rounding to a double would put on the far side of a halfway point between
// singles: the 64-bit rounding first decides them otherwise, and the shortcut steps aside.
TEST(ShortDecimalTest, LeavesProductsThatADoubleWouldMisroundToTheExactConversion) {
  struct Case {
    std::uint64_t significand;
    std::int64_t exponent;
  };
  const Case cases[] = {
      {8317521970973147, 8},  {612214364208803, 19},  {5792173380813426, 7},
      {6651285451939069, 20}, {871452400590105, 9},   {907668258350734, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.significand << "e" << c.exponent);
    const double in_double = static_cast<double>(c.significand) * std::pow(10.0, c.exponent);
    const SingleConversion exact = decimal_to_single_exact(c.significand, c.exponent);
    ASSERT_NE(static_cast<float>(in_double), exact.value);
    EXPECT_FALSE(short_decimal_to_single(c.significand, c.exponent).has_value());
    EXPECT_EQ(decimal_to_single(c.significand, c.exponent).value, exact.value);
  }
}

// Whole numbers exactly halfway between two singles: the tie goes to the even one, and the
// shortcut leaves every one of them to the exact conversion.
TEST(ShortDecimalTest, LeavesExactTiesToTheExactConversion) {
  Agreement agreement;
  for (std::uint64_t odd = (std::uint64_t{1} << 24) + 1; odd < (std::uint64_t{1} << 24) + 2001;
       odd += 2) {
    for (int scale = 0; scale <= 20; ++scale) {
      agreement.check(odd << scale, 0);
      EXPECT_FALSE(short_decimal_to_single(odd << scale, 0).has_value()) << odd << "<<" << scale;
    }
  }
  // Singles are 2 apart from 2^24 on: 2^24 + 1 lies halfway between 2^24 (even significand
  // 2^23) and 2^24 + 2 (odd), 2^24 + 3 between 2^24 + 2 and 2^24 + 4 (even).
  EXPECT_EQ(decimal_to_single(16777217, 0).value, 16777216.0F);
  EXPECT_EQ(decimal_to_single(16777219, 0).value, 16777220.0F);
}

// The log's own figures, up to two decimals below 1000, never come near a halfway point: their
// distance from one is at least a ten-millionth, far more than a double's error.
TEST(ShortDecimalTest, DecidesEveryFigureOfTwoDecimalsBelowAThousand) {
  Agreement agreement;
  for (std::uint64_t hundredths = 1; hundredths < 100000; ++hundredths) {
    agreement.check(hundredths, -2);
  }
  EXPECT_EQ(agreement.decided(), 99999);  // every hundredths value from 1 to 99999
  EXPECT_EQ(short_decimal_to_single(295, -1), 29.5F);
}

}  // namespace
}  // namespace tankora
