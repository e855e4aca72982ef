// A prescan halted by the operator and stopped, through the control on the
// simulated bus: the option page gets back the scan window it had before
// the prescan, also after a click in the halted preview scanned the window
// again from the clicked line. Stop while the prescan moves to a clicked
// line, before the scanner has started it again, ends the prescan.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "pf/aspi_simbus.h"
#include "pf/controls.h"
#include "scan_ctrl_preview_fixture.h"
#include "scan_method_ids.h"
#include "scan_view_messages.h"
#include "scripted_save_dialog.h"
#include "so_page_basic.h"
#include "so_scan_panel.h"

namespace {

using namespace scan_ctrl_test;

struct Window {
  LONG x = 0, y = 0, width = 0, length = 0;
  bool operator==(const Window&) const = default;
};

void PrintTo(const Window& w, std::ostream* out) {
  *out << "(" << w.x << ", " << w.y << ") " << w.width << " x " << w.length;
}

class ScanCtrlHalt : public ScanCtrlPreviewTest {
 protected:
  void TearDown() override {
    gate_->Open();
    ScanCtrlPreviewTest::TearDown();
  }

  Window PageWindow() {
    CSOPageBasic* page = ctrl_->GetScanPanel()->GetCurrentOptionPage();
    EXPECT_NE(page, nullptr);
    if (!page) return {};
    CXValue x, y, width, length;
    page->GetWindow(&x, &y, &width, &length);
    return {x.To1200(), y.To1200(), width.To1200(), length.To1200()};
  }
  std::string State() const { return static_cast<const char*>(ctrl_->GetCurrentState()); }
  bool WaitForState(const char* state) {
    return PumpUntil([&] { return State() == state; }, state, 20000);
  }

  // Forward, then Halt while the prescan's first read waits at the gate;
  // returns once the halt scan has delivered its lines.
  void HaltThePrescan() {
    scanner_->HoldImageReads(gate_);
    ASSERT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodForward)}), 0);
    ASSERT_TRUE(PumpUntil([&] { return gate_->Held() >= 1; }, "the prescan's first read", 20000));
    ASSERT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodHalt)}), 0) << State();
    gate_->Open();
    ASSERT_TRUE(WaitForState("stWaitingForUser")) << State();
  }
  // Forward with the reads held at the gate: the first read brings lines,
  // and the prescan goes forward while the next one waits at the gate.
  void PrescanWithTheNextReadHeld() {
    gate_->Close();
    scanner_->HoldImageReads(gate_);
    ASSERT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodForward)}), 0);
    ASSERT_TRUE(PumpUntil([&] { return gate_->Held() >= 1; }, "the prescan's first read", 20000));
    gate_->Pass();
    ASSERT_TRUE(PumpUntil([&] { return State() == "stForward" && gate_->Held() >= 1; }, "the prescan going forward",
                          20000))
        << State();
  }
  void StopAndWaitUntilReady() {
    ASSERT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodStop)}), 0);
    ASSERT_TRUE(PumpUntil([&] { return I4(scan_dispid::kIsMethodAvailable, {Arg::I4(kScanMethodForward)}) != 0 &&
                                       I4(scan_dispid::kIsMethodAvailable, {Arg::I4(kScanMethodStop)}) == 0; },
                          "the machine to be ready after Stop", 20000))
        << State();
  }

  std::shared_ptr<pf::aspi::AnswerGate> gate_ = std::make_shared<pf::aspi::AnswerGate>();
};

TEST_F(ScanCtrlHalt, HaltAndStopGiveTheOptionPageItsWindowOfBefore) {
  const Window before = PageWindow();
  ASSERT_NO_FATAL_FAILURE(HaltThePrescan());
  const Window halted = PageWindow();
  ASSERT_NO_FATAL_FAILURE(StopAndWaitUntilReady());
  EXPECT_EQ(PageWindow(), before) << "halted: " << ::testing::PrintToString(halted);
}

// A plain click in the halted preview (what the preview posts for a left
// click) scans the visible window again from the clicked line: the scanner
// is read again, the halt ends by itself, and Stop still restores the
// window of before.
TEST_F(ScanCtrlHalt, AClickWhileHaltedScansTheWindowAgainAndStopRestoresIt) {
  const Window before = PageWindow();
  ASSERT_NO_FATAL_FAILURE(HaltThePrescan());
  gate_->Close();
  const int heldBefore = gate_->Held();
  ASSERT_TRUE(::PostMessageA(ctrl_->m_hWnd, kViewPaperPoint, MK_LBUTTON,
                             PackPaperPoint(kPreviewPageWidth / 2, kPreviewPageHeight / 2)));
  ASSERT_TRUE(PumpUntil([&] { return gate_->Held() > heldBefore; }, "a read of the halt scan after the click", 20000))
      << State();
  EXPECT_EQ(State(), "stHaltForward");
  gate_->Open();
  ASSERT_TRUE(WaitForState("stWaitingForUser")) << "the halt scan after the click did not end";
  const Window halted = PageWindow();
  ASSERT_NO_FATAL_FAILURE(StopAndWaitUntilReady());
  EXPECT_EQ(PageWindow(), before) << "halted: " << ::testing::PrintToString(halted);
}

// A click of the operator in the overview while the prescan runs forward,
// as the mouse gives it: the left button halts the prescan at the clicked
// line, Shift with it moves the scanner there and prescans on.
TEST_F(ScanCtrlHalt, AClickInTheOverviewWhileGoingForwardHaltsAndShiftMovesOn) {
  struct Case {
    const char* name;
    WPARAM keys;
    const char* state;  // the machine's state right after the click
  };
  const Case cases[] = {
      {"left button", MK_LBUTTON, "stGoHaltForward"},
      {"left button with Shift", MK_LBUTTON | MK_SHIFT, "stForwardMoving"},
  };
  // A narrow scroll window shows the left part of the page; its area is
  // framed in the overview, and the click falls right of the frame.
  CRect panel;
  ctrl_->GetScanPanel()->GetWindowRect(&panel);
  ASSERT_TRUE(::SetWindowPos(window_, nullptr, 0, 0, panel.Width() + kPreviewPageWidth / 2, 560,
                             SWP_NOMOVE | SWP_NOZORDER));
  PumpPending();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(PrescanWithTheNextReadHeld());
    CScanView* overview = ctrl_->GetViews()->View(ctrl_->GetPreviewId(kFirstSide));
    ASSERT_NE(overview, nullptr);
    CRect client;
    overview->GetClientRect(&client);
    const LPARAM at = MAKELPARAM(client.Width() - 3, client.Height() / 2);
    ASSERT_TRUE(PfPostInputMessage(overview->m_hWnd, WM_LBUTTONDOWN, c.keys, at));
    ASSERT_TRUE(PfPostInputMessage(overview->m_hWnd, WM_LBUTTONUP, c.keys & ~MK_LBUTTON, at));
    ASSERT_TRUE(PumpUntil([&] { return State() != "stForward"; }, "the click to reach the machine", 20000));
    EXPECT_EQ(State(), c.state);
    // The halt scans the visible part and waits for the operator; the moved
    // prescan goes on to the page's end and waits there.
    gate_->Open();
    ASSERT_TRUE(WaitForState("stWaitingForUser")) << State();
    ASSERT_NO_FATAL_FAILURE(StopAndWaitUntilReady());
  }
}

// Shift and the left button in the preview while the prescan runs forward
// move the scanner to the clicked line and prescan on from there. The
// scanner takes the move only once its read in flight is in, so Stop given
// while that read is held comes before the scanner's notice that the
// prescan started again: the scanner stops instead of starting it, the
// machine is ready, the host hears that scanning stopped, and a scan
// after it writes the whole page.
TEST_F(ScanCtrlHalt, StopWhileThePrescanMovesToAClickedLineEndsIt) {
  ASSERT_NO_FATAL_FAILURE(PrescanWithTheNextReadHeld());
  ASSERT_TRUE(::PostMessageA(ctrl_->m_hWnd, kViewPaperPoint, MK_LBUTTON | MK_SHIFT,
                             PackPaperPoint(kPreviewPageWidth / 2, kPreviewPageHeight / 2)));
  ASSERT_TRUE(WaitForState("stForwardMoving")) << State();
  events_->Clear();
  ASSERT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodStop)}), 0);
  gate_->Open();
  ASSERT_TRUE(WaitForState("stReady")) << "the machine was left in " << State();
  const std::vector<LONG> states = States();
  EXPECT_EQ(std::count(states.begin(), states.end(), kScanningStopped), 1)
      << "state changes after Stop: " << ::testing::PrintToString(states);

  scan_test::ScriptedSaveDialog dialog;
  dialog.answer = InFolder("after-stop.tif");
  EXPECT_EQ(I4(scan_dispid::kSetScanDestination, {Arg::I4(kScanDestinationFile)}), kScanDestinationFile);
  ASSERT_NO_FATAL_FAILURE(ScanToTheEnd(20000));
  const PeerSize size = TiffinfoSize(dialog.answer, folder_.path());
  EXPECT_EQ(size.width, kPreviewPageWidth);
  EXPECT_EQ(size.length, kPreviewPageHeight);
}

}  // namespace
