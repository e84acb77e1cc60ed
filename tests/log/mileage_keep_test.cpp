#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/headless_host.h"
#include "log/mileage_log.h"
#include "log_test_support.h"
#include "support/temp_dir.h"

namespace tankora {
namespace {

using testing::error_of;
using testing::TempWorkingDir;

// A process whose lasting storage answers as told, and which notes what the file held each time
// it was asked to keep it: what it keeps is what the file holds at that moment.
class StoringProcess : public HeadlessHost {
 public:
  explicit StoringProcess(const TempWorkingDir& dir) : dir_(dir) { set_date({2001, 3, 5}); }
  void answer(KeepResult result) { answer_ = result; }
  const std::vector<std::string>& kept() const { return kept_; }

  KeepResult keep_files() override {
    kept_.push_back(dir_.read("mileage.dat"));
    return answer_;
  }

 private:
  const TempWorkingDir& dir_;
  KeepResult answer_ = KeepResult::kKept;
  std::vector<std::string> kept_;
};

const std::string kOldLog = "30,\"01-05-1999\"\r\n";
const std::string kNewLine = "29.5,\"03-05-2001\"\r\n";

TEST(MileageKeep, TheAppendedLineIsKeptOnceWithTheLineInTheFile) {
  TempWorkingDir dir;
  dir.write("mileage.dat", kOldLog + "\x1A");
  StoringProcess process(dir);
  MileageLog log(process);
  EXPECT_EQ(error_of([&] { log.append_record(29.5F); }), std::nullopt);
  ASSERT_EQ(process.kept().size(), 1U);
  EXPECT_EQ(process.kept()[0], kOldLog + kNewLine);
  EXPECT_EQ(dir.read("mileage.dat"), kOldLog + kNewLine);

  // Reading keeps nothing: nothing was written.
  (void)testing::read_all(log);
  EXPECT_EQ(process.kept().size(), 1U);
}

TEST(MileageKeep, StorageThatCannotKeepTheLineGivesTheFileBackAsItWas) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nothing: no file before the run
    KeepResult answer;
    ErrorCode code;
  };
  const Case cases[] = {
      {"full storage", kOldLog, KeepResult::kStorageFull, ErrorCode::kDiskFull},
      {"full storage, line over an end mark", kOldLog + "\x1A" + "tail", KeepResult::kStorageFull,
       ErrorCode::kDiskFull},
      {"refused storage", kOldLog, KeepResult::kStorageRefused, ErrorCode::kPermissionDenied},
      {"refused storage, first line", std::nullopt, KeepResult::kStorageRefused,
       ErrorCode::kPermissionDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkingDir dir;
    if (c.before) dir.write("mileage.dat", *c.before);
    StoringProcess process(dir);
    process.answer(c.answer);
    MileageLog log(process);
    EXPECT_EQ(error_of([&] { log.append_record(29.5F); }), c.code);
    EXPECT_EQ(process.kept().size(), 1U);
    // A file the run created is gone again.
    ASSERT_EQ(std::filesystem::exists(dir.path() / "mileage.dat"), c.before.has_value());
    if (!c.before) continue;
    EXPECT_EQ(dir.read("mileage.dat"), *c.before);
    // The log was closed before the report: a read pass opens it again and finds the old
    // records only.
    std::vector<LogRecord> records;
    EXPECT_EQ(error_of([&] { records = testing::read_all(log); }), std::nullopt);
    EXPECT_EQ(records.size(), 1U);
  }
}

}  // namespace
}  // namespace tankora
