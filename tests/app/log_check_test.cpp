// The check of a log handed in by the user: the next run's own append and read passes on a copy,
// then the line to blame.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/log_check.h"
#include "backends/headless/headless_host.h"
#include "support/temp_dir.h"

namespace tankora {
namespace {

using testing::TempWorkingDir;
using Problem = LogVerdict::Problem;

struct Case {
  const char* name;
  std::string bytes;
  Problem problem;
  ErrorCode error;  // for kRunError
  int line;
  std::size_t records;
};

// 128 bytes of records before a 1A, so that the mark lies outside the append's search.
std::string records_then_mark_far_from_the_end() {
  std::string log;
  for (int i = 0; i < 8; ++i) log += "30,\"12-21-1998\"\r\n";  // 17 bytes each
  return log + "\x1A" + std::string(130, ' ');
}

// A record, then an end mark `from_end` bytes from the end of the file (the mark counted): the
// 16 bytes after the mark that a trip written there covers, then one record filling the rest.
std::string mark_from_the_end(std::size_t from_end) {
  const std::string covered(16, 'x');
  const std::string rest = "31,\"" + std::string(from_end - 1 - 16 - 7, 'd') + "\"\r\n";
  return "30,\"12-21-1998\"\r\n\x1A" + covered + rest;
}

constexpr ErrorCode kNone = ErrorCode::kInputPastEndOfFile;  // unused where the file is taken

TEST(LogCheck, AFileIsTakenWhenTheNextRunReadsItAndItsTripAndRefusedWithTheLineToBlame) {
  const Case cases[] = {
      {"empty", "", Problem::kNone, kNone, 0, 0},
      {"as written", "30,\"12-21-1998\"\r\n29.5,\"12-22-1998\"\r\n", Problem::kNone, kNone, 0, 2},
      {"hand-edited but readable", "  31.2 , \"01-02-1999\"\r\n30,01-05-1999   \r\n",
       Problem::kNone, kNone, 0, 2},
      // The trial's CR LF line follows, so the LF after the last record is no longer the end.
      {"lines ended by LF alone", "30,\"x\"\n31,\"y\"\n", Problem::kNone, kNone, 0, 2},
      {"last line without CR LF", "30,\"12-21-1998\"", Problem::kNone, kNone, 0, 1},
      {"an end mark the append overwrites", "30,\"12-21-1998\"\r\n\x1A garbage", Problem::kNone,
       kNone, 0, 1},
      {"an empty line after the last record", "30,\"12-21-1998\"\r\n\r\n", Problem::kRunError,
       ErrorCode::kInputPastEndOfFile, 2, 2},
      {"a figure with no date", "30\r\n", Problem::kRunError, ErrorCode::kInputPastEndOfFile, 1,
       1},
      {"a type marker that does not fit", "29,\"x\"\r\n1.5%,\"x\"\r\n", Problem::kRunError,
       ErrorCode::kTypeMismatch, 2, 1},
      {"a figure beyond the double range", "1E999,\"x\"\r\n", Problem::kRunError,
       ErrorCode::kOverflow, 1, 0},
      {"a byte-order mark", "\xEF\xBB\xBF" "30,\"12-21-1998\"\r\n", Problem::kNone, kNone, 0, 1},
      // The trip overwrites from the mark on, and the rest of that line follows it.
      {"an end mark inside a line", "30,\"x\"\r\n30,\"12-\x1A" "21-1998\"\r\n", Problem::kRunError,
       ErrorCode::kInputPastEndOfFile, 2, 2},
      // The trip takes the place of the line after the mark; the next one reads on.
      {"an end mark between lines",
       "30,\"x\"\r\n\x1A" "31,\"12-21-1998\"\r\n32,\"12-21-1998\"\r\n", Problem::kNone, kNone, 0,
       2},
      // Reads through, a figure of 0 for each item, as a run reads it.
      {"a shopping list", "milk\r\neggs\r\n", Problem::kNone, kNone, 0, 1},
      // The trip goes behind the mark, where no pass reads.
      {"an end mark far from the end", records_then_mark_far_from_the_end(), Problem::kTripNotRead,
       kNone, 9, 8},
      // The edge of the append's search: the trip overwrites a mark up to 128 bytes back.
      {"an end mark 127 bytes from the end", mark_from_the_end(127), Problem::kNone, kNone, 0, 2},
      {"an end mark 128 bytes from the end", mark_from_the_end(128), Problem::kNone, kNone, 0, 2},
      {"an end mark 129 bytes from the end", mark_from_the_end(129), Problem::kTripNotRead, kNone,
       2, 1},
      // Every pass stops at once: no record, and the average 0 / 0.
      {"an end mark first", "\x1A" + std::string(200, 'x'), Problem::kRunError,
       ErrorCode::kOverflow, 0, 0},
  };
  HeadlessHost process;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkingDir outside;
    const std::filesystem::path folder = outside.path() / "upload";
    std::filesystem::create_directory(folder);
    outside.write("upload/mileage.dat", c.bytes);
    // A log where the check is not looking must not count.
    outside.write("mileage.dat", "broken\r\n\r\n");

    const LogVerdict verdict = check_log_in(folder, process);
    EXPECT_EQ(verdict.problem, c.problem);
    if (c.problem == Problem::kRunError) {
      EXPECT_EQ(verdict.error, c.error);
    }
    EXPECT_EQ(verdict.line, c.line);
    EXPECT_EQ(verdict.records, c.records);
    EXPECT_EQ(std::filesystem::current_path(), outside.path());
    EXPECT_EQ(outside.read("mileage.dat"), "broken\r\n\r\n");
  }
}

TEST(LogCheck, RandomBytesAreRefused) {
  // A fixed stream of pseudo-random bytes, 1A bytes and all, as a file picked by mistake.
  std::string bytes;
  std::uint32_t state = 12345;
  for (int i = 0; i < 4096; ++i) {
    state = state * 1664525u + 1013904223u;
    bytes.push_back(static_cast<char>(state >> 24));
  }
  TempWorkingDir dir;
  dir.write("mileage.dat", bytes);
  HeadlessHost process;
  const LogVerdict verdict = check_log_in(dir.path(), process);
  EXPECT_FALSE(verdict.taken());
  EXPECT_GE(verdict.line, 1);
}

TEST(LogCheck, AMissingFileIsRefusedAsNotFound) {
  TempWorkingDir dir;
  HeadlessHost process;
  const LogVerdict verdict = check_log_in(dir.path(), process);
  EXPECT_EQ(verdict.problem, Problem::kRunError);
  EXPECT_EQ(verdict.error, ErrorCode::kFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "mileage.dat"));
}

}  // namespace
}  // namespace tankora
