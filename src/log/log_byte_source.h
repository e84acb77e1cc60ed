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

  // Where in the file the next byte taken lies, counted from 0; meaningful until the end of
  // the data has been met.
  std::uint64_t offset() const { return read_so_far_ - (count_ - position_); }

  // The longest rest that join_next_block() keeps in front of the next block.
  static constexpr std::size_t kMostJoined = 64;
  // Reads the next block now, while buffered() still holds a rest of 1 to kMostJoined bytes,
  // and keeps that rest just in front of it, so that a line cut by the end of the block lies
  // whole in buffered(). The read is the one next() would make once the rest is taken, raising
  // the same error; a read that delivers nothing sets the at-end flag behind the rest. Only for
  // a rest that reading will certainly take whole before it can finish or fail (the caller
  // knows the rest's shape): then nothing but the moment of the read differs, and nothing can
  // tell the two moments apart.
  void join_next_block();

 private:
  // next() once the buffer holds no deliverable byte: the next block, or the end of the data.
  std::optional<std::uint8_t> next_after_buffer();
  // Sets the at-end flag. The buffer is emptied with it, so that the inline path of next()
  // never delivers a byte again, even after a put_back.
  std::nullopt_t reach_end();

  // One read of the file into the block part of the buffer; returns how many bytes came.
  std::size_t read_block();

  FileLayer& files_;
  FileLayer::Handle handle_;
  std::string_view path_;
  // Blocks are read to kMostJoined on; the bytes before that hold a joined rest. On a cache
  // line's start, each block fills whole lines: the system's copy into it and the readers'
  // 16-byte loads from it never split one.
  alignas(64) std::array<std::uint8_t, kMostJoined + kBlockSize> buffer_{};
  std::size_t count_ = 0;
  std::size_t position_ = 0;
  std::uint64_t read_so_far_ = 0;  // the bytes all reads of the file delivered
  bool at_end_ = false;
};

}  // namespace tankora
