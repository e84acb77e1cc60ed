/*
 * Writes mileage.dat byte for byte, reads it back through a MileageLog and checks each record's
 * figure and date. Most tests open the log, call read_record once or until end_of_file is true,
 * and close it again. The file layer under the log counts opens, closes and read requests, which
 * shows whether an error released the file and how often the buffer was refilled. Failures come
 * back as error codes through error_of.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fault_file_layer.h"
#include "backends/headless/headless_host.h"
#include "log/log_byte_source.h"
#include "log/mileage_log.h"
#include "log_test_support.h"
#include "support/temp_dir.h"

namespace tankora {
namespace {

using testing::error_of;
using testing::FaultFileLayer;
using testing::read_all;
using testing::TempWorkingDir;
using namespace std::string_literals;

class MileageRead : public ::testing::Test {
 protected:
  TempWorkingDir dir_;
  HeadlessHost host_;
  FaultFileLayer files_;
  // Members are built in the order they are declared, so host_ and files_ must stay above log_,
  // whose initialiser uses them.
  MileageLog log_{host_, files_};
};

TEST_F(MileageRead, ReadingExamples) {
  // Each line is followed by CR LF and then the line 88,"y"; the record read after the first
  // shows where the first read left off.
  struct Case {
    std::string line;
    float figure;
    std::string date;
    float next_figure;
    std::string next_date;
  };
  // The NUL row needs its s suffix, since a std::string made from a plain literal ends at the
  // first NUL. An octal escape takes at most three digits, so \0009 is a NUL and then a 9.
  const Case cases[] = {
      {"29.5,\"12-21-1998\"", 29.5F, "12-21-1998", 88, "y"},
      {"  31.2 , \"01-02-1999\"", 31.2F, "01-02-1999", 88, "y"},
      {"30,01-05-1999   ", 30, "01-05-1999", 88, "y"},
      {"28.4,\"a,b\"", 28.4F, "a,b", 88, "y"},
      {"abc,\"x\"", 0, "x", 88, "y"},
      {"12abc,\"x\"", 12, "x", 88, "y"},
      {"1.234568E+07,\"x\"", 12345680, "x", 88, "y"},
      // The next read starts at the 5: its number ends at the CR, its text field is the 88.
      {"27,\"x\",5", 27, "x", 5, "88"},
      {"27,\"x\"5", 27, "x", 5, "88"},
      // The text field is the next line's figure; the next read starts at its quote, which
      // the number field collects like any byte.
      {"33.1\r\n29.5,\"x\"", 33.1F, "29.5", 0, "88"},
      // Fields cross line ends only inside quotes; NULs vanish.
      {"2\0009.5,\"12-21\000-1998\""s, 29.5F, "12-21-1998", 88, "y"},
      {"29.5,\"a\r\nb\"", 29.5F, "a\rb", 88, "y"},
      {"29.5,a\n\rb", 29.5F, "ab", 88, "y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    dir_.write("mileage.dat", c.line + "\r\n88,\"y\"\r\n");
    log_.open_for_reading();
    const LogRecord first = log_.read_record();
    const LogRecord next = log_.read_record();
    log_.close();
    EXPECT_EQ(first.figure, c.figure);
    EXPECT_EQ(first.date, c.date);
    EXPECT_EQ(next.figure, c.next_figure);
    EXPECT_EQ(next.date, c.next_date);
  }
}

TEST_F(MileageRead, TheEndOfFileTestIsTrueOnlyAtTheEndOrAnEndMark) {
  struct Case {
    std::string bytes;
    std::size_t records;
  };
  // The end mark before 30 is a literal of its own because a hex escape takes in every hex digit
  // after it. That row counts 1 although a whole second record lies behind the mark.
  const Case cases[] = {
      {"", 0},
      {"\x1A", 0},
      {"29.5,\"x\"\r\n", 1},
      {"29.5,\"x\"\r\n\x1A", 1},
      {"29.5,\"x\"\r\n\x1A" "30,\"y\"\r\n", 1},
      {"29.5,\"x\"\r\n30,\"y\"", 2},
      {"29.5,\"x\"\x1A\r\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    dir_.write("mileage.dat", c.bytes);
    EXPECT_EQ(read_all(log_).size(), c.records);
  }
}

TEST_F(MileageRead, TrailingBytesWithoutBothFieldsAreInputPastEndOfFile) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t good_records;
  };
  // The bytes left after the good records keep end_of_file false, so the loop asks for one record
  // too many. With LF endings it is the last LF that is left over; LfOnlyLinesReadEveryRecord
  // leaves it out and gets no error.
  const Case cases[] = {
      {"an empty line after the last record", "29.5,\"x\"\r\n30,\"y\"\r\n\r\n", 2},
      {"lines ended by LF alone", "29.5,\"x\"\n30,\"y\"\n", 2},
      {"trailing blanks", "29.5,\"x\"\r\n   ", 1},
      {"a figure without its date", "29.5,\"x\"\r\n31,", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write("mileage.dat", c.bytes);
    log_.open_for_reading();
    std::vector<LogRecord> records;
    const auto error = error_of([&] {
      while (!log_.end_of_file()) records.push_back(log_.read_record());
    });
    EXPECT_EQ(error, ErrorCode::kInputPastEndOfFile);
    // Has to stop the test on a mismatch, since back() on an empty vector is undefined.
    ASSERT_EQ(records.size(), c.good_records);
    EXPECT_EQ(records.back().date, c.good_records == 2 ? "y" : "x");
    // The failure closed the file before it was reported.
    EXPECT_EQ(files_.closes(), files_.opens());
    log_.close();
  }
}

TEST_F(MileageRead, AReadRecordAtTheEndIsInputPastEndOfFile) {
  for (const std::string bytes : {"", "\x1A" "29.5,\"x\"\r\n"}) {
    dir_.write("mileage.dat", bytes);
    log_.open_for_reading();
    EXPECT_EQ(error_of([&] { log_.read_record(); }), ErrorCode::kInputPastEndOfFile);
    log_.close();
  }
}

TEST_F(MileageRead, LfOnlyLinesReadEveryRecord) {
  dir_.write("mileage.dat", "29.5,\"12-21-1998\"\n30,\"12-22-1998\"\n31,\"12-23-1998\"");
  const auto records = read_all(log_);
  ASSERT_EQ(records.size(), 3U);
  EXPECT_EQ(records[1].figure, 30.0F);
  EXPECT_EQ(records[2].figure, 31.0F);
  EXPECT_EQ(records[2].date, "12-23-1998");
}

TEST_F(MileageRead, NumberErrorsStopTheReadAndCloseTheFile) {
  struct Case {
    const char* line;
    ErrorCode code;
  };
  const Case cases[] = {
      {"1E39,\"x\"\r\n", ErrorCode::kOverflow},     // beyond the single range
      {"1E400,\"x\"\r\n", ErrorCode::kOverflow},    // beyond the double range
      {"1.5%,\"x\"\r\n", ErrorCode::kTypeMismatch},
      {"40000%,\"x\"\r\n", ErrorCode::kTypeMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    dir_.write("mileage.dat", c.line);
    log_.open_for_reading();
    EXPECT_EQ(error_of([&] { log_.read_record(); }), c.code);
    // The counts run on over all rows, so they are compared with each other and not with 1. This
    // loop never calls close(), so the failed read itself must have closed the file.
    EXPECT_EQ(files_.closes(), files_.opens());
  }
}

TEST_F(MileageRead, ReadsAheadAndLooksAtMostOneReadAhead) {
  // Whole records are added up to two read-aheads plus 2000 bytes, which leaves 2000 to 2018 bytes
  // for a third read. The four requests expected below hold only while kReadAhead is no smaller
  // than that remainder.
  std::string bytes;
  while (bytes.size() < 2 * LogByteSource::kReadAhead + 2000) bytes += "29.5,\"12-21-1998\"\r\n";
  dir_.write("mileage.dat", bytes);
  log_.open_for_reading();
  EXPECT_FALSE(log_.end_of_file());
  EXPECT_FALSE(log_.end_of_file());
  // Asking twice costs one request, so the second answer must come from bytes already buffered.
  EXPECT_EQ(files_.read_requests().size(), 1U);
  std::size_t records = 0;
  while (!log_.end_of_file()) {
    EXPECT_EQ(log_.read_record().figure, 29.5F);
    ++records;
  }
  log_.close();
  // One line is 19 bytes: 4 for the figure, 1 for the comma, 12 for the quoted date, 2 for CR LF.
  EXPECT_EQ(records * 19, bytes.size());
  // Two full reads and the rest, then the read that finds the end.
  EXPECT_EQ(files_.read_requests(), std::vector<std::size_t>(4, LogByteSource::kReadAhead));
}

TEST_F(MileageRead, FieldsOfAnyLengthAreAccepted) {
  const std::string zeros(3000000, '0');
  const std::string date(1000000, 'd');
  // The first date is bare and the second quoted, so the cut to 255 bytes is checked for both
  // kinds. Reading 30 next shows that the dropped part of the first date was still consumed.
  dir_.write("mileage.dat", zeros + "29.5," + date + "\r\n30,\"" + date + "\"\r\n");
  const auto records = read_all(log_);
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[0].figure, 29.5F);
  EXPECT_EQ(records[1].figure, 30.0F);
  // The date is never shown, so only its first 255 bytes are kept.
  EXPECT_EQ(records[0].date, date.substr(0, 255));
  EXPECT_EQ(records[1].date, date.substr(0, 255));
}

TEST_F(MileageRead, OpenForReadingNeverCreatesTheFile) {
  EXPECT_EQ(error_of([&] { log_.open_for_reading(); }), ErrorCode::kFileNotFound);
  // An empty file would read as "" too, so the existence check below is what settles it.
  EXPECT_EQ(dir_.read("mileage.dat"), "");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "mileage.dat"));
}

TEST_F(MileageRead, EveryPassStartsAtTheFirstByte) {
  dir_.write("mileage.dat", "29.5,\"x\"\r\n30,\"y\"\r\n");
  log_.open_for_reading();
  // This pass leaves the record with 30 unread. Had the second open kept the old position or
  // buffered bytes, its first figure would be 30.
  EXPECT_EQ(log_.read_record().figure, 29.5F);
  log_.close();
  log_.open_for_reading();
  EXPECT_EQ(log_.read_record().figure, 29.5F);
  log_.close();
  EXPECT_EQ(files_.opens(), 2);
  EXPECT_EQ(files_.closes(), 2);
}

}  // namespace
}  // namespace tankora
