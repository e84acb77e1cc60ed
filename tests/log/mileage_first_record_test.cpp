// The append where a file system fails it in ways that used to cost a trip or double it: the
// first record of a new log made whole before it has a name, a file system without working
// locks, a close that fails once the line is on the medium, and a restore that cannot be
// completed, which the report then says.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "backends/headless/headless_host.h"
#include "fault_file_layer.h"
#include "log/file_layer.h"
#include "log/mileage_log.h"
#include "log_test_support.h"
#include "support/temp_dir.h"

namespace tankora {
namespace {

using testing::run_end_of;
using testing::FaultFileLayer;
using testing::TempWorkingDir;

const std::string kOldLog = "30,\"01-05-1999\"\r\n31,\"01-06-1999\"\r\n";
const std::string kNewLine = "29.5,\"12-21-1998\"\r\n";

class MileageFirstRecord : public ::testing::Test {
 protected:
  MileageFirstRecord() { host_.set_date({1998, 12, 21}); }
  std::filesystem::path log_path() const { return dir_.path() / "mileage.dat"; }

  TempWorkingDir dir_;
  HeadlessHost host_;
};

// The real layer makes a new log with its line in it, or leaves a file that appeared alone.
TEST_F(MileageFirstRecord, ANewLogIsMadeHoldingItsFirstLine) {
  FileLayer& files = posix_file_layer();
  const std::string path = log_path().string();
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(kNewLine.data()),
                                            kNewLine.size());
  const FileResult<FileLayer::Created> made = files.create_holding(path, bytes);
  ASSERT_TRUE(made.ok());
  ASSERT_NE(made.value.handle, FileLayer::kNoHandle);
  EXPECT_TRUE(made.value.holds_bytes);
  EXPECT_EQ(dir_.read("mileage.dat"), kNewLine);
  EXPECT_TRUE(files.still_named(path, made.value.handle).value);
  // Ordinary permissions, as a created file gets them, and no hidden file left beside it.
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_TRUE(files.close(made.value.handle).ok());

  const FileResult<FileLayer::Created> again = files.create_holding(path, bytes);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value.handle, FileLayer::kNoHandle);
  EXPECT_EQ(dir_.read("mileage.dat"), kNewLine);

  MileageLog log(host_);
  log.append_record(29.5F);
  EXPECT_EQ(dir_.read("mileage.dat"), kNewLine + kNewLine);
}

// A file system without working locks: the append goes on without the lock, for a new log and
// an old one, and the directory holds nothing else afterwards.
TEST_F(MileageFirstRecord, AFileSystemWithoutLocksIsAppendedToWithoutOne) {
  for (const int os_error : {ENOLCK, EOPNOTSUPP}) {
    for (const bool old_log : {false, true}) {
      SCOPED_TRACE(std::to_string(os_error) + (old_log ? " old log" : " new log"));
      std::filesystem::remove(log_path());
      if (old_log) dir_.write("mileage.dat", kOldLog);
      FaultFileLayer files;
      files.fail(FileOperation::kLock, os_error);
      MileageLog log(host_, files);
      EXPECT_EQ(run_end_of([&] { log.append_record(29.5F); }), std::nullopt);
      EXPECT_EQ(dir_.read("mileage.dat"), (old_log ? kOldLog : "") + kNewLine);
      EXPECT_EQ(files.closes(), files.opens());
    }
  }
}

// A new log made empty (a layer that cannot name a file once it is whole) whose first append
// fails anywhere after the create leaves no file behind, the failures before the append point's
// search among them.
TEST_F(MileageFirstRecord, AFailureRightAfterTheCreateLeavesNoFile) {
  struct Case {
    const char* name;
    FileOperation operation;
    int os_error;
    ErrorCode code;
  };
  const Case cases[] = {
      {"the first fstat, telling the file is still named", FileOperation::kIdentify, EIO,
       ErrorCode::kDeviceIoError},
      {"the lock, kept by another program", FileOperation::kLock, EWOULDBLOCK,
       ErrorCode::kPermissionDenied},
      {"the size", FileOperation::kSize, EIO, ErrorCode::kDeviceIoError},
      {"the sync", FileOperation::kSync, EIO, ErrorCode::kDeviceIoError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultFileLayer files;
    files.fail(c.operation, c.os_error);
    MileageLog log(host_, files);
    const std::optional<RunEnd> end = run_end_of([&] { log.append_record(29.5F); });
    ASSERT_TRUE(end.has_value());
    EXPECT_TRUE(end->is_error(c.code));
    EXPECT_FALSE(std::filesystem::exists(log_path()));
    EXPECT_EQ(files.closes(), files.opens());
  }
}

// Once the line is on the medium, a failing close is no failed trip: typed again, it would be
// in the log twice.
TEST_F(MileageFirstRecord, ACloseFailureAfterTheLineIsOnTheMediumKeepsTheTrip) {
  for (const int os_error : {ENOSPC, EIO, EDQUOT}) {
    SCOPED_TRACE(os_error);
    dir_.write("mileage.dat", kOldLog);
    FaultFileLayer files;
    files.fail(FileOperation::kClose, os_error);
    MileageLog log(host_, files);
    EXPECT_EQ(run_end_of([&] { log.append_record(29.5F); }), std::nullopt);
    EXPECT_EQ(dir_.read("mileage.dat"), kOldLog + kNewLine);
  }
}

// A short write whose restore cannot be completed: the report keeps the write's code, and its
// cause says the log could not be put back, why, and where.
TEST_F(MileageFirstRecord, ARestoreThatFailsIsReportedWithItsCause) {
  struct Case {
    const char* name;
    FileOperation operation;
    int os_error;
  };
  const Case cases[] = {
      {"the truncate", FileOperation::kTruncate, EIO},
      {"the sync after it", FileOperation::kSync, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.write("mileage.dat", kOldLog);
    FaultFileLayer files;
    files.short_write(4);
    // The sync of the restore is the first: the short write is reported before any sync.
    files.fail(c.operation, c.os_error);
    MileageLog log(host_, files);
    const std::optional<RunEnd> end = run_end_of([&] { log.append_record(29.5F); });
    ASSERT_TRUE(end.has_value());
    EXPECT_TRUE(end->is_error(ErrorCode::kDiskFull));
    ASSERT_TRUE(end->cause().has_value());
    EXPECT_EQ(end->cause()->path, log_path().string());
    EXPECT_EQ(end->cause()->os_error, c.os_error);
    EXPECT_EQ(end->cause()->note, "the log could not be put back");
  }
  // Put back as it was, the report has no such cause.
  dir_.write("mileage.dat", kOldLog);
  FaultFileLayer files;
  files.short_write(4);
  MileageLog log(host_, files);
  const std::optional<RunEnd> end = run_end_of([&] { log.append_record(29.5F); });
  ASSERT_TRUE(end.has_value());
  EXPECT_FALSE(end->cause().has_value());
  EXPECT_EQ(dir_.read("mileage.dat"), kOldLog);
}

}  // namespace
}  // namespace tankora
