// Private heaps: blocks, limits, refused blocks and destruction.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel_test_support.h"

namespace {

// Each test makes its own private heaps and drives them through HeapAlloc, HeapFree and
// HeapDestroy. A maximum of 0 gives a heap that grows, while the maximum of 100 caps the bytes
// held at one time. The last error is set to 0 before a call whose error code is checked, so that
// a code left by an earlier call cannot pass for the new one.
TEST(Heap, GrowableHeapGivesDistinctWritableBlocksAndTakesThemBack) {
  const HANDLE heap = HeapCreate(0, 0, 0);
  ASSERT_NE(heap, nullptr);
  auto* big = static_cast<BYTE*>(HeapAlloc(heap, 0, 1 << 20));
  auto* empty = HeapAlloc(heap, 0, 0);
  auto* other = HeapAlloc(heap, 0, 0);
  ASSERT_NE(big, nullptr);
  ASSERT_NE(empty, nullptr);
  EXPECT_NE(empty, other) << "blocks of 0 bytes are distinct";
  std::memset(big, 0x5A, 1 << 20);
  EXPECT_TRUE(HeapFree(heap, 0, big));
  EXPECT_TRUE(HeapFree(heap, 0, empty));
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
  // `other` is still held: destroying the heap frees it (the leak checker
  // of the sanitizer build would report it otherwise).
  EXPECT_TRUE(HeapDestroy(heap));
}

TEST(Heap, ZeroMemoryClearsTheBlock) {
  const HANDLE heap = HeapCreate(0, 0, 0);
  auto* block = static_cast<const BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 64));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(block[i], 0) << "byte " << i;
  EXPECT_TRUE(HeapDestroy(heap));
}

TEST(Heap, FixedHeapRefusesBlocksBeyondItsMaximumUntilOneIsFreed) {
  const HANDLE heap = HeapCreate(0, 0, 100);
  LPVOID first = HeapAlloc(heap, 0, 60);
  ASSERT_NE(first, nullptr);
  SetLastError(0);
  // 60 + 41 = 101, one byte over the maximum, so this is the smallest request that has to fail.
  EXPECT_EQ(HeapAlloc(heap, 0, 41), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  // Added to the 60 bytes held, this size would wrap round to 59 and seem to fit under 100.
  EXPECT_EQ(HeapAlloc(heap, 0, SIZE_T(-1)), nullptr) << "a size near the limit of SIZE_T does not wrap";
  EXPECT_TRUE(HeapFree(heap, 0, first));
  // The full 100 fits only when the free gave back all 60 bytes and the two refused requests were
  // not counted.
  EXPECT_NE(HeapAlloc(heap, 0, 100), nullptr);
  EXPECT_TRUE(HeapDestroy(heap));
}

TEST(Heap, RefusesForeignAndFreedBlocksAndStaleHandles) {
  const HANDLE one = HeapCreate(0, 0, 0);
  const HANDLE two = HeapCreate(0, 0, 0);
  LPVOID block = HeapAlloc(one, 0, 8);
  SetLastError(0);
  EXPECT_FALSE(HeapFree(two, 0, block)) << "a block of another heap";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The refused free through the other heap must leave the block with its owner.
  EXPECT_TRUE(HeapFree(one, 0, block));
  EXPECT_FALSE(HeapFree(one, 0, block)) << "a block freed twice";
  EXPECT_TRUE(HeapDestroy(one));
  EXPECT_TRUE(HeapDestroy(two));
  SetLastError(0);
  // The variable still holds the old handle value, which must be recognised as destroyed.
  EXPECT_EQ(HeapAlloc(one, 0, 8), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(HeapDestroy(one));
  ScopedHandle event(NewEvent(true, false));
  EXPECT_FALSE(HeapDestroy(event.get())) << "a handle that is not a heap";
  EXPECT_EQ(HeapCreate(0, 200, 100), nullptr) << "a maximum below the initial size";
}

}  // namespace
