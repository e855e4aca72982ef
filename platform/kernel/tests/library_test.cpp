// LoadLibraryA, GetProcAddress and FreeLibrary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kernel_test_support.h"

namespace {

// Module handles from LoadLibraryA are compared with those of PfModuleFromAddress, which starts
// from an address inside the library and so does not depend on names. GetLastError serves as the
// address inside libpf_base.so. Each successful load is paired with a FreeLibrary, because loads
// are counted for the whole process: one left over would let the extra free in
// EveryLoadIsMatchedByOneFree succeed. The GetProcAddress tests then look up symbols in a fixture
// library and in the C library.
HMODULE BaseLibrary() { return PfModuleFromAddress(reinterpret_cast<const void*>(&GetLastError)); }

TEST(LoadLibrary, ADllNameIsFoundAsTheLibraryOfTheSuite) {
  // libpf_base.so lies in the folder of a loaded library; libpf_kernel.so in
  // the program's folder.
  for (const char* name : {"pf_base.dll", "pf_base.DLL", "pf_base", "libpf_base.so"}) {
    const HMODULE module = LoadLibraryA(name);
    EXPECT_EQ(module, BaseLibrary()) << name;
    EXPECT_TRUE(FreeLibrary(module));
  }
  const HMODULE kernel = LoadLibraryA("pf_kernel.dll");
  ASSERT_NE(kernel, nullptr);
  char path[MAX_PATH * 4];
  // The call fills the buffer before the string is built from it, and its result is the length of
  // the path.
  const std::string file(path, GetModuleFileNameA(kernel, path, sizeof path));
  EXPECT_EQ(file.substr(file.rfind('/') + 1), "libpf_kernel.so");
  EXPECT_TRUE(FreeLibrary(kernel));
}

TEST(LoadLibrary, ANameWithAFolderIsUsedAsGiven) {
  const std::string folder = std::string(SUITE_BINARY_DIR) + "/platform/base";
  // The second name mixes separators: slashes within the folder and a backslash before the file
  // name.
  for (const std::string& name : {folder + "/pf_base.dll", folder + "\\pf_base.dll",
                                  folder + "/libpf_base.so"}) {
    const HMODULE module = LoadLibraryA(name.c_str());
    EXPECT_EQ(module, BaseLibrary()) << name;
    if (module) FreeLibrary(module);
  }
  SetLastError(0);
  // The bare name pf_base.dll would be found, so this fails only if the folder is not dropped from
  // the search.
  EXPECT_EQ(LoadLibraryA("/nonexistent/folder/pf_base.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(LoadLibrary, UnknownLibrariesAreNotFound) {
  for (const char* name : {"nosuchlibrary.dll", "", "wnaspi_missing"}) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(name), nullptr) << name;
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  }
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
}

TEST(LoadLibrary, EveryLoadIsMatchedByOneFree) {
  const HMODULE first = LoadLibraryA("pf_base.dll");
  const HMODULE second = LoadLibraryA("pf_base.dll");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_TRUE(FreeLibrary(second));
  SetLastError(0);
  // The program is linked to this library, so it is still mapped here; the refusal must come from
  // the count of loads, which is back at zero.
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Keeps the folder of the fixture file and swaps the rest: /a/b/file becomes
// /a/b\pf_kernel_fixture.DLL. Loading it needs both the backslash and the upper-case extension to
// be understood.
std::string FixtureWithBackslash() {
  std::string path = KERNEL_FIXTURE_FILE;
  const auto slash = path.rfind('/');
  return path.substr(0, slash) + "\\" + "pf_kernel_fixture.DLL";
}

TEST(GetProcAddress, FindsTheModulesOwnExportsByPlainAndDecoratedName) {
  const HMODULE module = LoadLibraryA(FixtureWithBackslash().c_str());
  ASSERT_NE(module, nullptr);
  const FARPROC plain = GetProcAddress(module, "KernelFixtureAnswer");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(reinterpret_cast<int (*)()>(reinterpret_cast<void (*)()>(plain))(), 42);
  // The decorated form is an underscore, the name, then @ and a count of argument bytes.
  EXPECT_EQ(GetProcAddress(module, "_KernelFixtureAnswer@0"), plain);
  EXPECT_EQ(PfModuleFromAddress(reinterpret_cast<const void*>(plain)), module);
  const FARPROC counter = GetProcAddress(module, "KernelFixtureCounter");
  ASSERT_NE(counter, nullptr);
  // This export is a variable, so the address returned is that of the int itself and is read, not
  // called.
  EXPECT_EQ(*reinterpret_cast<int*>(counter), 7);

  // Near misses of the decorated form: no leading underscore, no name between _ and @, and no
  // number after the @.
  for (const char* name : {"NoSuchFunction", "_NoSuchFunction@8", "KernelFixtureAnswer@0", "_@4",
                           "_KernelFixtureAnswer@x",
                           "malloc" /* exported by a dependency, not by the module */}) {
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, name), nullptr) << name;
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND) << name;
  }
  // Windows passes an ordinal as a small number in place of the name pointer; reading address 1 as
  // a string would crash.
  EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(1))), nullptr)
      << "ordinals";
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(GetProcAddress, ReachesModulesLoadedOtherwiseAndRefusesUnknownHandles) {
  // labs: a C library function that no sanitizer runtime defines in the
  // program itself (clang links ThreadSanitizer's, with its own abort, into it).
  const HMODULE libc = PfModuleFromAddress(reinterpret_cast<const void*>(&::labs));
  // (Through void (*)(), the type compilers take for any function's.)
  EXPECT_EQ(GetProcAddress(libc, "_labs@4"), reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&::labs)));
  int local = 0;
  SetLastError(0);
  // The address of a local variable belongs to no module. A lookup that fell back to the whole
  // program would find abort.
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&local), "abort"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace
