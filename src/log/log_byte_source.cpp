#include "log/log_byte_source.h"

#include "core/run_end.h"

namespace tankora {

std::optional<std::uint8_t> LogByteSource::next_after_buffer() {
  if (at_end_) return std::nullopt;
  if (position_ == count_) {
    const FileResult<std::size_t> read = files_.read(handle_, buffer_);
    if (!read.ok()) {
      if (read.status.os_error() == 0) RaiseError(read.status.code());
      RaiseError(read.status.code(), OsCause{std::string(path_), read.status.os_error(), {}});
    }
    count_ = read.value;
    position_ = 0;
    if (count_ == 0) return reach_end();
  }
  const std::uint8_t byte = buffer_[position_];
  if (byte == kEndMark) return reach_end();
  ++position_;
  return byte;
}

std::nullopt_t LogByteSource::reach_end() {
  at_end_ = true;
  count_ = 0;
  position_ = 0;
  return std::nullopt;
}

}  // namespace tankora
