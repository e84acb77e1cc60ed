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

  FileResult<Handle> open_read_only(const std::string& path) override {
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
    if (::fdatasync(handle) != 0) {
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
