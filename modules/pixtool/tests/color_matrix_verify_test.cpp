// The verification behind "VerifyColorMatrix": the records it writes per
// patch and at the end, the worst-patch list, the camera's gains, and the
// cases it cannot verify (mean -1.0, nothing logged).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "colour/color_matrix_fit.h"
#include "colour/white_gains.h"
#include "colour/worst_patches.h"
#include "colour_fit_fixture.h"
#include "dynamic_data.h"

namespace colour_fit_test {
namespace {

// No channel is 0, because a white point with a 0 in one channel cannot be verified, as the last
// case of WhatCannotBeVerifiedGivesMinus1AndLogsNothing shows.
constexpr Triple kWhitePoint = {230.0, 231.0, 229.0};
// RecordCounts looks up just these names, so a record under a name left out here would go
// unnoticed by the count comparisons.
const char* const kRecordNames[] = {"VALRGB", "VALXYZ", "VALLAB", "It8-verify-Lr", "CSALE", "MCSALE", "ALE"};

// Adds a record file to the calibration object of ColourFit. Verify writes into that one log for
// the whole test, so the records of several verifications pile up and Records returns them all.
class Verification : public ColourFit {
 protected:
  void SetUp() override {
    ColourFit::SetUp();
    PXHANDLE cls = InitializeDynamicData();
    log_ = ocMethodAs<PxRecordFileCreateFn>(cls, "mCreate")(cls, (folder_.path() + "/Calib.Log.Data").c_str());
    ASSERT_NE(log_, nullptr);
  }
  void TearDown() override {
    // The log belongs to this fixture; the base class destroys only object_.
    ocDestroy(log_);
    ColourFit::TearDown();
  }
  std::int32_t Verify(double* mean) {
    return ocMethodAs<PxCcVerifyFn>(object_, "VerifyColorMatrix")(object_, mean, log_, kWhiteLevel);
  }
  // The texts of the log's user-data records of that name, in order.
  std::vector<std::string> Records(const char* name) {
    // EnumUserData takes a plain function pointer, so the lambda captures nothing and gets the
    // vector through the user parameter as an address. Each record's data is read as a
    // zero-terminated text, and returning 1 lets the enumeration go on to the next record.
    std::vector<std::string> texts;
    const PxEnumUserDataProc collect = [](PXHANDLE, PxParam user, const void* data) -> std::int32_t {
      reinterpret_cast<std::vector<std::string>*>(user)->emplace_back(static_cast<const char*>(data));
      return 1;
    };
    ocMethodAs<PxEnumUserDataFn>(log_, "EnumUserData")(log_, name, collect, reinterpret_cast<PxParam>(&texts));
    return texts;
  }
  std::map<std::string, std::size_t> RecordCounts() {
    // A name without records still gets an entry with 0, so the map has the same seven keys after
    // every call and can be compared whole.
    std::map<std::string, std::size_t> counts;
    for (const char* name : kRecordNames) counts[name] = Records(name).size();
    return counts;
  }
  // Camera 1 measuring every patch the same grey, `scale(i)` times the grey
  // that matches the reference exactly; made current.
  template <class Scale>
  void GreyCamera(Scale scale) {
    const std::vector<Triple> grey(PX_CC_PATCH_COUNT, Triple{40.0, 40.0, 40.0});
    std::vector<Triple> references(PX_CC_PATCH_COUNT);
    // This is 0.4 times the D50 white in all three components, about (38.57, 40, 33.00), hence a
    // neutral grey with L* near 69.5 and a* and b* of 0.
    for (Triple& r : references) r = Triple{0.4 * 96.42, 40.0, 0.4 * 82.49};
    std::vector<Triple> measured = Measured(references, kIdentity, GainsOf(kWhitePoint));
    for (std::size_t i = 0; i < measured.size(); ++i) {
      // The factor is applied after Measured has worked out the matching readings, and equally to
      // the three channels. A factor of 1 therefore leaves no difference, and the further it is
      // from 1, the larger the difference.
      for (double& v : measured[i]) v *= scale(i);
    }
    Camera(1, kWhitePoint, measured, references);
    ocMethodAs<PxCcSetIntFn>(object_, "SetCurrentCamera")(object_, 1);
  }
  PXHANDLE log_ = nullptr;
};

// The arguments are passed in the fixed order three doubles, then the int, so the format must name
// three floating-point values first and an integer last.
std::string Format(const char* format, double a, double b, double c, int i) {
  char text[512];
  std::snprintf(text, sizeof text, format, a, b, c, i);
  return text;
}

// The 549 records are five kinds with one record for each of the 108 patches (540), the 8 worst
// patches and 1 mean.
TEST_F(Verification, EachVerificationAdds549Records) {
  const std::vector<Triple> references = ChartReferences();
  const Triple gains = GainsOf(kWhitePoint);
  const std::vector<Triple> measured = Measured(references, kIdentity, gains);
  Camera(1, kWhitePoint, measured, references);
  ocMethodAs<PxCcSetIntFn>(object_, "SetCurrentCamera")(object_, 1);
  // The white gains live outside the object. Setting them to a known value first lets the loop
  // below show that the verification replaced them with the camera's.
  const double before[3] = {100.0, 100.0, 100.0};
  pxSetWhiteGains(before);
  // The start value is neither the expected 0 nor the -1.0 of a failure, so a mean that is not
  // written shows up.
  double mean = -5.0;
  ASSERT_EQ(Verify(&mean), 1);
  EXPECT_NEAR(mean, 0.0, 1e-9) << "the colours match their references exactly";
  for (int c = 0; c < 3; ++c) EXPECT_DOUBLE_EQ(pxWhiteGains()[c], gains[c]) << "the camera's gains are taken";
  const std::map<std::string, std::size_t> once = {
      {"VALRGB", 108}, {"VALXYZ", 108}, {"VALLAB", 108}, {"It8-verify-Lr", 108},
      {"CSALE", 108},  {"MCSALE", 8},   {"ALE", 1}};
  EXPECT_EQ(RecordCounts(), once);

  // Patch 5's records, in the formats of the log.
  char text[256];
  // Records come in patch order, so element 5 of a list is patch 5, and its text begins with that
  // index.
  std::snprintf(text, sizeof text, "5 %.1lf %.1lf %.1lf", measured[5][0], measured[5][1], measured[5][2]);
  EXPECT_EQ(Records("VALRGB")[5], text);
  // This camera reproduces its references exactly, so the expected XYZ and L*a*b* texts can be
  // worked out from the reference itself.
  std::snprintf(text, sizeof text, "5 %.1lf %.1lf %.1lf", references[5][0], references[5][1], references[5][2]);
  EXPECT_EQ(Records("VALXYZ")[5], text);
  double lab[3];
  XyzToLab(&lab[0], &lab[1], &lab[2], references[5][0], references[5][1], references[5][2], 96.42, 100.0, 82.49);
  // Unlike the other per-patch records, this one starts with a line feed, has six decimals and
  // puts the patch index last.
  EXPECT_EQ(Records("It8-verify-Lr")[5], Format("\n %lf %lf %lf %d", lab[0], lab[1], lab[2], 5));
  std::snprintf(text, sizeof text, "5 %.1lf %.1lf %.1lf", lab[0], lab[1], lab[2]);
  EXPECT_EQ(Records("VALLAB")[5], text);
  EXPECT_EQ(Records("CSALE")[5], "5 0.0");
  EXPECT_EQ(Records("ALE"), std::vector<std::string>{"0.000000"});

  // A second run appends to the log instead of replacing the first run's records, so each count
  // doubles, for example MCSALE from 8 to 16.
  ASSERT_EQ(Verify(&mean), 1);
  for (auto& [name, count] : RecordCounts()) EXPECT_EQ(count, 2 * once.at(name)) << name;
}

TEST_F(Verification, EqualDifferencesListPatches0To7) {
  // One factor for all patches gives them all the same difference, so only the rule for ties
  // decides which eight are listed. A later equal entry stops behind the earlier ones, which
  // leaves patches 0 to 7.
  GreyCamera([](std::size_t) { return 1.05; });
  double mean = 0.0;
  ASSERT_EQ(Verify(&mean), 1);
  const std::vector<std::string> csale = Records("CSALE");
  ASSERT_EQ(csale.size(), 108u);
  // The text is "0 " followed by the difference; dropping two characters removes the one-digit
  // index and the space.
  const std::string difference = csale[0].substr(2);
  // A difference of 0.0 never enters the worst-patch list, so the test needs a real one.
  EXPECT_NE(difference, "0.0");
  std::vector<std::string> expected;
  for (int i = 0; i < 8; ++i) expected.push_back(std::to_string(i) + " " + difference);
  EXPECT_EQ(Records("MCSALE"), expected);
  char ale[64];
  std::snprintf(ale, sizeof ale, "%lf", mean);
  EXPECT_EQ(Records("ALE"), std::vector<std::string>{ale});
}

TEST_F(Verification, WorstPatchesComeLargestFirst) {
  // The factor grows from 1.0 at patch 0 to 1.214 at patch 107, so the difference grows with the
  // index. The list must then run 107, 106, down to 100, with the same texts as in CSALE.
  GreyCamera([](std::size_t i) { return 1.0 + 0.002 * static_cast<double>(i); });
  double mean = 0.0;
  ASSERT_EQ(Verify(&mean), 1);
  const std::vector<std::string> csale = Records("CSALE");
  const std::vector<std::string> worst = Records("MCSALE");
  ASSERT_EQ(worst.size(), 8u);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(worst[k], csale[107 - k]);
  EXPECT_GT(mean, 0.0);
}

TEST(WorstPatchList, KeepsTheEightLargestInDescendingOrder) {
  struct Case {
    const char* what;
    std::vector<double> differences;  // of patches 0, 1, ...
    std::vector<int> indexes;         // the list, first to last
  };
  const double nan = std::nan("");
  // Unused slots read as index 0, just like patch 0, so only the difference tells them apart. In
  // the third case patch 2 (3) takes the front from patch 0, which is carried past its equal,
  // patch 1, giving 2, 1, 0; patch 3 then stops behind them. In the last case patches 0 and 2,
  // with differences 1 and 2, fall off the end.
  const Case cases[] = {
      {"nothing inserted", {}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"0.0 and NaN never enter", {0.0, nan, 0.0}, {0, 0, 0, 0, 0, 0, 0, 0}},
      // A new entry stops behind an equal one; an entry it displaces is
      // carried on past equal ones.
      {"equal differences", {2, 2, 3, 2}, {2, 1, 0, 3, 0, 0, 0, 0}},
      {"only the largest eight", {1, 9, 2, 8, 3, 7, 4, 6, 5, 10}, {9, 1, 3, 5, 7, 8, 6, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorstPatches worst;
    for (std::size_t i = 0; i < c.differences.size(); ++i) worst.Insert(static_cast<std::int32_t>(i), c.differences[i]);
    std::vector<int> indexes;
    // Starting at infinity lets the first entry pass. A NaN in the list would fail the comparison,
    // as it is not less than or equal to anything.
    double previous = HUGE_VAL;
    for (const WorstPatches::Entry& e : worst.entries()) {
      indexes.push_back(e.index);
      EXPECT_LE(e.difference, previous);
      previous = e.difference;
    }
    EXPECT_EQ(indexes, c.indexes);
  }
}

TEST_F(Verification, WhatCannotBeVerifiedGivesMinus1AndLogsNothing) {
  const std::vector<Triple> references = ChartReferences();
  struct Case {
    const char* what;
    std::int32_t camera;  // current camera; 0: none
    bool measured;
    std::optional<Triple> whitePoint;
  };
  const Case cases[] = {
      {"no current camera", 0, true, kWhitePoint},
      {"no measurement object", 2, true, kWhitePoint},
      {"a white point never measured", 1, true, std::nullopt},
      {"a white point of 0 in blue", 1, true, Triple{230.0, 231.0, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ocMethodAs<PxCcIntFn>(object_, "Clear")(object_);
    // Only camera 1 ever gets measurements, so making camera 2 current leaves the verification
    // without a measurement object.
    Camera(1, c.whitePoint, references, references);
    if (c.camera != 0) ocMethodAs<PxCcSetIntFn>(object_, "SetCurrentCamera")(object_, c.camera);
    // A start value other than -1.0 proves that the failing call itself writes the mean.
    double mean = 3.0;
    EXPECT_EQ(Verify(&mean), 0);
    EXPECT_EQ(mean, -1.0);
  }
  // Checked once after the loop, this covers all four cases, since they share one log.
  for (auto& [name, count] : RecordCounts()) EXPECT_EQ(count, 0u) << name;
  // A null object is answered with 0 as well, and the null mean is not written to.
  EXPECT_EQ(ocMethodAs<PxCcVerifyFn>(object_, "VerifyColorMatrix")(nullptr, nullptr, log_, kWhiteLevel), 0);
}

TEST_F(Verification, MeasurementsWithoutPatchesGiveMinus1) {
  EmptyCamera(1);
  ocMethodAs<PxCcSetIntFn>(object_, "SetCurrentCamera")(object_, 1);
  double mean = 3.0;
  EXPECT_EQ(Verify(&mean), 0);
  EXPECT_EQ(mean, -1.0);
  EXPECT_TRUE(Records(nullptr).empty());
}

TEST_F(Verification, AChartFileWithoutAWhiteStepGivesMinus1) {
  // The chart has a single patch and no white step. Opening it still succeeds, so the failure
  // shows only when the colours are verified.
  const std::string noWhite = folder_.File("nowhite.it8", "BEGIN_DATA\r\nA1 10 10 10 0 0 0\r\nEND_DATA\r\n");
  ASSERT_EQ(ocMethodAs<PxCcOpenFn>(object_, "OpenIT8File")(object_, noWhite.c_str()), 1);
  const std::vector<Triple> references = ChartReferences();
  Camera(1, kWhitePoint, references, references);
  ocMethodAs<PxCcSetIntFn>(object_, "SetCurrentCamera")(object_, 1);
  double mean = 3.0;
  EXPECT_EQ(Verify(&mean), 0);
  EXPECT_EQ(mean, -1.0);
  EXPECT_TRUE(Records(nullptr).empty());
}

}  // namespace
}  // namespace colour_fit_test
