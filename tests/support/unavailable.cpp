/*
 * Compares the CI environment variable exactly: unset, "1" or "TRUE" all give false.
 */
#include "support/unavailable.h"

#include <cstdlib>
#include <string_view>

namespace tankora::testing {

bool under_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace tankora::testing
