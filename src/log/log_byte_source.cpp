/*
 * Slow path of next(): refills the used-up buffer and turns an empty read or an end mark into a
 * lasting end.
 */
#include "log/log_byte_source.h"

#include <cstring>

#include "core/run_end.h"

namespace tankora {

std::optional<std::uint8_t> LogByteSource::next_after_buffer() {
  if (at_end_) return reach_end();
  if (position_ == count_) {
    // A failed read throws here, before position_ and count_ change, so the buffer still counts as
    // used up.
    const std::size_t read = read_block();
    position_ = 0;
    count_ = read;
    if (read == 0) return reach_end();
  }
  const std::uint8_t byte = buffer_[position_];
  if (byte == kEndMark) return reach_end();
  ++position_;
  return byte;
}

std::size_t LogByteSource::read_block() {
  const FileResult<std::size_t> read =
      files_.read(handle_, std::span<std::uint8_t>(buffer_));
  if (!read.ok()) {
    if (read.status.os_error() == 0) RaiseError(read.status.code());
    RaiseError(read.status.code(), OsCause{std::string(path_), read.status.os_error(), {}});
  }
  // offset() subtracts the untaken bytes from this total: after reads of 32768 and 100 bytes it
  // gives 32868 - 100 = 32768.
  read_so_far_ += read.value;
  return read.value;
}

std::nullopt_t LogByteSource::reach_end() {
  at_end_ = true;
  count_ = 0;
  position_ = 0;
  return std::nullopt;
}

}  // namespace tankora
