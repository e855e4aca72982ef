// The arithmetic of the histogram stretch dialog over the 256 pixel counts
// of an image's grey levels.
#pragma once

#include <array>

#include "pf/win_types.h"

using GreyLevelCounts = std::array<LONG, 256>;

// The value the histogram control shows for a level with `count` pixels:
// 100 x ln(count) truncated toward zero. A level without pixels shows 0,
// the value of a single pixel (the logarithm of zero has no value).
LONG ShownHistogramValue(LONG count);

// The pair that Auto proposes: the black point is the first level, counting
// up from 0, at which the running sum of counts exceeds 0.1 % of all pixels
// (256 when it never does); the white point likewise counting down from 255
// (-1 when it never does).
struct StretchPair {
  LONG black;
  LONG white;
};
StretchPair AutoStretchPair(const GreyLevelCounts& counts);
