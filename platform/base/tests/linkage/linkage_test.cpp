// Two libraries export the C name ocCreate. Each library, and each client
// linked against one of them, must reach its own, also when the second pair
// is loaded later with dlopen into the global scope.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "clienta.h"
#include "linka.h"

namespace {

class SameNameLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    clientb_ = dlopen(CLIENTB_FILE, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(clientb_, nullptr) << dlerror();
    linkb_ = dlopen(LINKB_FILE, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(linkb_, nullptr) << "clientb did not bring in linkb: " << dlerror();
  }
  void TearDown() override {
    if (linkb_) dlclose(linkb_);
    if (clientb_) dlclose(clientb_);
  }
  template <typename F>
  F Symbol(void* handle, const char* name) {
    return reinterpret_cast<F>(dlsym(handle, name));
  }
  void* clientb_ = nullptr;
  void* linkb_ = nullptr;
};

using IntFn = int (*)();

TEST_F(SameNameLibraries, EachClientReachesItsOwnLibrary) {
  EXPECT_EQ(ocCreate(), 1);
  EXPECT_EQ(clienta_create(), 1);
  auto clientbCreate = Symbol<IntFn>(clientb_, "clientb_create");
  ASSERT_NE(clientbCreate, nullptr);
  EXPECT_EQ(clientbCreate(), 2);
}

TEST_F(SameNameLibraries, EachLibraryBindsItsOwnCalls) {
  EXPECT_EQ(linka_own_create(), 11);
  auto linkbOwn = Symbol<IntFn>(linkb_, "linkb_own_create");
  ASSERT_NE(linkbOwn, nullptr);
  EXPECT_EQ(linkbOwn(), 22);
}

TEST_F(SameNameLibraries, ExportsCarryTheLibrarysVersionNode) {
  auto a = reinterpret_cast<IntFn>(dlvsym(RTLD_DEFAULT, "ocCreate", "LINKA_1"));
  auto b = reinterpret_cast<IntFn>(dlvsym(RTLD_DEFAULT, "ocCreate", "LINKB_1"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a(), 1);
  EXPECT_EQ(b(), 2);
}

TEST_F(SameNameLibraries, OnlyTheApiIsExported) {
  EXPECT_EQ(dlsym(linkb_, "linkb_hidden"), nullptr);
  EXPECT_NE(dlsym(linkb_, "linkb_own_create"), nullptr);
}

}  // namespace
