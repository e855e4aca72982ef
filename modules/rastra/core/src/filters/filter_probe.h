// What the dither, edge and skew modules share inside the core: the
// allocation of their rows, tables and lists, through one gate that tests
// can close, and a look at the dither's carried error.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace filter_probe {

// The allocation that fails next: 0 none, n the n-th from now. Tests set it
// (FailAllocation) to see how a module answers a shortage of memory.
inline int g_fail_in = 0;

// True when the allocation asked for now is to fail.
inline bool ShortOfMemory() { return g_fail_in > 0 && --g_fail_in == 0; }

// `count` zeroed elements, or null when memory is short.
template <class T>
std::unique_ptr<T[]> Allocate(std::size_t count) {
  if (ShortOfMemory()) return nullptr;
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

// Tests: the n-th allocation of these modules from now fails (0: none).
inline void FailAllocation(int n) { g_fail_in = n; }

// Tests: true walks every dither line pixel by pixel, never as lanes, so
// that the lane walk can be held against it.
inline bool g_plain_dither = false;

// Tests: true walks wide lines as AVX2's 64 lanes even where AVX-512's 128
// could be had (taken when the dither's lanes start), so that both sets of
// lanes can be held against the plain walk.
inline bool g_narrow_dither_lanes = false;

}  // namespace filter_probe

// Tests: the error the dither carries to pixel `pixel` of its next line
// (0 outside the line, or before the first line).
int dithfil_carried_error(int pixel);
