/*
 * Holds a single test that succeeds unconditionally, in suite Second.
 */
#include <gtest/gtest.h>

TEST(Second, Passes) { SUCCEED(); }
