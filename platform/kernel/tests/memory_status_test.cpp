// GlobalMemoryStatus: the kernel's figures, the meminfo parser and the
// manual source of the tests.
#include <gtest/gtest.h>
#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "kernel_test_support.h"
#include "whole_file.h"

namespace {

constexpr ULONGLONG kMiB = 1024ull * 1024;

MEMORYSTATUS Status() {
  MEMORYSTATUS status;
  std::memset(&status, 0xA5, sizeof status);
  GlobalMemoryStatus(&status);
  return status;
}

std::string Meminfo() { return suite_test::ReadWholeFile("/proc/meminfo"); }

TEST(MemoryStatus, PhysicalMemoryIsTheKernelsTotalAndMemAvailable) {
  struct sysinfo info {};
  ASSERT_EQ(sysinfo(&info), 0);
  const ULONGLONG total = ULONGLONG{info.totalram} * info.mem_unit;
  ASSERT_GT(PfMemAvailableFromMeminfo(Meminfo().c_str()), 0u) << "this kernel states MemAvailable";
  // Other processes move the available memory while we read it: a reading
  // counts when it lies between the kernel's figures just before and just
  // after it. On a busy machine a reading may fall outside now and then; of
  // many, one must fall inside.
  constexpr int kReadings = 50;
  MEMORYSTATUS status{};
  bool between = false;
  for (int i = 0; i < kReadings && !between; ++i) {
    const ULONGLONG before = PfMemAvailableFromMeminfo(Meminfo().c_str());
    status = Status();
    const ULONGLONG after = PfMemAvailableFromMeminfo(Meminfo().c_str());
    between = status.dwAvailPhys >= std::min(before, after) && status.dwAvailPhys <= std::max(before, after);
  }
  EXPECT_TRUE(between) << "no reading of " << kReadings << " lay between the kernel's MemAvailable around it";

  EXPECT_EQ(status.dwLength, sizeof(MEMORYSTATUS));
  EXPECT_EQ(status.dwTotalPhys, total);
  EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  EXPECT_EQ(status.dwMemoryLoad, (status.dwTotalPhys - status.dwAvailPhys) * 100 / status.dwTotalPhys);
  EXPECT_GE(status.dwTotalPageFile, status.dwTotalPhys) << "RAM and swap together";
  EXPECT_GE(status.dwAvailPageFile, status.dwAvailPhys);
  EXPECT_EQ(status.dwTotalVirtual, (1ull << 47) - 4096);
  EXPECT_LT(status.dwAvailVirtual, status.dwTotalVirtual) << "the test program's own mappings are in use";
  // Not more: a sanitizer's shadow memory alone takes most of the address
  // space (ThreadSanitizer maps about 95 % of it).
  EXPECT_GT(status.dwAvailVirtual, 0u);
}

TEST(MemoryStatus, ANullPointerIsIgnored) { GlobalMemoryStatus(nullptr); }

TEST(MemoryStatus, MeminfoTexts) {
  struct Case {
    const char* text;
    ULONGLONG bytes;
  };
  const Case cases[] = {
      {"MemTotal:       16000000 kB\nMemFree:         1000 kB\nMemAvailable:    2048 kB\n", 2048 * 1024},
      // Older kernels: free memory, buffers and page cache.
      {"MemTotal: 16000000 kB\nMemFree: 1000 kB\nBuffers: 24 kB\nCached: 1000 kB\nSwapCached: 7 kB\n", 2024 * 1024},
      // A name that only begins like the one looked for is not it.
      {"MemAvailableX: 5 kB\nMemFree: 3 kB\n", 3 * 1024},
      {"MemAvailable: 0 kB\nMemFree: 99 kB\n", 0},
      {"MemTotal: 1 kB\n", 0},
      {"MemAvailable: garbage\n", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PfMemAvailableFromMeminfo(c.text), c.bytes) << c.text;
  EXPECT_EQ(PfMemAvailableFromMeminfo(nullptr), 0u);
}

TEST(MemoryStatus, AManualSourceStandsInForTheKernelUntilItGoes) {
  const ULONGLONG realTotal = Status().dwTotalPhys;
  {
    PfManualMemoryStatus outer(48 * kMiB, 28 * kMiB);
    MEMORYSTATUS status = Status();
    EXPECT_EQ(status.dwTotalPhys, 48 * kMiB);
    EXPECT_EQ(status.dwAvailPhys, 28 * kMiB);
    EXPECT_EQ(status.dwTotalPageFile, 48 * kMiB);
    EXPECT_EQ(status.dwAvailPageFile, 28 * kMiB);
    EXPECT_EQ(status.dwMemoryLoad, 41u);
    EXPECT_EQ(status.dwLength, sizeof(MEMORYSTATUS));
    {
      // A figure of 0 available (a kernel that reads nothing) is passed on.
      PfManualMemoryStatus inner(1ull << 40, 0);
      status = Status();
      EXPECT_EQ(status.dwTotalPhys, 1ull << 40) << "figures above 4 GiB are not cut";
      EXPECT_EQ(status.dwAvailPhys, 0u);
      EXPECT_EQ(status.dwMemoryLoad, 100u);
    }
    EXPECT_EQ(Status().dwTotalPhys, 48 * kMiB) << "the outer source is back";
    outer.Set(100 * kMiB, 100 * kMiB);
    status = Status();
    EXPECT_EQ(status.dwAvailPhys, 100 * kMiB);
    EXPECT_EQ(status.dwMemoryLoad, 0u);
  }
  EXPECT_EQ(Status().dwTotalPhys, realTotal) << "the kernel's figures are back";
}

}  // namespace
