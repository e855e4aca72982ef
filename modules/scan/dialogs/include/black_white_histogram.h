// The histograms the black-and-white point dialog shows: the red, green and
// blue counts of a prescan, the mean of the three and the logarithms of all
// four, each with one entry per level.
#pragma once

#include <cstdint>
#include <vector>

// The four curves, in the order the graph holds them.
enum HistogramCurve : int { kCurveRed = 0, kCurveGreen = 1, kCurveBlue = 2, kCurveMean = 3, kCurveCount = 4 };
constexpr int kColourChannels = 3;

// log10(count) × 1000, truncated. A count of 0 (or less) gives 0, the value
// of a single count, so that an empty level still has a defined height.
std::int64_t CountLogarithm(std::int64_t count);

class BlackWhiteHistogram {
 public:
  explicit BlackWhiteHistogram(int levels);

  int Levels() const { return m_levels; }
  // Takes the first `count` entries of each channel (a null channel counts
  // as empty; entries beyond the levels are left out); the rest of every
  // curve becomes 0. Means and logarithms follow.
  void Set(const std::int64_t* red, const std::int64_t* green, const std::int64_t* blue, int count);
  const std::vector<std::int64_t>& Counts(int curve) const { return m_counts[curve]; }
  const std::vector<std::int64_t>& Logarithms(int curve) const { return m_logarithms[curve]; }

 private:
  int m_levels;
  std::vector<std::int64_t> m_counts[kCurveCount];
  std::vector<std::int64_t> m_logarithms[kCurveCount];
};
