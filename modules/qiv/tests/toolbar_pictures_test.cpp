// A picture of qiv's toolbars as the main frame stacks them: the zoom
// toolbar with its box, the scan toolbar with a hot, checked and disabled
// buttons, the feature toolbar with its colour box and the view toolbar.
// The cursor rests at the screen's corner, so the window is placed to put
// that corner on the button that is to be hot.
#include <gtest/gtest.h>

#include <set>

#include "gui_test_support.h"
#include "qiv_ids.h"
#include "toolbars/color_toolbar.h"
#include "toolbars/zoom_toolbar.h"
#include "views/scan_command_ids.h"
#include "window_picture.h"

namespace {

constexpr DWORD kStackedBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS |
                                   CBRS_FLYBY | CBRS_SIZE_DYNAMIC;

class PictureHost : public CWnd {
 public:
  PictureHost() {
    CreateEx(0, AfxRegisterWndClass(0), "qiv toolbars", WS_POPUP | WS_VISIBLE, 0, 0, 820, 120, nullptr, nullptr);
    ::SetActiveWindow(m_hWnd);
  }
  ~PictureHost() override {
    if (m_hWnd) DestroyWindow();
  }
};

template <typename Bar>
void Stack(Bar& bar, PictureHost& host, UINT id, int top, UINT buttons = 0) {
  ASSERT_TRUE(bar.Create(&host, kStackedBarStyle, id));
  bar.EnableDocking(CBRS_ALIGN_ANY);
  bar.SetFlat(TRUE);
  if (buttons) {
    ASSERT_TRUE(bar.LoadToolBar(buttons));
  }
  const CSize size = bar.CalcFixedLayout(FALSE, TRUE);
  bar.MoveWindow(CRect(0, top, size.cx, top + size.cy));
}

COLORREF PixelOf(HWND window, int x, int y) {
  HDC dc = ::GetDC(window);
  const COLORREF color = ::GetPixel(dc, x, y) & 0xFFFFFF;
  ::ReleaseDC(window, dc);
  return color;
}

CRect ItemRect(const CToolBar& bar, int index) {
  CRect rect;
  bar.GetItemRect(index, &rect);
  return rect;
}

TEST(ToolbarPictures, HotCheckedAndDisabledButtonsOnTheStackedToolbars) {
  PictureHost host;
  CZoomToolBar zoom;
  CTbEx scan;
  CColorToolBar feature;
  CTbEx view;
  ASSERT_NO_FATAL_FAILURE(Stack(zoom, host, qiv::kStandardToolBar, 0));
  ASSERT_NO_FATAL_FAILURE(Stack(scan, host, qiv::kScanToolBar, 30, qiv::kScanButtons));
  ASSERT_NO_FATAL_FAILURE(Stack(feature, host, qiv::kFeatureToolBar, 60));
  ASSERT_NO_FATAL_FAILURE(Stack(view, host, qiv::kViewToolBar, 90, qiv::kViewButtons));
  const int kHotButton = scan.CommandToIndex(qiv::kScanToPrinter);
  const int kCheckedButton = scan.CommandToIndex(qiv::kScannerSetup);
  const int kDisabledButton = scan.CommandToIndex(qiv::kFilterInvert);
  const int kCheckedAndDisabled = scan.CommandToIndex(qiv::kFilterMirror);
  zoom.GetZoomCombo().EnableWindow(TRUE);
  zoom.SetZoomText("150%");
  feature.SetColor(0, 128, 255);
  for (int index : {kCheckedButton, kCheckedAndDisabled}) {
    scan.SetButtonStyle(index, scan.GetButtonStyle(index) | TBBS_CHECKBOX | TBBS_CHECKED);
  }
  for (int index : {kDisabledButton, kCheckedAndDisabled}) {
    scan.SetButtonStyle(index, scan.GetButtonStyle(index) | TBBS_DISABLED);
  }
  // The cursor's corner of the screen onto the hot button.
  POINT cursor{};
  ::GetCursorPos(&cursor);
  POINT hot = ItemRect(scan, kHotButton).CenterPoint();
  ::ClientToScreen(scan.m_hWnd, &hot);
  CRect window;
  host.GetWindowRect(&window);
  host.MoveWindow(CRect(window.left + cursor.x - hot.x, window.top + cursor.y - hot.y,
                        window.right + cursor.x - hot.x, window.bottom + cursor.y - hot.y));
  for (CWnd* bar : {static_cast<CWnd*>(&zoom), static_cast<CWnd*>(&scan), static_cast<CWnd*>(&feature),
                    static_cast<CWnd*>(&view)}) {
    bar->Invalidate();
    bar->UpdateWindow();
  }

  const COLORREF face = ::GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
  const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT) & 0xFFFFFF;
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW) & 0xFFFFFF;
  // Hot: raised frame. Any other enabled button: no frame.
  const CRect hotRect = ItemRect(scan, kHotButton);
  EXPECT_EQ(PixelOf(scan.m_hWnd, hotRect.left, hotRect.top + 5), highlight);
  EXPECT_EQ(PixelOf(scan.m_hWnd, hotRect.right - 1, hotRect.top + 5), shadow);
  const CRect plain = ItemRect(scan, scan.CommandToIndex(qiv::kScanScan));
  EXPECT_EQ(PixelOf(scan.m_hWnd, plain.left, plain.top + 5), face);
  // Checked away from the mouse: sunken frame, then the face, then the dither.
  const CRect checked = ItemRect(scan, kCheckedButton);
  EXPECT_EQ(PixelOf(scan.m_hWnd, checked.left, checked.top + 5), shadow);
  EXPECT_EQ(PixelOf(scan.m_hWnd, checked.right - 1, checked.top + 5), highlight);
  EXPECT_EQ(PixelOf(scan.m_hWnd, checked.left + 1, checked.top + 5), face);
  EXPECT_NE(PixelOf(scan.m_hWnd, checked.left + 2, checked.top + 2),
            PixelOf(scan.m_hWnd, checked.left + 3, checked.top + 2));
  // Disabled: only face, highlight and shadow remain.
  const CRect disabled = ItemRect(scan, kDisabledButton);
  std::set<COLORREF> colours;
  for (int y = disabled.top; y < disabled.bottom; ++y) {
    for (int x = disabled.left; x < disabled.right; ++x) colours.insert(PixelOf(scan.m_hWnd, x, y));
  }
  EXPECT_EQ(colours, (std::set<COLORREF>{face, highlight, shadow}));
  // The colour box shows its colour.
  const CRect box = feature.GetColorRect();
  feature.GetColorStatic().UpdateWindow();
  EXPECT_EQ(PixelOf(feature.GetColorStatic().m_hWnd, box.Width() / 2, box.Height() / 2), RGB(0, 128, 255));

  const WindowPictureFacts facts = SaveWindowPicture(host.m_hWnd, "qiv-flat-toolbars.png");
  ASSERT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 8);
}

}  // namespace
