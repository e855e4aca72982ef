// The colour matrix fit behind "GenerateColorMatrix": a known cross-talk is
// found again, the cameras' colours are averaged while the white gains come
// from cameras 1, 2, ... only, progress arrives in hundreds, and what cannot
// be fitted answers null without changing the gains.
#include "colour/color_matrix_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "colour/color_matrix_model.h"
#include "colour/fit_driver.h"
#include "colour/sheet_rgb_to_xyz.h"
#include "colour/white_gains.h"
#include "colour_fit_fixture.h"

namespace colour_fit_test {
namespace {

constexpr Triple kWhitePoint1 = {230.0, 231.0, 229.0};
constexpr Triple kWhitePoint3 = {200.0, 190.0, 180.0};

// The fit minimises the fourth powers of the differences and stops once an
// accepted step gains less than 0.00001 in chi-square (100 x the sum of the
// fourth powers); by then a mean difference of a few thousandths remains
// (about 0.0017 with this chart), while the matrix is within 1e-4. It is the
// stop rule that leaves them, not the chart data
// (TheStopRuleNotTheChartEndsTheFit).
constexpr double kFitStopsNear = 0.005;

Triple CurrentGains() { return Triple{pxWhiteGains()[0], pxWhiteGains()[1], pxWhiteGains()[2]}; }

void ExpectMatrixNear(const Mat* m, const Matrix3& expected, double tolerance) {
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->rows, 3);
  EXPECT_EQ(m->columns, 3);
  const Matrix3 got = ToArray(m);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[i], expected[i], tolerance) << "element " << i;
}

TEST_F(ColourFit, OneCameraGivesItsCrossTalkAndItsGains) {
  const std::vector<Triple> references = ChartReferences();
  const Triple gains = GainsOf(kWhitePoint1);
  Camera(1, kWhitePoint1, Measured(references, kCrossTalk, gains), references);
  ocMethodAs<PxCcSetIntFn>(object_, "SetCurrentCamera")(object_, 1);
  double sumError = -1.0;
  const MatHolder m(Generate(&sumError));
  ExpectMatrixNear(m.get(), kCrossTalk, 1e-4);
  EXPECT_GE(sumError, 0.0);
  EXPECT_LT(sumError, kFitStopsNear);
  for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(CurrentGains()[c], gains[c]);
  EXPECT_EQ(ocMethodAs<PxCcIntFn>(object_, "GetCurrentCamera")(object_), 1);
}

// The patches' squared differences for a matrix, through the fit's own
// model over this test's measured colours and references.
std::vector<double> SquaredDifferences(const Matrix3& m, const std::vector<Triple>& measured,
                                       const std::vector<Triple>& references) {
  PxColorFitState& fit = pxColorFitState();
  const PxColorFitState before = fit;
  for (int c = 0; c < 3; ++c) fit.referenceWhite[c] = kCcReferenceWhite[c];
  EXPECT_TRUE(pxSheetWhite(fit.labWhite));
  std::vector<double> lab, rgb;
  for (std::size_t i = 0; i < references.size(); ++i) {
    double l[3];
    XyzToLab(&l[0], &l[1], &l[2], references[i][0], references[i][1], references[i][2], fit.labWhite[0],
             fit.labWhite[1], fit.labWhite[2]);
    lab.insert(lab.end(), l, l + 3);
    rgb.insert(rgb.end(), measured[i].begin(), measured[i].end());
  }
  fit.measured = rgb.data();
  fit.referenceLab = lab.data();
  fit.count = static_cast<std::int32_t>(references.size());
  // The parameters a1 to a6 of the matrix, from 1.
  const double a[kColorFitParameters + 1] = {0, m[1], m[2], m[3], m[5], m[6], m[7]};
  std::vector<double> squared;
  for (std::int32_t i = 0; i < fit.count; ++i) squared.push_back(pxColorFitModel(i, a));
  fit = before;
  return squared;
}

// Why the mean difference stays near 0.0017 and not below 1e-3: chi-square
// is 100 x the sum of the fourth powers of the differences, so once the
// mean difference is a few thousandths the whole of chi-square is below the
// stop rule's 0.00001, and the first accepted step ends the fit. The chart
// data do not limit it: the matrix they were drawn with matches every patch
// to within a ten-thousandth.
TEST_F(ColourFit, TheStopRuleNotTheChartEndsTheFit) {
  const std::vector<Triple> references = ChartReferences();
  const Triple gains = GainsOf(kWhitePoint1);
  const std::vector<Triple> measured = Measured(references, kCrossTalk, gains);
  Camera(1, kWhitePoint1, measured, references);
  double sumError = -1.0;
  const MatHolder m(Generate(&sumError));
  ASSERT_NE(m, nullptr);
  EXPECT_GT(sumError, 1e-3) << "the fit stops before the mean difference reaches 1e-3";

  double chiSquare = 0.0, fittedMean = 0.0;
  for (double d2 : SquaredDifferences(ToArray(m.get()), measured, references)) {
    chiSquare += (d2 / kColorFitSigma) * (d2 / kColorFitSigma);
    fittedMean += std::sqrt(d2) / PX_CC_PATCH_COUNT;
  }
  EXPECT_NEAR(fittedMean, sumError, 1e-12) << "the model reproduces the fit's own mean";
  EXPECT_LT(chiSquare, kFitStopChange) << "no step from here can gain what the stop rule asks";

  double exactMean = 0.0;
  for (double d2 : SquaredDifferences(kCrossTalk, measured, references)) exactMean += std::sqrt(d2) / PX_CC_PATCH_COUNT;
  EXPECT_LT(exactMean, 1e-4) << "the chart allows a far smaller difference";
}

// Camera 3's colours enter the average, but the gain loop stops at the
// missing camera 2: only camera 1's gains count.
TEST_F(ColourFit, Cameras1And3AreAveragedWithTheGainsOfCamera1) {
  const std::vector<Triple> references = ChartReferences();
  const Triple gains = GainsOf(kWhitePoint1);
  const std::vector<Triple> exact = Measured(references, kCrossTalk, gains);
  std::vector<Triple> above = exact, below = exact;
  for (std::size_t i = 0; i < exact.size(); ++i) {
    const double offset = 2.0 + static_cast<double>(i % 5);
    for (int c = 0; c < 3; ++c) {
      above[i][c] += offset * (c + 1);
      below[i][c] -= offset * (c + 1);
    }
  }
  Camera(1, kWhitePoint1, above, references);
  Camera(3, kWhitePoint3, below, references);
  double sumError = -1.0;
  const MatHolder m(Generate(&sumError));
  ExpectMatrixNear(m.get(), kCrossTalk, 1e-4);
  EXPECT_LT(sumError, kFitStopsNear);
  for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(CurrentGains()[c], gains[c]);
  EXPECT_EQ(ocMethodAs<PxCcIntFn>(object_, "GetCurrentCamera")(object_), 0) << "the current camera is restored";
}

TEST_F(ColourFit, GainsAreTheMeanOfCameras1And2) {
  const std::vector<Triple> references = ChartReferences();
  const Triple gains1 = GainsOf(kWhitePoint1), gains2 = GainsOf(kWhitePoint3);
  const Triple mean{(gains1[0] + gains2[0]) / 2, (gains1[1] + gains2[1]) / 2, (gains1[2] + gains2[2]) / 2};
  const std::vector<Triple> measured = Measured(references, kCrossTalk, mean);
  Camera(1, kWhitePoint1, measured, references);
  Camera(2, kWhitePoint3, measured, references);
  double sumError = -1.0;
  const MatHolder m(Generate(&sumError));
  ExpectMatrixNear(m.get(), kCrossTalk, 1e-4);
  for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(CurrentGains()[c], mean[c]);
}

// Every patch already matches: all derivatives vanish and the system is
// singular from the start; the fit ends with the identity it began with.
TEST_F(ColourFit, ExactMatchGivesTheIdentity) {
  const std::vector<Triple> references = ChartReferences();
  Camera(1, kWhitePoint1, Measured(references, kIdentity, GainsOf(kWhitePoint1)), references);
  double sumError = -1.0;
  const MatHolder m(Generate(&sumError));
  ExpectMatrixNear(m.get(), kIdentity, 1e-9);
  EXPECT_NEAR(sumError, 0.0, 1e-6);
}

// Black patches against black references: the corrected colour is black
// whatever the matrix, every derivative is exactly 0 and the system singular
// from the first step; the fit ends with the parameters it started with.
TEST_F(ColourFit, ASingularSystemEndsWithTheLastParameters) {
  const std::vector<Triple> black(PX_CC_PATCH_COUNT, Triple{0, 0, 0});
  Camera(1, kWhitePoint1, black, black);
  double sumError = -1.0;
  const MatHolder m(Generate(&sumError));
  ExpectMatrixNear(m.get(), kIdentity, 0.0);
  EXPECT_EQ(sumError, 0.0);
}

std::int32_t RecordTotal(PxParam value, std::int32_t total) {
  reinterpret_cast<std::vector<std::int32_t>*>(value)->push_back(total);
  return 0;
}

TEST_F(ColourFit, ProgressArrivesAfterEveryHundredFirstDerivatives) {
  const std::vector<Triple> references = ChartReferences();
  Camera(1, kWhitePoint1, Measured(references, kCrossTalk, GainsOf(kWhitePoint1)), references);
  std::vector<std::int32_t> totals;
  double withProgress = 0.0, without = 0.0;
  const MatHolder m(Generate(&withProgress, &RecordTotal, reinterpret_cast<PxParam>(&totals)));
  ASSERT_NE(m, nullptr);
  // 108 patches a pass and at least two passes.
  ASSERT_GE(totals.size(), 2u);
  for (std::size_t i = 0; i < totals.size(); ++i) EXPECT_EQ(totals[i], 100 * static_cast<std::int32_t>(i + 1));

  const MatHolder quiet(Generate(&without));  // no callback: the same fit
  ASSERT_NE(quiet, nullptr);
  EXPECT_EQ(ToArray(quiet.get()), ToArray(m.get()));
  EXPECT_EQ(without, withProgress);
}

// What cannot be fitted answers null, leaves the sum error and the gains as
// they were and destroys nothing of the object's.
TEST_F(ColourFit, WhatCannotBeFittedAnswersNull) {
  const std::vector<Triple> references = ChartReferences();
  const std::vector<Triple> measured = Measured(references, kCrossTalk, GainsOf(kWhitePoint1));
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    bool withCamera;
    std::optional<Triple> whitePoint;
    bool nanMeasurement;
    double whiteLevel;
  };
  const Case cases[] = {
      {"no measurement object", false, kWhitePoint1, false, kWhiteLevel},
      {"a measurement that is NaN", true, kWhitePoint1, true, kWhiteLevel},
      {"a white point never measured", true, std::nullopt, false, kWhiteLevel},
      {"a white point of 0 in green", true, Triple{230.0, 0.0, 229.0}, false, kWhiteLevel},
      {"a white level of 0", true, kWhitePoint1, false, 0.0},
  };
  const double knownGains[3] = {111.0, 112.0, 113.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(pxSetWhiteGains(knownGains));
    ocMethodAs<PxCcIntFn>(object_, "Clear")(object_);
    if (c.withCamera) {
      std::vector<Triple> values = measured;
      if (c.nanMeasurement) values[17][1] = kNaN;
      Camera(1, c.whitePoint, values, references);
    }
    double sumError = 7.0;
    Mat* m = ocMethodAs<PxCcGenerateFn>(object_, "GenerateColorMatrix")(object_, &sumError, nullptr, 0, c.whiteLevel);
    EXPECT_EQ(m, nullptr);
    MatFree(m);
    EXPECT_EQ(sumError, 7.0);
    if (!c.nanMeasurement) {  // (with a NaN colour the gains were usable and taken)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(pxWhiteGains()[k], knownGains[k]);
    }
    EXPECT_EQ(ocMethodAs<PxCcIntFn>(object_, "GetCurrentCamera")(object_), 0);
  }
  EXPECT_EQ(ocMethodAs<PxCcGenerateFn>(object_, "GenerateColorMatrix")(nullptr, nullptr, nullptr, 0, kWhiteLevel),
            nullptr);
}

TEST_F(ColourFit, MeasurementsWithoutPatchesAreNotFitted) {
  PXHANDLE empty = EmptyCamera(1);
  ASSERT_EQ(pxCcCameraMeasurements(object_, 1, false), empty);
  double sumError = 7.0;
  EXPECT_EQ(Generate(&sumError), nullptr);
  EXPECT_EQ(pxFitColorMatrix(empty, kCcReferenceWhite, &sumError, nullptr, 0), nullptr);
  EXPECT_EQ(sumError, 7.0);
}

TEST_F(ColourFit, AnExpectedWhiteOf0IsNeverDividedBy) {
  const std::string dark = folder_.File("dark.it8", "BEGIN_DATA\r\nGS0 0 0 0 0 0 0\r\nEND_DATA\r\n");
  ASSERT_EQ(ocMethodAs<PxCcOpenFn>(object_, "OpenIT8File")(object_, dark.c_str()), 1);
  const std::vector<Triple> references = ChartReferences();
  Camera(1, kWhitePoint1, references, references);
  double sumError = 7.0;
  EXPECT_EQ(Generate(&sumError), nullptr);
  EXPECT_EQ(sumError, 7.0);
  double gains[3] = {0, 0, 0};
  ocMethodAs<PxCcSetIntFn>(object_, "SetCurrentCamera")(object_, 1);
  EXPECT_FALSE(pxCameraWhiteGains(object_, kWhiteLevel, gains));
  EXPECT_EQ(gains[0], 0.0);
}

TEST(WhiteGains, SetsOfGainsThatCouldNotBeDividedByAreRefused) {
  const double good[3] = {200.0, 201.0, 202.0};
  ASSERT_TRUE(pxSetWhiteGains(good));
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double bad[][3] = {{0.0, 1, 1}, {1, kInf, 1}, {1, 1, std::numeric_limits<double>::quiet_NaN()}, {-0.0, 1, 1}};
  for (const auto& gains : bad) {
    EXPECT_FALSE(pxSetWhiteGains(gains));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(pxWhiteGains()[c], good[c]);
  }
}

}  // namespace
}  // namespace colour_fit_test
