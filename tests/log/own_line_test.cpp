// Lines of the shape the appends write, recognised by their fixed places, against a model of
// that shape written from its description and against the number reading of the figure: every
// figure length, a wrong byte at every place of the line, and bytes of every value in the date.

#include "log/own_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/number_text.h"
#include "log_test_support.h"

namespace tankora {
namespace {

using testing::bits;

// The shape as described: one to eight bytes that are digits with at most one point, a comma, a
// double quote, ten bytes each a digit, "-", "." or "/", a double quote, CR, LF.
bool model_accepts(const std::string& line) {
  if (line.size() < 16 || line.size() > 23) return false;
  const std::size_t figure = line.size() - 15;
  int points = 0;
  for (std::size_t i = 0; i < figure; ++i) {
    const char c = line[i];
    if (c == '.') {
      ++points;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  if (points > 1) return false;
  const std::string after = line.substr(figure);
  if (after.substr(0, 2) != ",\"" || after.substr(12) != "\"\r\n") return false;
  for (std::size_t i = 2; i < 12; ++i) {
    if (std::string_view("0123456789-./").find(after[i]) == std::string_view::npos) return false;
  }
  return true;
}

// The line held in a buffer with bytes after it, as a line lies in the log's buffer. The length
// the reader gives must be the line's.
bool read_line(const std::string& line, float& figure) {
  std::vector<std::uint8_t> buffer(line.begin(), line.end());
  buffer.insert(buffer.end(), kOwnLineReach, 'x');
  const std::size_t length = read_own_line_figure(buffer.data(), figure);
  EXPECT_TRUE(length == 0 || length == line.size()) << length;
  return length != 0;
}

void expect_as_model(const std::string& line) {
  SCOPED_TRACE(::testing::PrintToString(line));
  float figure = -1;
  const bool accepted = read_line(line, figure);
  ASSERT_EQ(accepted, model_accepts(line));
  if (!accepted) {
    EXPECT_EQ(bits(figure), bits(-1.0F)) << "a refused line leaves the figure alone";
    return;
  }
  const NumberReading general = read_number(line.substr(0, line.size() - 15));
  ASSERT_EQ(general.status, NumberStatus::kOk);
  EXPECT_EQ(bits(figure), bits(general.value)) << figure << " against " << general.value;
}

std::string random_figure(std::mt19937& random, int length, bool point) {
  std::string figure;
  for (int i = 0; i < length; ++i) {
    figure += static_cast<char>('0' + std::uniform_int_distribution<int>(0, 9)(random));
  }
  if (point && length > 0) {
    figure[std::uniform_int_distribution<std::size_t>(0, figure.size() - 1)(random)] = '.';
  }
  return figure;
}

TEST(OwnLineTest, FiguresOfEveryLengthReadAsTheNumberReading) {
  std::mt19937 random(1998);
  for (int length = 0; length <= 10; ++length) {
    for (const bool point : {false, true}) {
      for (int sample = 0; sample < 300; ++sample) {
        expect_as_model(random_figure(random, length, point) + ",\"12-21-1998\"\r\n");
      }
    }
  }
  // Zeros, a point alone, a point at either end, eight digits with no point, the largest.
  for (const char* figure : {"0", "000.0000", ".", "5.", ".5", "12345678", "99999999", "00000001",
                             ".0000001", "1234567.", "33.33333", "25.32813"}) {
    expect_as_model(std::string(figure) + ",\"03-05-2001\"\r\n");
  }
}

// Each place of a usual line given a byte of another kind: the line must be refused exactly
// where the shape no longer holds, and where it still holds read as before.
TEST(OwnLineTest, AnyByteAtAnyPlaceIsJudgedByTheShape) {
  const std::string usual = "27.27273,\"12-21-1998\"\r\n";
  const std::string replacements = {'0',  '.',  ',',  '"',    ' ',    '-',    '+',    'E',
                                    'e',  '\r', '\n', '\x1a', '\t',   '%',    '&',    '#',
                                    '!',  'x',  '\0', '\x1f', '\x7f', '\x80', '\xff'};
  for (std::size_t place = 0; place < usual.size(); ++place) {
    for (const char byte : replacements) {
      std::string line = usual;
      line[place] = byte;
      // Only lines whose LF stays last are lines; the others are not given to the reader.
      if (line.find('\n') != line.size() - 1) continue;
      expect_as_model(line);
    }
  }
  // Every byte value in every date place.
  for (std::size_t place = 10; place < 20; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string line = usual;
      line[place] = static_cast<char>(byte);
      if (line.find('\n') != line.size() - 1) continue;
      expect_as_model(line);
    }
  }
  // Dates one byte short or long, the line end without CR, a sign or a blank before the figure.
  for (const char* line : {"27.5,\"12-21-199\"\r\n", "27.5,\"12-21-19988\"\r\n", "27.5,\"12-21-1998\"\n",
                           "-27.5,\"12-21-1998\"\r\n", " 27.5,\"12-21-1998\"\r\n", "27.5,\"12-21-1998\" \r\n"}) {
    expect_as_model(line);
  }
}

}  // namespace
}  // namespace tankora
