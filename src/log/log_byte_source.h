#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "log/file_layer.h"

namespace tankora {

// The bytes of the log as reading takes them: through a buffer filled by one read of the file
// layer at a time. The end of the file or a 1A byte (which stays unread) sets the at-end flag,
// and from then on every request reports the end. A failed read raises its mapped error.
//
// The buffer reads ahead: kReadAhead bytes a read where the 512-byte blocks of kBlockSize would
// each be a call into the system of their own. Nothing a pass shows depends on it: the bytes
// are the file's in order, the end comes at the same 1A byte or at the file's end, a failed
// read raises the same error before the byte it could not deliver, and nothing is consumed
// before it is asked for. Readers take no lock and an append is one write at the end, so a
// pass that reads ahead sees a state of the file that 512-byte reads could have seen too.
class LogByteSource {
 public:
  // The block of the rules' own reading, which the append's search for its point still uses.
  static constexpr std::size_t kBlockSize = 512;
  // 64 KB read no faster, and its larger first claim on the heap left the address-space limits
  // just past the least a whole run needs with runs that ran out of memory.
  static constexpr std::size_t kReadAhead = 32 * 1024;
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
  // reads at most one buffer ahead.
  bool at_end() {
    if (!next()) return true;
    put_back();
    return false;
  }

  // The bytes already in the buffer and not yet taken, for readers that scan a field in one
  // go. It may hold a 1A byte, which a reader must treat as the end of the data; it is empty
  // at the end and when the buffer is used up (next() then reads on).
  std::span<const std::uint8_t> buffered() const {
    return std::span<const std::uint8_t>(buffer_).subspan(position_, count_ - position_);
  }
  // Takes the first `count` bytes of buffered(); none of them may be a 1A byte.
  void skip(std::size_t count) { position_ += count; }

  // Where in the file the next byte taken lies, counted from 0; meaningful until the end of
  // the data has been met.
  std::uint64_t offset() const { return read_so_far_ - (count_ - position_); }

 private:
  // next() once the buffer holds no deliverable byte: the next read, or the end of the data.
  std::optional<std::uint8_t> next_after_buffer();
  // Sets the at-end flag. The buffer is emptied with it, so that the inline path of next()
  // never delivers a byte again, even after a put_back.
  std::nullopt_t reach_end();

  // One read of the file into the buffer; returns how many bytes came.
  std::size_t read_block();

  FileLayer& files_;
  FileLayer::Handle handle_;
  std::string_view path_;
  // On a cache line's start, so that the system's copy into it never splits one.
  alignas(64) std::array<std::uint8_t, kReadAhead> buffer_{};
  std::size_t count_ = 0;
  std::size_t position_ = 0;
  std::uint64_t read_so_far_ = 0;  // the bytes all reads of the file delivered
  bool at_end_ = false;
};

}  // namespace tankora
