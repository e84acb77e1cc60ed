#include "log/written_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "log/own_line.h"

namespace tankora {

std::size_t read_written_lines(LogByteSource& bytes, std::span<float> figures) {
  const std::span<const std::uint8_t> buffered = bytes.buffered();
  std::size_t start = 0;
  std::size_t count = 0;
  // The last lines of the buffer are read from a copy with room behind it: the reader looks at
  // kOwnLineReach bytes, and the zeros after the copy hold no LF, so a line that ends past the
  // buffered bytes is refused.
  std::array<std::uint8_t, kOwnLineReach> last{};
  for (; count < figures.size(); ++count) {
    const std::uint8_t* line = buffered.data() + start;
    const std::size_t rest = buffered.size() - start;
    if (rest < kOwnLineReach) [[unlikely]] {
      last.fill(0);
      std::copy_n(line, rest, last.begin());
      line = last.data();
    }
    const std::size_t length = read_own_line_figure(line, figures[count]);
    if (length == 0) break;
    start += length;
  }
  bytes.skip(start);
  return count;
}

}  // namespace tankora
