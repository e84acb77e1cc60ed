/*
 * Converts between UTF-8 bytes and characters, one character at a time and without state; a caller
 * reading a stream advances by the returned length and keeps the bytes of an incomplete sequence
 * itself.
 */
#include "backends/terminal/input/utf8.h"

namespace tankora {

Utf8Step read_utf8(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  if (lead < 0x80) return {Utf8Step::Kind::kCharacter, lead, 1};

  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if ((lead & 0xE0) == 0xC0) {
    // The smallest value that needs this length exposes over-long forms: C0 80 decodes to 0, below
    // 0x80.
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return {Utf8Step::Kind::kInvalid, 0, 1};
  }

  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {Utf8Step::Kind::kIncomplete, 0, 0};
    const auto next = static_cast<std::uint8_t>(bytes[i]);
    // Only the lead byte is skipped, so the byte that broke the sequence is read afresh: C3 41
    // still yields 'A'.
    if ((next & 0xC0) != 0x80) return {Utf8Step::Kind::kInvalid, 0, 1};
    value = (value << 6) | (next & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return {Utf8Step::Kind::kInvalid, 0, 1};
  }
  return {Utf8Step::Kind::kCharacter, value, length};
}

// U+20AC takes the three-byte branch and becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace tankora
