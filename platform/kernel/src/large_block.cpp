// Zero-filled blocks: the heap for small ones, huge-page mappings for large.
#include "pf/large_block.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "pf/parallel_slices.h"

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From this size on a block is mapped: below it a huge page would waste
// more than it saves.
constexpr std::size_t kMappedFrom = 4 * kHugePage;

constexpr std::size_t kPage = 4096;

// A commit gives each thread at least so many huge pages.
constexpr std::size_t kCommitSlice = 16;

// The length of the mapping a block of `bytes` keeps: whole pages.
std::size_t KeptLength(std::size_t bytes) { return (bytes + kPage - 1) & ~(kPage - 1); }

}  // namespace

// A mapped block is placed at the first 2 MiB boundary of a mapping one huge
// page longer than asked; the pieces before and after it are given back, so
// the block itself is the whole mapping and is unmapped by its own address.
void* PfAllocateLargeBlock(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  if (bytes < kMappedFrom) return std::calloc(bytes, 1);
  if (bytes > SIZE_MAX - 2 * kHugePage) return nullptr;
  const std::size_t kept = KeptLength(bytes);
  void* raw = mmap(nullptr, kept + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
  const std::size_t head = aligned - start, tail = kHugePage - head;
  if (head) munmap(raw, head);
  if (tail) munmap(reinterpret_cast<void*>(aligned + kept), tail);
  void* block = reinterpret_cast<void*>(aligned);
  // Only a hint: without transparent huge pages the block is still good.
  madvise(block, kept, MADV_HUGEPAGE);
  return block;
}

void PfFreeLargeBlock(void* block, std::size_t bytes) {
  if (!block) return;
  if (bytes < kMappedFrom)
    std::free(block);
  else
    munmap(block, KeptLength(bytes));
}

// Each slice asks the kernel to fault its huge pages in
// (MADV_POPULATE_WRITE leaves the contents as they are). A kernel without it
// leaves pages to fault in when first written, as without a commit.
void PfCommitLargeBlock(void* block, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (!block || bytes < kMappedFrom) return;
  auto* const start = static_cast<std::uint8_t*>(block);
  const std::size_t kept = KeptLength(bytes);
  PfRunInSlices((kept + kHugePage - 1) / kHugePage, kCommitSlice, [start, kept](std::size_t first, std::size_t end) {
    const std::size_t from = first * kHugePage;
    madvise(start + from, std::min(end * kHugePage, kept) - from, MADV_POPULATE_WRITE);
  });
#else
  (void)block;
  (void)bytes;
#endif
}
