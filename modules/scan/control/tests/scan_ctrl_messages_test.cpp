// The control's window messages, on a control made in this process by a
// factory of the test's own, so the test sees the machine's events: the
// scanner notifications, the read thread's events (the end of data dropped
// while the scanner moves on), the preview position with its lines in 32
// bits, the alignment angle, a failed write, and CanClose's question.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <string>
#include <vector>

#include "control_test_support.h"
#include "pf/clock.h"
#include "scan_ctrl.h"
#include "scan_ctrl_ids.h"
#include "scan_events.h"
#include "scan_road_ids.h"
#include "scan_states.h"
#include "scan_view_messages.h"
#include "scripted_message_boxes.h"

namespace {

using namespace control_test;

// A control that records the machine events it is sent instead of running
// them.
class RecordingScanCtrl : public CScanCtrl {
 public:
  struct Sent {
    std::string event;
    std::int64_t param;
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> sent;
  int SendEvent(const CXStringEnum& event, intptr_t param) override {
    sent.push_back({static_cast<const char*>(event), static_cast<std::int64_t>(param)});
    return 0;
  }
  static RecordingScanCtrl* last;
  static CCmdTarget* Make() { return last = new RecordingScanCtrl; }
};
RecordingScanCtrl* RecordingScanCtrl::last = nullptr;

// A class id of the test's own for the recording control.
constexpr CLSID kRecordingClsid = {0x7B4D2E7F, 0x31C8, 0x4A57, {0x9F, 0x12, 0x5E, 0x83, 0x0A, 0x6C, 0x21, 0x7F}};

class ScanCtrlMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(factory_.CreateInstance(IID_IDispatch, reinterpret_cast<void**>(&control_)), S_OK);
    ctrl_ = RecordingScanCtrl::last;
    ASSERT_NE(ctrl_, nullptr);
  }
  void TearDown() override {
    PfComPtr<IPfOleControl> ole;
    if (control_ && control_->QueryInterface(IID_IPfOleControl, reinterpret_cast<void**>(&ole)) == S_OK) ole->Close();
    control_.Reset();
  }
  LRESULT Post(UINT message, WPARAM wParam, LPARAM lParam) { return ctrl_->WindowProc(message, wParam, lParam); }
  using Sent = RecordingScanCtrl::Sent;

  COleObjectFactory factory_{kRecordingClsid, &RecordingScanCtrl::Make, nullptr};
  PfComPtr<IDispatch> control_;
  RecordingScanCtrl* ctrl_ = nullptr;
};

TEST_F(ScanCtrlMessages, NotificationsBecomeEventsExceptThirteenAndUnknownIds) {
  struct Case {
    WPARAM id;
    const char* event;  // null: nothing is sent
  };
  const Case cases[] = {
      {0, "evPlexorWarmingUp"},       {1, "evPlexorReady"},
      {6, "evPlexorPrescanStarted"},  {12, "evPlexorMediaInserted"},
      {13, nullptr},                  {14, "evPlexorOperationDelayed"},
      {15, "evPlexorScsiError"},      {16, nullptr},
      {0xFFFFFFFF, nullptr},
  };
  for (const Case& c : cases) {
    ctrl_->sent.clear();
    EXPECT_EQ(Post(kScannerNotification, c.id, 0), 0);
    if (c.event)
      EXPECT_EQ(ctrl_->sent, (std::vector<Sent>{{c.event, 0}})) << c.id;
    else
      EXPECT_TRUE(ctrl_->sent.empty()) << c.id;
  }
}

TEST_F(ScanCtrlMessages, EndOfDataIsDroppedOnlyWhileTheScannerMovesOn) {
  struct Case {
    const CXStringEnumData* state;
    const CXStringEnum* event;
    WPARAM param;
    bool sent;
  };
  const Case cases[] = {
      {&stGoForward, &evNoMoreScanData, 0, false},
      {&stGoBackward, &evNoMoreScanData, 0, false},
      {&stScanning, &evNoMoreScanData, 0, true},
      {&stGoForward, &evLineRead, 14400, true},
      // A line wider than 16 bits keeps its value.
      {&stInitScan, &evLineRead, 70000, true},
  };
  for (const Case& c : cases) {
    ctrl_->sent.clear();
    ctrl_->SetCurrentState(*c.state);
    Post(kReadThreadEvent, c.param, reinterpret_cast<LPARAM>(c.event));
    const std::vector<Sent> expected =
        c.sent ? std::vector<Sent>{{static_cast<const char*>(*c.event), static_cast<std::int64_t>(c.param)}}
               : std::vector<Sent>{};
    EXPECT_EQ(ctrl_->sent, expected) << static_cast<const char*>(*c.state) << " " << static_cast<const char*>(*c.event);
  }
}

TEST_F(ScanCtrlMessages, PreviewPositionKeepsTheWholeLineAndMarksAllViewsAbove) {
  ctrl_->SetCurrentState(stForward);
  Post(kPreviewPosition, 70000, 0);
  Post(kPreviewPosition, 12, 0);
  const std::int64_t mark = std::int64_t{1} << 32;
  EXPECT_EQ(ctrl_->sent, (std::vector<Sent>{{"evPosScannerAndPrescan", 70000 | mark},
                                             {"evPosScannerAndPrescan", 12 | mark}}));
  ctrl_->sent.clear();
  ctrl_->SetCurrentState(stReady);
  Post(kPreviewPosition, 5, 0);
  EXPECT_TRUE(ctrl_->sent.empty()) << "no repositioning while ready";
}

TEST_F(ScanCtrlMessages, PreviewClicksMoveTheScannerToWholeLines) {
  struct Case {
    const CXStringEnumData* state;
    WPARAM flags;
    const char* event;  // null: nothing is sent
  };
  // The flags a preview sends: MK_LBUTTON (1), MK_SHIFT (4), both (5), the
  // live view's scroll report (0x8000); and the middle (0x10) and right (2)
  // buttons, which ask for nothing.
  constexpr const char* kPrescan = "evPosScannerAndPrescan";
  constexpr const char* kHalt = "evPosScannerAndHalt";
  const Case cases[] = {
      {&stForward, 0x1, kHalt},         {&stForward, 0x4, kPrescan},      {&stForward, 0x5, kPrescan},
      {&stForward, 0x8000, kHalt},      {&stForward, 0x10, nullptr},      {&stForward, 0x2, nullptr},
      {&stBackward, 0x1, kHalt},        {&stBackward, 0x4, kPrescan},     {&stBackward, 0x5, kPrescan},
      {&stBackward, 0x8000, kHalt},     {&stBackward, 0x10, nullptr},     {&stBackward, 0x2, nullptr},
      // Waiting for the operator, any click halts there; while scanning
      // only Shift repositions; without the position flag nothing moves.
      {&stWaitingForUser, 0x10, kHalt}, {&stWaitingForUser, 0x4, kPrescan}, {&stScanning, 0x1, nullptr},
      {&stScanning, 0x4, kPrescan},     {&stReady, 0x4, nullptr},         {&stReady, 0x1, nullptr},
  };
  for (const Case& c : cases) {
    ctrl_->sent.clear();
    ctrl_->SetCurrentState(*c.state);
    // A line of a long roll, past 16 bits.
    Post(kPreviewClick, c.flags, PackPaperPoint(40, 70000));
    const std::vector<Sent> expected = c.event ? std::vector<Sent>{{c.event, 70000}} : std::vector<Sent>{};
    EXPECT_EQ(ctrl_->sent, expected) << static_cast<const char*>(*c.state) << " flags " << c.flags;
  }
}

TEST_F(ScanCtrlMessages, AlignmentAngleGoesToPaneTwoInWholeDegrees) {
  struct Case {
    LPARAM thousandths;
    const char* pane;
  };
  for (const Case& c : {Case{12345, "Correction angle: 12"}, Case{-2500, "Correction angle: -2"},
                        Case{999, "Correction angle: 0"}}) {
    EXPECT_EQ(Post(kAlignmentAngle, 0, c.thousandths), 0);
    EXPECT_EQ(ctrl_->GetStatusBarText(kPaneDestination), c.pane);
    EXPECT_EQ(ctrl_->GetAlignmentAngle(), -static_cast<int>(c.thousandths));
  }
}

TEST_F(ScanCtrlMessages, AFailedWriteStopsAndTellsTheOperator) {
  suite_test::ScriptedMessageBoxes boxes(IDOK);
  Post(kReadThreadWriteFailed, 0, 0);
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, "Cannot write to the disk. The scan stops.");
  EXPECT_EQ(boxes.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

TEST_F(ScanCtrlMessages, CanCloseAsksOnlyWhileScanning) {
  suite_test::ScriptedMessageBoxes boxes(IDNO);
  for (const CXStringEnumData* state : {&stReady, &stWarmingUp, &stBeforeReady}) {
    ctrl_->SetCurrentState(*state);
    EXPECT_EQ(ctrl_->CanClose(), 1) << static_cast<const char*>(*state);
  }
  EXPECT_EQ(boxes.Count(), 0);
  ctrl_->SetCurrentState(stScanning);
  EXPECT_EQ(ctrl_->CanClose(), 0) << "the operator answered No";
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].type & (MB_ICONMASK | MB_TYPEMASK), static_cast<UINT>(MB_ICONWARNING | MB_YESNO));
  EXPECT_EQ(ctrl_->GetCurrentState().Id(), stScanning.Id()) << "the scan goes on";
}

TEST_F(ScanCtrlMessages, CanCloseStopsWaitingForAScanThatNeverComesToRest) {
  suite_test::ScriptedMessageBoxes boxes(IDYES);
  // The recording control runs no event, so the stopped scan never rests.
  ctrl_->SetCurrentState(stScanning);
  PfManualClock clock(1000);
  std::atomic<bool> answered{false};
  std::thread ticking([&] {
    for (int i = 0; i < 2000 && !answered; ++i) {
      clock.Advance(10000);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  const int result = ctrl_->CanClose();
  answered = true;
  ticking.join();
  EXPECT_EQ(result, 1) << "the host may close after the wait limit";
  EXPECT_GE(PfClockNow() - 1000, static_cast<ULONGLONG>(PF_WAIT_LIMIT_MS));
  ASSERT_EQ(boxes.Count(), 1);
}

TEST_F(ScanCtrlMessages, SettingsChangesReachTheMachineOnlyWhileAPrescanRuns) {
  // Ready, or scanning: a changed option waits for the next pass.
  ctrl_->SetPrescanRunning(0);
  Post(kPanelSettingsChanged, 0, 0);
  Post(kRoadAbort, 0, 0);
  EXPECT_EQ(ctrl_->sent, (std::vector<Sent>{{"evAbort", 0}}));
  ctrl_->sent.clear();
  ctrl_->SetPrescanRunning(1);
  Post(kPanelSettingsChanged, 0, 0);
  EXPECT_EQ(ctrl_->sent, (std::vector<Sent>{{"evSettingsChanged", 0}}));
}

}  // namespace
