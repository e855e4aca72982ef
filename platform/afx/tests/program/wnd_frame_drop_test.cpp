// Window objects that paint their own frame (OnNcPaint with GetWindowDC,
// RedrawWindow) and take files dropped from the desktop (DragAcceptFiles,
// OnDropFiles).
#include <QImage>
#include <string>
#include <vector>

#include "afx_test_support.h"
#include "bridge/desktop_drop_qt.h"
#include "pf/gdi_qt.h"
#include "pf/ui_qt.h"

namespace {

constexpr COLORREF kStrip = RGB(0, 0, 160);

// A window with a strip of 3 pixels on every side that it paints itself,
// and that keeps the names dropped on it.
class FramedWindow : public CWnd {
 public:
  int ncPaints = 0;
  int paints = 0;
  std::vector<std::string> dropped;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NCCALCSIZE) {
      // The proposed window rectangle comes first in memory whether lParam points to a RECT or to
      // NCCALCSIZE_PARAMS, so one cast serves both. A 40 x 30 window keeps a client area of 34 x
      // 24.
      auto* r = reinterpret_cast<RECT*>(lParam);
      r->left += 3;
      r->top += 3;
      r->right -= 3;
      r->bottom -= 3;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  void OnNcPaint() override {
    ++ncPaints;
    CDC* dc = GetWindowDC();
    RECT window;
    GetWindowRect(&window);
    // A window DC has its origin at the window's own corner, while GetWindowRect gives screen
    // coordinates, so only the size is taken over.
    const RECT all{0, 0, window.right - window.left, window.bottom - window.top};
    ::ExcludeClipRect(dc->m_hDC, 3, 3, all.right - 3, all.bottom - 3);
    // The client area was cut out of the clip region first, so filling the whole rectangle colours
    // the strip alone.
    CBrush brush(kStrip);
    dc->FillRect(&all, &brush);
    ReleaseDC(dc);
  }
  void OnPaint() override {
    ++paints;
    CWnd::OnPaint();
  }
  void OnDropFiles(HDROP drop) override {
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // The first query gives the length without the terminator, hence the extra byte. "/tmp/two
      // words.tif" has 18 characters: the buffer gets 19, and the second query's result cuts it
      // back to 18.
      std::string name(DragQueryFileA(drop, i, nullptr, 0) + 1, '\0');
      name.resize(DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size())));
      dropped.push_back(name);
    }
    // This frees the drop handle, so it must follow the last query.
    DragFinish(drop);
  }
};

bool MakeFramed(FramedWindow& w) {
  // Created without WS_VISIBLE, so that the tests decide when the first frame paint happens.
  return w.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr) != FALSE;
}

TEST(WindowFrame, OnNcPaintDrawsTheStripThroughTheWindowDcOnShowAndOnRedrawWindow) {
  FramedWindow w;
  ASSERT_TRUE(MakeFramed(w));
  // SWP_FRAMECHANGED has the frame recalculated while the window is still hidden. The count of 1
  // after the show means that this step painted nothing.
  w.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  w.ShowWindow(SW_SHOWNA);
  EXPECT_EQ(w.ncPaints, 1);
  Pump();
  // The number of client paints up to here is left open, so only the increase is checked.
  const int paints = w.paints;
  // RDW_UPDATENOW makes the paint happen inside the call, so the count can be checked without
  // pumping messages.
  EXPECT_TRUE(w.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_NOCHILDREN));
  EXPECT_EQ(w.ncPaints, 2);
  EXPECT_EQ(w.paints, paints + 1) << "the client area is updated at once";
  PfProcessGuiEvents();
  QWidget* widget = PfWindowWidget(w.m_hWnd);
  ASSERT_NE(widget, nullptr);
  const QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(picture.size(), QSize(40, 30));
  EXPECT_EQ(picture.pixel(1, 1), PfQRgb(kStrip));
  // The far strip covers x 37 to 39 and y 27 to 29, so this pixel lies in both the right and the
  // bottom side.
  EXPECT_EQ(picture.pixel(38, 28), PfQRgb(kStrip));
  EXPECT_NE(picture.pixel(20, 15), PfQRgb(kStrip)) << "the client area is the window's own";
  w.DestroyWindow();
}

TEST(WindowFrame, DroppedFilesReachOnDropFilesOnlyWhileAccepted) {
  FramedWindow w;
  ASSERT_TRUE(MakeFramed(w));
  w.ShowWindow(SW_SHOWNA);
  // The space shows that a name is not split, and the two-byte UTF-8 letters that its bytes arrive
  // unchanged.
  const std::vector<std::string> names{"/tmp/two words.tif", "/tmp/\xC3\xBC\xC3\xB6.tif"};  // "üö.tif"
  w.DragAcceptFiles();
  EXPECT_TRUE(DropFilesOnWindow(w.m_hWnd, names, QPoint(10, 10)));
  Pump();
  EXPECT_EQ(w.dropped, names);
  w.dropped.clear();
  w.DragAcceptFiles(FALSE);
  EXPECT_FALSE(DropFilesOnWindow(w.m_hWnd, names, QPoint(10, 10)));
  // Pumping gives a wrongly queued drop the chance to arrive before the list is checked.
  Pump();
  EXPECT_TRUE(w.dropped.empty());
  w.DestroyWindow();
}

}  // namespace
