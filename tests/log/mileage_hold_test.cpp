// The append holds the process's files from before its open to after its close: a browser tab
// brings its copy of the stored log up to date there, and lets other tabs in again afterwards.

#include <gtest/gtest.h>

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

// Notes each call in order; on lock_files it writes what another writer has stored meanwhile.
class HoldingProcess : public HeadlessHost {
 public:
  explicit HoldingProcess(const TempWorkingDir& dir) : dir_(dir) { set_date({2001, 3, 5}); }
  std::optional<std::string> stored;  // written into the working directory at lock_files
  bool lock_answer = true;
  KeepResult keep_answer = KeepResult::kKept;
  std::vector<std::string> calls;

  bool lock_files() override {
    calls.push_back("lock");
    if (stored) dir_.write("mileage.dat", *stored);
    return lock_answer;
  }
  KeepResult keep_files() override {
    calls.push_back("keep " + dir_.read("mileage.dat"));
    return keep_answer;
  }
  void unlock_files() override { calls.push_back("unlock"); }

 private:
  const TempWorkingDir& dir_;
};

const std::string kOwnCopy = "30,\"01-05-1999\"\r\n";
const std::string kStored = "30,\"01-05-1999\"\r\n20,\"03-04-2001\"\r\n";
const std::string kNewLine = "40,\"03-05-2001\"\r\n";

TEST(MileageHold, TheAppendWorksOnWhatTheLockBroughtAndReleasesItAtEveryEnd) {
  struct Case {
    const char* name;
    bool lock_answer;
    KeepResult keep_answer;
    std::optional<ErrorCode> error;
    std::vector<std::string> calls;
    std::string file_after;
  };
  const Case cases[] = {
      {"kept", true, KeepResult::kKept, std::nullopt,
       {"lock", "keep " + kStored + kNewLine, "unlock"}, kStored + kNewLine},
      {"storage full", true, KeepResult::kStorageFull, ErrorCode::kDiskFull,
       {"lock", "keep " + kStored + kNewLine, "unlock"}, kStored},
      // The stored log could not be had: nothing is opened, nothing to release.
      {"storage unreadable", false, KeepResult::kKept, ErrorCode::kPermissionDenied, {"lock"},
       kStored},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkingDir dir;
    dir.write("mileage.dat", kOwnCopy);
    HoldingProcess process(dir);
    process.stored = kStored;
    process.lock_answer = c.lock_answer;
    process.keep_answer = c.keep_answer;
    MileageLog log(process);
    EXPECT_EQ(error_of([&] { log.append_record(40.0F); }), c.error);
    EXPECT_EQ(process.calls, c.calls);
    EXPECT_EQ(dir.read("mileage.dat"), c.file_after);
  }
}

}  // namespace
}  // namespace tankora
