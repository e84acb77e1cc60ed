#include "log/text_field_value.h"

#include <gtest/gtest.h>

#include <string>

namespace tankora {
namespace {

std::string value_of(bool quoted, const std::string& collected) {
  TextFieldValue value(quoted);
  for (const char c : collected) value.append(c);
  return value.value();
}

TEST(TextFieldValue, TrimsAndUnquotesAsTheFieldWasRead) {
  struct Case {
    bool quoted;
    std::string collected;
    std::string value;
  };
  const Case cases[] = {
      {true, "12-21-1998", "12-21-1998"},
      {true, " a,b \t", " a,b \t"},  // a quoted field is taken whole
      {false, "01-05-1999   ", "01-05-1999"},
      {false, "01-05-1999\t ", "01-05-1999\t"},  // tabs are not trimmed
      {false, "\t \"a b \" rest", "a b "},        // a quote after leading blanks
      {false, "\t\"open to the end ", "open to the end "},
      {false, "29.5", "29.5"},
      {false, "   ", ""},
      {true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("collected \"" + c.collected + "\"");
    EXPECT_EQ(value_of(c.quoted, c.collected), c.value);
  }
}

TEST(TextFieldValue, LongFieldsKeepTheirFirstBytesOnly) {
  const std::string head(TextFieldValue::kMaxLength - 1, 'a');
  // The value is the full value cut to its first bytes, trimmed only where the full one is.
  EXPECT_EQ(value_of(false, head + "b" + std::string(100000, 'c')), head + "b");
  EXPECT_EQ(value_of(false, head + " " + std::string(100000, ' ')), head);
  EXPECT_EQ(value_of(false, head + " " + std::string(1000, ' ') + "z"), head + " ");
  EXPECT_EQ(value_of(true, head + "bc" + std::string(100000, ' ')), head + "b");
}

}  // namespace
}  // namespace tankora
