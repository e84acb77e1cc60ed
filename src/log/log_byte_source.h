#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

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

  // `path` names the file in the report of a failed read; it must outlive the source.
  LogByteSource(FileLayer& files, FileLayer::Handle handle, std::string_view path = {})
      : files_(files), handle_(handle), path_(path) {}

  // The next byte, or nothing at the end of the data. Every record of a pass takes each of its
  // bytes through here, so a byte already in the buffer is delivered inline; the buffer refill
  // and the end of the data go through the call below.
  std::optional<std::uint8_t> next() {
    if (position_ < count_ && buffer_[position_] != kEndMark) return buffer_[position_++];
    return next_after_buffer();
  }
  // Gives back the byte that next() just delivered.
  void put_back() {
    if (position_ > 0) --position_;
  }
  // True when no byte is left before the end of the file or a 1A byte; consumes nothing and
  // reads at most one block ahead.
  bool at_end() {
    if (!next()) return true;
    put_back();
    return false;
  }

  // The bytes already in the buffer and not yet taken, for readers that scan a field in one
  // go. It may hold a 1A byte, which a reader must treat as the end of the data; it is empty
  // at the end and when the buffer is used up (next() then reads the following block).
  std::span<const std::uint8_t> buffered() const {
    return std::span<const std::uint8_t>(buffer_).subspan(position_, count_ - position_);
  }
  // Takes the first `count` bytes of buffered(); none of them may be a 1A byte.
  void skip(std::size_t count) { position_ += count; }

 private:
  // next() once the buffer holds no deliverable byte: the next block, or the end of the data.
  std::optional<std::uint8_t> next_after_buffer();
  // Sets the at-end flag. The buffer is emptied with it, so that the inline path of next()
  // never delivers a byte again, even after a put_back.
  std::nullopt_t reach_end();

  FileLayer& files_;
  FileLayer::Handle handle_;
  std::string_view path_;
  std::array<std::uint8_t, kBlockSize> buffer_{};
  std::size_t count_ = 0;
  std::size_t position_ = 0;
  bool at_end_ = false;
};

}  // namespace tankora
