/*
 * Holds a histogram as one curve per colour channel plus their mean, with a logarithmic twin of
 * each that Set recomputes along with the counts.
 */
#include "black_white_histogram.h"

#include <algorithm>
#include <cmath>

// Thousandths of the decimal logarithm, cut to an integer: 2 gives 301 and 1000 gives 3000. Counts
// of 0 and 1 both give 0.
std::int64_t CountLogarithm(std::int64_t count) {
  if (count <= 0) return 0;
  return static_cast<std::int64_t>(std::log10(static_cast<double>(count)) * 1000.0);
}

BlackWhiteHistogram::BlackWhiteHistogram(int levels) : m_levels(std::max(levels, 0)) {
  for (int curve = 0; curve < kCurveCount; ++curve) {
    m_counts[curve].assign(static_cast<size_t>(m_levels), 0);
    m_logarithms[curve].assign(static_cast<size_t>(m_levels), 0);
  }
}

void BlackWhiteHistogram::Set(const std::int64_t* red, const std::int64_t* green, const std::int64_t* blue,
                              int count) {
  const std::int64_t* channels[kColourChannels] = {red, green, blue};
  const int taken = std::clamp(count, 0, m_levels);
  for (int level = 0; level < m_levels; ++level) {
    const size_t at = static_cast<size_t>(level);
    std::int64_t sum = 0;
    for (int channel = 0; channel < kColourChannels; ++channel) {
      // Levels past the supplied count and channels passed as null become 0, so no old value
      // survives a shorter histogram.
      const std::int64_t value = level < taken && channels[channel] ? channels[channel][at] : 0;
      m_counts[channel][at] = value;
      sum += value;
    }
    m_counts[kCurveMean][at] = sum / kColourChannels;
    for (int curve = 0; curve < kCurveCount; ++curve) m_logarithms[curve][at] = CountLogarithm(m_counts[curve][at]);
  }
}
