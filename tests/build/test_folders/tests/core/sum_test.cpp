/*
 * A minimal GoogleTest case that passes without any project header.
 */
#include <gtest/gtest.h>

TEST(Fixture, Passes) { EXPECT_EQ(1 + 1, 2); }
