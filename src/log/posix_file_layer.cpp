#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "log/errno_map.h"
#include "log/file_layer.h"

namespace tankora {

namespace {

// Repeats a system call that a signal interrupted before it did anything.
template <typename Call>
auto retrying(Call call) {
  for (;;) {
    auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string directory_part(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

class PosixFileLayer final : public FileLayer {
 public:
  explicit PosixFileLayer(std::chrono::milliseconds lock_patience)
      : lock_patience_(lock_patience) {}

  FileResult<std::string> resolve(const std::string& name) override {
    std::unique_ptr<char, decltype(&std::free)> directory(getcwd(nullptr, 0), &std::free);
    if (!directory) return {errno_status(FileOperation::kResolve, errno), {}};
    std::string path = directory.get();
    // Outside the process's root, or removed on a kernel that still names it, the working
    // directory has no usable path: it is as gone as one that getcwd refuses outright.
    if (path.empty() || path.front() != '/') {
      return {errno_status(FileOperation::kResolve, ENOENT), {}};
    }
    // A directory that is there but may not be searched (no x permission) is a refusal, not a
    // missing path: only a removed one is "Path not found".
    struct stat here {};
    if (::stat(".", &here) != 0) return {errno_status(FileOperation::kResolve, errno), path};
    if (here.st_nlink == 0) return {errno_status(FileOperation::kResolve, ENOENT), path};
    if (path.back() != '/') path.push_back('/');
    return {{}, path + name};
  }

  FileResult<Handle> open_read_write(const std::string& path) override {
    return open_existing(path, O_RDWR, FileOperation::kOpenReadWrite);
  }

  // The read passes leave the file's access time alone where the process may ask that (it owns
  // the file, or has the right to act as its owner): four passes a run would otherwise update
  // it four times, a cost of every block read and nothing a user needs.
  FileResult<Handle> open_read_only(const std::string& path) override {
#if defined(O_NOATIME)
    const FileResult<Handle> quiet =
        open_existing(path, O_RDONLY | O_NOATIME, FileOperation::kOpenForReading);
    if (quiet.ok() || quiet.status.os_error() != EPERM) return quiet;
#endif
    return open_existing(path, O_RDONLY, FileOperation::kOpenForReading);
  }

  FileResult<Handle> create(const std::string& path) override {
    const int fd = retrying([&] {
      return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    });
    if (fd == -1) {
      // Another run created it first; it is there either way, but not this call's.
      if (errno == EEXIST) return {{}, kNoHandle};
      return {errno_status(FileOperation::kCreate, errno), kNoHandle};
    }
    return {{}, fd};
  }

  FileResult<Created> create_holding(const std::string& path,
                                     std::span<const std::uint8_t> bytes) override {
    // An unnamed file in the log's directory, named once it is whole.
    const std::string directory = directory_part(path);
    const int unnamed = retrying([&] {
      return ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC | O_NOCTTY, 0666);
    });
    if (unnamed != -1) {
      const FileResult<Created> made = fill_and_name(unnamed, path, bytes, {});
      // A file system that cannot link an unnamed file goes on to a hidden named one.
      if (made.ok() || !cannot_link(made.status.os_error())) return made;
    } else if (!no_unnamed_files(errno)) {
      return {errno_status(FileOperation::kCreate, errno), {}};
    }
    // A hidden file beside the log, given the log's name by a hard link once it is whole.
    const std::string hidden = hidden_name(path);
    const int named = retrying([&] {
      return ::open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    });
    if (named == -1) {
      if (errno == EEXIST) return FileLayer::create_holding(path, bytes);
      return {errno_status(FileOperation::kCreate, errno), {}};
    }
    const FileResult<Created> made = fill_and_name(named, path, bytes, hidden);
    ::unlink(hidden.c_str());
    if (made.ok() || !cannot_link(made.status.os_error())) return made;
    // No links at all: the file is made empty and filled by the caller.
    return FileLayer::create_holding(path, bytes);
  }

  FileResult<bool> still_named(const std::string& path, Handle handle) override {
    struct stat held {};
    if (::fstat(handle, &held) != 0) return {errno_status(FileOperation::kIdentify, errno), false};
    if (held.st_nlink == 0) return {{}, false};
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) {
      if (errno == ENOENT) return {{}, false};
      return {errno_status(FileOperation::kIdentify, errno), false};
    }
    return {{}, same_file(held, named)};
  }

  FileStatus remove_created(const std::string& path, Handle handle) override {
    struct stat held {};
    if (::fstat(handle, &held) != 0) return errno_status(FileOperation::kRemove, errno);
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) {
      return errno == ENOENT ? FileStatus{} : errno_status(FileOperation::kRemove, errno);
    }
    if (!same_file(held, named) || held.st_size != 0) return {};
    if (::unlink(path.c_str()) != 0) return errno_status(FileOperation::kRemove, errno);
    return {};
  }

  FileStatus lock_exclusive(Handle handle) override {
    // Asked again and again without blocking: a blocking flock has no time limit.
    const auto deadline = std::chrono::steady_clock::now() + lock_patience_;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
      if (retrying([&] { return ::flock(handle, LOCK_EX | LOCK_NB); }) == 0) return {};
      if (errno != EWOULDBLOCK) return errno_status(FileOperation::kLock, errno);
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) return errno_status(FileOperation::kLock, EWOULDBLOCK);
      std::this_thread::sleep_for(
          std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
      pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
  }

  FileResult<std::size_t> read(Handle handle, std::span<std::uint8_t> bytes) override {
    const ssize_t count = retrying([&] { return ::read(handle, bytes.data(), bytes.size()); });
    if (count < 0) return {errno_status(FileOperation::kRead, errno), 0};
    return {{}, static_cast<std::size_t>(count)};
  }

  FileResult<std::size_t> write(Handle handle, std::span<const std::uint8_t> bytes) override {
    const ssize_t count = retrying([&] { return ::write(handle, bytes.data(), bytes.size()); });
    if (count < 0) return {errno_status(FileOperation::kWrite, errno), 0};
    return {{}, static_cast<std::size_t>(count)};
  }

  FileStatus seek(Handle handle, std::uint64_t position) override {
    if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
      return errno_status(FileOperation::kSeek, EOVERFLOW);
    }
    if (::lseek(handle, static_cast<off_t>(position), SEEK_SET) == -1) {
      return errno_status(FileOperation::kSeek, errno);
    }
    return {};
  }

  FileResult<std::uint64_t> size(Handle handle) override {
    struct stat info {};
    if (::fstat(handle, &info) != 0) return {errno_status(FileOperation::kSize, errno), 0};
    return {{}, static_cast<std::uint64_t>(info.st_size)};
  }

  FileStatus truncate(Handle handle, std::uint64_t size) override {
    if (retrying([&] { return ::ftruncate(handle, static_cast<off_t>(size)); }) != 0) {
      return errno_status(FileOperation::kTruncate, errno);
    }
    return {};
  }

  FileStatus sync(Handle handle) override {
    if (retrying([&] { return ::fdatasync(handle); }) != 0) {
      // EINVAL: the file is of a kind that cannot be synced, so there is nothing to wait for.
      if (errno == EINVAL) return {};
      return errno_status(FileOperation::kSync, errno);
    }
    return {};
  }

  FileStatus close(Handle handle) override {
    // Linux releases the descriptor even when close reports EINTR; calling again could close a
    // descriptor that another open has reused meanwhile.
    if (::close(handle) != 0 && errno != EINTR) return errno_status(FileOperation::kClose, errno);
    return {};
  }

 private:
  std::chrono::milliseconds lock_patience_;

  FileResult<Handle> open_existing(const std::string& path, int access, FileOperation operation) {
    // O_NONBLOCK keeps a FIFO of that name from hanging the open; such files are refused below.
    const int fd = retrying(
        [&] { return ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); });
    if (fd == -1) {
      const int error = errno;
      if (error == ENOENT) return {missing_file_status(path, operation), -1};
      return {errno_status(operation, error), -1};
    }
    struct stat info {};
    int refusal = 0;
    if (::fstat(fd, &info) != 0) {
      refusal = errno;
    } else if (S_ISDIR(info.st_mode)) {
      refusal = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
      // Devices, FIFOs and sockets hold no log; reading one could block or never end.
      refusal = EACCES;
    } else if (const int flags = ::fcntl(fd, F_GETFL);
               flags == -1 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      refusal = errno;
    }
    if (refusal != 0) {
      ::close(fd);
      return {errno_status(operation, refusal), -1};
    }
    return {{}, fd};
  }

  // The file system or the kernel has no unnamed files (O_TMPFILE).
  static bool no_unnamed_files(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
  }
  // The file system cannot give a file a second name.
  static bool cannot_link(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == EXDEV || error == ENOSYS ||
           error == EMLINK;
  }

  static std::string hidden_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return directory + "." + name + "." + std::to_string(::getpid()) + ".new";
  }

  // Locks, writes, syncs and names the new file `fd` (unnamed where `hidden` is empty); closes
  // it on a failure. kNoHandle when a file took the name meanwhile.
  FileResult<Created> fill_and_name(int fd, const std::string& path,
                                    std::span<const std::uint8_t> bytes,
                                    const std::string& hidden) {
    const auto failed = [fd](FileOperation operation, int error) -> FileResult<Created> {
      ::close(fd);
      return {errno_status(operation, error), {}};
    };
    // Nobody else can reach the file yet: the lock is had at once, or the file system has none.
    if (retrying([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0 && errno != ENOLCK &&
        errno != EOPNOTSUPP) {
      return failed(FileOperation::kLock, errno);
    }
    for (std::span<const std::uint8_t> rest = bytes; !rest.empty();) {
      const ssize_t n = retrying([&] { return ::write(fd, rest.data(), rest.size()); });
      if (n < 0) return failed(FileOperation::kWrite, errno);
      if (n == 0) return failed(FileOperation::kWrite, ENOSPC);
      rest = rest.subspan(static_cast<std::size_t>(n));
    }
    if (retrying([&] { return ::fdatasync(fd); }) != 0 && errno != EINVAL) {
      return failed(FileOperation::kSync, errno);
    }
    int linked = -1;
    if (hidden.empty()) {
      linked = ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
      if (linked != 0 && (errno == ENOENT || errno == EPERM)) {
        // Naming a descriptor takes a privilege; its /proc name does not.
        const std::string own = "/proc/self/fd/" + std::to_string(fd);
        linked = ::linkat(AT_FDCWD, own.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
      }
    } else {
      linked = ::link(hidden.c_str(), path.c_str());
    }
    if (linked != 0) {
      if (errno == EEXIST) {
        ::close(fd);
        return {{}, Created{kNoHandle, false}};
      }
      return failed(FileOperation::kCreate, errno == ENOENT && hidden.empty() ? EOPNOTSUPP : errno);
    }
    // The new name on the medium too; the record is whole either way.
    const int directory = ::open(directory_part(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory != -1) {
      retrying([&] { return ::fsync(directory); });
      ::close(directory);
    }
    return {{}, Created{fd, true}};
  }

  // A missing file is "File not found" only when its directory exists.
  static FileStatus missing_file_status(const std::string& path, FileOperation operation) {
    struct stat directory {};
    if (::stat(directory_part(path).c_str(), &directory) != 0) {
      return errno_status(FileOperation::kFindDirectory, errno);
    }
    if (!S_ISDIR(directory.st_mode)) return errno_status(FileOperation::kFindDirectory, ENOTDIR);
    return errno_status(operation, ENOENT);
  }
};

}  // namespace

FileLayer& posix_file_layer() {
  static PosixFileLayer layer(kLockPatience);
  return layer;
}

std::unique_ptr<FileLayer> make_posix_file_layer(std::chrono::milliseconds lock_patience) {
  return std::make_unique<PosixFileLayer>(lock_patience);
}

}  // namespace tankora
