#include "log/log_byte_source.h"

#include "runtime/fatal_error.h"

namespace tankora {

std::optional<std::uint8_t> LogByteSource::next() {
  if (at_end_) return std::nullopt;
  if (position_ == count_) {
    const FileResult<std::size_t> read = files_.read(handle_, buffer_);
    if (!read.ok()) RaiseError(read.status.code());
    count_ = read.value;
    position_ = 0;
    if (count_ == 0) {
      at_end_ = true;
      return std::nullopt;
    }
  }
  const std::uint8_t byte = buffer_[position_];
  if (byte == kEndMark) {
    at_end_ = true;
    return std::nullopt;
  }
  ++position_;
  return byte;
}

void LogByteSource::put_back() {
  if (position_ > 0) --position_;
}

bool LogByteSource::at_end() {
  if (!next()) return true;
  put_back();
  return false;
}

}  // namespace tankora
