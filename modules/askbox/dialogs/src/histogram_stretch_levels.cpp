/*
 * Turns pixel counts into logarithmic heights and finds, with one scan from each end, the levels
 * where the bulk of the pixels begins.
 */
#include "histogram_stretch_levels.h"

#include <cmath>

LONG ShownHistogramValue(LONG count) {
  if (count <= 0) return 0;
  return static_cast<LONG>(std::trunc(100.0 * std::log(static_cast<double>(count))));
}

StretchPair AutoStretchPair(const GreyLevelCounts& counts) {
  // A double, because the sum of 256 counts can exceed a LONG.
  double total = 0;
  for (const LONG count : counts) total += count;
  const double threshold = 0.001 * total;
  StretchPair pair{0, 255};
  double sum = 0;
  for (pair.black = 0; pair.black < 256; ++pair.black) {
    sum += counts[static_cast<std::size_t>(pair.black)];
    if (sum > threshold) break;
  }
  sum = 0;
  for (pair.white = 255; pair.white >= 0; --pair.white) {
    sum += counts[static_cast<std::size_t>(pair.white)];
    if (sum > threshold) break;
  }
  return pair;
}
