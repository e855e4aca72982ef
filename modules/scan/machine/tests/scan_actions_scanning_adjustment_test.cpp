// The warning that a scanner's automatic adjustment is more than two hours
// old, with a scanner of the newest generation on the simulated bus whose
// status data gives the seconds since its last adjustment.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pf/aspi_simbus.h"
#include "recording_scan_machine.h"
#include "scan_action_ids.h"
#include "scan_machine_resource.h"
#include "scan_states.h"
#include "scanner_bus_fixture.h"
#include "scanner_list_entry.h"
#include "scripted_message_boxes.h"

namespace scan_actions_scanning_adjustment_test {

using pf::aspi::EmulatedScanner;
using scan_machine_test::RecordingScanMachine;
using scan_machine_test::ScannerBusTest;
using scan_machine_test::ScannerPreset;

constexpr int kTarget = 2;

std::string AdjustmentWarningText() {
  CString text;
  text.LoadString(IDS_SCAN_ADJUSTMENT_LIMIT);
  return static_cast<const char*>(text);
}

class AdjustmentWarningTest : public ScannerBusTest {
 protected:
  void SetUp() override {
    FindScanners({kTarget}, ScannerPreset::Gen5);
    ASSERT_EQ(set_->Length(), 1);
    CSScannerInterface* scanner = (*set_)[0];
    ASSERT_EQ(scanner->OpenScanner(), 0);
    entry_ = std::make_unique<CScannerEntry>(scanner);
    device_ = pf::aspi::InstalledBus()->DeviceAs<EmulatedScanner>(0, kTarget);
    ASSERT_NE(device_, nullptr);
    machine_.GetHolder().SetCurrentItem(entry_.get());
    // No row takes evTransit here: what the actions post is dropped.
    machine_.SetCurrentState(stReady);
  }

  void TearDown() override {
    machine_.GetHolder().SetCurrentItem(nullptr);
    if (set_ && set_->Length() > 0) (*set_)[0]->CloseScanner();
    entry_.reset();
    ScannerBusTest::TearDown();
  }

  // The scanner reports `seconds` since its last adjustment.
  void SetAdjustmentAge(std::uint32_t seconds) {
    std::vector<BYTE> status(16, 0);
    status[0] = 1;  // scanner mode
    for (int i = 0; i < 4; ++i) status[9 + i] = static_cast<BYTE>(seconds >> (24 - 8 * i));
    device_->SetStatusData(status);
  }

  // Runs the action with the scanner at `seconds`; the number of warnings.
  int Prepare(ScanActionId action, std::uint32_t seconds) {
    SetAdjustmentAge(seconds);
    suite_test::ScriptedMessageBoxes boxes;
    machine_.GetAction(action).Execute(0);
    machine_.ProcessQueue();
    for (const auto& box : boxes.boxes) {
      EXPECT_EQ(box.text, AdjustmentWarningText());
      EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    }
    return boxes.Count();
  }

  std::unique_ptr<CScannerEntry> entry_;
  std::shared_ptr<EmulatedScanner> device_;
  RecordingScanMachine machine_;
};

// Past two hours the warning comes, then only after more than 600 further
// seconds of scanner time; a recent adjustment forgets the last warning.
// Ages are unsigned: a scanner whose count went back below the last warning
// is warned again.
TEST_F(AdjustmentWarningTest, ComesPastTwoHoursAndAtMostEveryTenMinutes) {
  const struct {
    std::uint32_t seconds;
    int warnings;
    std::uint32_t age;  // the holder's age of the last warning afterwards
  } steps[] = {
      {7200, 0, 0},    {7201, 1, 7201}, {7801, 0, 7201}, {7802, 1, 7802}, {7200, 0, 0},
      {7300, 1, 7300}, {3000, 0, 0},    {9000, 1, 9000}, {8000, 1, 8000}, {0xFFFFFFFFu, 1, 0xFFFFFFFFu},
  };
  for (const ScanActionId action : {ScanActionId::ActPrepareToPrescan, ScanActionId::ActPrepareToScan}) {
    machine_.GetHolder().SetAdjustmentWarningAge(0);
    for (const auto& step : steps) {
      EXPECT_EQ(Prepare(action, step.seconds), step.warnings) << ScanActionName(action) << " at " << step.seconds;
      EXPECT_EQ(machine_.GetHolder().GetAdjustmentWarningAge(), step.age) << step.seconds;
    }
  }
}

// A batch does not stop at every sheet for the warning; a prescan is never
// a batch.
TEST_F(AdjustmentWarningTest, BatchScansSkipTheCheck) {
  const struct {
    ScanActionId action;
    int batch;
    int warnings;
  } cases[] = {
      {ScanActionId::ActPrepareToScan, 1, 0},
      {ScanActionId::ActPrepareToScan, 0, 1},
      {ScanActionId::ActPrepareToPrescan, 1, 1},
  };
  for (const auto& c : cases) {
    machine_.GetHolder().SetAdjustmentWarningAge(0);
    machine_.results["IsBatchScanOn"] = {c.batch, c.batch};
    EXPECT_EQ(Prepare(c.action, 9000), c.warnings) << ScanActionName(c.action) << " batch " << c.batch;
  }
}

}  // namespace scan_actions_scanning_adjustment_test
