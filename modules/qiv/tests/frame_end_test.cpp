// The end of the main frame and its views, and the colour read-outs that
// the feature view writes through the frame.
#include <vector>

#include "frame/color_readout.h"
#include "fake_control_support.h"
#include "qiv_test_support.h"
#include "qiv_test_access.h"

using qiv_test::Pump;
using qiv_test::TabbedFrame;

namespace {

class FrameEnd : public TabbedFrame {};

// A top-level window that carries views of no frame.
class Host : public CWnd {
 public:
  Host() { CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr); }
  ~Host() override {
    if (m_hWnd) DestroyWindow();
  }
};

}  // namespace

TEST_F(FrameEnd, TheFramesWindowGoingTakesItsViewsWithoutATouchOfAGoneView) {
  const std::vector<HWND> views = {frame->ScanView()->m_hWnd, frame->ImageView()->m_hWnd,
                                   frame->FeatureView()->m_hWnd};
  // Straight to the window's end, without the close sequence: each view
  // clears its entry while the frame is still the main window, so the
  // frame's destructor finds none of them (the sanitizer sees any touch).
  frame->DestroyWindow();
  frame = nullptr;
  Pump();
  for (HWND view : views) EXPECT_FALSE(::IsWindow(view));
  EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST(FrameObjectEnd, ViewsThatOutliveTheFramesWindowAreClosedAndViewsWithoutAWindowAreLeft) {
  qiv_test::RegisterFakeControls();
  Host host;
  auto* frame = new CMainFrame;
  auto* scan = new COcxScan;
  auto* image = new COcxView;
  auto* feature = new COcxHistogram;
  CCreateContext context;
  ASSERT_TRUE(scan->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 50, 50), &host, 1, &context));
  ASSERT_TRUE(feature->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 50, 50), &host, 2, &context));
  const HWND scanWindow = scan->m_hWnd;
  const HWND featureWindow = feature->m_hWnd;
  qiv_test::Peek(frame).m_pScanView = scan;
  qiv_test::Peek(frame).m_pFeatureView = feature;
  qiv_test::Peek(frame).m_pImageView = image;  // never made its window
  delete frame;
  // The closed views went with their windows (and deleted themselves).
  EXPECT_FALSE(::IsWindow(scanWindow));
  EXPECT_FALSE(::IsWindow(featureWindow));
  EXPECT_EQ(image->m_hWnd, nullptr);
  delete image;
}

TEST_F(FrameEnd, TheColourInformationShowsInPaneTwoOfTheViewStatusBarAtOnce) {
  frame->ShowToolbarsFor(qiv::kViewerControl);
  Pump();
  EXPECT_TRUE(SetColorInfoText("R 12  G 34  B 56"));
  EXPECT_EQ(std::string(qiv_test::Peek(frame).m_wndViewStatusBar.GetPaneText(2)), "R 12  G 34  B 56");
  EXPECT_EQ(std::string(qiv_test::Peek(frame).m_wndViewStatusBar.GetPaneText(1)), "");
  // Painted by the call itself: nothing is left for a later paint.
  EXPECT_FALSE(::GetUpdateRect(qiv_test::Peek(frame).m_wndViewStatusBar.m_hWnd, nullptr, FALSE));
  EXPECT_TRUE(SetColorInfoText(nullptr));
  EXPECT_EQ(std::string(qiv_test::Peek(frame).m_wndViewStatusBar.GetPaneText(2)), "");
}

TEST_F(FrameEnd, TheSwatchColourGoesToTheFeatureToolbarsColourBox) {
  SetSwatchColor(0x1FF, 0x80, 0x40);
  EXPECT_EQ(qiv_test::Peek(frame).m_wndFeatureBar.GetColorStatic().GetColor(), RGB(0xFF, 0x80, 0x40));
}

TEST_F(FrameEnd, WithoutAMainFrameTheReadOutsDoNothing) {
  const std::string before(qiv_test::Peek(frame).m_wndViewStatusBar.GetPaneText(2));
  app->m_pMainWnd = nullptr;
  EXPECT_FALSE(SetColorInfoText("R 1"));
  SetSwatchColor(1, 2, 3);
  app->m_pMainWnd = frame;
  EXPECT_EQ(std::string(qiv_test::Peek(frame).m_wndViewStatusBar.GetPaneText(2)), before);
  EXPECT_EQ(qiv_test::Peek(frame).m_wndFeatureBar.GetColorStatic().GetColor(), CColorStatic::kStartColor);
}
