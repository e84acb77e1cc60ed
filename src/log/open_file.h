#pragma once

#include <utility>

#include "log/file_layer.h"

namespace tankora {

// One handle of a file layer, given back when the owner goes out of scope: a failure that
// unwinds past the owner closes the file before the report. close() gives it back early and
// tells how that went.
class OpenFile {
 public:
  OpenFile(FileLayer& files, FileLayer::Handle handle) : files_(&files), handle_(handle) {}
  ~OpenFile() { close(); }
  OpenFile(OpenFile&& other) noexcept
      : files_(other.files_), handle_(std::exchange(other.handle_, kNone)) {}
  OpenFile& operator=(OpenFile&&) = delete;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  FileLayer& files() const { return *files_; }
  FileLayer::Handle handle() const { return handle_; }
  bool is_open() const { return handle_ != kNone; }

  FileStatus close() {
    if (handle_ == kNone) return {};
    return files_->close(std::exchange(handle_, kNone));
  }

 private:
  static constexpr FileLayer::Handle kNone = -1;
  FileLayer* files_;
  FileLayer::Handle handle_;
};

}  // namespace tankora
