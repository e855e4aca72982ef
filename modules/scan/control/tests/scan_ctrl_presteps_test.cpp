// The pre-steps of an automatic scan through the control: the order they
// run in, the extended-thickness paper guide refusing prescans, and the
// evaluation of a paper-size and an alignment pass whose detectors saw no
// line (the operator is told, the scan does not go on blindly).
#include <vector>

#include "black_white_point_dlg.h"
#include "scan_auto_steps.h"
#include "scan_ctrl_inprocess.h"
#include "scan_ctrl_road.h"
#include "scan_ctrl_steps.h"
#include "scan_events.h"
#include "scan_method_ids.h"
#include "scan_progress_dlg.h"
#include "scan_road_resource.h"
#include "scripted_message_boxes.h"

namespace {

using namespace scan_ctrl_test;

// The tests act as the scan machine: they call NextAutoScanPass, StartAutoScanPass,
// OnAutoScanStarting and OnAutoScanEnded themselves and look at the control between the calls. No
// image lines are fed in, so the detectors have nothing to find when a pass is evaluated.
class ScanCtrlPreSteps : public InProcessScanCtrlTest {
 protected:
  void SetUp() override {
    InProcessScanCtrlTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(InstallScanner(ScannerPreset::Gen4Colour));
    ASSERT_NO_FATAL_FAILURE(PlaceAndStart());
  }
  // The pre-steps of one automatic scan, in the order they run.
  std::vector<int> Steps() {
    // NextAutoScanPass makes the next pre-step current and answers 0 when none is left. The limit
    // of 8 ends the loop should the stack never run empty.
    std::vector<int> steps;
    while (ctrl_->NextAutoScanPass(0) != 0 && steps.size() < 8) steps.push_back(ctrl_->GetRoad()->Steps().GetCurrent());
    return steps;
  }
};

TEST_F(ScanCtrlPreSteps, LastPushedRunsFirstAndTheFormatCodeChoosesThePaperPass) {
  struct Case {
    const char* name;
    int bwPoint, align, method, code;
    std::vector<int> steps;
  };
  // The black-and-white point is pushed first and so runs last. With method 1, code 4 gives the
  // edges pass, 5 the outermost pass and 6 none; with method 0 even code 4 gives no paper pass.
  const Case cases[] = {
      {"all of them", 1, 1, 1, 4, {kAutoStepPaperEdges, kAutoStepAlignment, kAutoStepBlackWhitePoint}},
      {"outermost detections", 0, 0, 1, 5, {kAutoStepPaperOutermost}},
      {"no paper pass", 0, 1, 1, 6, {kAutoStepAlignment}},
      {"standard format", 0, 0, 0, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctrl_->SetBlackWhitePointMode(c.bwPoint);
    ctrl_->SetAlignmentOn(c.align);
    // An evaluated alignment pass sets this flag, so it is cleared to make the measurement due in
    // each case.
    ctrl_->SetAlignmentMeasured(0);
    SetPaper(c.method, c.code);
    EXPECT_EQ(Steps(), c.steps);
    // The call that answered 0 and ended the loop also leaves no step current.
    EXPECT_EQ(ctrl_->GetRoad()->Steps().GetCurrent(), kAutoStepNone);
    // The next automatic scan builds its stack anew.
    EXPECT_EQ(Steps(), c.steps);
  }
  ctrl_->SetBlackWhitePointMode(0);
}

TEST_F(ScanCtrlPreSteps, PaperPassWithoutEdgesTellsTheOperatorAndStopsTheScan) {
  SetPaper(1, 4);
  ASSERT_EQ(ctrl_->NextAutoScanPass(0), 1);
  ASSERT_EQ(ctrl_->GetRoad()->Steps().GetCurrent(), kAutoStepPaperEdges);
  ctrl_->StartAutoScanPass();
  // Cleared here so that the last event checked below can only come from OnAutoScanStarting.
  events_->Clear();
  ctrl_->OnAutoScanStarting();
  CScanProgressDlg* progress = ctrl_->GetSteps()->GetProgressWindow();
  ASSERT_NE(progress, nullptr) << "no progress window";
  EXPECT_EQ(std::string(static_cast<const char*>(progress->GetText())), Text(IDS_ROAD_CHECKING_SIZE));
  EXPECT_GT(progress->GetRange(), 0);
  EXPECT_FALSE(::IsWindowEnabled(window_)) << "the control stays usable under its progress window";
  // The edge detector is in the pipe only for the duration of the pass; after the evaluation it
  // must be gone and the pipe closed.
  EXPECT_TRUE(ctrl_->GetRoad()->Road().Pipe().GetEdgeDetector() != nullptr);
  ASSERT_FALSE(events_->Events().empty());
  EXPECT_EQ(events_->Events().back().id, scan_dispid::kStateChanged);
  EXPECT_EQ(events_->Events().back().values.at(0), kScanningStarted);

  // The script must stand before OnAutoScanEnded, which raises the message box within the call.
  suite_test::ScriptedMessageBoxes boxes;
  ctrl_->OnAutoScanEnded(0);
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, Text(IDS_ROAD_SIZE_UNDETERMINED));
  // The follow-up event is how the evaluation passes its verdict on: evUIStop ends the scan
  // instead of letting it go on with an unknown paper size.
  EXPECT_EQ(ctrl_->GetHolder().GetFollowUpEvent(), evUIStop);
  EXPECT_EQ(ctrl_->GetSteps()->GetProgressWindow(), nullptr);
  EXPECT_TRUE(::IsWindowEnabled(window_));
  EXPECT_EQ(ctrl_->GetRoad()->Road().Pipe().GetEdgeDetector(), nullptr);
  EXPECT_FALSE(ctrl_->GetRoad()->Road().Pipe().IsOpen());
}

TEST_F(ScanCtrlPreSteps, AlignmentPassWithoutSkewLevelsTheLineAndKeepsTheScanWindow) {
  ctrl_->SetAlignmentOn(1);
  ctrl_->SetAlignmentMeasured(0);
  // Any angle other than 0 will do: the 0 expected below then proves that the evaluation wrote the
  // angle and did not just leave it alone.
  ctrl_->SetAlignmentAngle(1234);
  ASSERT_EQ(ctrl_->NextAutoScanPass(0), 1);
  ASSERT_EQ(ctrl_->GetRoad()->Steps().GetCurrent(), kAutoStepAlignment);
  ctrl_->StartAutoScanPass();
  ctrl_->OnAutoScanStarting();
  EXPECT_NE(ctrl_->GetRoad()->Road().Pipe().GetSkewDetector(), nullptr);
  suite_test::ScriptedMessageBoxes boxes;
  ctrl_->OnAutoScanEnded(0);
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, Text(IDS_ROAD_NO_SKEW));
  // Finding no skew still counts as a measurement, with the angle 0, unlike the paper pass, where
  // finding no edges stops the scan.
  EXPECT_EQ(ctrl_->IsAlignmentMeasured(), 1);
  EXPECT_EQ(ctrl_->GetAlignmentAngle(), 0);
  EXPECT_EQ(ctrl_->GetSteps()->GetProgressWindow(), nullptr);
}

TEST_F(ScanCtrlPreSteps, AnAbortedPassEmptiesTheStackAndReportsTheStop) {
  // Two pre-steps are needed here: the paper pass runs first while the alignment waits on the
  // stack, so the pending count of 0 below shows that the abort dropped the waiting step too.
  ctrl_->SetAlignmentOn(1);
  ctrl_->SetAlignmentMeasured(0);
  SetPaper(1, 4);
  ASSERT_EQ(ctrl_->NextAutoScanPass(0), 1);
  ctrl_->OnAutoScanStarting();
  events_->Clear();
  suite_test::ScriptedMessageBoxes boxes;
  // The argument 1 marks the pass as aborted; the other tests end theirs with 0 and get an
  // evaluation.
  ctrl_->OnAutoScanEnded(1);
  EXPECT_EQ(boxes.Count(), 0) << "an aborted pass evaluates nothing";
  EXPECT_EQ(ctrl_->GetRoad()->Steps().GetCurrent(), kAutoStepNone);
  EXPECT_EQ(ctrl_->GetRoad()->Steps().GetPending(), 0);
  EXPECT_EQ(ctrl_->GetSteps()->GetProgressWindow(), nullptr) << "the cancelled pass leaves its window open";
  ASSERT_FALSE(events_->Events().empty());
  EXPECT_EQ(events_->Events().back().values.at(0), kScanningStopped);
}

TEST_F(ScanCtrlPreSteps, BlackWhitePointPassOpensItsDialogWhoseEndStopsTheScan) {
  ctrl_->SetBlackWhitePointMode(1);
  ASSERT_EQ(ctrl_->NextAutoScanPass(0), 1);
  ASSERT_EQ(ctrl_->GetRoad()->Steps().GetCurrent(), kAutoStepBlackWhitePoint);
  ctrl_->StartAutoScanPass();
  ctrl_->OnAutoScanStarting();
  // The halt is already set when the pass starts, before there is any result, since the dialog
  // takes over at its end.
  EXPECT_EQ(ctrl_->GetHolder().GetFollowUpEvent(), evHaltAfterAutoScan);
  EXPECT_NE(ctrl_->GetRoad()->Road().Pipe().GetHistogramDetector(), nullptr);
  ctrl_->OnAutoScanEnded(0);
  // The pass switches its own mode off.
  EXPECT_EQ(ctrl_->IsBlackWhitePointMode(), 0);
  ASSERT_NE(ctrl_->GetSteps()->GetBlackWhitePointDialog(), nullptr) << "no black-and-white point dialog";
  // The detectors went before the read thread ran on with the preview.
  EXPECT_EQ(ctrl_->GetRoad()->Road().Pipe().GetHistogramDetector(), nullptr);
  EXPECT_EQ(ctrl_->GetRoad()->Road().Thread().GetCommand(), kReadRun);
  // OK in the dialog: the control closes it after the dialog's handler.
  ::SendMessageA(ctrl_->GetSteps()->GetBlackWhitePointDialog()->m_hWnd, WM_COMMAND, IDOK, 0);
  // SendMessage returns only after the dialog's handler has run. The dialog must outlive that
  // handler, so its closing waits until the message loop is pumped.
  EXPECT_NE(ctrl_->GetSteps()->GetBlackWhitePointDialog(), nullptr) << "closed under its own handler";
  EXPECT_TRUE(PumpUntil([&] { return ctrl_->GetSteps()->GetBlackWhitePointDialog() == nullptr; },
                        "the black-and-white point dialog closing"));
  // The read thread runs for the preview only as long as the dialog is open.
  EXPECT_EQ(ctrl_->GetRoad()->Road().Thread().GetCommand(), kReadPause);
}

// A generation-5 scanner whose paper guide stands in the extended-thickness
// position with paper handling 1.
class ScanCtrlExtendedGuide : public InProcessScanCtrlTest {
 protected:
  // The status data is set before the control starts; the paper handling method is set after
  // OpenScanner, on the scanner object that the control itself uses.
  void SetUp() override {
    InProcessScanCtrlTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(InstallScanner(ScannerPreset::Gen5));
    std::vector<BYTE> status(16, 0);
    status[0] = 1;
    status[6] = 0x08;
    scanner_->SetStatusData(status);
    ASSERT_NO_FATAL_FAILURE(PlaceAndStart());
    CSScannerInterface* scanner = ctrl_->GetCurrentScanner()->GetScanner();
    ASSERT_EQ(scanner->OpenScanner(), 0);
    ASSERT_EQ(scanner->SetPaperHandlingMethod(1), 0);
  }
  // A failed assertion in SetUp can leave no control or no current scanner, hence the checks. The
  // scanner opened in SetUp is closed before the base class takes the control down.
  void TearDown() override {
    if (ctrl_ && ctrl_->GetCurrentScanner()) {
      ctrl_->GetCurrentScanner()->GetScanner()->CloseScanner();
    }
    InProcessScanCtrlTest::TearDown();
  }
};

TEST_F(ScanCtrlExtendedGuide, RefusesPrescansAndScansThatNeedAPreStep) {
  struct Case {
    const char* name;
    int prescan, align;
    int allowed;
    UINT message;  // 0: none
  };
  // A prescan is refused even with alignment off, a scan only when a pre-step is due; the plain
  // scan passes without a message.
  const Case cases[] = {
      {"prescan", 1, 0, 0, IDS_ROAD_NO_PRESCAN_EXTENDED},
      {"scan with alignment to measure", 0, 1, 0, IDS_ROAD_NO_PRESTEP_EXTENDED},
      {"plain scan", 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ctrl_->SetAlignmentOn(c.align);
    ctrl_->SetAlignmentMeasured(0);
    // Made anew for each case, so the count starts at 0 every time.
    suite_test::ScriptedMessageBoxes boxes;
    EXPECT_EQ(ctrl_->CheckScanConditions(c.prescan), c.allowed);
    ASSERT_EQ(boxes.Count(), c.message ? 1 : 0);
    if (c.message) {
      EXPECT_EQ(boxes.boxes[0].text, Text(c.message));
    }
  }
}

}  // namespace
