#include "core/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/big_unsigned.h"
#include "core/decimal_to_single.h"

namespace tankora {
namespace {

TEST(BigUnsignedTest, DecimalTextOfPowersAndShifts) {
  EXPECT_EQ(BigUnsigned().decimal_text(), "0");
  EXPECT_EQ(BigUnsigned(1000000000).decimal_text(), "1000000000");
  EXPECT_EQ(BigUnsigned::power_of_ten(30).decimal_text(), "1" + std::string(30, '0'));
  EXPECT_EQ(BigUnsigned::power_of_five(27).decimal_text(), "7450580596923828125");
  BigUnsigned two_to_100(1);
  two_to_100.shift_left(100);
  EXPECT_EQ(two_to_100.decimal_text(), "1267650600228229401496703205376");
  EXPECT_EQ(two_to_100.bit_length(), 101);
  two_to_100.shift_right(99);
  EXPECT_EQ(two_to_100.low_64(), 2U);
}

TEST(BigUnsignedTest, SubtractBorrowsAcrossLimbs) {
  BigUnsigned a(std::uint64_t{1} << 40);
  a.subtract(BigUnsigned(1));
  EXPECT_EQ(a.low_64(), (std::uint64_t{1} << 40) - 1);
  EXPECT_EQ(compare(a, BigUnsigned(std::uint64_t{1} << 40)), -1);
  a.subtract(a);
  EXPECT_TRUE(a.is_zero());
}

TEST(BigUnsignedTest, BitQueries) {
  const BigUnsigned value((std::uint64_t{1} << 45) | 4U);
  EXPECT_TRUE(value.bit(45));
  EXPECT_TRUE(value.bit(2));
  EXPECT_FALSE(value.bit(44));
  EXPECT_TRUE(value.any_bit_below(3));
  EXPECT_FALSE(value.any_bit_below(2));
  EXPECT_TRUE(value.any_bit_below(40));
}

TEST(ExactDecimalTest, ValuesOfSingles) {
  struct Case {
    float value;
    std::string digits;
    int exponent;
  };
  const Case cases[] = {
      {1.0F, "1", 0},
      {100.0F, "1", 2},
      {-2.5F, "25", -1},
      {0.1F, "100000001490116119384765625", -27},  // 13421773 / 2^27
      {0.005F, "4999999888241291046142578125", -30},
      {99.995F, "9999500274658203125", -17},
      {std::numeric_limits<float>::max(), "34028234663852885981170418348451692544", 1},
      {std::numeric_limits<float>::denorm_min(),
       "140129846432481707092372958328991613128026194187651577175706828388979108268586060148663818"
       "836212158203125",
       -149},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(exact_decimal(c.value), (DecimalDigits{c.digits, c.exponent}));
  }
  EXPECT_TRUE(exact_decimal(0.0F).is_zero());
  EXPECT_TRUE(exact_decimal(-0.0F).is_zero());
}

TEST(DecimalDigitsTest, DigitAtAndMagnitude) {
  const DecimalDigits value{"12345", -2};  // 123.45
  EXPECT_EQ(value.magnitude(), 3);
  EXPECT_EQ(value.digit_at(2), '1');
  EXPECT_EQ(value.digit_at(0), '3');
  EXPECT_EQ(value.digit_at(-2), '5');
  EXPECT_EQ(value.digit_at(-3), '0');
  EXPECT_EQ(value.digit_at(5), '0');
  EXPECT_EQ((DecimalDigits{"5", -2}).magnitude(), -1);
}

TEST(DecimalRoundingTest, ToDecimalsHalfAwayFromZero) {
  struct Case {
    float value;
    int decimals;
    DecimalDigits expected;
  };
  const Case cases[] = {
      {0.125F, 2, {"13", -2}},       // an exact half goes up
      {0.005F, 2, {}},               // stored just below the half
      {0.004F, 2, {}},
      {9.995F, 2, {"999", -2}},      // stored as 9.99499988...
      {99.995F, 2, {"10000", -2}},   // stored as 99.9950027...
      {9.999F, 2, {"1000", -2}},     // a carry adds an integer digit
      {2.5F, 0, {"3", 0}},
      {0.5F, 0, {"1", 0}},
      {0.4F, 0, {}},
      {1234.5F, 0, {"1235", 0}},
      {12.0F, 2, {"12", 0}},         // nothing below the cut: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
    EXPECT_EQ(rounded_to_decimals(exact_decimal(c.value), c.decimals), c.expected);
  }
}

TEST(DecimalRoundingTest, ToSignificantDigits) {
  struct Case {
    DecimalDigits value;
    int count;
    DecimalDigits expected;
  };
  const Case cases[] = {
      {{"25328125", -6}, 7, {"2532813", -5}},  // a tie at the eighth digit
      {{"99999995", -1}, 7, {"1000000", 1}},   // seven nines carry: the power grows
      {{"99999994", -1}, 7, {"9999999", 0}},
      {{"123", 0}, 5, {"12300", -2}},          // padded to the count asked for
      {{"5", -3}, 1, {"5", -3}},
      {{}, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.digits);
    EXPECT_EQ(rounded_to_significant(c.value, c.count), c.expected);
  }
  EXPECT_EQ(without_trailing_zeros({"12300", -2}), (DecimalDigits{"123", 0}));
  EXPECT_EQ(without_trailing_zeros({"1000", 5}), (DecimalDigits{"1", 8}));
}

TEST(DecimalRoundingTest, AtPowerAboveTheLeadingDigit) {
  // 0.049 rounded at 10^-1 is 0; 0.05 at 10^-1 is 0.1; 0.6 at 10^0 is 1.
  EXPECT_TRUE(rounded_at_power({"49", -3}, -1).is_zero());
  EXPECT_EQ(rounded_at_power({"5", -2}, -1), (DecimalDigits{"1", -1}));
  EXPECT_EQ(rounded_at_power({"6", -1}, 0), (DecimalDigits{"1", 0}));
  EXPECT_TRUE(rounded_at_power({"9", -3}, 0).is_zero());
}

TEST(DecimalToSingleTest, RangeEdges) {
  struct Case {
    std::uint64_t significand;
    std::int64_t exponent;
    float expected;
    bool overflow;
  };
  const float max = std::numeric_limits<float>::max();
  const float smallest = std::numeric_limits<float>::denorm_min();
  const Case cases[] = {
      {0, 0, 0.0F, false},
      {0, 5000, 0.0F, false},
      {1, 0, 1.0F, false},
      {25, -2, 0.25F, false},
      {123456789012345678, 0, 123456789012345678.0F, false},
      // The largest single is 3.40282347e38 and the halfway point above it 3.40282357e38.
      {34028235, 31, max, false},                 // rounds down to the largest single
      {34028236, 31, 0.0F, true},                 // past the halfway point above it
      {1, 40, 0.0F, true},
      {18, 307, 0.0F, true},                      // beyond the double range
      {1, 1000000, 0.0F, true},
      {1, -50, 0.0F, false},
      {1, -1000000, 0.0F, false},
      // Half the smallest subnormal is 2^-150 = 7.00649232e-46.
      {700649233, -54, smallest, false},          // above half the smallest subnormal
      {70064923, -53, 0.0F, false},               // below it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.significand << "e" << c.exponent);
    const SingleConversion result = decimal_to_single(c.significand, c.exponent);
    EXPECT_EQ(result.overflow, c.overflow);
    if (!c.overflow) {
      EXPECT_EQ(result.value, c.expected);
    }
  }
}

TEST(DecimalToSingleTest, SubnormalNearOneE40) {
  const SingleConversion result = decimal_to_single(1, -40);
  EXPECT_FALSE(result.overflow);
  EXPECT_EQ(std::fpclassify(result.value), FP_SUBNORMAL);
  EXPECT_EQ(result.value, 1e-40F);
}

TEST(DecimalToSingleTest, RoundsThroughDoubleBeforeSingle) {
  // 1.00000005960464478 lies just above the midpoint 1 + 2^-24 between two singles, so a single
  // rounding would give the upper one. Rounded to a double first it becomes that midpoint
  // exactly, and the tie then goes to the even single, 1.
  EXPECT_EQ(decimal_to_single(100000005960464478, -17).value, 1.0F);
  EXPECT_EQ(decimal_to_single(100000005960464478, -17).value,
            static_cast<float>(1.00000005960464478));
  // The same for half the smallest subnormal: 7.0064923216240854e-46 is above 2^-150 by less
  // than half a double step, so it becomes the tie and rounds to 0.
  EXPECT_EQ(decimal_to_single(70064923216240854, -62).value, 0.0F);
  // Clearly above the midpoint both ways agree.
  EXPECT_EQ(decimal_to_single(1000000063, -9).value, 1.00000012F);
}

TEST(DecimalToSingleTest, SixtyFourBitStepRoundsLargeIntegers) {
  // Products far beyond 64 bits keep the rounding of the bits cut off.
  EXPECT_EQ(decimal_to_single(1, 38).value, 1e38F);
  EXPECT_EQ(decimal_to_single(999999999999999999, 20).value, 1e38F);
  EXPECT_EQ(decimal_to_single(123456789, 25).value, 1.23456789e33F);
}

}  // namespace
}  // namespace tankora
