#pragma once

#include <cstddef>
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

}  // namespace plain_number_detail

inline std::size_t read_plain_number_field(std::span<const std::uint8_t> bytes,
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
  const std::uint8_t* const whole_start = at;
  at = take_digits(at, end, significand);
  std::ptrdiff_t digits = at - whole_start;
  std::ptrdiff_t decimals = 0;
  if (at != end && *at == '.') {
    const std::uint8_t* const fraction_start = ++at;
    at = take_digits(at, end, significand);
    decimals = at - fraction_start;
    digits += decimals;
  }
  if (digits > plain_number_detail::kMostDigits || at == end || *at != ',') return 0;

  float value = 0;
  // No digit at all ("", "-", "."): the number reading gives 0.
  if (digits > 0) {
    const std::optional<float> quick = short_decimal_to_single(significand, -decimals);
    const SingleConversion converted =
        quick ? SingleConversion{*quick, false} : decimal_to_single_exact(significand, -decimals);
    // Never met with 18 digits or fewer; the general reader reports it should it be.
    if (converted.overflow) return 0;
    value = negative ? -converted.value : converted.value;
    // A zero keeps no sign, as in the number reading.
    if (value == 0) value = 0;
  }
  reading.value = value;
  reading.end = static_cast<std::size_t>(at - start);
  reading.status = NumberStatus::kOk;
  return static_cast<std::size_t>(at - begin) + 1;
}

}  // namespace tankora
