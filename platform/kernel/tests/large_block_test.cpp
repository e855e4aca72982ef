// Zero-filled large blocks: small and mapped blocks come zeroed, writable and
// apart, and go back; sizes no machine has are refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "pf/large_block.h"

namespace {

TEST(LargeBlock, SmallAndMappedBlocksAreZeroedWritableAndFreed) {
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{4096}, std::size_t{9} << 20, (std::size_t{24} << 20) + 17}) {
    SCOPED_TRACE(bytes);
    auto* a = static_cast<std::uint8_t*>(PfAllocateLargeBlock(bytes));
    auto* b = static_cast<std::uint8_t*>(PfAllocateLargeBlock(bytes));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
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
  EXPECT_EQ(PfAllocateLargeBlock(SIZE_MAX - (std::size_t{1} << 20)), nullptr);
}

}  // namespace
