#pragma once

#include <string>

#include "core/error_code.h"
#include "core/run_end.h"

namespace tankora {

// The report line of a run-time error, without its line breaks:
// "Overflow in module TANKORA  at address 1000:0049".
std::string report_line(ErrorCode code, ErrorLocation location);

// SSSS:OOOO in upper-case hexadecimal.
std::string location_text(ErrorLocation location);

}  // namespace tankora
