// A program that links both object cores: each ocMethodAs reaches its own
// core's method of the same name and shape, a handle of the other core is
// "no object" to each, and the C names both export stay apart by version.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "two_cores_sides.h"

namespace two_cores_test {

class TwoCores : public ::testing::Test {
 protected:
  void SetUp() override {
    pixtool_ = PixtoolMakeSettings();
    vengine_ = VengineMakeObject();
    ASSERT_NE(pixtool_, nullptr);
    ASSERT_NE(vengine_, nullptr);
  }
  void TearDown() override {
    PixtoolDestroy(pixtool_);
    VengineDestroy(vengine_);
  }
  void* pixtool_ = nullptr;
  void* vengine_ = nullptr;
};

TEST_F(TwoCores, EachLookupReachesItsOwnCore) {
  EXPECT_EQ(PixtoolResolution(pixtool_), 100);
  EXPECT_EQ(VengineResolution(vengine_), 300);
}

TEST_F(TwoCores, AHandleOfTheOtherCoreIsNoObject) {
  EXPECT_EQ(PixtoolResolution(vengine_), 0);
  EXPECT_EQ(VengineResolution(pixtool_), 0);
}

TEST_F(TwoCores, TheTwoLookupsAreDistinctFunctions) {
  EXPECT_NE(PixtoolMethodAsAddress(), VengineMethodAsAddress());
}

TEST(TwoCoresSymbols, EachCoreExportsItsNamesUnderItsOwnVersion) {
  for (const char* name : {"ocCreate", "ocMethode", "ocDestroy", "ocGetError", "ocRegisterClass"}) {
    void* v = dlvsym(RTLD_DEFAULT, name, "VENGINE_1");
    void* p = dlvsym(RTLD_DEFAULT, name, "PIXTOOL_1");
    ASSERT_NE(v, nullptr) << name;
    ASSERT_NE(p, nullptr) << name;
    EXPECT_NE(v, p) << name;
  }
}

}  // namespace two_cores_test
