// The rules behind the black-and-white point dialog: the logarithms of the
// counts (an empty level at the height of a single count), the mean curve,
// the limits, the automatic 3 % search and the means of a picked area.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "black_white_histogram.h"
#include "black_white_points.h"

namespace {

TEST(CountLogarithm, IsALogarithmTimesAThousandAndZeroForAnEmptyLevel) {
  // Results are cut and not rounded: 999 has the logarithm 2.9996 and gives 2999, not 3000. A
  // negative count is treated as an empty level, since it has no logarithm. 2 to the power of 40
  // shows that counts beyond 32 bits work.
  const struct {
    std::int64_t count;
    std::int64_t logarithm;
  } cases[] = {{0, 0}, {-4, 0}, {1, 0}, {2, 301}, {10, 1000}, {999, 2999}, {1000000, 6000},
               {INT64_C(1) << 40, 12041}};
  for (const auto& c : cases) EXPECT_EQ(CountLogarithm(c.count), c.logarithm) << c.count;
}

TEST(BlackWhiteHistogram, TakesTheGivenLevelsZeroesTheRestAndMeansTheChannels) {
  BlackWhiteHistogram histogram(kPlainLevels);
  // The vectors hold 300 entries, more than the histogram's 256 levels, so the second Set can pass
  // 300 without reading past their end.
  const std::vector<std::int64_t> red(300, 10), green(300, 11), blue(300, 20);
  histogram.Set(red.data(), green.data(), blue.data(), 4);
  EXPECT_EQ(histogram.Counts(kCurveRed)[3], 10);
  // Only levels 0 to 3 were given, so level 4 is the first that must be zero.
  EXPECT_EQ(histogram.Counts(kCurveBlue)[4], 0);
  EXPECT_EQ(histogram.Counts(kCurveMean)[0], 13);  // 41 / 3
  // The logarithm is taken from the mean already cut to 13: log10(13) = 1.1139, which gives 1113.
  EXPECT_EQ(histogram.Logarithms(kCurveMean)[0], 1113);
  EXPECT_EQ(histogram.Logarithms(kCurveGreen)[200], 0);

  // More levels than the histogram holds: the rest is left out; a missing
  // channel counts as empty.
  histogram.Set(red.data(), nullptr, blue.data(), 300);
  EXPECT_EQ(histogram.Counts(kCurveRed).size(), static_cast<size_t>(kPlainLevels));
  EXPECT_EQ(histogram.Counts(kCurveRed)[255], 10);
  EXPECT_EQ(histogram.Counts(kCurveGreen)[255], 0);
  // The missing channel still counts in the division: (10 + 0 + 20) / 3 = 10, not 15.
  EXPECT_EQ(histogram.Counts(kCurveMean)[255], 10);
}

TEST(BlackWhitePoints, LimitsKeepBlackAtMost15AndWhiteAtLeast128) {
  BlackWhitePoints points;
  points.black[0] = 20;
  points.black[1] = 15;
  points.black[2] = -1;
  points.white[0] = 127;
  points.white[1] = 128;
  points.white[2] = 300;
  // Each end is limited on one side only: black from above, white from below. So -1 and 300 pass
  // unchanged, and a caller must not rely on this for the range of levels.
  points.ApplyLimits();
  EXPECT_EQ(std::vector<int>(points.black, points.black + 3), (std::vector<int>{15, 15, -1}));
  EXPECT_EQ(std::vector<int>(points.white, points.white + 3), (std::vector<int>{128, 128, 300}));
}

TEST(BlackWhitePoints, OneChannelOrAllAndBalance) {
  BlackWhitePoints points;
  EXPECT_TRUE(points.IsBalanced());
  // The last argument tells whether the value goes to one channel or to all three.
  points.SetBlack(kCurveGreen, 9, false);
  EXPECT_FALSE(points.IsBalanced());
  EXPECT_EQ(points.black[kCurveRed], 0);
  // Green already has this value; the call must still carry it to red and blue.
  points.SetBlack(kCurveGreen, 9, true);
  points.SetWhite(kCurveBlue, 200, true);
  EXPECT_TRUE(points.IsBalanced());
  EXPECT_EQ(points.black[kCurveRed], 9);
  EXPECT_EQ(points.white[kCurveRed], 200);
  points.Reset();
  EXPECT_EQ(points, BlackWhitePoints{});
}

struct AutomaticCase {
  const char* what;
  // Levels not listed have no counts.
  std::vector<std::pair<int, std::int64_t>> counts;  // level, count
  int black;
  int white;
};

class AutomaticPointsTest : public ::testing::TestWithParam<AutomaticCase> {};

TEST_P(AutomaticPointsTest, FindsTheLevelsThatCut3PercentAtEachEnd) {
  const AutomaticCase& c = GetParam();
  std::vector<std::int64_t> counts(kPlainLevels, 0);
  for (const auto& [level, count] : c.counts) counts[static_cast<size_t>(level)] = count;
  BlackWhiteHistogram histogram(kPlainLevels);
  // The same counts serve all three channels, so one expected pair of values holds for each.
  histogram.Set(counts.data(), counts.data(), counts.data(), kPlainLevels);
  const BlackWhitePoints points = AutomaticPoints(histogram);
  for (int channel = 0; channel < kColourChannels; ++channel) {
    EXPECT_EQ(points.black[channel], c.black) << channel;
    EXPECT_EQ(points.white[channel], c.white) << channel;
  }
}

// In SpreadCounts 3 % of 100 are 3. From below, level 4 gives 2 and level 8 makes 4, so black is
// 8; from above, level 240 gives 2 and level 230 makes 4, so white is 230. With everything in
// level 50 both ends are limited, to 15 and 128. An empty histogram keeps the defaults.
INSTANTIATE_TEST_SUITE_P(
    Histograms, AutomaticPointsTest,
    ::testing::Values(AutomaticCase{"FirstShareInLevel20IsLimitedTo15", {{20, 3}, {200, 97}}, 15, 200},
                      AutomaticCase{"SpreadCounts", {{4, 2}, {8, 2}, {100, 92}, {230, 2}, {240, 2}}, 8, 230},
                      AutomaticCase{"AllInOneDarkLevel", {{50, 1000}}, 15, 128},
                      AutomaticCase{"EmptyKeeps0And255", {}, 0, 255}),
    [](const ::testing::TestParamInfo<AutomaticCase>& info) { return std::string(info.param.what); });

TEST(AutomaticPoints, ChannelsAreSearchedEachOnItsOwn) {
  std::vector<std::int64_t> red(kPlainLevels, 0), green(kPlainLevels, 0), blue(kPlainLevels, 0);
  // Half of the counts lie in each level, far over 3 %, so each search stops at the first filled
  // level it meets.
  red[3] = 50;
  red[180] = 50;
  green[200] = 10;
  BlackWhiteHistogram histogram(kPlainLevels);
  histogram.Set(red.data(), green.data(), blue.data(), kPlainLevels);
  const BlackWhitePoints points = AutomaticPoints(histogram);
  EXPECT_EQ(points.black[kCurveRed], 3);
  EXPECT_EQ(points.white[kCurveRed], 180);
  EXPECT_EQ(points.black[kCurveGreen], 0);  // under 3 % of 10 is nothing
  EXPECT_EQ(points.white[kCurveGreen], 200);
  // An empty channel keeps 0 and 255, whatever the others found.
  EXPECT_EQ(points.black[kCurveBlue], 0);
  EXPECT_EQ(points.white[kCurveBlue], 255);
}

TEST(PickedMeans, AveragesTheAreaTwoPixelsDownAndRightPerChannelOrForAll) {
  std::vector<POINT> read;
  const auto pixelAt = [&read](int x, int y) {
    // Each read is recorded, so the test can check the number of pixels and the corners as well as
    // the means.
    read.push_back(POINT{x, y});
    // The two columns differ by 10 per channel, and the means must lie between them: (240 + 250) /
    // 2 = 245 for red. A column left out or read twice would shift them.
    return x == 12 ? RGB(240, 230, 220) : RGB(260 - 10, 250 - 10, 240 - 10);
  };
  const RECT area{10, 20, 11, 22};  // 2 × 3 pixels, read from 12, 22 to 13, 24
  int means[kColourChannels] = {};
  ASSERT_TRUE(PickedMeans(area, pixelAt, false, means));
  ASSERT_EQ(read.size(), 6u);
  EXPECT_EQ(read.front().x, 12);
  EXPECT_EQ(read.front().y, 22);
  EXPECT_EQ(read.back().x, 13);
  EXPECT_EQ(read.back().y, 24);
  EXPECT_EQ(std::vector<int>(means, means + 3), (std::vector<int>{245, 235, 225}));
  ASSERT_TRUE(PickedMeans(area, pixelAt, true, means));
  // One value for all channels is the mean of the three means: (245 + 235 + 225) / 3 = 235.
  EXPECT_EQ(std::vector<int>(means, means + 3), (std::vector<int>{235, 235, 235}));
}

TEST(PickedMeans, AnAreaWithoutPixelsChangesNothing) {
  int means[kColourChannels] = {1, 2, 3};
  // The right edge, 8, lies left of the left edge, 10, so there is no column to average. The call
  // returns false and leaves the caller's values as they were.
  EXPECT_FALSE(PickedMeans(RECT{10, 10, 8, 12}, [](int, int) { return RGB(9, 9, 9); }, false, means));
  EXPECT_EQ(std::vector<int>(means, means + 3), (std::vector<int>{1, 2, 3}));
}

}  // namespace
