#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <optional>
#include <span>

#include "core/decimal_to_single.h"
#include "core/number_text.h"

namespace tankora {

// Reads a number field of the shape nearly every record has, such as `29.5,`, from the start of
// bytes: blanks, an optional sign, at most 18 digits with at most one point, and the comma that
// ends the field. Returns how many bytes the field takes, its comma included, and sets reading
// to what read_number gives for the field's collected text (the bytes between the blanks and
// the comma), `end` included. Returns 0 and leaves reading alone when bytes do not begin with
// such a field, its comma included; the general field reader then takes it.
//
// The general reader collects exactly that text for such a field and takes exactly those bytes:
// none of them is a byte with a rule of its own (NUL, LF, CR, a blank after the number, 1A),
// and 18 digits or fewer are all kept digits of the number reading, so no digit is dropped and
// the point stands where it was written.
//
// Defined here so that the reader of every record's field can have it inline.
inline std::size_t read_plain_number_field(std::span<const std::uint8_t> bytes,
                                           NumberReading& reading);

namespace plain_number_detail {

// The number reading keeps 18 significant digits; a field with no more digits than that has
// every digit kept, leading zeros included, whatever their position.
inline constexpr std::ptrdiff_t kMostDigits = 18;

// Takes the decimal digits from `at` on into significand; returns where they end. Past 18
// digits the significand wraps, but such a field is refused anyway.
inline const std::uint8_t* take_digits(const std::uint8_t* at, const std::uint8_t* end,
                                       std::uint64_t& significand) {
  for (; at != end; ++at) {
    const unsigned digit = *at - unsigned{'0'};
    if (digit > 9) break;
    significand = significand * 10 + digit;
  }
  return at;
}

// Eight bytes at a time, for the usual figures of up to eight digits on each side of the point.
// Byte i of a word is the byte at offset i (the words are loaded little-endian).
inline constexpr std::uint64_t kEachByte = 0x0101010101010101;

inline std::uint64_t load_word(const std::uint8_t* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// How many of the word's bytes, from the first, are decimal digits (0 to 8). A byte is a digit
// when its high nibble is 3 and its low nibble at most 9, that is below 10 once 6 is added to
// it; neither test carries from one byte into the next.
inline int leading_digits(std::uint64_t word) {
  const std::uint64_t high_not_3 = (word & (kEachByte * 0xF0)) ^ (kEachByte * 0x30);
  const std::uint64_t low_above_9 = ((word & (kEachByte * 0x0F)) + kEachByte * 0x06) &
                                    (kEachByte * 0xF0);
  const std::uint64_t other = high_not_3 | low_above_9;
  // The top bit of each byte that is not zero.
  const std::uint64_t marks =
      (((other & (kEachByte * 0x7F)) + kEachByte * 0x7F) | other) & (kEachByte * 0x80);
  return std::countr_zero(marks) / 8;
}

// The number written by the first `count` bytes of the word, all digits, count 0 to 8. They are
// moved to the top of the word, behind zeros that stand for leading zero digits, and combined
// in pairs of digits and then in pairs of those.
inline std::uint64_t digits_value(std::uint64_t word, int count) {
  if (count == 0) return 0;
  std::uint64_t digits = (word & (kEachByte * 0x0F)) << (8 * (8 - count));
  // Each 16-bit lane's low byte: ten times its first digit plus its second.
  digits = digits * 10 + (digits >> 8);
  constexpr std::uint64_t kLanes = 0x000000FF000000FF;
  constexpr std::uint64_t kHigh = 100 + (std::uint64_t{1000000} << 32);
  constexpr std::uint64_t kLow = 1 + (std::uint64_t{10000} << 32);
  return static_cast<std::uint32_t>(
      ((digits & kLanes) * kHigh + ((digits >> 16) & kLanes) * kLow) >> 32);
}

inline constexpr std::array<std::uint64_t, 8> kPowersOfTen{1,      10,      100,      1000,
                                                          10000, 100000, 1000000, 10000000};

// The digits, point and comma of the field at `at` taken a word at a time: the field's length
// with its comma, the significand and the number of decimals. 0 for a field of another shape,
// or of more than seven digits on a side, which take_digits reads instead; 16 bytes must be
// readable at `at`.
inline std::size_t word_field(const std::uint8_t* at, std::uint64_t& significand,
                              std::ptrdiff_t& decimals) {
  const std::uint64_t whole_word = load_word(at);
  const int whole = leading_digits(whole_word);
  if (whole == 8) return 0;
  const auto after_whole = static_cast<std::uint8_t>(whole_word >> (8 * whole));
  if (after_whole == ',') {
    significand = digits_value(whole_word, whole);
    decimals = 0;
    return static_cast<std::size_t>(whole) + 1;
  }
  if (after_whole != '.') return 0;
  const std::uint64_t fraction_word = load_word(at + whole + 1);
  const int fraction = leading_digits(fraction_word);
  if (fraction == 8 || static_cast<std::uint8_t>(fraction_word >> (8 * fraction)) != ',') {
    return 0;
  }
  significand = digits_value(whole_word, whole) * kPowersOfTen[fraction] +
                digits_value(fraction_word, fraction);
  decimals = fraction;
  return static_cast<std::size_t>(whole + fraction) + 2;
}

// The value of significand x 10^-decimals, negative or not, as the number reading gives it for
// the digits of a plain field. False for a value beyond the double range, which 18 digits or
// fewer never reach; the general reader reports it should it be met.
[[gnu::always_inline]] inline bool plain_value(std::uint64_t significand, std::ptrdiff_t decimals,
                                               bool negative, float& value) {
  value = 0;
  // No digit at all ("", "-", "."), or only zeros: the number reading gives 0.
  if (significand == 0) return true;
  float magnitude = 0;
  if (!short_decimal_to_single(significand, -decimals, magnitude)) [[unlikely]] {
    const SingleConversion converted = decimal_to_single_exact(significand, -decimals);
    if (converted.overflow) return false;
    magnitude = converted.value;
    // Only a value this far below the singles becomes 0, and a zero keeps no sign, as in the
    // number reading. The short conversion never gives one.
    if (magnitude == 0) return true;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace plain_number_detail

[[gnu::always_inline]] inline std::size_t read_plain_number_field(std::span<const std::uint8_t> bytes,
                                           NumberReading& reading) {
  using plain_number_detail::take_digits;
  const std::uint8_t* const begin = bytes.data();
  const std::uint8_t* const end = begin + bytes.size();
  const std::uint8_t* at = begin;
  while (at != end && *at == ' ') ++at;
  const std::uint8_t* const start = at;
  bool negative = false;
  if (at != end && (*at == '+' || *at == '-')) {
    negative = *at == '-';
    ++at;
  }
  std::uint64_t significand = 0;
  std::ptrdiff_t decimals = 0;
  std::size_t word_length = 0;
  // Seven digits or fewer on each side, as the log writes its figures: a word at a time.
  if (end - at >= 16) word_length = plain_number_detail::word_field(at, significand, decimals);
  if (word_length != 0) {
    at += word_length - 1;
  } else {
    const std::uint8_t* const whole_start = at;
    at = take_digits(at, end, significand);
    std::ptrdiff_t digits = at - whole_start;
    if (at != end && *at == '.') {
      const std::uint8_t* const fraction_start = ++at;
      at = take_digits(at, end, significand);
      decimals = at - fraction_start;
      digits += decimals;
    }
    if (digits > plain_number_detail::kMostDigits || at == end || *at != ',') return 0;
  }

  float value = 0;
  if (!plain_number_detail::plain_value(significand, decimals, negative, value)) return 0;
  reading.value = value;
  reading.end = static_cast<std::size_t>(at - start);
  reading.status = NumberStatus::kOk;
  return static_cast<std::size_t>(at - begin) + 1;
}

}  // namespace tankora
