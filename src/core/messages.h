#pragma once

#include <cstdint>
#include <string_view>

#include "core/error_code.h"

namespace tankora {

// The message catalogue: every text the run-time support prints, under a 16-bit number.
// Run-time error n is at 0x1000 + n; the fixed texts start at 0x8000, the start-up failures at
// 0x9801.
namespace message {
inline constexpr std::uint16_t kRedoFromStart = 0x8000;
inline constexpr std::uint16_t kHitAnyKey = 0x8001;
inline constexpr std::uint16_t kIn = 0x8002;
inline constexpr std::uint16_t kModule = 0x8003;
inline constexpr std::uint16_t kAtAddress = 0x8004;
inline constexpr std::uint16_t kBreak = 0x8005;
inline constexpr std::uint16_t kStartUpOutOfMemory = 0x9801;
inline constexpr std::uint16_t kRunTimeError = 0x9802;
inline constexpr std::uint16_t kFloatingPointCode = 0x9803;
inline constexpr std::uint16_t kFloatingPointNotLoaded = 0x9804;
}  // namespace message

constexpr std::uint16_t message_number(ErrorCode code) {
  return static_cast<std::uint16_t>(0x1000 + static_cast<std::uint16_t>(code));
}

// The text under a number, or "Unprintable error" when the catalogue has none.
std::string_view message_text(std::uint16_t number);
inline std::string_view message_text(ErrorCode code) { return message_text(message_number(code)); }

// The 8-character module name field of the error report.
inline constexpr std::string_view kModuleName = "TANKORA ";

}  // namespace tankora
