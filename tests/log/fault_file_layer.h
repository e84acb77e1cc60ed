#pragma once

// A file layer for the log's tests: the real POSIX layer underneath, with counts of what was
// asked of it and faults injected on chosen operations.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "log/errno_map.h"
#include "log/file_layer.h"

namespace tankora::testing {

class FaultFileLayer : public FileLayer {
 public:
  // The operation fails with the errno after `skip` calls of it have gone through.
  void fail(FileOperation operation, int os_error, int skip = 0) {
    faults_[operation] = Fault{os_error, skip};
  }
  // Writes really write only this many bytes. With an errno the write then reports that errno
  // (a device that failed half-way); without one it reports the short count.
  void short_write(std::size_t bytes, std::optional<int> os_error = std::nullopt) {
    short_write_ = bytes;
    short_write_error_ = os_error;
  }

  // Runs once, at the next lock_exclusive, before the lock is asked for.
  void before_lock(std::function<void()> action) { before_lock_ = std::move(action); }

  int opens() const { return opens_; }
  int removals() const { return removals_; }
  int closes() const { return closes_; }
  int writes() const { return writes_; }
  // The size asked for by every read, in order.
  const std::vector<std::size_t>& read_requests() const { return read_requests_; }

  FileResult<std::string> resolve(const std::string& name) override {
    if (auto status = injected(FileOperation::kResolve)) return {*status, {}};
    return real_.resolve(name);
  }
  FileResult<Handle> open_read_write(const std::string& path) override {
    if (auto status = injected(FileOperation::kOpenReadWrite)) return {*status, -1};
    return counted(real_.open_read_write(path));
  }
  FileResult<Handle> open_read_only(const std::string& path) override {
    if (auto status = injected(FileOperation::kOpenForReading)) return {*status, -1};
    return counted(real_.open_read_only(path));
  }
  FileResult<Handle> create(const std::string& path) override {
    if (auto status = injected(FileOperation::kCreate)) return {*status, kNoHandle};
    const FileResult<Handle> created = real_.create(path);
    if (created.ok() && created.value != kNoHandle) ++opens_;
    return created;
  }
  FileResult<bool> still_named(const std::string& path, Handle handle) override {
    if (auto status = injected(FileOperation::kIdentify)) return {*status, false};
    return real_.still_named(path, handle);
  }
  FileStatus remove_created(const std::string& path, Handle handle) override {
    ++removals_;
    if (auto status = injected(FileOperation::kRemove)) return *status;
    return real_.remove_created(path, handle);
  }
  FileStatus lock_exclusive(Handle handle) override {
    if (before_lock_) {
      // Once: what another program did while this one waited for the lock.
      auto action = std::move(before_lock_);
      before_lock_ = nullptr;
      action();
    }
    if (auto status = injected(FileOperation::kLock)) return *status;
    return real_.lock_exclusive(handle);
  }
  FileResult<std::size_t> read(Handle handle, std::span<std::uint8_t> bytes) override {
    read_requests_.push_back(bytes.size());
    if (auto status = injected(FileOperation::kRead)) return {*status, 0};
    return real_.read(handle, bytes);
  }
  FileResult<std::size_t> write(Handle handle, std::span<const std::uint8_t> bytes) override {
    ++writes_;
    if (auto status = injected(FileOperation::kWrite)) return {*status, 0};
    if (short_write_ && *short_write_ < bytes.size()) {
      const std::size_t part = *short_write_;
      short_write_.reset();  // the restoring writes that follow go through whole
      const FileResult<std::size_t> written = real_.write(handle, bytes.first(part));
      if (short_write_error_) return {errno_status(FileOperation::kWrite, *short_write_error_), 0};
      return written;
    }
    return real_.write(handle, bytes);
  }
  FileStatus seek(Handle handle, std::uint64_t position) override {
    if (auto status = injected(FileOperation::kSeek)) return *status;
    return real_.seek(handle, position);
  }
  FileResult<std::uint64_t> size(Handle handle) override {
    if (auto status = injected(FileOperation::kSize)) return {*status, 0};
    return real_.size(handle);
  }
  FileStatus truncate(Handle handle, std::uint64_t size) override {
    if (auto status = injected(FileOperation::kTruncate)) return *status;
    return real_.truncate(handle, size);
  }
  FileStatus sync(Handle handle) override {
    if (auto status = injected(FileOperation::kSync)) return *status;
    return real_.sync(handle);
  }
  FileStatus close(Handle handle) override {
    ++closes_;
    const FileStatus status = real_.close(handle);
    if (auto injected_status = injected(FileOperation::kClose)) return *injected_status;
    return status;
  }

 private:
  struct Fault {
    int os_error;
    int skip;
  };

  std::optional<FileStatus> injected(FileOperation operation) {
    const auto found = faults_.find(operation);
    if (found == faults_.end()) return std::nullopt;
    if (found->second.skip > 0) {
      --found->second.skip;
      return std::nullopt;
    }
    return errno_status(operation, found->second.os_error);
  }

  FileResult<Handle> counted(FileResult<Handle> opened) {
    if (opened.ok()) ++opens_;
    return opened;
  }

  FileLayer& real_ = posix_file_layer();
  std::map<FileOperation, Fault> faults_;
  std::optional<std::size_t> short_write_;
  std::optional<int> short_write_error_;
  int opens_ = 0;
  int closes_ = 0;
  int writes_ = 0;
  int removals_ = 0;
  std::function<void()> before_lock_;
  std::vector<std::size_t> read_requests_;
};

// Reads deliver at most `limit` bytes, so records and fields cross the reads at every place.
class TrickleFileLayer : public FaultFileLayer {
 public:
  explicit TrickleFileLayer(std::size_t limit) : limit_(limit) {}
  FileResult<std::size_t> read(Handle handle, std::span<std::uint8_t> bytes) override {
    return FaultFileLayer::read(handle, bytes.first(std::min(bytes.size(), limit_)));
  }

 private:
  std::size_t limit_;
};

}  // namespace tankora::testing
