#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace tankora {

// Finds a text field of the shape nearly every record has, the date between double quotes, at
// the start of bytes: blanks, a double quote, bytes of 20 hex or above, and the closing quote.
// Returns how many bytes the field takes, its closing quote included, and sets text to the
// bytes between the quotes. Returns 0 and leaves text alone when bytes do not begin with such a
// field, closing quote included; the general field reader then takes it.
//
// The general reader collects every byte of such a field as it stands: the bytes with rules of
// their own in a quoted field (NUL, LF, a CR after LF, 1A) all lie below 20 hex. Its value is
// text cut to TextFieldValue::kMaxLength bytes. What follows the closing quote is left to the
// caller.
//
// Defined here so that the reader of every record's field can have it inline.
inline std::size_t find_plain_quoted_field(std::span<const std::uint8_t> bytes,
                                           std::span<const std::uint8_t>& text);

namespace plain_text_detail {

// The first byte of [at, end) that is a double quote or lies below 20 hex, or end. Eight bytes
// are looked at together: in each, a byte equal to the quote becomes zero under the exclusive
// or, and a zero byte, like a byte below 20 hex under the subtraction, gets its top bit set
// while its own top bit was clear. A borrow can also mark a byte above a marked one, never
// below it, so the lowest mark, the first byte in memory order on a little-endian machine, is
// a true one.
inline const std::uint8_t* find_quote_or_control(const std::uint8_t* at,
                                                 const std::uint8_t* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kEachByte = 0x0101010101010101;
    constexpr std::uint64_t kTopBits = kEachByte * 0x80;
    for (; end - at >= 8; at += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, at, sizeof word);
      const std::uint64_t unquoted = word ^ (kEachByte * '"');
      const std::uint64_t marks =
          (((unquoted - kEachByte) & ~unquoted) | ((word - kEachByte * 0x20) & ~word)) & kTopBits;
      if (marks != 0) return at + std::countr_zero(marks) / 8;
    }
  }
  for (; at != end; ++at) {
    if (*at == '"' || *at < 0x20) break;
  }
  return at;
}

}  // namespace plain_text_detail

inline std::size_t find_plain_quoted_field(std::span<const std::uint8_t> bytes,
                                           std::span<const std::uint8_t>& text) {
  const std::uint8_t* const begin = bytes.data();
  const std::uint8_t* const end = begin + bytes.size();
  const std::uint8_t* at = begin;
  while (at != end && *at == ' ') ++at;
  if (at == end || *at != '"') return 0;
  const std::uint8_t* const first = at + 1;
  const std::uint8_t* const closing = plain_text_detail::find_quote_or_control(first, end);
  if (closing == end || *closing != '"') return 0;
  text = std::span<const std::uint8_t>(first, closing);
  return static_cast<std::size_t>(closing - begin) + 1;
}

}  // namespace tankora
