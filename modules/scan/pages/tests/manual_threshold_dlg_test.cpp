// The manual threshold dialog over panelhost's own grey-tone histogram
// control: what it opens with, the slider's level and count, the linear and
// logarithmic scales, OK and Cancel in the modal loop, and its picture.
#include "manual_threshold_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "control_test_support.h"
#include "manual_threshold_dlg_resource.h"
#include "pf/controls.h"
#include "window_picture.h"

namespace {

// A prescan's histogram: a dark and a light hump, level 255 the white paper.
ThresholdHistogram PrescanHistogram() {
  ThresholdHistogram counts{};
  for (int i = 0; i < kThresholdLevels; ++i) {
    const double dark = 900.0 * std::exp(-(i - 40) * (i - 40) / 200.0);
    const double light = 4000.0 * std::exp(-(i - 200) * (i - 200) / 400.0);
    // The cast drops fractions, so the levels between the humps, 128 among them, count 0.
    counts[static_cast<std::size_t>(i)] = static_cast<LONG>(dark + light);
  }
  // Set after the loop, which leaves only 2 here. The distinct number shows that the count on
  // display belongs to level 255.
  counts[255] = 12345;
  return counts;
}

// Runs the dialog with its real hosted control, so the control's module is registered and control
// hosting enabled before a dialog is created. Tests may change the counts until they call Open,
// which hands them to the dialog. TearDown destroys the dialog and then handles the messages still
// pending.
class ManualThresholdDialog : public control_test::RegisteredModuleTest {
 protected:
  ManualThresholdDialog() : RegisteredModuleTest(PANELHOST_MODULE) {}
  void SetUp() override {
    RegisteredModuleTest::SetUp();
    AfxEnableControlContainer();
    counts = PrescanHistogram();
  }
  void TearDown() override {
    dialog.reset();
    control_test::PumpPending();
  }
  // The histogram and the position are set before the window exists, so the tests see what the
  // dialog opens with. A failed Create is reported with EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  CManualThresholdDlg& Open(int position) {
    dialog = std::make_unique<CManualThresholdDlg>();
    dialog->SetHistogram(counts.data());
    dialog->SetPosition(position);
    EXPECT_TRUE(dialog->Create());
    dialog->ShowWindow(SW_SHOW);
    control_test::PumpPending();
    return *dialog;
  }
  std::string Text(int id) {
    char text[32] = {};
    ::GetDlgItemTextA(dialog->m_hWnd, id, text, sizeof text);
    return text;
  }
  void Click(int id) { ::SendMessageA(::GetDlgItem(dialog->m_hWnd, id), BM_CLICK, 0, 0); }

  ThresholdHistogram counts{};
  std::unique_ptr<CManualThresholdDlg> dialog;
};

TEST(ManualThresholdScale, LogarithmsInTenthsWithEmptyLevelsAtZero) {
  struct Case {
    LONG count, shown;
  };
  // The shown value is ten times the natural logarithm with its fraction dropped: 2 gives 6.93 and
  // so 6, 1000 gives 69.08 and so 69. The largest count gives 214, and counts of zero or below
  // give 0.
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 6}, Case{100, 46}, Case{1000, 69}, Case{-5, 0},
                       Case{std::numeric_limits<LONG>::max(), 214}})
    EXPECT_EQ(LogarithmicThresholdValue(c.count), c.shown) << c.count;
}

TEST(ManualThresholdCounts, SixtyFourBitCountsSaturateToThirtyTwoBits) {
  std::int64_t wide[kThresholdLevels] = {};
  // 2^40 does not fit in 32 bits and must become the largest value. Plain narrowing would leave 0,
  // which looks like an empty level.
  wide[0] = std::int64_t{1} << 40;
  wide[1] = 77;
  wide[2] = -3;
  CManualThresholdDlg d;
  // The counts are converted without a window, so they can be set before the dialog is created.
  d.SetHistogramCounts(wide);
  EXPECT_EQ(d.Histogram()[0], std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(d.Histogram()[1], 77);
  EXPECT_EQ(d.Histogram()[2], 0);
}

TEST_F(ManualThresholdDialog, OpensOnTheLinearCountsWithTheLevelAndItsCount) {
  CManualThresholdDlg& d = Open(255);
  EXPECT_EQ(Text(IDC_THRESHOLD_LEVEL), "255");
  EXPECT_EQ(Text(IDC_THRESHOLD_COUNT), "12345");
  EXPECT_EQ(d.Scale(), kThresholdLinear);
  EXPECT_EQ(::IsDlgButtonChecked(d.m_hWnd, IDC_THRESHOLD_LINEAR), BST_CHECKED);
  EXPECT_EQ(d.Shown(), counts);
  EXPECT_NE(PfGetControlDispatch(::GetDlgItem(d.m_hWnd, IDC_THRESHOLD_HISTOGRAM)), nullptr)
      << "control 383 is no hosted control";
}

TEST_F(ManualThresholdDialog, TheLogarithmicScaleShowsLogarithmsAndTheSliderTheLinearCount) {
  // 1000 has a logarithm that differs clearly from its count, and 0 has none at all. Both must be
  // set before Open.
  counts[100] = 1000;
  counts[101] = 0;
  CManualThresholdDlg& d = Open(128);
  Click(IDC_THRESHOLD_LOGARITHMIC);
  EXPECT_EQ(d.Scale(), kThresholdLogarithmic);
  EXPECT_EQ(d.Shown()[100], 69);
  EXPECT_EQ(d.Shown()[101], 0);
  EXPECT_EQ(d.Histogram(), counts) << "the histogram itself is kept";
  // The handler is called directly here, without the control. The count must read 1000 although
  // the picture shows 69 for this level.
  d.OnBlackPosChanged(100);
  EXPECT_EQ(d.GetPosition(), 100);
  EXPECT_EQ(Text(IDC_THRESHOLD_LEVEL), "100");
  EXPECT_EQ(Text(IDC_THRESHOLD_COUNT), "1000");
  EXPECT_EQ(::IsDlgButtonChecked(d.m_hWnd, IDC_THRESHOLD_LOGARITHMIC), BST_CHECKED);
  Click(IDC_THRESHOLD_LINEAR);
  EXPECT_EQ(d.Shown(), counts);
}

TEST_F(ManualThresholdDialog, TheControlsSliderEventReachesTheDialog) {
  CManualThresholdDlg& d = Open(128);
  // The position is set in the control itself, so the level reaches the dialog only if the
  // control's event is connected to it.
  d.Control().SetPositions(kThresholdLevels, 77);
  control_test::PumpPending();
  EXPECT_EQ(d.GetPosition(), 77);
  EXPECT_EQ(Text(IDC_THRESHOLD_LEVEL), "77");
}

struct ModalEnd {
  int button;
  INT_PTR result;
  int position;
};

class ManualThresholdModal : public ManualThresholdDialog, public ::testing::WithParamInterface<ModalEnd> {};

TEST_P(ManualThresholdModal, EndsWithTheButtonAndThePositionChosen) {
  CManualThresholdDlg d;
  d.SetHistogram(counts.data());
  d.SetPosition(90);
  // -1 is neither IDOK nor IDCANCEL, so a modal loop that did not end by a button shows up in the
  // result.
  INT_PTR result = -1;
  control_test::DriveModal(
      "manual threshold dialog",
      [&](HWND active) {
        // Returning false passes over any other window that happens to be active.
        if (active != d.m_hWnd) return false;
        // The slider moves in both cases, so after Cancel the 90 can only come from the caller
        // keeping its own value. The button is posted, not sent, so this callback returns before
        // the dialog handles it.
        d.OnBlackPosChanged(150);
        ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(GetParam().button, BN_CLICKED), 0);
        return true;
      },
      [&] { result = d.DoModal(); });
  EXPECT_EQ(result, GetParam().result);
  // The caller takes the position after OK only.
  const int threshold = result == IDOK ? d.GetPosition() : 90;
  EXPECT_EQ(threshold, GetParam().position);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ManualThresholdModal,
                         ::testing::Values(ModalEnd{IDOK, IDOK, 150}, ModalEnd{IDCANCEL, IDCANCEL, 90}));

TEST_F(ManualThresholdDialog, Picture) {
  CManualThresholdDlg& d = Open(120);
  const WindowPictureFacts facts = SaveWindowPicture(d.m_hWnd, "scan-manual-threshold.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 3) << "the histogram is missing";
}

}  // namespace
