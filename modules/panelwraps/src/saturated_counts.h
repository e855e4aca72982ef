// 64-bit counts (a detector's histogram levels) for a control that takes
// 32-bit integers.
#pragma once

#include <cstdint>
#include <vector>

#include "pf/win_types.h"

// The first `count` counts, each beyond the 32-bit range replaced by the end
// of the range it passes; empty for a null array or a count of 0 or less.
std::vector<LONG> SaturatedCounts(const std::int64_t* counts, LONG count);
