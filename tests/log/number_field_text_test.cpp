/*
 * Feeds number fields to NumberFieldText and checks that the text it keeps reads the same as the
 * whole field does. read_number judges both sides and outcome() reduces each reading to a status
 * and value bits, so the tables need no expected values. Short fields go through twice, once kept
 * as they came and once forced into the compact form; very long ones must also stay under a fixed
 * size. The last test covers bytes that follow the number.
 */
#include "log/number_field_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_test_support.h"
#include "core/number_text.h"

namespace tankora {
namespace {

using testing::bits;

// What the number reading makes of the whole text; end is left out, the field has no use for it.
struct Outcome {
  // Bits instead of a float, so that equality is exact and 0 and -0 count as different.
  std::uint32_t value_bits;
  NumberStatus status;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// The value counts only for kOk. Any other status puts 0 in its place, so two failed readings are
// equal when their statuses are, whatever value each left behind.
Outcome outcome(std::string_view text) {
  const NumberReading reading = read_number(text);
  return {reading.status == NumberStatus::kOk ? bits(reading.value) : 0, reading.status};
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Short fields, each checked in its compact form (raw limit 0) and as kept bytes.
const std::vector<std::string>& short_fields() {
  static const std::vector<std::string> fields = {
      "", "29.5", "  \n\t31.2", "-.25", "+7", "-0", "0", "000", "0.000", "abc", "12abc",
      "1.234568E+07", "1e", "1E+", "1E-", "1d3", "1 2 . 5 e 1", "1\r\n2", "\r&H10", "\n&H10",
      ".", "-", "-.", "E5", "1E5%", "1.%", "12%", "32767%", "32768%", "-32768%", "2147483647&",
      "2147483648&", "12!", "12#", "12 %", "1.5#", "%", "&", "&H", "&H-", "&HFFFF", "&H10000",
      "&HFFFFFFFF", "&H100000000", "&H100000000%", "&O777", "&777", "&-7", "&8", "&O17&",
      "&H7FFF%", "&H8000%", "&H 1", "&h1f", "&o1", "1E39", "3.4028235E38", "1E-46", "1E400",
      "-1E400", "1E-400", "123456789012345678", "1234567890123456789",
      "123456789012345678%", "1234567890123456789%", "9999999999999999999", ".5E-1",
      "1.2.3", "1E2E3", "1e--2", "1,2",
  };
  return fields;
}

TEST(NumberFieldText, CompactFormReadsLikeTheWholeFieldForShortFields) {
  for (const std::string& field : short_fields()) {
    SCOPED_TRACE("field \"" + field + "\"");
    NumberFieldText kept;
    kept.append(field);
    EXPECT_FALSE(kept.compacted());
    // The kept text may be shorter than the field, so it is compared with a prefix of its own
    // length. An empty text would pass here; the next check catches a number lost that way.
    EXPECT_EQ(kept.text(), field.substr(0, kept.text().size()));
    EXPECT_EQ(outcome(kept.text()), outcome(field));

    NumberFieldText compact(0);
    compact.append(field);
    EXPECT_EQ(outcome(compact.text()), outcome(field)) << "compact text \"" << compact.text() << "\"";
  }
}

struct LongField {
  const char* name;
  std::string text;
};

TEST(NumberFieldText, LongFieldsStaySmallAndReadTheSame) {
  // Far beyond the size limit below, and large enough that digits left out must be balanced
  // exactly against exponents such as E-300010: clamping either one too early would change the
  // reading.
  const std::size_t n = 300000;
  const std::vector<LongField> fields = {
      {"leading zeros", repeated("0", n) + "29.5"},
      {"zeros after the point", "." + repeated("0", n) + "1E300005"},  // 10^-300001 x 10^300005
      {"zeros after the point, underflow", "." + repeated("0", n) + "1"},
      {"many integer digits, overflow", "1" + repeated("0", n)},
      // 10^300000 x 10^-300010 = 1E-10.
      {"many integer digits, huge negative exponent", "1" + repeated("0", n) + "E-300010"},
      // About 1.2345678901234567 x 10^(300019 - 300020).
      {"digits past the 18th truncated", "12345678901234567890" + repeated("9", n) + "E-300020"},
      {"many fraction digits", "29." + repeated("4999", n)},
      {"blanks between digits", repeated(" \n", n) + "2" + repeated(" \t", n) + "9.5"},
      {"a long exponent", "1E" + repeated("0", n) + "7"},
      {"a saturating exponent", "1E-" + repeated("9", n)},
      {"blanks then a suffix", "12" + repeated(" ", n) + "%"},
      {"long integer then a suffix", repeated("0", n) + "123%"},
      {"long fraction then a suffix", "1." + repeated("0", n) + "%"},
      {"radix zeros", "&H" + repeated("0", n) + "7FFF%"},
      {"radix too wide", "&O" + repeated("7", n)},
      {"radix too wide with a suffix", "&H" + repeated("F", n) + "&"},
      {"rubbish after the number", "29.5x" + repeated("9", n)},
  };
  for (const LongField& field : fields) {
    SCOPED_TRACE(field.name);
    NumberFieldText text;
    text.append(field.text);
    // Whatever the field's length, what is kept is a sign, at most 18 digits, an exponent and a
    // suffix, or a radix integer of at most 24 digits: well under 64 bytes.
    EXPECT_LT(text.text().size(), 64U) << text.text().substr(0, 80);
    EXPECT_EQ(outcome(text.text()), outcome(field.text));
  }
}

TEST(NumberFieldText, BytesAfterTheNumberAreNotKept) {
  NumberFieldText text;
  // The x stays as the byte that ends the number; the 100000 bytes after it cannot change the
  // reading. Five bytes are kept, without compaction.
  text.append("29.5x" + repeated("y", 100000));
  EXPECT_FALSE(text.compacted());
  EXPECT_EQ(text.text(), "29.5x");
}

}  // namespace
}  // namespace tankora
