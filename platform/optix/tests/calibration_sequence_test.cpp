// The calls in the order a generation-5 calibration makes them: operations
// it does not wait for are superseded by the next, so each wait ends at its
// own operation's end; the colour step scans without the matrix, the
// verification with the matrix it wrote.
#include <gtest/gtest.h>

#include "optix_test_bus.h"

using namespace optix_test;
using pf::aspi::MulticamCommand;

namespace {

pf::aspi::MulticamSettings Generation5() {
  pf::aspi::MulticamSettings settings;
  settings.generation = 5;
  settings.cameras = 4;
  return settings;
}

class CalibrationSequenceTest : public OptixBusTest {
 protected:
  CalibrationSequenceTest() : OptixBusTest(Generation5()) {}

  // Polls until the operation started last ends; the end's kind.
  std::int32_t WaitForEnd() {
    for (int calls = 0; calls < 100000; ++calls) {
      const std::size_t before = events.size();
      oxProcess();
      for (std::size_t i = before; i < events.size(); ++i)
        if (events[i].kind == OX_EVENT_OPERATION_END || events[i].kind == OX_EVENT_ERROR_END) return events[i].kind;
    }
    ADD_FAILURE() << "no end";
    return -1;
  }

  // A scan of one pixel of the sheet; its colour.
  std::vector<std::uint8_t> ScanOnePixel(std::int32_t handle) {
    EXPECT_EQ(hsScan_SetResolution(handle, 100), OX_OK);
    EXPECT_EQ(hsScan_SetRect(handle, 5, 5, 1, 1), OX_OK);
    EXPECT_EQ(oxCtrl_Analyse(handle), OX_OK);
    events.clear();
    EXPECT_EQ(WaitForEnd(), OX_EVENT_OPERATION_END);
    for (const RecordedEvent& e : events)
      if (e.kind == OX_EVENT_SCAN_DATA) return e.data;
    return {};
  }
};

TEST_F(CalibrationSequenceTest, EachWaitSeesItsOwnEndAndTheMatrixAppliesAsTheStepsAsk) {
  LayPlainSheet(20, 20, 100, 50, 0);
  const std::int32_t handle = OpenScanner();
  ASSERT_EQ(oxCtrl_Initialize(handle), OX_OK);
  EXPECT_EQ(WaitForEnd(), OX_EVENT_OPERATION_END);
  ASSERT_EQ(oxScan_UnAdjust(handle), OX_OK);
  ASSERT_EQ(oxCtrl_StartBasicCalibration(handle), OX_OK);
  EXPECT_EQ(WaitForEnd(), OX_EVENT_OPERATION_END);
  // The light profile is started and not waited for.
  ASSERT_EQ(oxCtrl_InitLightProfileScan(handle), OX_OK);
  ASSERT_EQ(oxProcess(), 1);

  // Colour step: the scanner's matrix swaps red and blue, but the colour
  // calibration scans bypass it.
  std::vector<std::uint8_t> swap(54, 0);
  const int swapped[9] = {0, 0, 256, 0, 256, 0, 256, 0, 0};
  for (int i = 0; i < 9; ++i) {
    swap[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(swapped[i] >> 8);
    swap[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(swapped[i]);
  }
  ASSERT_EQ(oxScan_WriteColorSpaceMatrices(handle, swap.data(), 54), OX_OK);
  ASSERT_EQ(oxCmd_StartColorCalibration(handle), OX_OK);
  EXPECT_EQ(ScanOnePixel(handle), (std::vector<std::uint8_t>{100, 50, 0})) << "the light profile's end was not seen";
  EXPECT_EQ(scanner->EffectsApplied(MulticamCommand::LightProfile), 1);
  ASSERT_EQ(oxScan_SaveCalibration(handle), OX_OK);

  // Verification: with the matrix.
  ASSERT_EQ(oxCmd_StartVerifyCalibration(handle), OX_OK);
  EXPECT_EQ(ScanOnePixel(handle), (std::vector<std::uint8_t>{0, 50, 100}));
  ASSERT_EQ(oxCmd_EndVerifyCalibration(handle), OX_OK);

  // The end: stitch and adjust without waiting, then a new initialisation.
  ASSERT_EQ(oxCtrl_Stitch(handle), OX_OK);
  ASSERT_EQ(oxCtrl_AdjustG5(handle), OX_OK);
  ASSERT_EQ(oxCtrl_Initialize(handle), OX_OK);
  events.clear();
  EXPECT_EQ(WaitForEnd(), OX_EVENT_OPERATION_END);
  EXPECT_EQ(Kinds(events), (std::vector<std::int32_t>{OX_EVENT_STARTING, OX_EVENT_WARMING_UP, OX_EVENT_OPERATION_END}));
  EXPECT_FALSE(scanner->Unadjusted()) << "the adjustment took effect";
  EXPECT_EQ(scanner->EffectsApplied(MulticamCommand::Stitch), 1);
}

}  // namespace
