// The histogram stretch dialog on a real viewer with a real grey image: the
// counts are the image's, the histogram control (made from the template by
// class id) reports its slider moves to the dialog, the viewer changes only
// on Preview, OK or a move with Ctrl held, and Cancel gives it back its
// initial pair.
#include "askbox_dialogs_ids.h"
#include "bxl_common_dialogs.h"
#include "dialogs_fixture.h"
#include "histogram_stretch_dlg.h"
#include "panelwraps_gt_histogram.h"
#include "pf/afxdisp.h"
#include "window_picture.h"

namespace askbox_test {
namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 160;

class HistogramStretch : public ViewerDialogTest {
 protected:
  void SetUp() override {
    ViewerDialogTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string image = folder.File("grey.tif");
    ASSERT_TRUE(MakeGreyTiff(kWidth, kHeight, image));
    ASSERT_TRUE(Open(image));
  }
  void TearDown() override {
    ReleaseControl();
    ViewerDialogTest::TearDown();
  }

  StretchPair ViewerPair() {
    StretchPair pair{-1000, -1000};
    viewer.GetStretch(&pair.black, &pair.white);
    return pair;
  }

  // Moves the control's marks as a drag would: the control reports the new
  // places through its events.
  static void MoveMarks(HWND dialog, LONG white, LONG black) {
    CBxlGtHistogram control;
    control.m_hWnd = ::GetDlgItem(dialog, IDC_STRETCH_HISTOGRAM);
    control.SetPositions(white, black);
    control.m_hWnd = nullptr;
  }

  // Ctrl pressed or released as real input; GetKeyState sees it once the
  // dialog's loop has taken the message.
  static void PressControl(bool down) { ::keybd_event(VK_CONTROL, 0, down ? 0 : KEYEVENTF_KEYUP, 0); }
  void ReleaseControl() {
    if (!m_controlHeld) return;
    PressControl(false);
    control_test::PumpPending();
    m_controlHeld = false;
  }

  // Runs the dialog for the viewer; `step` gets the dialog object.
  INT_PTR Run(const char* what, const std::function<bool(CHistogramStretchDlg&, HWND)>& step) {
    CHistogramStretchDlg dialog(&viewer);
    INT_PTR result = -1;
    Drive(
        what,
        [&](HWND active) {
          if (active != dialog.m_hWnd) return false;
          return step(dialog, active);
        },
        [&] { result = dialog.DoModal(); });
    opened = dialog;
    return result;
  }

  struct Opened {
    StretchPair initial{};
    StretchPair current{};
    GreyLevelCounts counts{};
    GreyLevelCounts shown{};
    Opened& operator=(const CHistogramStretchDlg& d) {
      initial = d.InitialPair();
      current = d.CurrentPair();
      counts = d.Counts();
      shown = d.ShownValues();
      return *this;
    }
  } opened;
  bool m_controlHeld = false;
};

TEST_F(HistogramStretch, OpensOnTheImagesCountsWithLogarithmicValuesAndTheStretchOn) {
  GreyLevelCounts expected{};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) ++expected[GreyPixel(x, y)];
  const StretchPair before = ViewerPair();
  StretchPair whileOpen{};
  HWND histogram = nullptr;
  const INT_PTR result = Run("stretch dialog", [&](CHistogramStretchDlg& dialog, HWND active) {
    histogram = ::GetDlgItem(active, IDC_STRETCH_HISTOGRAM);
    EXPECT_NE(PfGetControlDispatch(histogram), nullptr) << "control 218 is no hosted control";
    whileOpen = ViewerPair();
    const WindowPictureFacts facts = SaveWindowPicture(active, "askbox-histogram-stretch-1001.png");
    EXPECT_TRUE(facts.saved) << facts.path;
    EXPECT_GT(facts.colours, 3) << "the picture shows hardly anything";
    PostClick(active, IDCANCEL);
    return true;
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(opened.counts, expected) << "the counts are not the image's";
  for (std::size_t level = 0; level < 256; ++level) {
    EXPECT_EQ(opened.shown[level], ShownHistogramValue(expected[level])) << "level " << level;
  }
  EXPECT_EQ(opened.initial.black, before.black);
  EXPECT_EQ(opened.initial.white, before.white);
  // Opening switched the stretch on with the viewer's own pair.
  EXPECT_EQ(whileOpen.black, before.black);
  EXPECT_EQ(whileOpen.white, before.white);
}

TEST_F(HistogramStretch, MovesWithoutCtrlLeaveTheViewerCancelRestoresAndOkApplies) {
  struct Case {
    const char* what;
    int button;
    bool applied;  // the viewer ends with the moved pair
  };
  for (const Case c : {Case{"Cancel", IDCANCEL, false}, Case{"OK", IDOK, true}}) {
    SCOPED_TRACE(c.what);
    StretchPair initial{}, duringMove{};
    Run(c.what, [&](CHistogramStretchDlg& dialog, HWND active) {
      initial = dialog.InitialPair();
      MoveMarks(active, 200, 30);
      EXPECT_EQ(dialog.CurrentPair().black, 30);
      EXPECT_EQ(dialog.CurrentPair().white, 200);
      duringMove = ViewerPair();
      PostClick(active, c.button);
      return true;
    });
    EXPECT_EQ(duringMove.black, initial.black) << "a move without Ctrl changed the viewer";
    EXPECT_EQ(duringMove.white, initial.white);
    const StretchPair after = ViewerPair();
    EXPECT_EQ(after.black, c.applied ? 30 : initial.black);
    EXPECT_EQ(after.white, c.applied ? 200 : initial.white);
    if (c.applied) {
      // Back to the start for the next case.
      viewer.SetStretch(initial.black, initial.white);
    }
  }
}

TEST_F(HistogramStretch, PreviewAndMovesWithCtrlApplyAtOnce) {
  StretchPair afterPreview{}, afterCtrlMove{};
  int stage = 0;
  Run("stretch with Ctrl", [&](CHistogramStretchDlg&, HWND active) {
    switch (stage++) {
      case 0:
        MoveMarks(active, 180, 50);
        Click(active, IDC_STRETCH_PREVIEW);
        afterPreview = ViewerPair();
        PressControl(true);
        m_controlHeld = true;
        return false;  // the loop takes the key before the next move
      case 1:
        MoveMarks(active, 170, 60);
        afterCtrlMove = ViewerPair();
        PostClick(active, IDCANCEL);
        return true;
      default:
        return true;
    }
  });
  ReleaseControl();
  EXPECT_EQ(afterPreview.black, 50);
  EXPECT_EQ(afterPreview.white, 180);
  EXPECT_EQ(afterCtrlMove.black, 60);
  EXPECT_EQ(afterCtrlMove.white, 170);
}

TEST_F(HistogramStretch, AutoSetsThePairFromTheCountsAndLeavesTheViewerUntilOk) {
  StretchPair afterAuto{}, viewerAfterAuto{}, initial{};
  GreyLevelCounts counts{};
  Run("auto", [&](CHistogramStretchDlg& dialog, HWND active) {
    initial = dialog.InitialPair();
    counts = dialog.Counts();
    Click(active, IDC_STRETCH_AUTO);
    afterAuto = dialog.CurrentPair();
    viewerAfterAuto = ViewerPair();
    PostClick(active, IDOK);
    return true;
  });
  const StretchPair expected = AutoStretchPair(counts);
  EXPECT_EQ(afterAuto.black, expected.black);
  EXPECT_EQ(afterAuto.white, expected.white);
  EXPECT_GT(expected.black, 40);  // the image has no level below 40
  EXPECT_EQ(viewerAfterAuto.black, initial.black) << "Auto without Ctrl changed the viewer";
  const StretchPair after = ViewerPair();
  EXPECT_EQ(after.black, expected.black);
  EXPECT_EQ(after.white, expected.white);
}

TEST_F(HistogramStretch, TheCommonObjectRunsTheDialogAndAnswersOne) {
  BxlCommonDialogs dialogs;
  int result = 0;
  bool shown = false;
  Drive(
      "DoHistogramStretch",
      [&](HWND active) {
        if (!::GetDlgItem(active, IDC_STRETCH_HISTOGRAM)) return false;
        shown = true;
        PostClick(active, IDCANCEL);
        return true;
      },
      [&] { result = dialogs.DoHistogramStretch(&viewer); });
  EXPECT_TRUE(shown);
  EXPECT_EQ(result, 1);
}

}  // namespace
}  // namespace askbox_test
