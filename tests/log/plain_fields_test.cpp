// The plain number field read straight from the buffer against the number reading of the text
// the general field reader would collect, and the shapes of the plain quoted field.

#include "log/plain_number_field.h"
#include "log/plain_text_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>

#include "log_test_support.h"
#include "core/number_text.h"

namespace tankora {
namespace {

using testing::bits;

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Reads bytes as a plain field; when taken, the reading must be read_number's of the collected
// text, the bytes after the blanks and before the comma. Returns the bytes taken.
std::size_t read_and_compare(std::string_view bytes) {
  NumberReading plain{.value = -1, .end = 99, .status = NumberStatus::kOverflow};
  const std::size_t taken = read_plain_number_field(bytes_of(bytes), plain);
  if (taken == 0) {
    EXPECT_EQ(plain.status, NumberStatus::kOverflow) << "a refused field leaves the reading alone";
    return 0;
  }
  const std::size_t start = bytes.find_first_not_of(' ');
  EXPECT_EQ(bytes[taken - 1], ',');
  const NumberReading general = read_number(bytes.substr(start, taken - 1 - start));
  EXPECT_EQ(plain.status, general.status);
  EXPECT_EQ(bits(plain.value), bits(general.value)) << plain.value << " against " << general.value;
  EXPECT_EQ(plain.end, general.end);
  return taken;
}

TEST(PlainNumberFieldTest, TakesTheUsualShapesUpToTheirComma) {
  struct Case {
    std::string_view bytes;
    std::size_t taken;
  };
  const Case cases[] = {
      {"29.5,\"12-21-1998\"\r\n", 5}, {"  31.2,x", 7}, {"-.25,", 5}, {"+7,", 3}, {"-0,", 3},
      {"007.50,", 7}, {",", 1}, {"-,", 2}, {".,", 2}, {"123456789012345678,", 19},
      {"0.00000000000000001,", 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(read_and_compare(c.bytes), c.taken);
  }
  NumberReading reading;
  ASSERT_EQ(read_plain_number_field(bytes_of("29.5,"), reading), 5u);
  EXPECT_EQ(reading.value, 29.5F);
  ASSERT_EQ(read_plain_number_field(bytes_of("-0,"), reading), 3u);
  EXPECT_EQ(bits(reading.value), bits(0.0F));
}

// Everything else is the general reader's: no comma in the bytes (the field goes on in the next
// block), bytes with rules of their own, forms beyond plain digits, and digits past the 18 kept.
TEST(PlainNumberFieldTest, LeavesEveryOtherFieldToTheGeneralReader) {
  const std::string_view cases[] = {
      "",          "   ",          "29.5",        "29.5 ,",       "29.5\r\n",    "2\n9,",
      "29\x1a,",   "\x1a",         "2\0009,",     "1e5,",         "1.2.3,",      "+-1,",
      "12%,",      "12!,",         "&H1F,",       "abc,",         "29.5\t,",     "-",
      "1234567890123456789,",      "0000000000000000000,",        "\"29.5\",",
  };
  for (const std::string_view bytes : cases) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(read_and_compare(bytes), 0u);
  }
}

// Whether a field is of the plain shape, from the words of its rule: an optional sign, then
// digits with at most one point, 18 digits at most.
bool plain_shape(std::string_view field) {
  std::size_t i = 0;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
  int points = 0;
  int digits = 0;
  for (; i < field.size(); ++i) {
    if (field[i] == '.') {
      ++points;
    } else if (field[i] >= '0' && field[i] <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  return points <= 1 && digits <= 18;
}

// Reads the field with its comma: taken exactly when it has the plain shape, and then read as
// the number reading reads it.
void expect_plain_when_shaped(const std::string& field) {
  SCOPED_TRACE("field \"" + field + "\"");
  const std::size_t taken = read_and_compare(field + ",");
  EXPECT_EQ(taken, plain_shape(field) ? field.size() + 1 : 0);
}

// Every field of up to six characters from digits, points and signs, then longer random ones.
TEST(PlainNumberFieldTest, AgreesWithTheNumberReadingOnASweepOfFields) {
  constexpr std::string_view kAlphabet = "0159.-+";
  std::string field;
  const auto sweep = [&](auto& self, std::size_t length) -> void {
    expect_plain_when_shaped(field);
    if (length == 6) return;
    for (const char c : kAlphabet) {
      field.push_back(c);
      self(self, length + 1);
      field.pop_back();
    }
  };
  sweep(sweep, 0);

  std::mt19937 random(2001);
  std::uniform_int_distribution<int> length(1, 20);
  std::uniform_int_distribution<int> digit('0', '9');
  std::uniform_int_distribution<int> place(0, 20);
  for (int i = 0; i < 200000; ++i) {
    std::string text(static_cast<std::size_t>(length(random)), '0');
    for (char& c : text) c = static_cast<char>(digit(random));
    const int point = place(random);
    if (point < static_cast<int>(text.size())) text[static_cast<std::size_t>(point)] = '.';
    expect_plain_when_shaped(text);
  }
}

// A quoted field is found when it closes within the bytes and holds nothing below 20 hex; the
// text is everything between its quotes, and what follows stays.
TEST(PlainQuotedFieldTest, FindsQuotedFieldsWithoutControlBytes) {
  struct Case {
    std::string_view bytes;
    std::size_t taken;
    std::string_view text;
  };
  const Case cases[] = {
      {"\"12-21-1998\"\r\n", 12, "12-21-1998"}, {"  \"a,b\",5", 7, "a,b"}, {"\"\"", 2, ""},
      {"\"\xe9t\xe9\"", 5, "\xe9t\xe9"},
      // The general reader's: unclosed within the bytes, not quoted, or holding a byte with a
      // rule of its own (or any other control byte).
      {"\"12-21", 0, ""}, {"12-21-1998\r\n", 0, ""}, {"", 0, ""}, {"   ", 0, ""},
      {"\"a\r\nb\"", 0, ""}, {"\"a\nb\"", 0, ""}, {std::string_view("\"a\0b\"", 5), 0, ""},
      {"\"a\x1a\"", 0, ""}, {"\"t\tab\"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::span<const std::uint8_t> text = bytes_of("untouched");
    EXPECT_EQ(find_plain_quoted_field(bytes_of(c.bytes), text), c.taken);
    const std::string_view found(reinterpret_cast<const char*>(text.data()), text.size());
    EXPECT_EQ(found, c.taken != 0 ? c.text : "untouched");
  }
}

}  // namespace
}  // namespace tankora
