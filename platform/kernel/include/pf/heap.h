// Private heaps: HeapCreate, HeapAlloc, HeapFree, HeapDestroy.
//
// A heap is a kernel object behind a handle that keeps the blocks it gave
// out, each one taken from the C allocator at its exact size (so the
// sanitizers see a write past a block). A growable heap (maximum size 0) has
// no limit; a heap with a maximum size refuses a block that would take its
// blocks beyond it. Destroying a heap frees every block still held. A block
// handed to another heap, or freed twice, is refused (FALSE,
// ERROR_INVALID_PARAMETER) instead of corrupting memory. Every call is
// serialised per heap, also with HEAP_NO_SERIALIZE.
#pragma once

#include "pf/win_types.h"
#include "pf_kernel_export.h"

constexpr DWORD HEAP_NO_SERIALIZE = 0x00000001;
constexpr DWORD HEAP_GENERATE_EXCEPTIONS = 0x00000004;
constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;

// A new heap; the initial size is only a hint. Null (ERROR_INVALID_PARAMETER)
// when a maximum size is given below the initial size.
PF_KERNEL_API HANDLE HeapCreate(DWORD options, SIZE_T initialSize, SIZE_T maximumSize);

// A block of `bytes` bytes (a block of 0 bytes is a valid, distinct
// pointer), cleared with HEAP_ZERO_MEMORY and left as it comes otherwise.
// Null with ERROR_NOT_ENOUGH_MEMORY when the heap's limit or the memory is
// exhausted, ERROR_INVALID_HANDLE for a handle that is not a heap.
PF_KERNEL_API LPVOID HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);

// Frees a block of this heap; a null block is accepted (TRUE).
PF_KERNEL_API BOOL HeapFree(HANDLE heap, DWORD flags, LPVOID block);

// Frees every block of the heap and closes its handle.
PF_KERNEL_API BOOL HeapDestroy(HANDLE heap);
