#include "log/written_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "log/own_line.h"

namespace tankora {

std::size_t read_written_lines(LogByteSource& bytes, std::span<float> figures) {
  const std::span<const std::uint8_t> buffered = bytes.buffered();
  const std::uint8_t* line = buffered.data();
  const std::uint8_t* const end = line + buffered.size();
  float* figure = figures.data();
  float* const last_figure = figure + figures.size();
  // Lines that start at least kOwnLineReach bytes before the end of the buffer are read where
  // they lie.
  const std::uint8_t* const in_place_end =
      line + (buffered.size() >= kOwnLineReach ? buffered.size() - kOwnLineReach + 1 : 0);
  while (figure != last_figure && line < in_place_end) {
    const std::size_t length = read_own_line_figure(line, *figure);
    if (length == 0) break;
    line += length;
    ++figure;
  }
  // The last lines are read from a copy with room behind it: the reader looks at kOwnLineReach
  // bytes, and the zeros after the copy hold no LF, so a line that ends past the buffered bytes
  // is refused.
  if (line >= in_place_end) {
    std::array<std::uint8_t, kOwnLineReach> last{};
    while (figure != last_figure) {
      last.fill(0);
      std::copy(line, end, last.begin());
      const std::size_t length = read_own_line_figure(last.data(), *figure);
      if (length == 0) break;
      line += length;
      ++figure;
    }
  }
  bytes.skip(static_cast<std::size_t>(line - buffered.data()));
  return static_cast<std::size_t>(figure - figures.data());
}

}  // namespace tankora
