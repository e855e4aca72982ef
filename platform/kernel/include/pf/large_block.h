// Zero-filled memory blocks for image buffers of any size: PfAllocateLargeBlock,
// PfCommitLargeBlock, PfFreeLargeBlock.
//
// Blocks of a few megabytes and more are mapped straight from the kernel in
// 2 MiB aligned pieces and marked for huge pages: a gigabyte-sized image
// buffer is then first touched in a few hundred faults instead of a quarter
// of a million, and the kernel's zero pages spare the caller a clearing
// pass. Smaller blocks come from the heap. Callable from any thread.
#pragma once

#include <cstddef>

#include "pf_kernel_export.h"

// A zero-filled block of `bytes` bytes, or null when it cannot be had (or for
// 0 bytes).
PF_KERNEL_API void* PfAllocateLargeBlock(std::size_t bytes);

// Faults in the first `bytes` bytes (at most the block's size) of a block
// from PfAllocateLargeBlock at once, on several threads, keeping their
// contents: for a caller about to fill them, whose own first writes would
// otherwise fault them in piece by piece on one thread. Returns when done.
// Less than a mapped block's least size is left alone; where the kernel
// cannot do it, pages are faulted in when first written, as without the call.
PF_KERNEL_API void PfCommitLargeBlock(void* block, std::size_t bytes);

// Frees a block from PfAllocateLargeBlock of the same size; null is ignored.
PF_KERNEL_API void PfFreeLargeBlock(void* block, std::size_t bytes);
