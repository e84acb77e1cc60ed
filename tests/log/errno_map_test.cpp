#include "log/errno_map.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace tankora {
namespace {

using Op = FileOperation;
using Code = ErrorCode;

struct Row {
  Op operation;
  int os_error;
  Code code;
};

TEST(ErrnoMap, EachConditionFallsOnItsRowOfTheFailureTable) {
  const Row rows[] = {
      // A missing file is "File not found" when opened, a gone directory "Path not found".
      {Op::kOpenForReading, ENOENT, Code::kFileNotFound},
      {Op::kOpenReadWrite, ENOENT, Code::kFileNotFound},
      {Op::kFindDirectory, ENOENT, Code::kPathNotFound},
      {Op::kResolve, ENOENT, Code::kPathNotFound},
      {Op::kCreate, ENOENT, Code::kPathNotFound},
      {Op::kFindDirectory, ENOTDIR, Code::kPathNotFound},
      {Op::kOpenReadWrite, ENAMETOOLONG, Code::kPathNotFound},
      // Access refused.
      {Op::kOpenReadWrite, EACCES, Code::kPathFileAccessError},
      {Op::kOpenForReading, EACCES, Code::kPathFileAccessError},
      {Op::kOpenReadWrite, EPERM, Code::kPathFileAccessError},
      {Op::kOpenReadWrite, EISDIR, Code::kPathFileAccessError},
      {Op::kOpenForReading, EISDIR, Code::kPathFileAccessError},
      {Op::kOpenReadWrite, EMFILE, Code::kPathFileAccessError},
      {Op::kOpenForReading, ENFILE, Code::kPathFileAccessError},
      {Op::kCreate, EACCES, Code::kPathFileAccessError},
      {Op::kRead, EISDIR, Code::kPathFileAccessError},
      // A working directory that may not be searched exists: a refusal, not a missing path.
      {Op::kResolve, EACCES, Code::kPathFileAccessError},
      // The append's lock still held by another program when the wait ends.
      {Op::kLock, EWOULDBLOCK, Code::kPermissionDenied},
      // No room: the directory while creating, the disk while writing.
      {Op::kCreate, ENOSPC, Code::kTooManyFiles},
      {Op::kCreate, EDQUOT, Code::kTooManyFiles},
      {Op::kWrite, ENOSPC, Code::kDiskFull},
      {Op::kWrite, EDQUOT, Code::kDiskFull},
      {Op::kWrite, EFBIG, Code::kDiskFull},
      {Op::kSync, ENOSPC, Code::kDiskFull},
      // Sharing and lock conflicts.
      {Op::kLock, EAGAIN, Code::kPermissionDenied},
      {Op::kLock, EWOULDBLOCK, Code::kPermissionDenied},
      {Op::kLock, ENOLCK, Code::kPermissionDenied},
      {Op::kOpenReadWrite, ETXTBSY, Code::kPermissionDenied},
      {Op::kRead, EAGAIN, Code::kPermissionDenied},
      // Conditions of the disk or device, whatever the operation.
      {Op::kOpenReadWrite, EROFS, Code::kPermissionDenied},
      {Op::kCreate, EROFS, Code::kPermissionDenied},
      {Op::kRead, EIO, Code::kDeviceIoError},
      {Op::kWrite, EIO, Code::kDeviceIoError},
      {Op::kOpenForReading, EIO, Code::kDeviceIoError},
      {Op::kOpenReadWrite, ENXIO, Code::kDeviceUnavailable},
      {Op::kRead, ENODEV, Code::kDeviceUnavailable},
      {Op::kRead, ENOMEDIUM, Code::kDiskNotReady},
      {Op::kOpenForReading, EMEDIUMTYPE, Code::kDiskMediaError},
      // No memory for the operation, whatever it was.
      {Op::kResolve, ENOMEM, Code::kOutOfMemory},
      {Op::kOpenForReading, ENOMEM, Code::kOutOfMemory},
      // Anything else: "File not found" for the open for reading, an access error elsewhere.
      {Op::kOpenForReading, EINVAL, Code::kFileNotFound},
      {Op::kOpenReadWrite, EINVAL, Code::kPathFileAccessError},
      {Op::kWrite, EBADF, Code::kPathFileAccessError},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("operation ") + std::to_string(static_cast<int>(row.operation)) +
                 ", " + std::strerror(row.os_error));
    EXPECT_EQ(error_for_errno(row.operation, row.os_error), row.code);
  }
}

}  // namespace
}  // namespace tankora
