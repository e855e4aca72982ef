// The previews after a prescan or scan through the control on the simulated
// bus: the side window and the scroll window show the emulator's page, as a
// person sees it in the windows' pictures; the operator's preferences keep
// either of them out of a scan.
#include <algorithm>
#include <string>
#include <vector>

#include "paper_preview.h"
#include "scan_ctrl_preview_fixture.h"
#include "scan_method_ids.h"
#include "scripted_save_dialog.h"
#include "window_picture.h"

namespace {

using namespace scan_ctrl_test;

// The share of a window's client area that shows the page colour.
double PageShare(CScanView* view, const char* name) {
  CRect client;
  ::GetClientRect(view->m_hWnd, &client);
  const WindowPictureFacts facts = SaveWindowPicture(view->m_hWnd, name);
  EXPECT_TRUE(facts.saved) << name;
  const int pixels = CountPicturePixels(facts.path, kPreviewPageColour);
  return client.Width() * client.Height() > 0 ? static_cast<double>(pixels) / (client.Width() * client.Height()) : 0;
}

TEST_F(ScanCtrlPreviewTest, APrescanShowsThePageInTheSideAndScrollWindows) {
  ASSERT_NO_FATAL_FAILURE(PrescanThePage());
  CScanViewSet* views = ctrl_->GetViews();
  auto* side = dynamic_cast<CPaperPreview*>(views->View(ctrl_->GetPreviewId(kFirstSide)));
  CScanView* unused = views->View(ctrl_->GetPreviewId(kSecondSide));
  CScanView* scroll = views->View(ctrl_->GetPreviewId(kScrollWindow));
  ASSERT_TRUE(side && unused && scroll);
  // The page's length is known: the paper preview is shown and takes the
  // lines; the plain preview over the same area is hidden.
  EXPECT_TRUE(::IsWindowVisible(side->m_hWnd));
  EXPECT_FALSE(::IsWindowVisible(unused->m_hWnd));
  EXPECT_EQ(unused->IsActive(), 0);
  // The paper preview lies in the area below the panel, fitted to the page.
  CRect area, fitted;
  ::GetClientRect(side->Background()->m_hWnd, &area);
  ::GetClientRect(side->m_hWnd, &fitted);
  EXPECT_GT(area.Width(), 100);
  EXPECT_GT(area.Height(), 100);
  EXPECT_NEAR(static_cast<double>(fitted.Width()) / fitted.Height(), 1.5, 0.05) << "480 x 320 page";
  // Nearly all of the fitted preview is the page; the scroll window shows the
  // page's 320 lines at full size over its whole width.
  EXPECT_GT(PageShare(side, "scan-ctrl-preview-side.png"), 0.9);
  CRect client;
  ::GetClientRect(scroll->m_hWnd, &client);
  const double expected = std::min(1.0, static_cast<double>(kPreviewPageHeight) / client.Height());
  EXPECT_NEAR(PageShare(scroll, "scan-ctrl-preview-scroll.png"), expected, 0.05);
}

// A scan with a rotation: the read pipe's spy shows the previews the lines
// as they come; at the end of the data the previews take no more lines, so
// the rotated copy the pipe then gives out for the file is not drawn into
// them as well. The file holds the page turned by a quarter.
TEST_F(ScanCtrlPreviewTest, ARotatedScanShowsThePageOnceAndWritesItTurned) {
  EXPECT_EQ(I4(scan_dispid::kSetRotation, {Arg::I4(90000)}), 1);
  EXPECT_EQ(I4(scan_dispid::kSetScanDestination, {Arg::I4(kScanDestinationFile)}), kScanDestinationFile);
  scan_test::ScriptedSaveDialog dialog;
  dialog.answer = InFolder("turned.tif");
  ASSERT_NO_FATAL_FAILURE(ScanToTheEnd(20000));
  CScanView* scroll = ctrl_->GetViews()->View(ctrl_->GetPreviewId(kScrollWindow));
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->LineCount(), kPreviewPageHeight) << "the scroll window took the page's lines once";
  EXPECT_EQ(scroll->IsActive(), 1) << "the end of the scan gives the previews their lines back";
  const PeerSize size = TiffinfoSize(dialog.answer, folder_.path());
  EXPECT_EQ(size.width, kPreviewPageHeight);
  EXPECT_EQ(size.length, kPreviewPageWidth);
}

// The preferences "Show overview" and "Show detail view" of a scan.
struct DisplayCase {
  const char* name;
  int showOverview;
  int showDetailView;
};

void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

class ScanCtrlDisplayFlags : public ScanCtrlPreviewTest, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(ScanCtrlDisplayFlags, AScanShowsItsLinesOnlyInThePreviewsThePreferencesAskForAndPrescansInBoth) {
  const DisplayCase& c = GetParam();
  ctrl_->Preferences().m_nShowOverview = c.showOverview;
  ctrl_->Preferences().m_nShowDetailView = c.showDetailView;
  I4(scan_dispid::kSetScanDestination, {Arg::I4(kScanDestinationViewer)});
  ASSERT_NO_FATAL_FAILURE(ScanToTheEnd(20000));
  CScanViewSet* views = ctrl_->GetViews();
  CScanView* side = views->View(ctrl_->GetPreviewId(kFirstSide));
  CScanView* unused = views->View(ctrl_->GetPreviewId(kSecondSide));
  CScanView* scroll = views->View(ctrl_->GetPreviewId(kScrollWindow));
  ASSERT_TRUE(side && unused && scroll);
  const std::string prefix = std::string("scan-ctrl-display-") + c.name;
  CRect client;
  ::GetClientRect(scroll->m_hWnd, &client);
  const double scrollShare = std::min(1.0, static_cast<double>(kPreviewPageHeight) / client.Height());
  const double sideAfterScan = PageShare(side, (prefix + "-side.png").c_str());
  const double scrollAfterScan = PageShare(scroll, (prefix + "-scroll.png").c_str());
  if (c.showOverview)
    EXPECT_GT(sideAfterScan, 0.9);
  else
    EXPECT_EQ(sideAfterScan, 0.0) << "the side window took lines of the scan";
  if (c.showDetailView)
    EXPECT_NEAR(scrollAfterScan, scrollShare, 0.05);
  else
    EXPECT_EQ(scrollAfterScan, 0.0) << "the detail view took lines of the scan";
  // After the scan both previews take lines again; the side window not in
  // use stays out.
  EXPECT_EQ(side->IsActive(), 1);
  EXPECT_EQ(scroll->IsActive(), 1);
  EXPECT_EQ(unused->IsActive(), 0);
  ASSERT_NO_FATAL_FAILURE(PrescanThePage());
  EXPECT_GT(PageShare(side, (prefix + "-side-prescan.png").c_str()), 0.9);
  EXPECT_NEAR(PageShare(scroll, (prefix + "-scroll-prescan.png").c_str()), scrollShare, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Preferences, ScanCtrlDisplayFlags,
                         ::testing::Values(DisplayCase{"NoOverview", 0, 1}, DisplayCase{"NoDetailView", 1, 0}),
                         [](const ::testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

}  // namespace
