/*
 * Pins down, byte for byte, what appending one record does to mileage.dat and what a later read
 * pass makes of the result. Most tests seed the file through dir_, append through log_, and
 * compare the whole file; some then call read_all to show how the reader sees those bytes. The
 * recurring rule is where the new line lands: on the first end mark (0x1A) within the last 128
 * bytes, otherwise at the end of the file. The last test checks date_text by itself, without a
 * file or host.
 */
#include <gtest/gtest.h>

#include <string>

#include "backends/headless/headless_host.h"
#include "log/date_text.h"
#include "log/mileage_log.h"
#include "log_test_support.h"
#include "support/temp_dir.h"

namespace tankora {
namespace {

using testing::read_all;
using testing::TempWorkingDir;

class MileageAppend : public ::testing::Test {
 protected:
  // A fixed date keeps the expected bytes independent of the real clock; tests that need another
  // date set it again before appending.
  MileageAppend() { host_.set_date({1998, 12, 21}); }

  // Declaration order matters: log_ is built from host_, and dir_ is set up before both and torn
  // down after them.
  TempWorkingDir dir_;
  HeadlessHost host_;
  MileageLog log_{host_};
};

TEST_F(MileageAppend, CreatesTheFileWithExactlyTheOneLine) {
  log_.append_record(29.5F);
  EXPECT_EQ(dir_.read("mileage.dat"), "29.5,\"12-21-1998\"\r\n");
}

TEST_F(MileageAppend, AddsLinesAfterTheExistingOnes) {
  log_.append_record(29.5F);
  // The date is changed on the host after log_ has already appended once, so the second line shows
  // that each append uses the host's current date.
  host_.set_date({2001, 3, 5});
  log_.append_record(12345678.0F);
  log_.append_record(-0.25F);
  EXPECT_EQ(dir_.read("mileage.dat"),
            "29.5,\"12-21-1998\"\r\n1.234568E+07,\"03-05-2001\"\r\n-.25,\"03-05-2001\"\r\n");
  const auto records = read_all(log_);
  ASSERT_EQ(records.size(), 3U);
  EXPECT_EQ(records[1].figure, 12345680.0F);  // 7 digits were written
  EXPECT_EQ(records[1].date, "03-05-2001");
  EXPECT_EQ(records[2].figure, -0.25F);
}

TEST_F(MileageAppend, ReplacesATrailingEndMark) {
  const std::string old = "30,\"01-05-1999\"\r\n\x1A";
  dir_.write("mileage.dat", old);
  log_.append_record(29.5F);
  const std::string now = dir_.read("mileage.dat");
  EXPECT_EQ(now, "30,\"01-05-1999\"\r\n29.5,\"12-21-1998\"\r\n");
  // The new line is 19 bytes and its first byte replaces the mark, so the file grows by 18, from
  // 18 to 36.
  EXPECT_EQ(now.size(), old.size() + 19 - 1);
}

TEST_F(MileageAppend, OverwritesFromTheFirstEndMarkOfTheLast128Bytes) {
  // Only the first 19 bytes after the mark are overwritten; the file is never shortened.
  const std::string head = "30,\"01-05-1999\"\r\n";
  const std::string rest(40, 'x');
  dir_.write("mileage.dat", head + "\x1A" + rest + "\x1A" + "tail");
  log_.append_record(29.5F);
  // The 19 bytes start on the mark itself, so they consume it and 18 of the 40 x's; 22 x's, the
  // second mark and the tail survive.
  EXPECT_EQ(dir_.read("mileage.dat"),
            head + "29.5,\"12-21-1998\"\r\n" + rest.substr(18) + "\x1A" + "tail");
}

// The edge of the search: a mark 128 bytes from the end (counting the mark) is the last one
// found, one byte further back is passed over.
TEST_F(MileageAppend, TheSearchReachesExactly128BytesBackFromTheEnd) {
  const std::string head = "30,\"01-05-1999\"\r\n";
  const std::string line = "29.5,\"12-21-1998\"\r\n";
  for (const std::size_t from_end : {127U, 128U, 129U}) {
    SCOPED_TRACE(from_end);
    // The mark counts towards the distance, so 128 from the end means 127 spaces after it.
    const std::string after(from_end - 1, ' ');
    dir_.write("mileage.dat", head + "\x1A" + after);
    log_.append_record(29.5F);
    const std::string expected = from_end <= 128
                                     ? head + line + after.substr(line.size() - 1)
                                     : head + "\x1A" + after + line;
    EXPECT_EQ(dir_.read("mileage.dat"), expected);
  }
}

TEST_F(MileageAppend, AnEndMarkFurtherBackIsPassedOverAndHidesTheNewLines) {
  const std::string head = "30,\"01-05-1999\"\r\n";
  // With its line end this is 202 bytes, which puts the mark 203 from the end, outside the search.
  const std::string filler = std::string(200, ' ') + "\r\n";
  dir_.write("mileage.dat", head + "\x1A" + filler);
  log_.append_record(29.5F);
  EXPECT_EQ(dir_.read("mileage.dat"), head + "\x1A" + filler + "29.5,\"12-21-1998\"\r\n");
  // Every read pass stops at the earlier mark.
  const auto records = read_all(log_);
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].figure, 30.0F);
}

TEST_F(MileageAppend, ALastLineWithoutLineEndStillReadsAsTwoRecords) {
  dir_.write("mileage.dat", "30,\"01-05-1999\"");
  log_.append_record(29.5F);
  EXPECT_EQ(dir_.read("mileage.dat"), "30,\"01-05-1999\"29.5,\"12-21-1998\"\r\n");
  const auto records = read_all(log_);
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0].figure, 30.0F);
  EXPECT_EQ(records[0].date, "01-05-1999");
  EXPECT_EQ(records[1].figure, 29.5F);
  EXPECT_EQ(records[1].date, "12-21-1998");
}

TEST_F(MileageAppend, AnEmptyFileTakesTheLineAtItsStart) {
  dir_.write("mileage.dat", "");
  log_.append_record(30.0F);
  EXPECT_EQ(dir_.read("mileage.dat"), "30,\"12-21-1998\"\r\n");
}

TEST_F(MileageAppend, TheFigureIsWrittenInItsSevenDigitText) {
  log_.append_record(100.0F / 3.0F);
  EXPECT_EQ(dir_.read("mileage.dat"), "33.33333,\"12-21-1998\"\r\n");
  // The text reads back as the single nearest to it, one step below the figure written.
  const auto records = read_all(log_);
  ASSERT_EQ(records.size(), 1U);
  // Singles near 33.33 lie about 0.0000038 apart, so dropping digits after the seventh is enough
  // to land on the neighbour below.
  EXPECT_EQ(records[0].figure, 33.33333F);
  EXPECT_LT(records[0].figure, 100.0F / 3.0F);
}

TEST(DateText, MonthDayAndFourDigitYear) {
  struct Case {
    CalendarDate date;
    const char* text;
  };
  // The year is padded as well as clamped: 812 gives 0812, while 12345 becomes 9999 and -5 becomes
  // 0000.
  const Case cases[] = {
      {{1998, 12, 21}, "12-21-1998"},
      {{2001, 3, 5}, "03-05-2001"},
      {{1900, 1, 1}, "01-01-1900"},
      {{2099, 12, 31}, "12-31-2099"},
      // Beyond the years the format was made for: still four digits, held to 0-9999.
      {{2100, 1, 2}, "01-02-2100"},
      {{812, 7, 4}, "07-04-0812"},
      {{12345, 7, 4}, "07-04-9999"},
      {{-5, 7, 4}, "07-04-0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(date_text(c.date), c.text);
  }
}

}  // namespace
}  // namespace tankora
