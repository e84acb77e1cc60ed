#pragma once

#include <string>

#include <gtest/gtest.h>

namespace tankora {
class Surface;
}

namespace tankora::testing {

// Compares the surface with tests/golden/<name>.pbm. On a difference the surface is written to
// golden-actual/<name>.pbm in the working directory, and the message shows the first differing
// rows as text next to the golden ones. With TANKORA_UPDATE_GOLDEN=1 in the environment the
// golden file is (re)written instead, to be looked at before it is committed.
::testing::AssertionResult matches_golden(const Surface& surface, const std::string& name);

}  // namespace tankora::testing
