// PfRunInSlices: one piece of work over a range, cut into slices that run on
// threads at once.
//
// For memory-bound passes over large blocks (faulting a block in, forming a
// reduced image) that one thread cannot drive at the machine's memory speed.
// The slices share nothing but what the caller gives them; each must touch
// only its own part of the range.
#pragma once

#include <cstddef>
#include <functional>

#include "pf_kernel_export.h"

// Runs work(first, end) over [0, count) in consecutive slices of at least
// `minimum` items, one slice on the calling thread and the others on threads
// of their own, at most one thread for each processor and never more than
// eight; returns when every slice is done. A range too small for two slices,
// or a machine of one processor, runs as one call on the calling thread; so
// do the slices of threads that cannot be started.
PF_KERNEL_API void PfRunInSlices(std::size_t count, std::size_t minimum,
                                 const std::function<void(std::size_t first, std::size_t end)>& work);
