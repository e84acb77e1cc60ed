// What a failure of the log tells besides its code: the path it met and the operating system's
// account, for the line in the system's words after the report; and the two conditions of a
// hostile host that the log must survive without hanging: a lock another program keeps, and a
// working directory that may not be searched.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "backends/headless/headless_host.h"
#include "fault_file_layer.h"
#include "log/file_layer.h"
#include "log/mileage_log.h"
#include "log_test_support.h"
#include "support/temp_dir.h"
#include "support/unavailable.h"

namespace tankora {
namespace {

using testing::run_end_of;
using testing::FaultFileLayer;
using testing::read_all;
using testing::TempWorkingDir;

const std::string kOldLog = "30,\"01-05-1999\"\r\n31,\"01-06-1999\"\r\n";

class MileageCause : public ::testing::Test {
 protected:
  MileageCause() { host_.set_date({1998, 12, 21}); }
  std::string log_path() const { return (dir_.path() / "mileage.dat").string(); }

  TempWorkingDir dir_;
  HeadlessHost host_;
};

TEST_F(MileageCause, EachFailureCarriesThePathAndTheErrno) {
  const struct {
    const char* name;
    FileOperation operation;
    int os_error;
    int skip;
    bool reading;
  } cases[] = {
      {"open for the append", FileOperation::kOpenReadWrite, EROFS, 0, false},
      {"finding the append point", FileOperation::kRead, EIO, 0, false},
      {"the write", FileOperation::kWrite, EFBIG, 0, false},
      {"open for reading", FileOperation::kOpenForReading, EACCES, 0, true},
      {"a read in the middle of a pass", FileOperation::kRead, EIO, 1, true},
  };
  std::string log_bytes;
  while (log_bytes.size() < 1000) log_bytes += kOldLog;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write("mileage.dat", log_bytes);
    FaultFileLayer files;
    files.fail(c.operation, c.os_error, c.skip);
    MileageLog log(host_, files);
    const std::optional<RunEnd> end = run_end_of([&] {
      if (c.reading) {
        read_all(log);
      } else {
        log.append_record(29.5F);
      }
    });
    ASSERT_TRUE(end.has_value());
    ASSERT_TRUE(end->cause().has_value());
    EXPECT_EQ(*end->cause(), (OsCause{log_path(), c.os_error, ""}));
    EXPECT_EQ(dir_.read("mileage.dat"), log_bytes);
  }
}

TEST_F(MileageCause, FailuresWithoutAnErrnoHaveNoCause) {
  dir_.write("mileage.dat", kOldLog);
  FaultFileLayer files;
  files.short_write(5);
  MileageLog log(host_, files);
  const std::optional<RunEnd> end = run_end_of([&] { log.append_record(29.5F); });
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->is_error(ErrorCode::kDiskFull));
  EXPECT_FALSE(end->cause().has_value());
}

TEST_F(MileageCause, ARemovedWorkingDirectoryIsNamedAsSuch) {
  const auto gone = dir_.path() / "gone";
  std::filesystem::create_directory(gone);
  std::filesystem::current_path(gone);
  std::filesystem::remove(gone);
  MileageLog log(host_);
  const std::optional<RunEnd> end = run_end_of([&] { log.append_record(29.5F); });
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->is_error(ErrorCode::kPathNotFound));
  ASSERT_TRUE(end->cause().has_value());
  EXPECT_EQ(end->cause()->os_error, ENOENT);
}

// Another program keeps the lock (a lock of another open file, as flock(1) takes it).
class HeldLock {
 public:
  explicit HeldLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldLock() { release(); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  bool locked() const { return locked_; }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  bool locked_ = false;
};

TEST_F(MileageCause, ALockThatIsKeptEndsTheWaitWithPermissionDenied) {
  dir_.write("mileage.dat", kOldLog);
  HeldLock other(log_path());
  ASSERT_TRUE(other.locked());
  const auto files = make_posix_file_layer(std::chrono::milliseconds(100));
  MileageLog log(host_, *files);
  const std::optional<RunEnd> end = run_end_of([&] { log.append_record(29.5F); });
  ASSERT_TRUE(end.has_value());
  EXPECT_TRUE(end->is_error(ErrorCode::kPermissionDenied));
  ASSERT_TRUE(end->cause().has_value());
  EXPECT_EQ(*end->cause(), (OsCause{log_path(), EWOULDBLOCK, "still locked by another program"}));
  EXPECT_EQ(dir_.read("mileage.dat"), kOldLog);
  // Reading takes no lock: the passes go on while another program holds it.
  EXPECT_EQ(read_all(log).size(), 2U);
}

TEST_F(MileageCause, ALockLetGoDuringTheWaitIsTaken) {
  dir_.write("mileage.dat", kOldLog);
  HeldLock other(log_path());
  ASSERT_TRUE(other.locked());
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    other.release();
  });
  MileageLog log(host_);  // the real patience, far longer than the lock is kept
  const std::optional<RunEnd> end = run_end_of([&] { log.append_record(29.5F); });
  release.join();
  EXPECT_FALSE(end.has_value());
  EXPECT_EQ(dir_.read("mileage.dat"), kOldLog + "29.5,\"12-21-1998\"\r\n");
}

// Permission bits do not stop root, so the refusal is met in a child process that has given up
// its privileges, in a working directory it may read but not search.
TEST_F(MileageCause, AnUnsearchableWorkingDirectoryIsAnAccessErrorNotAMissingPath) {
  const auto locked_dir = dir_.path() / "car";
  std::filesystem::create_directory(locked_dir);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  enum : int { kRefused = 10, kOtherEnd = 11, kNoUnprivilegedUser = 13, kNoDirectory = 14 };
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (geteuid() == 0) {
      if (::chown(locked_dir.c_str(), 65534, 65534) != 0) _exit(kNoUnprivilegedUser);
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(kNoUnprivilegedUser);
    }
    if (::chdir(locked_dir.c_str()) != 0 || ::chmod(".", 0600) != 0) _exit(kNoDirectory);
    HeadlessHost host;
    MileageLog log(host);
    const std::optional<RunEnd> end = run_end_of([&] { log.append_record(29.5F); });
    const std::optional<RunEnd> read_end = run_end_of([&] { log.open_for_reading(); });
    const bool refused = [&](const std::optional<RunEnd>& e) {
      return e && e->is_error(ErrorCode::kPathFileAccessError) && e->cause() &&
             e->cause()->path == locked_dir.string() && e->cause()->os_error == EACCES;
    }(end);
    const bool read_refused = read_end && read_end->is_error(ErrorCode::kPathFileAccessError);
    _exit(refused && read_refused ? kRefused : kOtherEnd);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ::chmod(locked_dir.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoUnprivilegedUser) {
    TANKORA_UNAVAILABLE("running as root and cannot switch to an unprivileged user");
  }
  EXPECT_EQ(WEXITSTATUS(status), kRefused);
  EXPECT_FALSE(std::filesystem::exists(locked_dir / "mileage.dat"));
}

}  // namespace
}  // namespace tankora
