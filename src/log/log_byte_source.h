#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "log/file_layer.h"

namespace tankora {

// The bytes of the log as reading takes them: through a 512-byte buffer filled by one read of
// the file layer at a time. The end of the file or a 1A byte (which stays unread) sets the
// at-end flag, and from then on every request reports the end. A failed read raises its mapped
// error.
class LogByteSource {
 public:
  static constexpr std::size_t kBlockSize = 512;
  static constexpr std::uint8_t kEndMark = 0x1A;

  LogByteSource(FileLayer& files, FileLayer::Handle handle) : files_(files), handle_(handle) {}

  // The next byte, or nothing at the end of the data.
  std::optional<std::uint8_t> next();
  // Gives back the byte that next() just delivered.
  void put_back();
  // True when no byte is left before the end of the file or a 1A byte; consumes nothing and
  // reads at most one block ahead.
  bool at_end();

 private:
  FileLayer& files_;
  FileLayer::Handle handle_;
  std::array<std::uint8_t, kBlockSize> buffer_{};
  std::size_t count_ = 0;
  std::size_t position_ = 0;
  bool at_end_ = false;
};

}  // namespace tankora
