#pragma once

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "core/error_code.h"

namespace tankora {

// The file operations the log performs. The same errno can mean different things depending on
// the operation (ENOENT while reading a missing file is "File not found", while creating it the
// directory is gone), so every failure is reported with the operation it happened in.
enum class FileOperation {
  kResolve,         // finding the working directory to make the full path
  kFindDirectory,   // looking for the directory part after a missing-file report
  kOpenReadWrite,   // opening the existing file for the append
  kCreate,          // creating the missing file empty
  kIdentify,        // telling whether the path still names the file behind a handle
  kRemove,          // taking away again a file this run created
  kOpenForReading,  // opening the existing file read-only
  kLock,            // taking the exclusive lock of the append
  kRead,
  kWrite,
  kSeek,
  kSize,
  kTruncate,
  kSync,
  kClose,
};

// The outcome of one file operation: success, or the mapped error code with the errno that
// caused it (kept for tests and diagnostics; the program only uses the code).
class FileStatus {
 public:
  FileStatus() = default;
  static FileStatus failure(ErrorCode code, int os_error) { return FileStatus(code, os_error); }

  bool ok() const { return !failed_; }
  ErrorCode code() const { return code_; }
  int os_error() const { return os_error_; }

 private:
  FileStatus(ErrorCode code, int os_error) : failed_(true), code_(code), os_error_(os_error) {}
  bool failed_ = false;
  ErrorCode code_ = ErrorCode::kDeviceIoError;
  int os_error_ = 0;
};

// A value or the failure that prevented it.
template <typename T>
struct FileResult {
  FileStatus status;
  T value{};
  bool ok() const { return status.ok(); }
};

// The seam between the log and the operating system. Handles are small integers owned by the
// layer that gave them out; every handle given out by an open is given back by close exactly
// once. No operation retries on the caller's behalf except where a signal interrupted it.
class FileLayer {
 public:
  using Handle = int;
  virtual ~FileLayer() = default;

  // The full path of a file name in the working directory, resolved anew at every call; a
  // working directory that has been removed is "Path not found", one that cannot be searched
  // an access error. On a failure the value is the working directory's path where it is still
  // known, for the report in the system's words, and empty otherwise.
  virtual FileResult<std::string> resolve(const std::string& name) = 0;
  // Opens an existing file for reading and writing. A missing file is kFileNotFound when its
  // directory exists and kPathNotFound when it does not; a directory is an access error.
  virtual FileResult<Handle> open_read_write(const std::string& path) = 0;
  // Opens an existing file read-only, with the same reports as open_read_write.
  virtual FileResult<Handle> open_read_only(const std::string& path) = 0;
  // Creates a missing file empty with ordinary permissions and opens it for reading and writing:
  // the handle is the one file this call made. A file that appeared in the meantime is no
  // failure, but it is not this call's: the value is then kNoHandle, and the caller opens it as
  // an existing file.
  static constexpr Handle kNoHandle = -1;
  virtual FileResult<Handle> create(const std::string& path) = 0;
  // A file made by create_holding: its handle (kNoHandle when a file of that name appeared
  // meanwhile and nothing was made), and whether it holds the bytes already.
  struct Created {
    Handle handle = kNoHandle;
    bool holds_bytes = false;
  };
  // Makes the missing file `path` holding exactly `bytes`, on the medium, and opens it for
  // reading and writing after them, with the exclusive lock held where the file system has
  // locks: no other program, and no crash at any point, ever finds it empty or partial. Where
  // the layer cannot name a file only once it is whole, the file is made empty as create()
  // makes it (holds_bytes false), for the caller to lock and fill.
  virtual FileResult<Created> create_holding(const std::string& path,
                                             std::span<const std::uint8_t> bytes) {
    (void)bytes;
    const FileResult<Handle> created = create(path);
    return {created.status, Created{created.value, false}};
  }
  // Whether the path still names the file behind the handle (the same device and inode): false
  // once that file has been removed or another has taken its name.
  virtual FileResult<bool> still_named(const std::string& path, Handle handle) = 0;
  // Removes the directory entry `path` if it is still the file behind the handle (the same
  // device and inode, the entry itself and not a link to it) and that file is still empty;
  // otherwise leaves everything as it is. For a file the caller created, with its lock held, so
  // that no other run is half-way through writing to it.
  virtual FileStatus remove_created(const std::string& path, Handle handle) = 0;
  // Waits until this handle holds the exclusive advisory lock of the file, for a bounded time:
  // a lock another program still holds then is a lock conflict (EWOULDBLOCK). A file system
  // without working locks says ENOLCK or EOPNOTSUPP (locks_unavailable()).
  virtual FileStatus lock_exclusive(Handle handle) = 0;
  // One read of up to bytes.size() bytes at the current position; 0 at the end of the file.
  virtual FileResult<std::size_t> read(Handle handle, std::span<std::uint8_t> bytes) = 0;
  // One write at the current position; the count may be smaller than asked.
  virtual FileResult<std::size_t> write(Handle handle, std::span<const std::uint8_t> bytes) = 0;
  virtual FileStatus seek(Handle handle, std::uint64_t position) = 0;
  virtual FileResult<std::uint64_t> size(Handle handle) = 0;
  virtual FileStatus truncate(Handle handle, std::uint64_t size) = 0;
  // Puts the written data on the medium.
  virtual FileStatus sync(Handle handle) = 0;
  // Gives the handle back; it is gone afterwards even when a failure is reported.
  virtual FileStatus close(Handle handle) = 0;
};

// Whether a lock failure says the file system has no working locks (an NFS mount whose lock
// service is unreachable), rather than that another program holds it.
inline bool locks_unavailable(const FileStatus& status) {
  return status.os_error() == ENOLCK || status.os_error() == EOPNOTSUPP;
}

// How long the append waits for a lock held by another program: long enough for another run's
// append, which holds it for one read and one write, and short enough that a program that
// keeps it does not seem to hang the results view.
inline constexpr std::chrono::milliseconds kLockPatience{5000};

// The layer over POSIX calls. One instance serves the whole run; it holds no state beyond the
// lock patience.
FileLayer& posix_file_layer();
// A layer over POSIX calls with a lock patience of its own, for tests.
std::unique_ptr<FileLayer> make_posix_file_layer(std::chrono::milliseconds lock_patience);

}  // namespace tankora
