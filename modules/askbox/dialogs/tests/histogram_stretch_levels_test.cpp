// The stretch dialog's arithmetic: the logarithmic values the histogram
// shows, and the pair Auto proposes.
#include <gtest/gtest.h>

#include <cmath>

#include "histogram_stretch_levels.h"

namespace {

TEST(ShownHistogramValue, IsAHundredTimesTheLogarithmTruncated) {
  struct Case {
    LONG count;
    LONG shown;
  };
  // The fractions show truncation, not rounding: the largest LONG gives about 2148.76 and must
  // show 2148.
  const Case cases[] = {
      {0, 0},  // no pixel: the value of one, not minus infinity
      {-3, 0},
      {1, 0},
      {2, 69},  // 69.31
      {3, 109},
      {10, 230},
      {1000000, 1381},
      {2147483647, 2148},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(ShownHistogramValue(c.count), c.shown);
  }
}

// Levels not listed hold 0, and a level listed twice keeps its last count.
GreyLevelCounts Counts(std::initializer_list<std::pair<int, LONG>> levels) {
  GreyLevelCounts counts{};
  for (const auto& [level, count] : levels) counts[static_cast<std::size_t>(level)] = count;
  return counts;
}

TEST(AutoStretchPair, StopsWhereTheRunningSumExceedsATenthOfAPercent) {
  struct Case {
    const char* what;
    GreyLevelCounts counts;
    LONG black;
    LONG white;
  };
  // In the second case the sum at level 0 is 10, which does not exceed 10; level 1 makes it 11, so
  // black is 1, and white mirrors this at 254. In the third, 4 and 8 are too few and level 9
  // brings 12. A single level of 5000 exceeds its threshold of 5 from both ends, so both points
  // meet there.
  const Case cases[] = {
      // 10000 pixels: the sums must exceed 10.
      {"level 0 alone holds more than 0.1 %", Counts({{0, 11}, {100, 9978}, {255, 11}}), 0, 255},
      {"a sum equal to the threshold goes on", Counts({{0, 10}, {1, 1}, {100, 9978}, {254, 1}, {255, 10}}), 1, 254},
      {"the darkest pixels spread over levels", Counts({{3, 4}, {5, 4}, {9, 4}, {128, 9976}, {200, 12}}), 9, 200},
      {"one level holds everything", Counts({{77, 5000}}), 77, 77},
      {"no pixels: neither search stops", GreyLevelCounts{}, 256, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StretchPair pair = AutoStretchPair(c.counts);
    EXPECT_EQ(pair.black, c.black);
    EXPECT_EQ(pair.white, c.white);
  }
}

}  // namespace
