/*
 * Finds where an append writes by searching only the file's tail for the end mark.
 */
#include "log/append_point.h"

#include <algorithm>

#include "log/log_byte_source.h"

namespace tankora {

std::uint64_t append_search_start(std::uint64_t size) {
  // The test keeps the unsigned subtraction from wrapping: 300 bytes give 172, 100 give 0.
  return size > kAppendSearch ? size - kAppendSearch : 0;
}

std::size_t append_point_in(std::span<const std::uint8_t> searched) {
  return static_cast<std::size_t>(std::find(searched.begin(), searched.end(),
                                            LogByteSource::kEndMark) -
                                  searched.begin());
}

std::uint64_t append_point_of(std::span<const std::uint8_t> file) {
  const std::uint64_t start = append_search_start(file.size());
  // The index counts from the search start, so start is added back.
  return start + append_point_in(file.subspan(static_cast<std::size_t>(start)));
}

}  // namespace tankora
