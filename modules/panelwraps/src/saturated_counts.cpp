/*
 * Clamps 64-bit counts one by one into a vector of LONG: 5,000,000,000 becomes 2,147,483,647,
 * while 70,000 stays as it is.
 */
#include "saturated_counts.h"

#include <algorithm>
#include <limits>

std::vector<LONG> SaturatedCounts(const std::int64_t* counts, LONG count) {
  std::vector<LONG> limited;
  if (!counts || count <= 0) return limited;
  limited.reserve(static_cast<std::size_t>(count));
  // Both limits are std::int64_t because std::clamp takes three arguments of one type.
  constexpr std::int64_t kLow = std::numeric_limits<LONG>::min();
  constexpr std::int64_t kHigh = std::numeric_limits<LONG>::max();
  for (LONG i = 0; i < count; ++i) limited.push_back(static_cast<LONG>(std::clamp(counts[i], kLow, kHigh)));
  return limited;
}
