/*
 * Builds the error report line by joining catalogue texts with the module name and the location.
 */
#include "core/report_text.h"

#include "core/messages.h"

namespace tankora {
namespace {

void append_hex4(std::string& out, std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Goes from the highest four bits down, so leading zeros are kept: 0x0049 gives 0, 0, 4, 9.
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

std::string location_text(ErrorLocation location) {
  std::string out;
  append_hex4(out, location.segment);
  out += ':';
  append_hex4(out, location.offset);
  return out;
}

std::string report_line(ErrorCode code, ErrorLocation location) {
  std::string line(message_text(code));
  line += message_text(message::kIn);
  line += message_text(message::kModule);
  // The name ends in a blank and the next text starts with one, hence the two blanks in the
  // report.
  line += kModuleName;
  line += message_text(message::kAtAddress);
  line += location_text(location);
  return line;
}

}  // namespace tankora
