#include "log/written_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "log/own_line.h"

namespace tankora {

#if defined(__SSE2__)
namespace {

constexpr std::uint8_t kLf = '\n';

// Room for the offsets of every LF the buffer can hold.
constexpr std::size_t kMostBuffered = LogByteSource::kMostJoined + LogByteSource::kBlockSize;
using LineFeeds = std::array<std::uint16_t, kMostBuffered>;

// The offsets of all LF bytes in bytes, in order; returns how many. Sixteen bytes are compared
// at once, and the rest one by one. Finding every line's end first lets each line be read
// without waiting for the one before it.
std::size_t find_line_feeds(std::span<const std::uint8_t> bytes, LineFeeds& ends) {
  static_assert(kMostBuffered <= 0xFFFF, "line ends are kept as 16-bit offsets");
  const __m128i line_feed = _mm_set1_epi8(static_cast<char>(kLf));
  std::size_t found = 0;
  std::size_t at = 0;
  for (; bytes.size() - at >= 16; at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + at));
    for (auto marks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, line_feed)));
         marks != 0; marks &= marks - 1) {
      ends[found++] = static_cast<std::uint16_t>(at + static_cast<std::size_t>(std::countr_zero(marks)));
    }
  }
  for (; at < bytes.size(); ++at) {
    if (bytes[at] == kLf) ends[found++] = static_cast<std::uint16_t>(at);
  }
  return found;
}

}  // namespace

std::size_t read_written_lines(LogByteSource& bytes, std::span<float> figures) {
  const std::span<const std::uint8_t> buffered = bytes.buffered();
  LineFeeds line_feeds;
  const std::size_t lines = std::min(find_line_feeds(buffered, line_feeds), figures.size());
  std::size_t start = 0;
  std::size_t count = 0;
  for (; count < lines; ++count) {
    const std::size_t line_feed = line_feeds[count];
    if (!read_own_line_figure(buffered.data() + start, line_feed - start, figures[count])) break;
    start = line_feed + 1;
  }
  bytes.skip(start);
  return count;
}

#else

std::size_t read_written_lines(LogByteSource&, std::span<float>) { return 0; }

#endif

void join_cut_written_line(LogByteSource& bytes) {
  const std::span<const std::uint8_t> rest = bytes.buffered();
  if (rest.empty() || rest.size() > LogByteSource::kMostJoined) return;
  std::size_t at = 0;
  const auto digit_or_point = [](std::uint8_t byte) {
    return (byte >= '0' && byte <= '9') || byte == '.';
  };
  while (at < rest.size() && digit_or_point(rest[at])) ++at;
  if (at < rest.size() && rest[at++] != ',') return;
  if (at < rest.size() && rest[at++] != '"') return;
  for (; at < rest.size() && rest[at] != '"'; ++at) {
    if (rest[at] < 0x20) return;
  }
  // The closing quote, and the CR after it, may end the rest: the tail step after the quote,
  // or the LF looked for after the CR, asks for the next byte.
  if (at < rest.size()) {
    ++at;
    if (at < rest.size() && rest[at] == '\r') ++at;
    if (at != rest.size()) return;
  }
  bytes.join_next_block();
}

}  // namespace tankora
