/*
 * Checks the last-error value per thread, the mapping from errno to Windows error codes, and the
 * widths and packing of the basic Windows types.
 */
#include "pf/win_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

TEST(LastError, IsKeptPerThread) {
  SetLastError(ERROR_MORE_DATA);
  // Starts at 1 so that ERROR_SUCCESS, which is 0, must have come from the thread.
  DWORD seenByOther = 1;
  std::thread other([&] {
    seenByOther = GetLastError();
    SetLastError(ERROR_FILE_NOT_FOUND);
  });
  other.join();
  EXPECT_EQ(seenByOther, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_MORE_DATA);
}

TEST(LastError, MapsErrnoValues) {
  const struct {
    int err;
    DWORD expected;
  } cases[] = {{0, ERROR_SUCCESS}, {ENOENT, ERROR_FILE_NOT_FOUND}, {EACCES, ERROR_ACCESS_DENIED},
               {ENOSPC, ERROR_DISK_FULL}, {EEXIST, ERROR_ALREADY_EXISTS}};
  for (const auto& c : cases) EXPECT_EQ(PfErrorFromErrno(c.err), c.expected) << c.err;
}

TEST(BaseTypes, HaveTheWidthsTheSuiteRelieson) {
  // These hold at compile time, so a wrong width stops the build.
  static_assert(sizeof(LONG) == 4 && sizeof(DWORD) == 4 && sizeof(WORD) == 2 && sizeof(BYTE) == 1);
  static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
  // Red is in the lowest byte: 1, 2, 3 packs to 0x030201.
  static_assert(RGB(1, 2, 3) == 0x030201u);
  static_assert(GetRValue(RGB(10, 20, 30)) == 10 && GetGValue(RGB(10, 20, 30)) == 20 && GetBValue(RGB(10, 20, 30)) == 30);
  static_assert(LOWORD(MAKELONG(0x1234, 0xABCD)) == 0x1234 && HIWORD(MAKELONG(0x1234, 0xABCD)) == 0xABCD);
  SUCCEED();
}
