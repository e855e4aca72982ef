/*
 * Holds a single test that succeeds unconditionally, in suite First.
 */
#include <gtest/gtest.h>

TEST(First, Passes) { SUCCEED(); }
