#pragma once

#include "backends/headless/headless_host.h"

namespace tankora::testing {

// Whether the call stopped at a key wait with the script empty.
template <typename Call>
bool keys_ran_out(Call&& call) {
  try {
    call();
  } catch (const KeysRanOut&) {
    return true;
  }
  return false;
}

}  // namespace tankora::testing
