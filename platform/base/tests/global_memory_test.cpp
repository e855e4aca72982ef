/*
 * Checks the GlobalAlloc family through its return values and the last-error code. Movable blocks
 * have a handle that must be locked to get a pointer, while the handle of a fixed block is the
 * pointer itself. Further tests cover empty blocks, handles that are no longer or never were
 * valid, and allocation from several threads at once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "pf/global_memory.h"

namespace {

TEST(GlobalMemory, MovableBlockCountsItsLocks) {
  HGLOBAL h = GlobalAlloc(GHND, 64);
  ASSERT_NE(h, nullptr);
  auto* first = static_cast<BYTE*>(GlobalLock(h));
  ASSERT_NE(first, nullptr);
  EXPECT_NE(static_cast<void*>(first), h) << "a movable handle is not a pointer";
  for (int i = 0; i < 64; ++i) EXPECT_EQ(first[i], 0) << "GMEM_ZEROINIT at " << i;
  std::memset(first, 0xAB, 64);

  EXPECT_EQ(GlobalLock(h), first);  // second lock, same bytes
  // Two locks are held, so the first unlock leaves one and returns nonzero; the next one reaches
  // zero and returns FALSE.
  EXPECT_NE(GlobalUnlock(h), FALSE);  // still locked once
  // Plants an error so that the NO_ERROR below can only come from GlobalUnlock. FALSE alone is
  // ambiguous: the last error tells "now unlocked" from "was not locked".
  SetLastError(ERROR_GEN_FAILURE);
  EXPECT_EQ(GlobalUnlock(h), FALSE);
  EXPECT_EQ(GetLastError(), NO_ERROR) << "unlocked by this call";
  EXPECT_EQ(GlobalUnlock(h), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);

  // This lock is left in place on purpose for the GlobalFree that follows.
  EXPECT_EQ(static_cast<BYTE*>(GlobalLock(h))[63], 0xAB) << "contents survive unlocking";
  EXPECT_EQ(GlobalFree(h), nullptr) << "a locked block is freed too";
}

TEST(GlobalMemory, FixedBlockIsItsOwnPointer) {
  HGLOBAL h = GlobalAlloc(GPTR, 16);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(static_cast<BYTE*>(h)[15], 0);
  EXPECT_EQ(GlobalLock(h), h);
  EXPECT_EQ(GlobalUnlock(h), TRUE);
  EXPECT_EQ(GlobalUnlock(h), TRUE) << "fixed blocks keep a lock count of 0";
  EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, ZeroByteBlocks) {
  HGLOBAL movable = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(movable, nullptr);
  // An empty movable block has a valid handle but no bytes to point to, whereas an empty fixed
  // block must still have an address, since that is its handle.
  EXPECT_EQ(GlobalLock(movable), nullptr);
  EXPECT_EQ(GlobalFree(movable), nullptr);

  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 0);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(GlobalLock(fixed), fixed);
  EXPECT_EQ(GlobalFree(fixed), nullptr);
}

TEST(GlobalMemory, UnknownAndFreedHandlesAreRefused) {
  HGLOBAL h = GlobalAlloc(GHND, 8);
  ASSERT_EQ(GlobalFree(h), nullptr);
  // Double free, lock and unlock after free: refused, nothing touched.
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(GlobalUnlock(h), FALSE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  int local = 0;
  EXPECT_EQ(GlobalFree(&local), static_cast<HGLOBAL>(&local)) << "memory GlobalAlloc did not give";
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(GlobalMemory, HandlesStayDistinctAcrossThreads) {
  constexpr int kThreads = 4;
  constexpr int kBlocks = 200;
  std::vector<std::thread> threads;
  // Each thread writes only its own element, so no lock is needed; the main thread checks them
  // after the join.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      std::vector<HGLOBAL> mine;
      for (int i = 0; i < kBlocks; ++i) {
        HGLOBAL h = GlobalAlloc(i % 2 ? GHND : GPTR, 32);
        auto* p = static_cast<int*>(GlobalLock(h));
        if (!p) {
          ++failures[t];
          continue;
        }
        *p = t * kBlocks + i;
        GlobalUnlock(h);
        mine.push_back(h);
      }
      for (int i = 0; i < static_cast<int>(mine.size()); ++i) {
        auto* p = static_cast<int*>(GlobalLock(mine[i]));
        // Each block holds a number of its own, for example 405 for thread 2 and block 5, so
        // storage shared by two handles would show as a wrong value.
        if (!p || *p != t * kBlocks + i) ++failures[t];
        GlobalUnlock(mine[i]);
        if (GlobalFree(mine[i]) != nullptr) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
