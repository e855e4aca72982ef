// Zero-filled memory blocks for image buffers of any size. Blocks of a few
// megabytes and more are mapped straight from the kernel in 2 MiB aligned
// pieces and marked for huge pages: a gigabyte-sized line store is then
// first touched in a few hundred faults instead of a quarter of a million,
// and the kernel's zero pages spare the library a clearing pass. Smaller
// blocks come from the heap. Callable from any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vengine_store {

// A zero-filled block of `bytes` bytes, or null when it cannot be had (or
// for 0 bytes).
std::uint8_t* AllocateZeroedBlock(std::size_t bytes);

// Frees a block from AllocateZeroedBlock of the same size; null is ignored.
void FreeZeroedBlock(std::uint8_t* block, std::size_t bytes);

}  // namespace vengine_store
