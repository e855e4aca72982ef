/*
 * Checks that a null handle has no data and that asking it for a method yields NullMethod, not a
 * null pointer.
 */
#include <gtest/gtest.h>

#include "vengine_core.h"

TEST(CoreSmoke, NullHandleIsNoObject) {
  EXPECT_EQ(ocGetData(nullptr), nullptr);
  EXPECT_EQ(ocMethode(nullptr, "mCreate"), reinterpret_cast<OcFunction>(&NullMethod));
}
