// The check of a log handed in by the user: taken only when a whole read pass gets through it.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "backends/browser/log_check.h"
#include "backends/headless/headless_host.h"
#include "support/temp_dir.h"

namespace tankora {
namespace {

using testing::TempWorkingDir;

TEST(LogCheck, AFileIsTakenWhenEveryRecordReadsAndRefusedWithTheReadingError) {
  struct Case {
    const char* name;
    std::string bytes;
    // nullopt means the log is taken; otherwise this is the error the read pass stops at.
    std::optional<ErrorCode> error;
  };
  // A record is a figure and a date, so an empty line is not skipped: it begins a record whose
  // rest is missing, and the input runs out. The last record may lack its CR LF.
  const Case cases[] = {
      {"empty", "", std::nullopt},
      {"as written", "30,\"12-21-1998\"\r\n29.5,\"12-22-1998\"\r\n", std::nullopt},
      {"hand-edited but readable", "  31.2 , \"01-02-1999\"\r\n30,01-05-1999   \r\n", std::nullopt},
      {"last line without CR LF", "30,\"12-21-1998\"", std::nullopt},
      {"end mark, then anything", "30,\"12-21-1998\"\r\n\x1A garbage", std::nullopt},
      {"an empty line after the last record", "30,\"12-21-1998\"\r\n\r\n",
       ErrorCode::kInputPastEndOfFile},
      {"lines ended by LF alone", "30,\"x\"\n31,\"y\"\n", ErrorCode::kInputPastEndOfFile},
      {"a figure with no date", "30\r\n", ErrorCode::kInputPastEndOfFile},
      {"a type marker that does not fit", "1.5%,\"x\"\r\n", ErrorCode::kTypeMismatch},
      {"a figure beyond the double range", "1E999,\"x\"\r\n", ErrorCode::kOverflow},
  };
  // One host serves all the cases, so a check that ends in an error must leave it fit for the
  // next.
  HeadlessHost process;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkingDir outside;
    const std::filesystem::path folder = outside.path() / "upload";
    std::filesystem::create_directory(folder);
    outside.write("upload/mileage.dat", c.bytes);
    // A log where the check is not looking must not count.
    outside.write("mileage.dat", "broken\r\n\r\n");

    EXPECT_EQ(check_log_in(folder, process), c.error);
    // The working directory must be the same after the check, whether the log was taken or
    // refused, and the log itself must be unchanged byte for byte.
    EXPECT_EQ(std::filesystem::current_path(), outside.path());
    EXPECT_EQ(outside.read("upload/mileage.dat"), c.bytes);
  }
}

// A missing file is not treated like an empty one, which is taken.
TEST(LogCheck, AMissingFileIsRefusedAsNotFound) {
  TempWorkingDir dir;
  HeadlessHost process;
  EXPECT_EQ(check_log_in(dir.path(), process), ErrorCode::kFileNotFound);
}

}  // namespace
}  // namespace tankora
