// The scan window function after a prescan: the operator drags a rectangle
// over a preview with the mouse, and it becomes the selection of all three
// preview windows in paper coordinates; Esc ends the function; the scroll
// window's visible area is framed in the side window.
#include <cmath>

#include "pf/ui.h"

#include "paper_preview.h"
#include "scan_ctrl_preview_fixture.h"
#include "scan_method_ids.h"
#include "scripted_save_dialog.h"
#include "selection_wnd.h"
#include "so_scan_panel.h"
#include "window_picture.h"

namespace {

using namespace scan_ctrl_test;

class ScanCtrlTracker : public ScanCtrlPreviewTest {
 protected:
  void SetUp() override {
    ScanCtrlPreviewTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(PrescanThePage());
  }
  CScanView* ViewOf(ScanPreviewRole role) const { return ctrl_->GetViews()->View(ctrl_->GetPreviewId(role)); }
  // The selection tracker's window while the function waits for a rectangle.
  HWND TrackerWindow() const { return ::GetDlgItem(window_, kSelectionWndControlId); }
  // Posts a mouse message at a point of `over` (client coordinates) as the
  // mouse gives it, and lets it be handled: the tracker holds the mouse, so
  // the message reaches it, at the point in its own coordinates.
  static void Mouse(UINT message, UINT flags, HWND over, POINT at) {
    ASSERT_NE(::GetCapture(), nullptr) << "the tracker does not hold the mouse";
    ASSERT_TRUE(PfPostInputMessage(over, message, flags, MAKELPARAM(at.x, at.y)));
    PumpPending();
  }
  // Drags the left button from `from` to `to` over the view's window.
  static void Drag(CScanView* view, POINT from, POINT to) {
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, view->m_hWnd, from);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, view->m_hWnd, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, view->m_hWnd, to);
    Mouse(WM_LBUTTONUP, 0, view->m_hWnd, to);
  }
  static RECT PaperOf(CScanView* view, POINT from, POINT to) {
    RECT paper{};
    view->PointToPaper(from.x, from.y, reinterpret_cast<int*>(&paper.left), reinterpret_cast<int*>(&paper.top));
    view->PointToPaper(to.x, to.y, reinterpret_cast<int*>(&paper.right), reinterpret_cast<int*>(&paper.bottom));
    return paper;
  }
};

TEST_F(ScanCtrlTracker, ARectangleDraggedOnAPreviewBecomesTheSelectionOfAllThreeViews) {
  // One centimetre at the scan's 300 dpi is the selection's smallest side.
  const int centimetre = static_cast<int>(std::lround(300 * 0.39370078740157477));
  struct Case {
    const char* name;
    ScanPreviewRole dragged;
    POINT from, to;
    bool widened;  // narrower than a centimetre: widened to the right and down
  };
  const Case cases[] = {
      {"paper preview", kFirstSide, {30, 20}, {200, 150}, false},
      {"scroll window, dragged up and left", kScrollWindow, {300, 250}, {40, 60}, false},
      {"scroll window, a few pixels", kScrollWindow, {50, 50}, {60, 55}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(I4(scan_dispid::kSetScanWindow, {Arg::Bool(true)}), 0);
    ASSERT_NE(TrackerWindow(), nullptr) << "no selection tracker";
    CScanView* dragged = ViewOf(c.dragged);
    ASSERT_NO_FATAL_FAILURE(Drag(dragged, c.from, c.to));
    const POINT topLeft{std::min(c.from.x, c.to.x), std::min(c.from.y, c.to.y)};
    const POINT bottomRight{std::max(c.from.x, c.to.x), std::max(c.from.y, c.to.y)};
    RECT expected = PaperOf(dragged, topLeft, bottomRight);
    if (c.widened) {
      expected.right = expected.left + centimetre;
      expected.bottom = expected.top + centimetre;
    }
    EXPECT_EQ(TrackerWindow(), nullptr) << "the tracker is destroyed once the rectangle is made";
    EXPECT_EQ(ctrl_->GetScanWindow(), 1);
    for (ScanPreviewRole role : {kFirstSide, kSecondSide, kScrollWindow}) {
      SCOPED_TRACE(role);
      CScanView* view = ViewOf(role);
      ASSERT_NE(view->Tracker(), nullptr) << "the view shows no selection";
      // The paper preview is scaled down: its window rectangle meets the
      // paper rectangle within a pixel of the preview.
      const int slack = role == kScrollWindow ? 0 : 2;
      RECT paper{};
      ASSERT_EQ(view->GetTrackerRect(&paper), 1);
      EXPECT_NEAR(paper.left, expected.left, slack);
      EXPECT_NEAR(paper.top, expected.top, slack);
      if (role != kFirstSide || !c.widened) {
        EXPECT_NEAR(paper.right, expected.right, slack);
        EXPECT_NEAR(paper.bottom, expected.bottom, slack);
      }
    }
    if (c.dragged == kFirstSide) {
      const WindowPictureFacts facts = SaveWindowPicture(window_, "scan-ctrl-selection.png");
      EXPECT_TRUE(facts.saved) << facts.path;
    }
    // Turning the function off removes the selection from every view.
    EXPECT_NE(I4(scan_dispid::kSetScanWindow, {Arg::Bool(false)}), 0);
    for (ScanPreviewRole role : {kFirstSide, kSecondSide, kScrollWindow}) EXPECT_EQ(ViewOf(role)->Tracker(), nullptr);
  }
}

// After the prescan the operator stops and draws a selection on the page
// the previews still show: the scan of the selection writes the selection;
// the scan window goes off with it and the option set gets its whole window
// back, so the next scan writes the whole page.
TEST_F(ScanCtrlTracker, AScanOfTheSelectionLeavesTheNextScanWhole) {
  ASSERT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodStop)}), 0);
  ASSERT_TRUE(PumpUntil([&] { return I4(scan_dispid::kIsMethodAvailable, {Arg::I4(kScanMethodScan)}) != 0 &&
                                     I4(scan_dispid::kIsMethodAvailable, {Arg::I4(kScanMethodStop)}) == 0; },
                        "the machine to be ready after Stop", 20000));
  EXPECT_EQ(I4(scan_dispid::kSetScanWindow, {Arg::Bool(true)}), 0);
  CScanView* scroll = ViewOf(kScrollWindow);
  ASSERT_NO_FATAL_FAILURE(Drag(scroll, POINT{40, 30}, POINT{200, 130}));
  RECT selection{};
  ASSERT_EQ(scroll->GetTrackerRect(&selection), 1);
  ASSERT_LT(selection.right - selection.left, kPreviewPageWidth);
  ASSERT_LT(selection.bottom - selection.top, kPreviewPageHeight);
  EXPECT_EQ(I4(scan_dispid::kSetScanDestination, {Arg::I4(kScanDestinationFile)}), kScanDestinationFile);
  // The operator looks at the option page (a scan shows it too): no change
  // of the settings page gives the option set its window back.
  ASSERT_TRUE(ctrl_->GetScanPanel()->SetActivePage(1));
  PumpPending();
  struct Scan {
    const char* file;
    int width, length;
  };
  const Scan scans[] = {
      {"selection.tif", static_cast<int>(selection.right - selection.left),
       static_cast<int>(selection.bottom - selection.top)},
      {"whole.tif", kPreviewPageWidth, kPreviewPageHeight},
  };
  for (const Scan& scan : scans) {
    SCOPED_TRACE(scan.file);
    scan_test::ScriptedSaveDialog dialog;
    dialog.answer = InFolder(scan.file);
    ASSERT_NO_FATAL_FAILURE(ScanToTheEnd(20000));
    EXPECT_EQ(ctrl_->GetScanWindow(), 0) << "the scan window goes off with the scan";
    // The selection's pixels at 300 dpi, as 1/1200 inch, and back: within a
    // pixel.
    const PeerSize size = TiffinfoSize(dialog.answer, folder_.path());
    EXPECT_NEAR(size.width, scan.width, 1);
    EXPECT_NEAR(size.length, scan.length, 1);
  }
}

TEST_F(ScanCtrlTracker, EscapeOrALostCaptureEndsTheScanWindowFunction) {
  for (UINT message : {UINT{WM_KEYDOWN}, UINT{WM_CANCELMODE}}) {
    SCOPED_TRACE(message);
    EXPECT_EQ(I4(scan_dispid::kSetScanWindow, {Arg::Bool(true)}), 0);
    HWND tracker = TrackerWindow();
    ASSERT_NE(tracker, nullptr);
    if (message == WM_KEYDOWN) {
      // The thread's keyboard hook sees the key before any window does.
      ::SetFocus(ViewOf(kScrollWindow)->m_hWnd);
      PfPostInputMessage(ViewOf(kScrollWindow)->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
      PfPostInputMessage(ViewOf(kScrollWindow)->m_hWnd, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0000001u));
    } else {
      ::PostMessageA(tracker, WM_CANCELMODE, 0, 0);
    }
    PumpPending();
    PumpPending();
    EXPECT_EQ(ctrl_->GetScanWindow(), 0);
    EXPECT_EQ(TrackerWindow(), nullptr);
    EXPECT_EQ(CSelectionWnd::LiveCount(), 0);
  }
}

TEST_F(ScanCtrlTracker, TheScrollWindowsVisibleAreaIsFramedOnThePage) {
  auto* side = dynamic_cast<CPaperPreview*>(ViewOf(kFirstSide));
  CScanView* scroll = ViewOf(kScrollWindow);
  ASSERT_TRUE(side && scroll);
  CRect client;
  scroll->GetClientRect(&client);
  CRect sideClient;
  side->GetClientRect(&sideClient);
  // The page is 320 lines, shorter than the scroll window: the frame starts
  // at the page's top and is cut at the preview's bottom.
  ::SendMessageA(window_, WM_USER + 4, 0, 0);
  CRect expected;
  side->PaperToPoint(0, 0, reinterpret_cast<int*>(&expected.left), reinterpret_cast<int*>(&expected.top));
  side->PaperToPoint(client.Width(), client.Height(), reinterpret_cast<int*>(&expected.right),
                     reinterpret_cast<int*>(&expected.bottom));
  ::IntersectRect(&expected, &expected, &sideClient);
  EXPECT_EQ(side->FrameRect(), expected);
  EXPECT_LT(expected.Width(), sideClient.Width()) << "402 of the page's 480 columns";
}

}  // namespace
