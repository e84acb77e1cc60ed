#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "fault_file_layer.h"
#include "backends/headless/headless_host.h"
#include "log/mileage_log.h"
#include "log_test_support.h"
#include "support/temp_dir.h"
#include "support/unavailable.h"

namespace tankora {
namespace {

using testing::error_of;
using testing::FaultFileLayer;
using testing::read_all;
using testing::TempWorkingDir;

const std::string kOldLog = "30,\"01-05-1999\"\r\n31,\"01-06-1999\"\r\n";

class MileageFaults : public ::testing::Test {
 protected:
  // A fixed date makes the appended line known: 29.5,"12-21-1998" with CR LF, 19 bytes.
  MileageFaults() { host_.set_date({1998, 12, 21}); }

  std::optional<ErrorCode> append() {
    return error_of([&] { log_.append_record(29.5F); });
  }
  std::optional<ErrorCode> open_for_reading() {
    return error_of([&] { log_.open_for_reading(); });
  }

  TempWorkingDir dir_;
  HeadlessHost host_;
  FaultFileLayer files_;
  // Declared last and so destroyed first: its destructor closes a file left open, and does so
  // through files_, which must still exist then.
  MileageLog log_{host_, files_};
};

TEST_F(MileageFaults, ADirectoryOfThatNameIsAnAccessError) {
  std::filesystem::create_directory(dir_.path() / "mileage.dat");
  EXPECT_EQ(append(), ErrorCode::kPathFileAccessError);
  EXPECT_EQ(open_for_reading(), ErrorCode::kPathFileAccessError);
  // POSIX lets a directory be opened read-only, so an open may succeed before the refusal comes;
  // such a handle has to be closed as well.
  EXPECT_EQ(files_.closes(), files_.opens());
}

TEST_F(MileageFaults, ARemovedWorkingDirectoryIsPathNotFound) {
  const auto gone = dir_.path() / "gone";
  std::filesystem::create_directory(gone);
  std::filesystem::current_path(gone);
  std::filesystem::remove(gone);
  // An open fails with ENOENT for a missing file and for a missing directory alike, so the log has
  // to tell the two apart: here the path is gone, while a file missing from an existing directory
  // gives kFileNotFound.
  EXPECT_EQ(append(), ErrorCode::kPathNotFound);
  EXPECT_EQ(open_for_reading(), ErrorCode::kPathNotFound);
  EXPECT_FALSE(std::filesystem::exists(gone));
}

TEST_F(MileageFaults, AMissingFileIsCreatedOnlyByTheAppend) {
  // Reading has to come first, while there is no file; after the append it would succeed.
  EXPECT_EQ(open_for_reading(), ErrorCode::kFileNotFound);
  EXPECT_EQ(append(), std::nullopt);
  EXPECT_EQ(read_all(log_).size(), 1U);
}

// Permission bits do not stop root, so as root the refusal is met in a child process that has
// given up its privileges; the file and its directory are made readable for that user.
TEST_F(MileageFaults, AReadOnlyFileRefusesTheAppendButReads) {
  dir_.write("mileage.dat", kOldLog);
  ASSERT_EQ(::chmod((dir_.path() / "mileage.dat").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);
  // The child answers by exit status, because a gtest failure recorded in it would not reach the
  // parent. No code is 0, so a child that ends early with plain success does not pass.
  enum : int { kRefused = 10, kNotRefused = 11, kReadFailed = 12, kNoUnprivilegedUser = 13 };

  const pid_t child = fork();
  ASSERT_NE(child, -1);
  // Each way out of this block is _exit, which runs no destructors: the child's copy of the
  // fixture must not tear down the directory the parent still uses.
  if (child == 0) {
    // The group is changed before the user, since after setuid the process no longer has the right
    // to change its group.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(kNoUnprivilegedUser);
    HeadlessHost host;
    MileageLog log(host);
    const auto error = error_of([&] { log.append_record(29.5F); });
    if (error != ErrorCode::kPathFileAccessError) _exit(kNotRefused);
    std::vector<LogRecord> records;
    const auto read_error = error_of([&] { records = read_all(log); });
    _exit(!read_error && records.size() == 2 ? kRefused : kReadFailed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoUnprivilegedUser) {
    TANKORA_UNAVAILABLE("running as root and cannot switch to an unprivileged user");
  }
  EXPECT_EQ(WEXITSTATUS(status), kRefused);
  EXPECT_EQ(dir_.read("mileage.dat"), kOldLog);
}

TEST_F(MileageFaults, AFailedOrShortWriteLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nothing: no file before the run
    std::size_t written;                // bytes that reach the file
    std::optional<int> os_error;        // the write's report after those bytes
    ErrorCode code;
  };
  const Case cases[] = {
      {"short write at the end", kOldLog, 7, std::nullopt, ErrorCode::kDiskFull},
      {"short write over an end mark",
       kOldLog + "\x1A" + std::string(30, 'z') + "\x1A", 12, std::nullopt, ErrorCode::kDiskFull},
      {"short write into a new file", std::nullopt, 3, std::nullopt, ErrorCode::kDiskFull},
      {"nothing written", kOldLog, 0, std::nullopt, ErrorCode::kDiskFull},
      {"device failure half-way", kOldLog, 9, EIO, ErrorCode::kDeviceIoError},
      {"no space left", kOldLog + "\x1A", 4, ENOSPC, ErrorCode::kDiskFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_.path() / "mileage.dat");
    if (c.before) dir_.write("mileage.dat", *c.before);
    files_.short_write(c.written, c.os_error);
    EXPECT_EQ(append(), c.code);
    // A file that did not exist is gone again: the directory is as it was.
    EXPECT_EQ(std::filesystem::exists(dir_.path() / "mileage.dat"), c.before.has_value());
    if (c.before) {
      EXPECT_EQ(dir_.read("mileage.dat"), *c.before);
    }
    EXPECT_EQ(files_.closes(), files_.opens());
  }
}

// By the time of the sync the whole line is in the file: it replaced the end mark at offset 34 and
// made the file 53 bytes long. Undoing it means both cutting the file back to 35 bytes and
// restoring the mark.
TEST_F(MileageFaults, AFailedSyncTakesTheLineBackOut) {
  dir_.write("mileage.dat", kOldLog + "\x1A");
  files_.fail(FileOperation::kSync, EIO);
  EXPECT_EQ(append(), ErrorCode::kDeviceIoError);
  EXPECT_EQ(dir_.read("mileage.dat"), kOldLog + "\x1A");
  EXPECT_EQ(files_.closes(), files_.opens());
}

TEST_F(MileageFaults, EachInjectedFailureIsReportedWithItsCodeAfterTheFileIsClosed) {
  struct Case {
    const char* name;
    FileOperation operation;
    int os_error;
    int skip;
    bool reading;  // a read pass rather than an append
    ErrorCode code;
  };
  const Case cases[] = {
      {"working directory unknown", FileOperation::kResolve, ENOENT, 0, false,
       ErrorCode::kPathNotFound},
      {"lock conflict", FileOperation::kLock, EWOULDBLOCK, 0, false, ErrorCode::kPermissionDenied},
      {"write-protected", FileOperation::kOpenReadWrite, EROFS, 0, false,
       ErrorCode::kPermissionDenied},
      {"no handle left", FileOperation::kOpenReadWrite, EMFILE, 0, false,
       ErrorCode::kPathFileAccessError},
      {"read refused while finding the append point", FileOperation::kRead, EIO, 0, false,
       ErrorCode::kDeviceIoError},
      {"size unknown", FileOperation::kSize, EIO, 0, false, ErrorCode::kDeviceIoError},
      {"medium gone", FileOperation::kWrite, ENOMEDIUM, 0, false, ErrorCode::kDiskNotReady},
      {"open for reading refused", FileOperation::kOpenForReading, EACCES, 0, true,
       ErrorCode::kPathFileAccessError},
      {"read fails mid-pass", FileOperation::kRead, EIO, 1, true, ErrorCode::kDeviceIoError},
      {"lock conflict mid-pass", FileOperation::kRead, EAGAIN, 1, true,
       ErrorCode::kPermissionDenied},
  };
  std::string log_bytes;
  while (log_bytes.size() < 1000) log_bytes += kOldLog;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write("mileage.dat", log_bytes);
    FaultFileLayer files;
    files.fail(c.operation, c.os_error, c.skip);
    MileageLog log(host_, files);
    const auto error = error_of([&] {
      if (c.reading) {
        read_all(log);
      } else {
        log.append_record(29.5F);
      }
    });
    EXPECT_EQ(error, c.code);
    EXPECT_EQ(files.closes(), files.opens());
  }
}

TEST_F(MileageFaults, CreatingTheMissingFileCanFail) {
  struct Case {
    int os_error;
    ErrorCode code;
  };
  // ENOSPC gives kTooManyFiles here, but kDiskFull when a write meets it: the code depends on the
  // operation that failed as well as on the system error.
  const Case cases[] = {
      {ENOSPC, ErrorCode::kTooManyFiles},
      {EDQUOT, ErrorCode::kTooManyFiles},
      {EACCES, ErrorCode::kPathFileAccessError},
      {EROFS, ErrorCode::kPermissionDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.os_error);
    FaultFileLayer files;
    files.fail(FileOperation::kCreate, c.os_error);
    MileageLog log(host_, files);
    EXPECT_EQ(error_of([&] { log.append_record(29.5F); }), c.code);
    // A failed create yields no handle, so there is nothing to count or to close.
    EXPECT_EQ(files.opens(), 0);
  }
}

// A run that made the log for its first record and then failed takes that file away again,
// whatever the failure after the create; a file that was there before stays, even an empty one,
// and so does one that another run wrote its line into meanwhile.
TEST_F(MileageFaults, AFailedFirstAppendTakesItsOwnNewFileAway) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nothing: no file before the run
    FileOperation operation;
    int os_error;
    bool another_line;   // another run appends its line while this one waits for the lock
    bool file_after;
    ErrorCode code;
  };
  const std::string other = "28,\"12-20-1998\"\r\n";
  const Case cases[] = {
      {"file too large", std::nullopt, FileOperation::kWrite, EFBIG, false, false,
       ErrorCode::kDiskFull},
      {"no space", std::nullopt, FileOperation::kWrite, ENOSPC, false, false, ErrorCode::kDiskFull},
      {"sync fails", std::nullopt, FileOperation::kSync, EIO, false, false,
       ErrorCode::kDeviceIoError},
      {"read fails finding the append point", std::nullopt, FileOperation::kRead, EIO, false, false,
       ErrorCode::kDeviceIoError},
      {"size unknown", std::nullopt, FileOperation::kSize, EIO, false, false,
       ErrorCode::kDeviceIoError},
      {"an empty log was there", "", FileOperation::kWrite, EFBIG, false, true,
       ErrorCode::kDiskFull},
      {"another run's line came first", std::nullopt, FileOperation::kWrite, EFBIG, true, true,
       ErrorCode::kDiskFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_.path() / "mileage.dat");
    if (c.before) dir_.write("mileage.dat", *c.before);
    FaultFileLayer files;
    files.fail(c.operation, c.os_error);
    if (c.another_line) files.before_lock([&] { dir_.write("mileage.dat", other); });
    MileageLog log(host_, files);
    EXPECT_EQ(error_of([&] { log.append_record(29.5F); }), c.code);
    ASSERT_EQ(std::filesystem::exists(dir_.path() / "mileage.dat"), c.file_after);
    if (c.file_after) {
      EXPECT_EQ(dir_.read("mileage.dat"), c.another_line ? other : *c.before);
    }
    EXPECT_EQ(files.closes(), files.opens());
  }
}

// While this run waited for the lock, the file it opened lost its name: another run's failed
// first append took it away, or a new file took its place. The line must not go into a file no
// name leads to: the append opens the path anew and writes there.
TEST_F(MileageFaults, AFileThatLostItsNameBeforeTheLockIsOpenedAnew) {
  struct Case {
    const char* name;
    bool replaced;  // a new file took the name; otherwise the name is gone
  };
  const std::string other = "28,\"12-20-1998\"\r\n";
  for (const Case c : {Case{"taken away", false}, Case{"replaced", true}}) {
    SCOPED_TRACE(c.name);
    dir_.write("mileage.dat", kOldLog);
    FaultFileLayer files;
    files.before_lock([&] {
      std::filesystem::remove(dir_.path() / "mileage.dat");
      if (c.replaced) {
        dir_.write("replacement", other);
        std::filesystem::rename(dir_.path() / "replacement", dir_.path() / "mileage.dat");
      }
    });
    MileageLog log(host_, files);
    EXPECT_EQ(error_of([&] { log.append_record(29.5F); }), std::nullopt);
    EXPECT_EQ(dir_.read("mileage.dat"), (c.replaced ? other : "") + "29.5,\"12-21-1998\"\r\n");
    EXPECT_EQ(files.opens(), 2);
    EXPECT_EQ(files.closes(), files.opens());
  }
}

// The file layer's half: only the entry that is still the handle's file, and still empty, goes.
TEST_F(MileageFaults, RemovingACreatedFileChecksItIsStillTheSameAndEmpty) {
  FileLayer& layer = posix_file_layer();
  const std::string path = (dir_.path() / "mileage.dat").string();
  struct Case {
    const char* name;
    std::string written;  // bytes written through the handle
    bool replaced;        // another file renamed over the path
    bool removed;
  };
  const Case cases[] = {
      {"empty and the same", "", false, true},
      {"written to", "x", false, false},
      {"replaced by another file", "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path);
    const FileResult<FileLayer::Handle> created = layer.create(path);
    ASSERT_TRUE(created.ok());
    ASSERT_NE(created.value, FileLayer::kNoHandle);
    EXPECT_EQ(layer.create(path).value, FileLayer::kNoHandle);  // there now, not this call's
    if (!c.written.empty()) {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.written.data());
      ASSERT_EQ(layer.write(created.value, {bytes, c.written.size()}).value, c.written.size());
    }
    if (c.replaced) {
      dir_.write("replacement", "");
      std::filesystem::rename(dir_.path() / "replacement", path);
    }
    EXPECT_EQ(layer.still_named(path, created.value).value, !c.replaced);
    EXPECT_TRUE(layer.remove_created(path, created.value).ok());
    EXPECT_EQ(std::filesystem::exists(path), !c.removed);
    layer.close(created.value);
  }
}

TEST_F(MileageFaults, ALogLeftOpenIsClosedWhenItGoes) {
  dir_.write("mileage.dat", kOldLog);
  {
    // The inner block ends this log's life in mid-pass, with no call to close(), so the one close
    // counted afterwards comes from its destructor.
    MileageLog log(host_, files_);
    log.open_for_reading();
    log.read_record();
    EXPECT_EQ(files_.closes(), 0);
  }
  EXPECT_EQ(files_.opens(), 1);
  EXPECT_EQ(files_.closes(), 1);
}

}  // namespace
}  // namespace tankora
