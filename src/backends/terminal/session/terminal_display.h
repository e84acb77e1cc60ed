#pragma once

#include <cstdint>

namespace tankora {

// Whether the terminal host may show the bitmap itself (sixel or kitty graphics, where the
// terminal answers that it can) or keeps to text cells.
enum class TerminalDisplay : std::uint8_t { kPictureWhereItCan, kCells };

}  // namespace tankora
