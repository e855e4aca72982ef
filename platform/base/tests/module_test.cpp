#include "pf/module.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ModuleHandles, ThisModuleOfTheTestProgramIsTheProgram) {
  ASSERT_NE(PfProgramModule(), nullptr);
  EXPECT_EQ(PfThisModule(), PfProgramModule());
}

TEST(ModuleHandles, AddressInAnotherLibraryGivesThatLibrary) {
  HMODULE libc = PfModuleFromAddress(reinterpret_cast<const void*>(&std::abort));
  ASSERT_NE(libc, nullptr);
  EXPECT_NE(libc, PfProgramModule());
  EXPECT_EQ(PfModuleFromAddress(nullptr), nullptr);
}
