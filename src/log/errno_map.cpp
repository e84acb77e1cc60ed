#include "log/errno_map.h"

#include <cerrno>

namespace tankora {

namespace {

bool is_opening(FileOperation operation) {
  switch (operation) {
    case FileOperation::kResolve:
    case FileOperation::kFindDirectory:
    case FileOperation::kOpenReadWrite:
    case FileOperation::kCreate:
    case FileOperation::kOpenForReading:
      return true;
    default:
      return false;
  }
}

bool writes_data(FileOperation operation) {
  return operation == FileOperation::kWrite || operation == FileOperation::kSync ||
         operation == FileOperation::kTruncate || operation == FileOperation::kClose;
}

}  // namespace

ErrorCode error_for_errno(FileOperation operation, int os_error) {
  switch (os_error) {
    // Conditions of the disk or device itself, whatever the operation.
    case EROFS:
      // A read-only file system is reported as a write-protected disk.
      return ErrorCode::kPermissionDenied;
    case ENOMEDIUM:
      return ErrorCode::kDiskNotReady;
    case ENOTCONN:
      // A mount whose server or FUSE daemon went away: the drive is there but not ready.
      return ErrorCode::kDiskNotReady;
    case EMEDIUMTYPE:
      return ErrorCode::kDiskMediaError;
    case ENXIO:
    case ENODEV:
      return ErrorCode::kDeviceUnavailable;
    case EIO:
    case ESTALE:
      // Linux has no separate write-fault report ("Device fault"); a failing write arrives as
      // EIO like every other device failure.
      return ErrorCode::kDeviceIoError;

    // The system had no memory for the operation (getcwd's buffer, the kernel's own).
    case ENOMEM:
      return ErrorCode::kOutOfMemory;

    // Sharing and lock conflicts.
    case EAGAIN:  // EWOULDBLOCK is the same number on Linux
    case EDEADLK:
    case ENOLCK:
    case ETXTBSY:
    case EBUSY:
      return ErrorCode::kPermissionDenied;

    // The path.
    case ENOENT:
      // Opening a missing file in an existing directory is "File not found" (the append then
      // creates it); everywhere else a missing entry means a directory of the path is gone.
      if (operation == FileOperation::kOpenReadWrite ||
          operation == FileOperation::kOpenForReading) {
        return ErrorCode::kFileNotFound;
      }
      if (is_opening(operation)) return ErrorCode::kPathNotFound;
      return ErrorCode::kDeviceIoError;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case ERANGE:  // getcwd: the working directory's path does not fit any buffer
      return is_opening(operation) ? ErrorCode::kPathNotFound : ErrorCode::kPathFileAccessError;

    // Access refused: a read-only or immutable file, a directory of that name, no handle left.
    case EACCES:
    case EPERM:
    case EISDIR:
    case EMFILE:
    case ENFILE:
    case EOVERFLOW:
      return ErrorCode::kPathFileAccessError;

    // No room. Creating an empty file needs nothing but a directory entry and an inode, so a
    // full file system or an exhausted quota at that moment is the full directory of "Too many
    // files"; Linux cannot tell the two apart. Once data is written it is "Disk full".
    case ENOSPC:
    case EDQUOT:
      if (operation == FileOperation::kCreate) return ErrorCode::kTooManyFiles;
      if (writes_data(operation)) return ErrorCode::kDiskFull;
      return ErrorCode::kPathFileAccessError;
    case EFBIG:
      return writes_data(operation) ? ErrorCode::kDiskFull : ErrorCode::kPathFileAccessError;

    default:
      break;
  }
  // Anything else: an open for reading that fails for another reason is "File not found",
  // every other refusal a "Path/File access error".
  return operation == FileOperation::kOpenForReading ? ErrorCode::kFileNotFound
                                                     : ErrorCode::kPathFileAccessError;
}

}  // namespace tankora
