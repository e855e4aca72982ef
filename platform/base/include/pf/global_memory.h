// Global memory blocks: GlobalAlloc, GlobalLock, GlobalUnlock, GlobalFree.
//
// A fixed block (GMEM_FIXED) is its own handle: the handle is the pointer to
// its bytes. A movable block (GMEM_MOVEABLE) has a handle that is not a
// pointer; GlobalLock gives its bytes and counts the locks, GlobalUnlock
// counts them down. Blocks never move here, but callers must still lock a
// movable block to reach its bytes.
//
// Every handle handed out is remembered, so a handle that is unknown or was
// already freed is refused (ERROR_INVALID_HANDLE) instead of being used.
// The functions are safe to call from any thread.
#pragma once

#include "pf/win_errors.h"
#include "pf/win_types.h"
#include "pf_base_export.h"

using HGLOBAL = HANDLE;

// Allocation flags.
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_NOT_BANKED = 0x1000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_NOTIFY = 0x4000;
constexpr UINT GMEM_LOWER = GMEM_NOT_BANKED;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Allocates `bytes` bytes, zero-filled with GMEM_ZEROINIT. A movable block of
// 0 bytes is a valid handle whose GlobalLock gives null. Null when the memory
// cannot be had (last error ERROR_NOT_ENOUGH_MEMORY). Flags other than
// GMEM_MOVEABLE and GMEM_ZEROINIT are accepted and have no effect.
PF_BASE_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);

// The first byte of the block. A movable block's lock count grows by one;
// a fixed block gives its handle back and keeps a lock count of 0. Null for
// a movable block of 0 bytes, and for an unknown handle (ERROR_INVALID_HANDLE).
PF_BASE_API LPVOID GlobalLock(HGLOBAL memory);

// Counts a movable block's lock down: nonzero while it is still locked; 0 with
// the last error NO_ERROR when it became unlocked; 0 with ERROR_NOT_LOCKED when
// it was not locked. A fixed block gives TRUE. An unknown handle gives 0 with
// ERROR_INVALID_HANDLE.
PF_BASE_API BOOL GlobalUnlock(HGLOBAL memory);

// The size the block was allocated with; 0 for an unknown handle
// (ERROR_INVALID_HANDLE).
PF_BASE_API SIZE_T GlobalSize(HGLOBAL memory);

// Frees the block, locked or not, and returns null. An unknown or already
// freed handle is left alone and returned (last error ERROR_INVALID_HANDLE).
// A null handle gives null.
PF_BASE_API HGLOBAL GlobalFree(HGLOBAL memory);
