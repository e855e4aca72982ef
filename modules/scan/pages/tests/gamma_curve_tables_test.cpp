// The gamma factors, the straight and spline curves and the tables computed
// from a curve string without a dialog.
#include "gamma_curve_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Checks how a channel's points, its mode and a gamma turn into an output curve and then into
// whole-number tables. The tests of whole channels go through this helper, which builds the factor
// table first and keeps only the output of the computed curves. Others call the spline, the string
// reader or the final conversion directly, so a failure points to one stage.
CurveValues CurveOutputOf(const CurveChannelPoints& channel, double gamma) {
  return ComputeChannelCurves(channel, GammaFactorTable(gamma)).output;
}

TEST(GammaCurveTables, GammaOneLeavesTheIdentity) {
  const CurveValues output = CurveOutputOf(CurveChannelPoints{}, 1.0);
  for (int i = 0; i < kCurveLevels; ++i) EXPECT_NEAR(output[static_cast<std::size_t>(i)], i, 1e-9) << i;
}

TEST(GammaCurveTables, GammaLiftsTheMiddleTonesOfTheIdentity) {
  for (int mode : {kCurveStraight, kCurveSpline}) {
    CurveChannelPoints channel;
    channel.mode = mode;
    const CurveValues output = CurveOutputOf(channel, 2.2);
    // Level 128 must rise to about 186.4, which is 255 * 0.50196^(1/2.2). The ends hold because 0
    // and 1 keep their value under that power.
    EXPECT_NEAR(output[128], 255.0 * std::pow(128.0 / 255.0, 1.0 / 2.2), 1e-6) << mode;
    EXPECT_DOUBLE_EQ(output[0], 0.0);
    EXPECT_DOUBLE_EQ(output[255], 255.0);
  }
}

TEST(GammaCurveTables, ASplineThroughTheEndPointsAloneIsTheirLine) {
  CurveChannelPoints channel;
  channel.mode = kCurveSpline;
  channel.points = {{0, 40}, {255, 200}};
  const CurveValues output = CurveOutputOf(channel, 1.0);
  for (int i = 0; i < kCurveLevels; ++i)
    EXPECT_NEAR(output[static_cast<std::size_t>(i)], 40.0 + 160.0 * i / 255.0, 1e-9) << i;
}

TEST(GammaCurveTables, StraightSegmentsJoinThePointsAndTheOutputIsLimited) {
  CurveChannelPoints channel;
  channel.points = {{0, 0}, {100, 200}, {255, 255}};
  CurveValues output = CurveOutputOf(channel, 1.0);
  EXPECT_DOUBLE_EQ(output[50], 100.0);
  EXPECT_DOUBLE_EQ(output[100], 200.0);
  // A steep spline overshoots the grid; its output stays within 0 to 255.
  channel.mode = kCurveSpline;
  channel.points = {{0, 0}, {16, 255}, {32, 0}, {255, 255}};
  output = CurveOutputOf(channel, 1.0);
  for (double value : output) {
    EXPECT_GE(value, 0.0);
    EXPECT_LE(value, 255.0);
  }
}

TEST(GammaCurveTables, TheSplinePassesThroughItsKnotsWithStraightEnds) {
  // In a cubic piece the second difference around 1 equals the curvature at 1, one step inside the
  // end. It is therefore small but not zero, and the tolerance of 60 is small beside the step of
  // 255000.
  const std::vector<double> xs{0, 16, 240, 255}, ys{0, 0, 255000, 255000};
  const std::vector<double> values = NaturalSplineAtIntegers(xs, ys);
  ASSERT_EQ(values.size(), 256u);
  for (std::size_t k = 0; k < xs.size(); ++k)
    EXPECT_NEAR(values[static_cast<std::size_t>(xs[k])], ys[k], 1e-6) << xs[k];
  // Natural ends: the second difference vanishes at both ends.
  EXPECT_NEAR(values[0] - 2 * values[1] + values[2], 0.0, 60.0);
  EXPECT_NEAR(values[253] - 2 * values[254] + values[255], 0.0, 60.0);
  EXPECT_TRUE(NaturalSplineAtIntegers({3}, {1}).empty());
}

TEST(GammaCurveTables, PointsThatDoNotRiseInXAreNotDividedBy) {
  CurveChannelPoints channel;
  // The repeated 100 makes a segment of width 0 and the 80 one of width -20. Dividing by the zero
  // width would show as an infinity or a NaN.
  channel.points = {{0, 0}, {100, 50}, {100, 90}, {80, 10}, {255, 255}};
  for (int mode : {kCurveStraight, kCurveSpline}) {
    channel.mode = mode;
    for (double value : CurveOutputOf(channel, 1.0)) EXPECT_TRUE(std::isfinite(value)) << mode;
  }
}

TEST(GammaCurveTables, ComputeTablesReadsTheTextAlone) {
  CurveTable red{}, green{}, blue{};
  // Green's points run from (0, 255) to (255, 0), so its table is 255 - i while red and blue get
  // the identity.
  ComputeTables("C00G0100P0000000P0255255C10G1100P1000255P1255000C21G2100P2000000P2255255", &red, &green, &blue);
  for (int i = 0; i < kCurveLevels; ++i) {
    const auto at = static_cast<std::size_t>(i);
    EXPECT_EQ(red[at], i);
    EXPECT_EQ(green[at], 255 - i);
    EXPECT_EQ(blue[at], i);
  }
  CurveTable onlyRed{};
  // The 7s make a table that was not written fail both checks below.
  onlyRed.fill(7);
  ComputeRedTable("P0000255", &onlyRed);
  EXPECT_EQ(onlyRed[0], 255);
  EXPECT_EQ(onlyRed[255], 255);
}

TEST(GammaCurveTables, TablesTruncateTheOutput) {
  CurveValues output{};
  // Rounding would give 2 and 255 here, so these values tell truncation from rounding.
  output[1] = 1.99;
  output[2] = 254.9;
  const CurveTable table = CurveTableOf(output);
  EXPECT_EQ(table[1], 1);
  EXPECT_EQ(table[2], 254);
}

}  // namespace
