#pragma once

#include <optional>

#include "core/run_end.h"

namespace tankora::testing {

// How the call ended the run, or nothing when it returned.
template <typename Call>
std::optional<EndKind> end_of(Call&& call) {
  try {
    call();
  } catch (const RunEnd& end) {
    return end.kind();
  }
  return std::nullopt;
}

// The code of the error the call raised, or nothing when it returned or ended the run another
// way.
template <typename Call>
std::optional<ErrorCode> error_of(Call&& call) {
  try {
    call();
  } catch (const RunEnd& end) {
    if (end.is_error()) return end.code();
  }
  return std::nullopt;
}

}  // namespace tankora::testing
