// The calibration step machine: the start's branches, the grey-tone and
// colour steps' requests for the next camera, the camera at a position, and
// the failures that keep a calibration from being reported as done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calibration_host_fixture.h"
#include "scanner/scanner_operations.h"
#include "whole_file.h"

using calibration_host::CalibrationHost;
using calibration_host::Case;
using pf::aspi::MulticamCommand;
using pf::aspi::MulticamFault;

namespace {

// The cases sit in pairs on either side of a strip's edge. With four cameras at 50 dpi a strip is
// 625 pixels wide, so 624 is the last x of camera 1, 625 the first of camera 2, and 2500 = 4 * 625
// lies beyond the scan width and gives 0.
TEST(CameraAtPosition, StripsOfTheScanWidth) {
  struct {
    std::int32_t cameras, x, camera;
  } const cases[] = {{4, 624, 1}, {4, 625, 2},  {4, 2499, 4}, {4, 2500, 0}, {3, 599, 1},
                     {3, 600, 2}, {3, 1801, 3}, {3, 1802, 0}, {2, 900, 1},  {2, 901, 2}};
  for (const auto& c : cases)
    EXPECT_EQ(ScannerCameraAtPosition(c.cameras, c.x, 50), c.camera) << c.cameras << " cameras, x " << c.x;
  // The position is brought to 50 dpi first: 1200 at 100 dpi is 600 at 50 dpi, the first x of
  // camera 2 in the table above.
  EXPECT_EQ(ScannerCameraAtPosition(3, 1200, 100), 2) << "x at 100 dpi";
}

// Ties the two position tables to the strip calculation: the x stored for a camera must map back
// to that same camera. A changed table row or strip width that breaks this agreement fails here,
// with the generation, camera count and x in the message.
TEST(CameraAtPosition, EveryGeometryRowLiesInItsOwnCamerasStrip) {
  for (std::int32_t generation : {4, 5})
    for (std::int32_t cameras = 2; cameras <= 4; ++cameras)
      for (std::int32_t camera = 1; camera <= cameras; ++camera)
        for (auto lookUp : {&GetCamPosStitched, &GetCamPosUnstitched}) {
          std::int32_t group = 0, x = 0, y = 0, w = 0, l = 0;
          double position = 0;
          // A lookup that answers 0 has no row for this combination, so its outputs are not
          // checked.
          if (lookUp(generation, cameras, camera, &group, &position, &x, &y, &w, &l) == 0) continue;
          EXPECT_EQ(ScannerCameraAtPosition(cameras, x, 50), camera)
              << "generation " << generation << ", " << cameras << " cameras, x " << x;
        }
}

class Steps : public CalibrationHost, public ::testing::WithParamInterface<Case> {
 protected:
  Steps() : CalibrationHost(GetParam()) {}
  // Jumps straight to a state, so a test can begin at the step it is about without running the
  // ones before it. Whatever those steps would have stored is then absent.
  void SetState(std::int32_t state) { ocMethodAs<PxScannerSetIntFn>(object, "SetCalibrationState")(object, state); }
};

// Two names for the same fixture, so that the tests of each generation can be instantiated with a
// scanner of their own at the end.
class Generation4 : public Steps {};
class Generation5 : public Steps {};

TEST_P(Generation4, SkippedGreyToneAndColourGoStraightToVerification) {
  ASSERT_EQ(StartCalibration(chart), 1);
  ASSERT_EQ(Call("SkipGraytone"), 1);
  ASSERT_EQ(Call("SkipColor"), 1);
  SetState(PX_CAL_STATE_BASIC);
  // Drops the messages of the start, so the empty list expected below speaks only for the single
  // RunCalibration call that goes from the basic state to done.
  texts.clear();
  EXPECT_EQ(Call("RunCalibration"), 1);
  EXPECT_EQ(Call("GetCalibrationState"), PX_CAL_STATE_DONE);
  EXPECT_EQ(texts, std::vector<std::string>{});
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_NONE);
}

TEST_P(Generation4, AMissingCameraIsAskedForAndTheStateStays) {
  ASSERT_EQ(StartCalibration(chart), 1);
  SetState(PX_CAL_STATE_GRAYTONE);
  // After camera 1 the next one still to do is 2. After camera 3 it is 2 again, because the
  // request goes to a camera not yet measured and not simply to the following number.
  for (std::int32_t camera : {1, 3}) {
    SetCamCurr(object, camera);
    LayChart(camera, false, Data().calibrationResolution);
    texts.clear();
    ASSERT_EQ(Call("RunCalibration"), 1) << Texts();
    EXPECT_EQ(texts.back(), "Place Sheet in camera pos #2") << "after camera " << camera;
    EXPECT_EQ(Call("GetCalibrationState"), PX_CAL_STATE_GRAYTONE);
  }
  // Each measured camera sets the bit of its number less one: cameras 1 and 3 set bits 0 and 2,
  // and bit 1 stays clear for camera 2.
  EXPECT_EQ(Call("GetCalibrationFlags"), 0b101);
}

TEST_P(Generation4, AFailedFlashWriteKeepsTheColourStateAndTheSavedMatrix) {
  ASSERT_EQ(StartCalibration(chart), 1);
  // The last argument limits the fault to one write, which is why the second RunCalibration below
  // can succeed without the fault being taken back.
  scanner->SetFault(MulticamCommand::SaveCalibration, MulticamFault::FlashWriteFails, 1);
  EXPECT_EQ(RunSteps(), 0);
  EXPECT_EQ(Call("GetCalibrationState"), PX_CAL_STATE_COLOR);
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_COMMAND);
  EXPECT_TRUE(Said("Err_oxScan_SaveCalibration"));
  EXPECT_TRUE(scanner->Flash().empty());
  EXPECT_NE(Data().savedColorMatrix, nullptr) << "the original stays for the end of the calibration";
  // The next call fits, writes and saves again.
  EXPECT_EQ(Call("RunCalibration"), 1) << Texts();
  EXPECT_EQ(Call("GetCalibrationState"), PX_CAL_STATE_DONE);
  EXPECT_FALSE(scanner->Flash().empty());
  // The saved original is given up only once the calibration has reached done; until then a cancel
  // still needs it.
  EXPECT_EQ(Data().savedColorMatrix, nullptr);
}

TEST_P(Generation4, AFailedMatrixWriteKeepsTheOriginalForTheEnd) {
  ASSERT_EQ(StartCalibration(chart), 1);
  const std::int32_t last = GetParam().cameras;
  // The callback arms the fault only when the colour step has come to the last camera, so that the
  // refusal hits the write of the fitted matrix. Armed at the start, it could be used up by an
  // earlier matrix write.
  EXPECT_EQ(RunSteps([&](std::int32_t state, std::int32_t camera) {
              if (state == PX_CAL_STATE_COLOR && camera == last)
                scanner->SetFault(MulticamCommand::WriteMatrices, MulticamFault::Refuse, 1);
              return false;
            }),
            0);
  EXPECT_TRUE(Said("xx-----Set Matrix failed-----xx"));
  EXPECT_EQ(Call("GetCalibrationState"), PX_CAL_STATE_COLOR);
  ASSERT_NE(Data().savedColorMatrix, nullptr);
  EXPECT_EQ(scanner->Matrices(), pf::aspi::EmulatedMulticamScanner::IdentityMatrices());
  // Cancelling ends the calibration: it must leave no saved matrix in the object's data.
  ASSERT_EQ(Call("CancelCalibration"), 1);
  EXPECT_EQ(Data().savedColorMatrix, nullptr);
  EXPECT_EQ(scanner->Matrices(), pf::aspi::EmulatedMulticamScanner::IdentityMatrices())
      << "the scanner's own matrix is back";
}

TEST_P(Generation4, AVerificationThatCannotScanFails) {
  ASSERT_EQ(StartCalibration(chart), 1);
  // In the done state RunCalibration verifies, so this reaches the verification without any fit
  // having taken place. The report checked at the end depends on that.
  SetState(PX_CAL_STATE_DONE);
  SetCamCurr(object, 1);
  scanner->RemoveSheet();
  texts.clear();
  EXPECT_EQ(Call("RunCalibration"), 0);
  EXPECT_TRUE(Said("Verify Matrix Failed"));
  EXPECT_EQ(ocGetError(object), PX_SCANNER_ERR_NO_CHART);

  // With the chart: the log says "NA" for a calibration without a fit.
  LayChart(1, false, Data().calibrationResolution);
  ASSERT_EQ(Call("RunCalibration"), 1) << Texts();
  const std::string report = folder.path() + "/report.txt";
  ASSERT_EQ(ocMethodAs<PxScannerFileFn>(object, "CreateLogFile")(object, report.c_str()), 1);
  const std::string text = suite_test::ReadWholeFile(report);
  EXPECT_NE(text.find("[GALE]\r\n  NA\r\n"), std::string::npos) << text;
}

// Unlike generation 4, this step asks for no camera and does not move on by itself: one message,
// success, and the same state afterwards.
TEST_P(Generation5, GreyToneStaysWithOneMessage) {
  ASSERT_EQ(StartCalibration(chart), 1);
  SetState(PX_CAL_STATE_GRAYTONE);
  texts.clear();
  EXPECT_EQ(Call("RunCalibration"), 1);
  EXPECT_EQ(texts, std::vector<std::string>{"SCAN_CSTATE_GRAYTONE"});
  EXPECT_EQ(Call("GetCalibrationState"), PX_CAL_STATE_GRAYTONE);
}

TEST_P(Generation5, TheStartOfAReferenceCapableScannerUndoesTheAdjustment) {
  // Three RunCalibration calls walk the start one state at a time: basic reference, light profile,
  // grey tone. The adjustment must already be undone after the first of them, before the reference
  // step runs.
  ASSERT_EQ(StartCalibration(chart), 1);
  EXPECT_EQ(Call("RunCalibration"), 1);
  EXPECT_EQ(Call("GetCalibrationState"), PX_CAL_STATE_BASIC_REFERENCE);
  EXPECT_TRUE(scanner->Unadjusted());
  EXPECT_EQ(Call("RunCalibration"), 1) << Texts();
  EXPECT_EQ(Call("GetCalibrationState"), PX_CAL_STATE_LIGHT_PROFILE);
  EXPECT_EQ(Call("RunCalibration"), 1);
  EXPECT_EQ(Call("GetCalibrationState"), PX_CAL_STATE_GRAYTONE);
  EXPECT_TRUE(Said("Creating Light Profile"));
}

// The generation 4 tests count on three cameras: with 1 and 3 measured, 2 is the only one left to
// ask for.
INSTANTIATE_TEST_SUITE_P(ThreeCameras, Generation4, ::testing::Values(Case{4, 3, "400", 0, 0}));
INSTANTIATE_TEST_SUITE_P(FourCameras, Generation5, ::testing::Values(Case{5, 4, "500", 0, 0}));

}  // namespace
