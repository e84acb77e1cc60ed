#pragma once

#include <string>

namespace tankora {

// A figure as the log writes it: 7 significant digits from the exact value, halves away from
// zero, trailing zeros removed, positional form or the "1.234568E+07" scientific form.
std::string figure_text(float figure);

}  // namespace tankora
