#include "log/field_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "log/own_line.h"
#include "log/plain_number_field.h"
#include "log/plain_text_field.h"
#include "log/text_field_value.h"
#include "core/run_end.h"

namespace tankora {

namespace {

enum class FieldKind { kNumber, kText };

constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kComma = ',';
constexpr std::uint8_t kQuote = '"';
constexpr std::uint8_t kCr = '\r';
constexpr std::uint8_t kLf = '\n';
constexpr std::uint8_t kNul = 0;

// The first byte of a field after its blanks; the data must not end before it.
std::uint8_t first_byte(LogByteSource& bytes) {
  for (;;) {
    const std::optional<std::uint8_t> byte = bytes.next();
    if (!byte) RaiseError(ErrorCode::kInputPastEndOfFile);
    if (*byte != kBlank) return *byte;
  }
}

// After a CR that ends a field or a line: a LF right behind it belongs to it.
void take_line_feed(LogByteSource& bytes) {
  const std::optional<std::uint8_t> byte = bytes.next();
  if (byte && *byte != kLf) bytes.put_back();
}

// After a field that ended at a blank, its closing quote or the end of the data: blanks, then
// one separator (a comma, or a CR with its LF); any other byte begins the next field.
void tail_step(LogByteSource& bytes) {
  std::optional<std::uint8_t> byte = bytes.next();
  while (byte && *byte == kBlank) byte = bytes.next();
  if (!byte || *byte == kComma) return;
  if (*byte == kCr) {
    take_line_feed(bytes);
    return;
  }
  bytes.put_back();
}

// NULs vanish from every field; LFs vanish from text fields and stay in number fields (the
// number reading skips them); a CR right after LFs is dropped and the field goes on, so that
// LF CR line ends do not end a field early.
class ByteRules {
 public:
  explicit ByteRules(FieldKind kind) : kind_(kind) {}

  // Whether the byte is collected. A CR is asked about only where it would otherwise be kept
  // or end the field; dropped_cr() tells the caller it went.
  bool keeps(std::uint8_t byte) {
    if (byte == kNul) return false;
    if (byte == kLf) {
      after_lf_ = true;
      return kind_ == FieldKind::kNumber;
    }
    after_lf_ = false;
    return true;
  }
  // A CR that directly follows one or more LF is dropped.
  bool drops_cr() {
    const bool drop = after_lf_;
    after_lf_ = false;
    return drop;
  }

 private:
  FieldKind kind_;
  bool after_lf_ = false;
};

template <typename Sink>
void collect_quoted(LogByteSource& bytes, Sink& sink) {
  ByteRules rules(FieldKind::kText);
  for (std::optional<std::uint8_t> byte = bytes.next(); byte && *byte != kQuote;
       byte = bytes.next()) {
    if (*byte == kCr && rules.drops_cr()) continue;
    if (rules.keeps(*byte)) sink.append(static_cast<char>(*byte));
  }
  tail_step(bytes);
}

// Sinks keep only what the field's value needs, so a field of any length is accepted without
// holding it whole.
template <typename Sink>
void collect_plain(LogByteSource& bytes, FieldKind kind, std::uint8_t first, Sink& sink) {
  ByteRules rules(kind);
  for (std::optional<std::uint8_t> byte = first;; byte = bytes.next()) {
    if (!byte) break;
    if (*byte == kComma) return;
    if (*byte == kCr) {
      if (rules.drops_cr()) continue;
      take_line_feed(bytes);
      return;
    }
    if (*byte == kBlank && kind == FieldKind::kNumber) break;
    if (rules.keeps(*byte)) sink.append(static_cast<char>(*byte));
  }
  tail_step(bytes);
}

// After the closing quote of a date read from the buffer: the usual CR LF is taken there too,
// anything else by the tail step.
void take_line_end_or_tail(LogByteSource& bytes) {
  const std::span<const std::uint8_t> buffered = bytes.buffered();
  if (buffered.size() >= 2 && buffered[0] == kCr && buffered[1] == kLf) {
    bytes.skip(2);
  } else {
    tail_step(bytes);
  }
}

}  // namespace

bool read_plain_record_figure(LogByteSource& bytes, float& figure) {
  const std::span<const std::uint8_t> buffered = bytes.buffered();
  NumberReading number;
  const std::size_t number_length = read_plain_number_field(buffered, number);
  if (number_length == 0) return false;
  std::span<const std::uint8_t> text;
  const std::size_t text_length = find_plain_quoted_field(buffered.subspan(number_length), text);
  if (text_length == 0) return false;
  bytes.skip(number_length + text_length);
  take_line_end_or_tail(bytes);
  figure = number.value;
  return true;
}

namespace {

// Room for the offsets of every LF the buffer can hold, and for the four that
// find_line_feeds may write past the last one.
constexpr std::size_t kLineFeedRoom = LogByteSource::kMostJoined + LogByteSource::kBlockSize + 4;
using LineFeeds = std::array<std::uint16_t, kLineFeedRoom>;

// The offsets of all LF bytes in bytes, in order; returns how many. Sixteen bytes are compared
// at once where the machine has the instructions for it, eight otherwise, as in
// find_quote_or_control.
std::size_t find_line_feeds(std::span<const std::uint8_t> bytes, LineFeeds& ends) {
  std::size_t found = 0;
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i line_feed = _mm_set1_epi8(static_cast<char>(kLf));
  const auto marks_of = [&](std::size_t offset) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + offset));
    return static_cast<std::uint64_t>(
        static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, line_feed))));
  };
  // The offset of the lowest mark; an empty word gives a high offset that is never counted.
  const auto lowest = [](std::size_t base, std::uint64_t marks) {
    return static_cast<std::uint16_t>(
        base + static_cast<std::size_t>(std::countr_zero(marks | std::uint64_t{1} << 63)));
  };
  const auto take = [&](std::size_t base, std::uint64_t marks) {
    // Four offsets written whatever the count, which is how many LFs 64 bytes of lines as the
    // appends write them hold at most; the ones past the count are overwritten later or not
    // used. More are taken one by one.
    for (int i = 0; i < 4; ++i) {
      ends[found] = lowest(base, marks);
      found += marks != 0 ? 1 : 0;
      marks &= marks - 1;
    }
    for (; marks != 0; marks &= marks - 1) ends[found++] = lowest(base, marks);
  };
  for (; bytes.size() - at >= 64; at += 64) {
    take(at, marks_of(at) | marks_of(at + 16) << 16 | marks_of(at + 32) << 32 |
                 marks_of(at + 48) << 48);
  }
  for (; bytes.size() - at >= 16; at += 16) take(at, marks_of(at));
#else
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kEachByte = 0x0101010101010101;
    constexpr std::uint64_t kTopBits = kEachByte * 0x80;
    for (; bytes.size() - at >= 8; at += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data() + at, sizeof word);
      const std::uint64_t other = word ^ (kEachByte * kLf);
      // Exact marks: no borrow crosses a byte when the top bits are kept out of the sum.
      for (std::uint64_t marks = ~(((other & ~kTopBits) + ~kTopBits) | other) & kTopBits;
           marks != 0; marks &= marks - 1) {
        ends[found++] = static_cast<std::uint16_t>(at + std::countr_zero(marks) / 8);
      }
    }
  }
#endif
  for (; at < bytes.size(); ++at) {
    if (bytes[at] == kLf) ends[found++] = static_cast<std::uint16_t>(at);
  }
  return found;
}

// A line from start to its LF at line_feed, of the usual shape in any of its forms: the number,
// a double quote, text with no double quote and no control byte, the closing quote and CR LF:
// what read_plain_record_figure takes, its line end included, when the field readers see the
// line. The number field holds no LF, so its comma is on this line.
[[gnu::noinline]] bool read_plain_line(std::span<const std::uint8_t> buffered, std::size_t start,
                     std::size_t line_feed, float& figure) {
  NumberReading number;
  const std::size_t number_length = read_plain_number_field(buffered.subspan(start), number);
  const std::size_t open_quote = start + number_length;
  if (number_length == 0 || line_feed < open_quote + 3 || buffered[open_quote] != kQuote ||
      buffered[line_feed - 2] != kQuote || buffered[line_feed - 1] != kCr) {
    return false;
  }
  const std::uint8_t* const text = buffered.data() + open_quote + 1;
  const std::uint8_t* const closing = buffered.data() + line_feed - 2;
  if (plain_text_detail::find_quote_or_control(text, closing) != closing) return false;
  figure = number.value;
  return true;
}

}  // namespace

std::size_t read_buffered_plain_lines(LogByteSource& bytes, std::span<float> figures) {
  static_assert(LogByteSource::kMostJoined + LogByteSource::kBlockSize <= 0xFFFF,
                "line ends are kept as 16-bit offsets");
  // The line ends are found for the whole buffer at once, so that each line is read
  // independently of the one before: a line as the appends write it, or one taken apart as a
  // plain one.
  const std::span<const std::uint8_t> buffered = bytes.buffered();
  LineFeeds line_feeds;
  const std::size_t lines = std::min(find_line_feeds(buffered, line_feeds), figures.size());
  std::size_t start = 0;
  std::size_t count = 0;
  for (; count < lines; ++count) {
    const std::size_t line_feed = line_feeds[count];
    if (!read_own_line_figure(buffered.data() + start, line_feed - start, figures[count]) &&
        !read_plain_line(buffered, start, line_feed, figures[count])) {
      break;
    }
    start = line_feed + 1;
  }
  bytes.skip(start);
  return count;
}

void join_cut_plain_line(LogByteSource& bytes) {
  const std::span<const std::uint8_t> rest = bytes.buffered();
  if (rest.empty() || rest.size() > LogByteSource::kMostJoined) return;
  std::size_t at = 0;
  const auto digit_or_point = [](std::uint8_t byte) {
    return (byte >= '0' && byte <= '9') || byte == '.';
  };
  while (at < rest.size() && digit_or_point(rest[at])) ++at;
  if (at < rest.size() && rest[at++] != kComma) return;
  if (at < rest.size() && rest[at++] != kQuote) return;
  for (; at < rest.size() && rest[at] != kQuote; ++at) {
    if (rest[at] < 0x20) return;
  }
  // The closing quote, and the CR after it, may end the rest: the tail step after the quote,
  // or the LF looked for after the CR, asks for the next byte.
  if (at < rest.size()) {
    ++at;
    if (at < rest.size() && rest[at] == kCr) ++at;
    if (at != rest.size()) return;
  }
  bytes.join_next_block();
}

NumberReading read_number_value(LogByteSource& bytes) {
  NumberReading reading;
  if (const std::size_t length = read_plain_number_field(bytes.buffered(), reading)) {
    bytes.skip(length);
  } else {
    reading = read_number(read_number_field(bytes).text());
  }
  return reading;
}

NumberFieldText read_number_field(LogByteSource& bytes) {
  NumberFieldText text;
  collect_plain(bytes, FieldKind::kNumber, first_byte(bytes), text);
  return text;
}

std::string read_text_field(LogByteSource& bytes) {
  std::string value;
  read_text_field(bytes, value);
  return value;
}

void read_text_field(LogByteSource& bytes, std::string& value) {
  std::span<const std::uint8_t> text;
  if (const std::size_t length = find_plain_quoted_field(bytes.buffered(), text)) {
    value.assign(reinterpret_cast<const char*>(text.data()),
                 std::min(text.size(), TextFieldValue::kMaxLength));
    bytes.skip(length);
    take_line_end_or_tail(bytes);
    return;
  }
  const std::uint8_t first = first_byte(bytes);
  TextFieldValue collected(first == kQuote);
  if (first == kQuote) {
    collect_quoted(bytes, collected);
  } else {
    collect_plain(bytes, FieldKind::kText, first, collected);
  }
  value = collected.value();
}

void skip_text_field(LogByteSource& bytes) {
  std::span<const std::uint8_t> text;
  if (const std::size_t length = find_plain_quoted_field(bytes.buffered(), text)) {
    bytes.skip(length);
    take_line_end_or_tail(bytes);
    return;
  }
  // The same collection with a sink that keeps nothing: which bytes are taken, and where the
  // data may end, do not depend on what is kept.
  struct Discarded {
    void append(char) {}
  } discarded;
  const std::uint8_t first = first_byte(bytes);
  if (first == kQuote) {
    collect_quoted(bytes, discarded);
  } else {
    collect_plain(bytes, FieldKind::kText, first, discarded);
  }
}

}  // namespace tankora
