#include "log/plain_number_field.h"

#include "runtime/decimal_to_single.h"

namespace tankora {

namespace {

// The number reading keeps 18 significant digits; a field with no more digits than that has
// every digit kept, leading zeros included, whatever their position.
constexpr int kMostDigits = 18;

bool is_digit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }

}  // namespace

std::size_t read_plain_number_field(std::span<const std::uint8_t> bytes, NumberReading& reading) {
  std::size_t at = 0;
  while (at < bytes.size() && bytes[at] == ' ') ++at;
  const std::size_t start = at;
  bool negative = false;
  if (at < bytes.size() && (bytes[at] == '+' || bytes[at] == '-')) {
    negative = bytes[at] == '-';
    ++at;
  }
  std::uint64_t significand = 0;
  int digits = 0;
  int decimals = 0;
  bool point = false;
  for (; at < bytes.size(); ++at) {
    const std::uint8_t byte = bytes[at];
    if (is_digit(byte)) {
      if (++digits > kMostDigits) return 0;
      significand = significand * 10 + (byte - '0');
      if (point) ++decimals;
    } else if (byte == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (at == bytes.size() || bytes[at] != ',') return 0;

  float value = 0;
  // No digit at all ("", "-", "."): the number reading gives 0.
  if (digits > 0) {
    const SingleConversion converted = decimal_to_single(significand, -decimals);
    // Never met with 18 digits or fewer; the general reader reports it should it be.
    if (converted.overflow) return 0;
    value = negative ? -converted.value : converted.value;
    // A zero keeps no sign, as in the number reading.
    if (value == 0) value = 0;
  }
  reading.value = value;
  reading.end = at - start;
  reading.status = NumberStatus::kOk;
  return at + 1;
}

}  // namespace tankora
