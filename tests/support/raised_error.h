#pragma once

#include <optional>

#include "core/fatal_error.h"

namespace tankora::testing {

// The code of the FatalError the call raised, or nothing when it returned.
template <typename Call>
std::optional<ErrorCode> error_of(Call&& call) {
  try {
    call();
  } catch (const FatalError& error) {
    return error.code();
  }
  return std::nullopt;
}

}  // namespace tankora::testing
