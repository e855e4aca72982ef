// The previews after a prescan through the control on the simulated bus: the
// side window and the scroll window show the emulator's page, as a person
// sees it in the windows' pictures.
#include <string>
#include <vector>

#include "paper_preview.h"
#include "scan_ctrl_preview_fixture.h"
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

}  // namespace
