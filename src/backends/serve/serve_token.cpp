#include "backends/serve/serve_token.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace tankora {
namespace {

constexpr std::string_view kScheme = "Bearer ";

}  // namespace

std::optional<ServeToken> ServeToken::fresh() {
  std::array<std::uint8_t, kLength / 2> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return std::nullopt;
    filled += static_cast<std::size_t>(got);
  }
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return ServeToken(std::move(text));
}

bool ServeToken::authorizes(std::string_view authorization) const {
  if (!authorization.starts_with(kScheme)) return false;
  return same_secret(authorization.substr(kScheme.size()), text_);
}

bool same_secret(std::string_view a, std::string_view b) {
  // Every byte of b is compared, with a's bytes where a has them, and the lengths count as one
  // more difference: no early way out.
  unsigned difference = a.size() == b.size() ? 0U : 1U;
  for (std::size_t i = 0; i < b.size(); ++i) {
    const auto given = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
    difference |= given ^ static_cast<unsigned char>(b[i]);
  }
  // Keeps the compiler from turning the loop into one that stops at the first difference.
  __asm__ volatile("" : "+r"(difference));
  return difference == 0;
}

}  // namespace tankora
