#pragma once

#include <string>

#include <gtest/gtest.h>

namespace tankora {
class Surface;
}

namespace tankora::testing {

// Compares the surface with tests/golden/<name>.pbm. With TANKORA_UPDATE_GOLDEN=1 in the
// environment the file is (re)written instead, to be looked at before it is committed.
::testing::AssertionResult matches_golden(const Surface& surface, const std::string& name);

// Pixels set inside a rectangle, both corners included.
int count_set(const Surface& surface, int left, int top, int right, int bottom);

}  // namespace tankora::testing
