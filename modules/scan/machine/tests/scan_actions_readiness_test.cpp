// The readiness, wait window and error actions over a recording machine, with
// recording wait windows and error boxes and no scanner; the ones that talk
// to a scanner are in scan_actions_readiness_scanner_test.cpp.
#include "scan_actions_readiness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_scan_machine.h"
#include "recording_seams.h"
#include "scan_events.h"
#include "scan_machine_resource.h"
#include "scan_states.h"
#include "scan_widgets_resource.h"

namespace {

using scan_machine_test::ErrorBoxRecord;
using scan_machine_test::RecordingErrorBoxFactory;
using scan_machine_test::RecordingScanMachine;
using scan_machine_test::RecordingWaitWindowFactory;
using scan_machine_test::SeamLog;
using scan_machine_test::WaitWindowRecord;
using Calls = std::vector<std::string>;

// Holds a machine whose holder makes recording windows and boxes. No current scanner is set, so
// the actions run here as they do when none is chosen.
class ReadinessActionTest : public ::testing::Test {
 protected:
  ReadinessActionTest() {
    machine_.GetHolder().SetWaitWindowFactory(RecordingWaitWindowFactory(windows_));
    machine_.GetHolder().SetErrorBoxFactory(RecordingErrorBoxFactory(boxes_));
    machine_.GetHolder().SetLongAppName("Scanning Suite");
  }

  // Executes the action alone, without an event, so a test that uses it checks what the action
  // does and not where the scan table leads.
  void Run(ScanActionId id) { machine_.GetAction(id).Execute(0); }

  // Declared before machine_, whose holder keeps factories that refer to these records, so they
  // are destroyed after it.
  WaitWindowRecord windows_;
  ErrorBoxRecord boxes_;
  RecordingScanMachine machine_;
};

TEST_F(ReadinessActionTest, ReadyClosesTheWaitWindowUnlocksThePanelAndEndsThePrescanMark) {
  // The window and the prescan mark are set up first, so that the checks below see a change and
  // not the initial values. Neither leaves an entry in calls, which is why the exact list holds
  // just the action's own.
  machine_.GetHolder().ShowWaitWindow(IDS_SCAN_WARMING_UP, IDR_SCAN_WARMUP_CLIP);
  machine_.SetPrescanRunning(1);
  Run(ScanActionId::ActReady);
  EXPECT_FALSE(machine_.GetHolder().HasWaitWindow());
  EXPECT_EQ(machine_.GetPrescanRunning(), 0);
  EXPECT_EQ(machine_.calls, (Calls{"EnableSettings(1, 1)", "NotifyStateGroupChanged()", "ViewScannedFile()"}));
}

// The calls are not cleared in between: the first action must leave the list empty, so the single
// entry after the second one belongs to that action.
TEST_F(ReadinessActionTest, PassingActionsCallNothingButTheirHook) {
  Run(ScanActionId::ActDoNothing);
  EXPECT_TRUE(machine_.calls.empty());
  Run(ScanActionId::ActSendUpdateEvent);
  EXPECT_EQ(machine_.calls, (Calls{"NotifyStateGroupChanged()"}));
}

struct WaitWindowCase {
  ScanActionId action;
  unsigned text;
  unsigned clip;
};

class WaitWindowActionTest : public ReadinessActionTest, public ::testing::WithParamInterface<WaitWindowCase> {};

// Opens a window by hand, lets the action open its own over it and checks that the old one is
// gone. Two made and one live means that the first was deleted and not just hidden.
TEST_P(WaitWindowActionTest, ShowsItsTextAndClipInPlaceOfAnOpenWindow) {
  machine_.GetHolder().ShowWaitWindow(1, 2);
  Run(GetParam().action);
  EXPECT_EQ(windows_.live, 1);
  EXPECT_EQ(windows_.made, 2);
  const std::string second = "2: ";
  // Skips the six entries of the first window: Create, CenterOverParentOf, SetText(1),
  // OpenAnimation(2), ShowAnimation(1) and Destroy. This also fixes the order, because if the
  // second window were created before the first was destroyed, the slice would start at the wrong
  // entry.
  EXPECT_EQ(std::vector<std::string>(windows_.log.begin() + 6, windows_.log.end()),
            (SeamLog{second + "Create()", second + "CenterOverParentOf()",
                     second + "SetText(" + std::to_string(GetParam().text) + ")",
                     second + "OpenAnimation(" + std::to_string(GetParam().clip) + ")", second + "ShowAnimation(1)"}));
  Run(ScanActionId::ActCloseWaitDlg);
  // The count goes down in the window's destructor, so closing must delete the window object as
  // well as call Destroy().
  EXPECT_EQ(windows_.live, 0);
}

// The text and clip are written as numbers and not by their resource names, so a renumbered
// resource has to be followed here.
INSTANTIATE_TEST_SUITE_P(Actions, WaitWindowActionTest,
                         ::testing::Values(WaitWindowCase{ScanActionId::ActInvokeWarmingUpDlg, 2113, 304},
                                           WaitWindowCase{ScanActionId::ActInvokeWaitDlg, 1150, 230}));

// Relies on the state a new machine starts in, as no state is set first. The stop must lead back
// to stWarmingUp, so the request to scan is dropped while the warm-up itself goes on.
TEST_F(ReadinessActionTest, ScanWhileWarmingUpShowsTheWarmUpWindowAndStopClosesIt) {
  machine_.SendEvent(evUIScan, 0);
  EXPECT_EQ(machine_.GetCurrentState().Id(), stWarmingUpScan.Id());
  EXPECT_EQ(windows_.live, 1);
  machine_.SendEvent(evUIStop, 0);
  EXPECT_EQ(windows_.live, 0);
  EXPECT_EQ(machine_.GetCurrentState().Id(), stWarmingUp.Id());
}

TEST_F(ReadinessActionTest, AScannerErrorShowsOneBoxThenRecoversToReady) {
  machine_.SetCurrentState(stScanning);
  // An open window at the time of the error lets the check inside the box show that it is closed
  // before the box appears, not after.
  machine_.GetHolder().ShowWaitWindow(IDS_SCAN_CAMERA_ADJUSTING, IDR_SCAN_CAMERA_CLIP);
  // While the box is up the machine has not moved on.
  boxes_.whileModal = [this] {
    EXPECT_EQ(machine_.GetCurrentState().Id(), stScanning.Id());
    EXPECT_FALSE(machine_.GetHolder().HasWaitWindow());
  };
  // One event carries the machine from stScanning through the box and the recovery to stReady; the
  // test sends no second one.
  machine_.SendEvent(evPlexorScsiError, 0);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].title, "Scanning Suite");
  // The state the error came in is remembered, and the scan ends aborted.
  EXPECT_EQ(machine_.GetHolder().GetErrorState().Id(), stScanning.Id());
  // CallsOf picks out the four ending hooks, so other calls do not disturb the comparison while a
  // second ending hook would.
  EXPECT_EQ(machine_.CallsOf({"OnScanEnded", "OnPrescanEnded", "OnAutoScanEnded", "OnBatchScanEnded"}),
            (Calls{"OnScanEnded(1)"}));
  EXPECT_EQ(machine_.GetCurrentState().Id(), stReady.Id());
}

// Without a current scanner there is no error class to choose a kind by, and the box must still
// appear, with kind 1.
TEST_F(ReadinessActionTest, AnErrorWithoutScannerIsShownAsAnOtherError) {
  Run(ScanActionId::ActDisplayScsiError);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0].kind, 1);
}

TEST_F(ReadinessActionTest, AnErrorBeforeReadyGoesToReadyWithoutABox) {
  machine_.SetCurrentState(stBeforeReady);
  machine_.SendEvent(evPlexorScsiError, 0);
  EXPECT_TRUE(boxes_.shown.empty());
  EXPECT_EQ(machine_.GetCurrentState().Id(), stReady.Id());
}

// The recovery ends the work that the remembered state stands for; a batch
// that is on ends too, whatever the state.
struct RecoveryCase {
  // The state in which the error came, as the holder remembers it. It is not the state the machine
  // is in when the recovery starts.
  const CXStringEnumData* state;
  int batch;
  // The ending hooks in the order of their calls; the end of a batch comes after the end of the
  // scan.
  Calls ended;
};

class RecoveryTest : public ReadinessActionTest, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(RecoveryTest, EndsTheInterruptedWorkAndPassesOn) {
  // The test enters the recovery directly: it writes the remembered state by hand, puts the
  // machine into stScsiErrorDisplay and sends evTransit. The error event itself is not needed, so
  // each row depends on its own two inputs.
  machine_.GetHolder().SetErrorState(*GetParam().state);
  machine_.results["IsBatchScanOn"] = {GetParam().batch};
  machine_.SetCurrentState(stScsiErrorDisplay);
  machine_.SendEvent(evTransit, 0);
  EXPECT_EQ(machine_.CallsOf({"OnScanEnded", "OnPrescanEnded", "OnAutoScanEnded", "OnBatchScanEnded"}),
            GetParam().ended);
  EXPECT_EQ(machine_.GetCurrentState().Id(), stReady.Id());
}

// The argument tells how the scan ended: 1 for aborted, 0 for whole.
const Calls kAutoScan{"OnAutoScanEnded(1)"};
const Calls kScanAborted{"OnScanEnded(1)"};
const Calls kScanWhole{"OnScanEnded(0)"};
const Calls kPrescan{"OnPrescanEnded()"};
const Calls kNothing{};

// An error in stNoMoreScanDataUnLoad ends the scan as whole, since the data had all been read by
// then and just the unloading was left. The batch flag works on its own: stWaitScan ends nothing
// with 0 and the batch with 1, and stScanning with 1 ends first the scan and then the batch.
INSTANTIATE_TEST_SUITE_P(
    RememberedStates, RecoveryTest,
    ::testing::Values(RecoveryCase{&stAutoScanning, 0, kAutoScan}, RecoveryCase{&stBeforeAutoScanCompleted, 0, kAutoScan},
                      RecoveryCase{&stInitScan, 0, kScanAborted}, RecoveryCase{&stFirstLineReadScan, 0, kScanAborted},
                      RecoveryCase{&stScanning, 0, kScanAborted}, RecoveryCase{&stWaitReadingScanData, 0, kScanAborted},
                      RecoveryCase{&stNoMoreScanDataUnLoad, 0, kScanWhole},
                      RecoveryCase{&stInitPreScan, 0, kPrescan}, RecoveryCase{&stFirstLineReadPreScan, 0, kPrescan},
                      RecoveryCase{&stWaitForward, 0, kPrescan}, RecoveryCase{&stWaitBackward, 0, kPrescan},
                      RecoveryCase{&stLoadThenForward, 0, kPrescan}, RecoveryCase{&stContinueForwardFromTop, 0, kPrescan},
                      RecoveryCase{&stHaltWaitForStartThenStop, 0, kPrescan},
                      // The groups of the prescan: forward, backward, halt, idle halt.
                      RecoveryCase{&stForward, 0, kPrescan}, RecoveryCase{&stGoForward, 0, kPrescan},
                      RecoveryCase{&stBackward, 0, kPrescan}, RecoveryCase{&stPrescanHasReachedBottom, 0, kPrescan},
                      RecoveryCase{&stHaltForward, 0, kPrescan}, RecoveryCase{&stStoppedInHaltScan, 0, kPrescan},
                      RecoveryCase{&stWaitingForUser, 0, kPrescan},
                      RecoveryCase{&stHaltForwardDoForward, 0, kPrescan},
                      // Leaving the halt for a scan: no prescan to end.
                      RecoveryCase{&stPrescanEndedStartScan, 0, kNothing},
                      RecoveryCase{&stReady, 0, kNothing}, RecoveryCase{&stWarmingUp, 0, kNothing},
                      RecoveryCase{&stWaitScan, 0, kNothing},
                      RecoveryCase{&stWaitScan, 1, Calls{"OnBatchScanEnded()"}},
                      RecoveryCase{&stBatchScanWaitEject, 1, Calls{"OnBatchScanEnded()"}},
                      RecoveryCase{&stScanning, 1, Calls{"OnScanEnded(1)", "OnBatchScanEnded()"}}),
    [](const ::testing::TestParamInfo<RecoveryCase>& info) {
      // Test names must be unique within the suite. stWaitScan and stScanning occur both with and
      // without a batch, so the suffix is needed to tell their rows apart.
      return std::string(static_cast<const char*>(*info.param.state)) + (info.param.batch ? "InBatch" : "");
    });

}  // namespace
