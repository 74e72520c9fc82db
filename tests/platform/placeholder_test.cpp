/*
 * Passes whenever the platform test program builds and starts.
 */
#include <gtest/gtest.h>

TEST(PlatformTests, Build) { SUCCEED(); }
