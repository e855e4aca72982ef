// Programs that do not link the ASPI library find it by name, as the SCSI
// transport loads it: a link beside the kernel library, which runs
// LoadLibraryA and whose folder that call always searches, leads to the
// build's ASPI library, so a program that links it too keeps one library
// and one simulated bus.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "pf/library.h"
#include "pf/system_info.h"

namespace {

std::filesystem::path FileOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

// The ASPI library of the build (this program holds its objects itself).
const std::filesystem::path kAspiLibrary = SUITE_LIBRARY_FILE;

TEST(AspiLibrarySearch, TheKernelLibrarysFolderLeadsToTheAspiLibrary) {
  const std::filesystem::path kernel = FileOf(reinterpret_cast<const void*>(&LoadLibraryA));
  ASSERT_EQ(kernel.filename(), "libpf_kernel.so") << kernel;
  const std::filesystem::path beside = kernel.parent_path() / kAspiLibrary.filename();
  std::error_code error;
  EXPECT_TRUE(std::filesystem::equivalent(beside, kAspiLibrary, error)) << beside << ": " << error.message();
}

TEST(AspiLibrarySearch, LoadingByNameGivesTheBuildsLibrary) {
  HMODULE module = LoadLibraryA("wnaspi32.dll");
  ASSERT_NE(module, nullptr);
  char path[4096] = {};
  ASSERT_NE(GetModuleFileNameA(module, path, sizeof path), 0u);
  std::error_code error;
  EXPECT_TRUE(std::filesystem::equivalent(path, kAspiLibrary, error)) << path << ": " << error.message();
  FreeLibrary(module);
}

}  // namespace
