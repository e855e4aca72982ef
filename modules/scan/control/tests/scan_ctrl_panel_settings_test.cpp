// What the control makes of the panel's settings: the preview paper that
// automatic sizing presets from the format code, and the open paper length
// of a typed width, which estimates no file size and turns no rotation.
#include <cmath>
#include <string>

#include "scan_ctrl_inprocess.h"
#include "scan_ctrl_resource.h"
#include "scan_mode_id.h"
#include "scan_view.h"
#include "scan_view_set.h"

namespace {

using namespace scan_ctrl_test;

constexpr int kAutomaticSize = 1;
constexpr int kWidthGiven = 2;

class ScanCtrlPanelSettings : public InProcessScanCtrlTest {
 protected:
  void SetUp() override {
    InProcessScanCtrlTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(InstallScanner(ScannerPreset::Gen4Colour));
    ASSERT_NO_FATAL_FAILURE(PlaceAndStart());
  }
};

// A preset paper: its size in inches.
struct PresetPaper {
  int code;
  double width;
  double length;
};

TEST_F(ScanCtrlPanelSettings, AutomaticSizingPresetsThePreviewPaperFromTheFormatCode) {
  const PresetPaper papers[] = {
      {0, 210 / 25.4, 297 / 25.4}, {1, 297 / 25.4, 210 / 25.4}, {2, 8.5, 11},
      {3, 11, 8.5},                {6, 8.26771653543307, 11.692913385826772},
  };
  const int resolution = ctrl_->GetSettingsRecord().GetResolution();
  ASSERT_GT(resolution, 0);
  for (const PresetPaper& p : papers) {
    SCOPED_TRACE(p.code);
    SetPaper(kAutomaticSize, p.code);
    int width = 0, length = 0;
    ASSERT_EQ(ctrl_->GetViews()->GetCurrentPaperSize(&width, &length), 1);
    EXPECT_EQ(width, std::lround(p.width * resolution));
    EXPECT_EQ(length, std::lround(p.length * resolution));
    EXPECT_EQ(ctrl_->IsLengthUnknownFlag(), 0);
    EXPECT_EQ(ctrl_->GetViews()->CurrentIndex(), ctrl_->GetPreviewId(kFirstSide));
  }
}

TEST_F(ScanCtrlPanelSettings, ATypedWidthLeavesTheLengthOpenWithoutEstimateOrRotation) {
  EXPECT_EQ(I4(scan_dispid::kSetRotation, {Arg::I4(90000)}), 1);
  SetPaper(kWidthGiven, 0);
  EXPECT_EQ(ctrl_->IsLengthUnknownFlag(), 1);
  EXPECT_EQ(I4(scan_dispid::kGetRotation), 0);
  EXPECT_EQ(Pane(kPaneFileSize), "") << "no file size is estimated";
  // The plain preview of the open length is the side window in use.
  EXPECT_EQ(ctrl_->GetViews()->CurrentIndex(), ctrl_->GetPreviewId(kSecondSide));
  EXPECT_EQ(ctrl_->GetViews()->View(ctrl_->GetPreviewId(kFirstSide))->IsActive(), 0);
}

TEST_F(ScanCtrlPanelSettings, IndexedColourShowsTheColourLutLabelsAndRgbHidesThem) {
  CSOScanSettings settings = ctrl_->GetSettingsRecord();
  settings.SetScanMode(kScanModeIndexedColour);
  ctrl_->ApplyPanelSettings(settings);
  ASSERT_TRUE(ctrl_->GetLabel()->GetSafeHwnd());
  EXPECT_TRUE(ctrl_->GetLabel()->IsWindowVisible());
  EXPECT_TRUE(ctrl_->GetValueLabel()->IsWindowVisible());
  CString label, value;
  ctrl_->GetLabel()->GetWindowText(label);
  ctrl_->GetValueLabel()->GetWindowText(value);
  EXPECT_EQ(std::string(static_cast<const char*>(label)), Text(IDS_LABEL_COLOUR_LUT));
  EXPECT_EQ(std::string(static_cast<const char*>(value)), "");
  // The labels take the bottom of the control from the scroll window, and
  // give it back when RGB hides them.
  CRect withLabels, withoutLabels;
  ::GetWindowRect(ctrl_->GetViews()->View(ctrl_->GetPreviewId(kScrollWindow))->m_hWnd, &withLabels);
  settings.SetScanMode(kScanModeRgbColour);
  ctrl_->ApplyPanelSettings(settings);
  EXPECT_FALSE(ctrl_->GetLabel()->IsWindowVisible());
  EXPECT_FALSE(ctrl_->GetValueLabel()->IsWindowVisible());
  ::GetWindowRect(ctrl_->GetViews()->View(ctrl_->GetPreviewId(kScrollWindow))->m_hWnd, &withoutLabels);
  EXPECT_GT(withoutLabels.bottom, withLabels.bottom);
}

// The previews learn from the panel's settings whether the coming lines are
// bilevel: the black-and-white modes give run-length lines, grey tone one
// byte of grey a pixel, RGB three bytes, the indexed and LUT modes a palette
// index.
TEST_F(ScanCtrlPanelSettings, ThePreviewsAreToldWhetherTheLinesOfTheModeAreBilevel) {
  struct ModeCase {
    int mode;
    int dataType;
  };
  const ModeCase cases[] = {
      {kScanModeRgbColour, 16},         {kScanModeBwThreshold, 1}, {kScanModeGreyTone, 256},
      {kScanModeBwPhotoAdaptive, 1},    {kScanModeIndexedColour, 128}, {kScanModeLutColour, 128},
  };
  CSOScanSettings settings = ctrl_->GetSettingsRecord();
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    settings.SetScanMode(c.mode);
    ctrl_->ApplyPanelSettings(settings);
    EXPECT_EQ(ctrl_->GetViews()->GetFormatDataType(), c.dataType);
  }
}

}  // namespace
