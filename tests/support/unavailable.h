#pragma once

#include <string>

#include <gtest/gtest.h>

namespace tankora::testing {

// True under CI=true, where scripts/install-deps.sh has installed everything the tests need.
bool under_ci();

}  // namespace tankora::testing

// A tool or a part of the machine that the test needs is missing (a locale, a pseudo-terminal,
// SDL2): the test is skipped with the reason, or fails under CI=true, where nothing may be
// missing. The same rule as `unavailable` in tests/e2e/tool_lib.sh. Returns from the test body.
#define TANKORA_UNAVAILABLE(reason)                                              \
  do {                                                                           \
    const std::string tankora_unavailable_reason = (reason);                     \
    if (::tankora::testing::under_ci()) {                                        \
      GTEST_FAIL() << tankora_unavailable_reason << " (nothing may be missing under CI=true)"; \
    } else {                                                                     \
      GTEST_SKIP() << tankora_unavailable_reason;                                \
    }                                                                            \
  } while (false)
