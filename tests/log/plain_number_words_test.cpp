// The plain number field read eight bytes at a time, the way the log's own figures are read,
// against the number reading of the same text: every count of digits on either side of the
// point, with what may follow the field in a buffer.

#include "log/plain_number_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>

#include "core/number_text.h"
#include "log_test_support.h"

namespace tankora {
namespace {

using testing::bits;

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string digits(std::mt19937& random, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(random));
  }
  return text;
}

TEST(PlainNumberWordsTest, ReadsAsTheNumberReadingForEveryDigitCount) {
  std::mt19937 random(7);
  // What the buffer holds after the comma: a date, or bytes that look like more digits.
  const std::string tails[] = {"\"12-21-1998\"\r\n", "9999999999999999", "", "\x1a\x1a\x1a"};
  for (int whole = 0; whole <= 10; ++whole) {
    for (int fraction = -1; fraction <= 10; ++fraction) {
      for (int sample = 0; sample < 40; ++sample) {
        std::string field = digits(random, whole);
        if (fraction >= 0) field += "." + digits(random, fraction);
        const std::string& tail = tails[sample % std::size(tails)];
        const std::string bytes = field + "," + tail + std::string(16, 'x');
        SCOPED_TRACE(bytes);
        NumberReading plain{.value = -1, .end = 99, .status = NumberStatus::kOverflow};
        const std::size_t taken = read_plain_number_field(bytes_of(bytes), plain);
        const bool kept = whole + std::max(fraction, 0) <= 18;
        ASSERT_EQ(taken, kept ? field.size() + 1 : 0u);
        if (!kept) continue;
        const NumberReading general = read_number(field);
        EXPECT_EQ(plain.status, general.status);
        EXPECT_EQ(bits(plain.value), bits(general.value)) << plain.value << " against "
                                                          << general.value;
        EXPECT_EQ(plain.end, general.end);
        // The same field with nothing readable after its comma takes the byte-by-byte path.
        const std::string alone = field + ",";
        NumberReading short_reading;
        ASSERT_EQ(read_plain_number_field(bytes_of(alone), short_reading), taken);
        EXPECT_EQ(bits(short_reading.value), bits(plain.value));
      }
    }
  }
}

// Bytes next to the digits that are not digits, each of which ends the word's digits: only a
// point, then a comma, make a plain field.
TEST(PlainNumberWordsTest, EveryOtherByteAfterTheDigitsLeavesTheField) {
  for (int byte = 0; byte < 256; ++byte) {
    if ((byte >= '0' && byte <= '9') || byte == ',' || byte == '.') continue;
    for (const std::string& head : {std::string("27"), std::string("27.2727")}) {
      const std::string bytes = head + static_cast<char>(byte) + "3," + std::string(20, 'x');
      SCOPED_TRACE(bytes);
      NumberReading reading;
      EXPECT_EQ(read_plain_number_field(bytes_of(bytes), reading), 0u);
    }
  }
}

}  // namespace
}  // namespace tankora
