#include "screen/pixel_rounding.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "core/run_end.h"

namespace tankora {

namespace {

std::int16_t low_16_bits(std::int64_t whole) {
  if (whole < std::numeric_limits<std::int32_t>::min() ||
      whole > std::numeric_limits<std::int32_t>::max()) {
    RaiseError(ErrorCode::kOverflow);
  }
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(whole)));
}

// Any value, in long double arithmetic.
std::int16_t round_in_floating_point(long double value) {
  long double whole = std::floor(value);
  // The fraction of a binary floating-point number is exact, so the tie test is exact too.
  const long double fraction = value - whole;
  if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0.0L)) whole += 1.0L;
  if (!(whole >= -2147483648.0L && whole <= 2147483647.0L)) RaiseError(ErrorCode::kOverflow);
  return low_16_bits(static_cast<std::int64_t>(whole));
}

// The x87 extended format: a 64-bit significand with its leading bit written out, then the sign
// and a 15-bit exponent biased by 16383.
constexpr bool kExtendedFormat = std::numeric_limits<long double>::digits == 64 &&
                                 std::numeric_limits<long double>::max_exponent == 16384 &&
                                 sizeof(long double) >= 10;
constexpr int kExponentBias = 16383;
constexpr int kSignificandBits = 64;
// Magnitudes from this power of two on are left to the floating-point path: they are past the
// 32 bits anyway, and below it the rounded value fits an int64 with room to spare.
constexpr int kIntegerLimitExponent = 62;

// The same rounding on the bits of the value: truncating a long double to an integer makes the
// compiler switch the x87 rounding mode twice, which costs more than the rest of a line.
// Rounding half to even is symmetric, so the magnitude is rounded and the sign put back.
// Gives false for values it leaves to the floating-point path.
bool round_in_integers(long double value, std::int64_t& rounded) {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;
  std::memcpy(&significand, &value, sizeof significand);
  std::memcpy(&sign_exponent, reinterpret_cast<const char*>(&value) + sizeof significand,
              sizeof sign_exponent);
  const int exponent = (sign_exponent & 0x7FFF) - kExponentBias;
  if (exponent >= kIntegerLimitExponent) return false;  // also infinities and NaN
  // The magnitude is significand x 2^-shift, with shift at least 2.
  const int shift = kSignificandBits - 1 - exponent;
  std::uint64_t whole = 0;
  if (shift < kSignificandBits) {
    whole = significand >> shift;
    const std::uint64_t rest = significand & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
  } else if (shift == kSignificandBits) {
    // Below 1: above a half it is 1, and the tie goes to the even 0.
    whole = significand > (std::uint64_t{1} << (kSignificandBits - 1)) ? 1 : 0;
  }
  // Smaller magnitudes are below a half and round to 0.
  const auto magnitude = static_cast<std::int64_t>(whole);
  rounded = (sign_exponent & 0x8000) != 0 ? -magnitude : magnitude;
  return true;
}

}  // namespace

std::int16_t round_to_pixel(long double value) {
  if constexpr (kExtendedFormat) {
    if (std::int64_t rounded = 0; round_in_integers(value, rounded)) return low_16_bits(rounded);
  }
  return round_in_floating_point(value);
}

}  // namespace tankora
