#include "pf/module.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ModuleHandles, ThisModuleOfTheTestProgramIsTheProgram) {
  ASSERT_NE(PfProgramModule(), nullptr);
  EXPECT_EQ(PfThisModule(), PfProgramModule());
}

TEST(ModuleHandles, AddressInAnotherLibraryGivesThatLibrary) {
  // labs: a C library function that no sanitizer runtime defines in the
  // program itself (clang links ThreadSanitizer's, with its own abort, into it).
  HMODULE libc = PfModuleFromAddress(reinterpret_cast<const void*>(&::labs));
  ASSERT_NE(libc, nullptr);
  EXPECT_NE(libc, PfProgramModule());
  EXPECT_EQ(PfModuleFromAddress(nullptr), nullptr);
}
