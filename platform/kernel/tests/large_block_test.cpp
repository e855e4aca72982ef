// Zero-filled large blocks: small and mapped blocks come zeroed, writable and
// apart, and go back; sizes no machine has are refused; a commit brings the
// bytes asked into memory and keeps them as they were.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pf/large_block.h"

namespace {

// Blocks are checked by reading and writing their bytes, and for commits also by asking the kernel
// which of their pages are in memory. The caller keeps the size of a block, because freeing takes
// it again. The commit test first asks KernelPopulates whether pages can be brought in on request,
// then commits a part and the whole of one block, and compares the page maps that Resident
// returns.
TEST(LargeBlock, SmallAndMappedBlocksAreZeroedWritableAndFreed) {
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{4096}, std::size_t{9} << 20, (std::size_t{24} << 20) + 17}) {
    SCOPED_TRACE(bytes);
    auto* a = static_cast<std::uint8_t*>(PfAllocateLargeBlock(bytes));
    auto* b = static_cast<std::uint8_t*>(PfAllocateLargeBlock(bytes));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // The step is 3 bytes short of 4096, so every full 4 KiB page is sampled at least once, at a
    // shifting offset. The stride can miss the last byte, which is why it has its own check.
    for (std::size_t i = 0; i < bytes; i += 4093) ASSERT_EQ(a[i], 0) << "byte " << i;
    EXPECT_EQ(a[bytes - 1], 0);
    std::memset(a, 0xA5, bytes);
    EXPECT_EQ(b[bytes - 1], 0) << "the blocks do not overlap";
    PfFreeLargeBlock(a, bytes);
    PfFreeLargeBlock(b, bytes);
  }
  PfFreeLargeBlock(nullptr, 1 << 20);
}

TEST(LargeBlock, NothingForNoBytesOrMoreThanTheAddressSpace) {
  EXPECT_EQ(PfAllocateLargeBlock(0), nullptr);
  EXPECT_EQ(PfAllocateLargeBlock(SIZE_MAX), nullptr);
  // Unlike SIZE_MAX, this size can be rounded up to a 4 KiB page without wrapping to 0, so the
  // refusal cannot hang on the wrap alone.
  EXPECT_EQ(PfAllocateLargeBlock(SIZE_MAX - (std::size_t{1} << 20)), nullptr);
}

// Whether each page of [block, block + bytes) is in memory.
std::vector<bool> Resident(const void* block, std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Rounded up because mincore writes one entry for a partly used last page too: 64 MiB + 17 bytes
  // on 4 KiB pages needs 16385 entries.
  std::vector<unsigned char> in((bytes + page - 1) / page);
  // mincore fails unless the address is page-aligned, so this works for mapped blocks and not for
  // any heap pointer.
  EXPECT_EQ(mincore(const_cast<void*>(block), bytes, in.data()), 0);
  std::vector<bool> out;
  // Only the lowest bit of an entry has a defined meaning.
  for (unsigned char c : in) out.push_back((c & 1) != 0);
  return out;
}

// The headers may define the flag while the running kernel refuses it, so one page is mapped and
// tried.
bool KernelPopulates() {
#ifdef MADV_POPULATE_WRITE
  void* probe = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  const bool ok = probe != MAP_FAILED && madvise(probe, 4096, MADV_POPULATE_WRITE) == 0;
  if (probe != MAP_FAILED) munmap(probe, 4096);
  return ok;
#else
  return false;
#endif
}

TEST(LargeBlock, ACommitBringsTheBytesAskedIntoMemoryAndKeepsThem) {
  if (!KernelPopulates()) GTEST_SKIP() << "this kernel cannot fault pages in on request";
  const std::size_t bytes = (std::size_t{64} << 20) + 17, asked = std::size_t{40} << 20;
  auto* block = static_cast<std::uint8_t*>(PfAllocateLargeBlock(bytes));
  ASSERT_NE(block, nullptr);
  // Marks in the first and last page of the range, written before the commit, would be lost if the
  // commit replaced pages already in use.
  block[5] = 0xA5;
  block[asked - 1] = 0x5A;
  PfCommitLargeBlock(block, asked);
  const std::vector<bool> resident = Resident(block, bytes);
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  for (std::size_t p = 0; p < asked / page; ++p) ASSERT_TRUE(resident[p]) << "page " << p << " of the bytes asked";
  // The 17 extra bytes put the block's end on a page of its own, far beyond the 40 MiB asked.
  EXPECT_FALSE(resident.back()) << "the block's last page was not asked for";
  EXPECT_EQ(block[5], 0xA5);
  EXPECT_EQ(block[asked - 1], 0x5A);
  // Starts after the mark at 5 and stops before the one at asked - 1, so only bytes never written
  // are read.
  for (std::size_t i = 6; i < asked - 1; i += 4093) ASSERT_EQ(block[i], 0) << "byte " << i;
  // The rest, and then the whole block.
  PfCommitLargeBlock(block, bytes);
  const std::vector<bool> all = Resident(block, bytes);
  EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](bool in) { return in; }));
  EXPECT_EQ(block[bytes - 1], 0);
  PfFreeLargeBlock(block, bytes);
  // Heap blocks and null are left alone.
  auto* small = static_cast<std::uint8_t*>(PfAllocateLargeBlock(4096));
  ASSERT_NE(small, nullptr);
  small[0] = 7;
  PfCommitLargeBlock(small, 4096);
  EXPECT_EQ(small[0], 7);
  PfFreeLargeBlock(small, 4096);
  PfCommitLargeBlock(nullptr, bytes);
}

}  // namespace
