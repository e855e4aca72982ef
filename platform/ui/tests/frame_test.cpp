// The non-client frame: WM_NCPAINT for the strip that WM_NCCALCSIZE leaves,
// window DCs that draw on it, and RedrawWindow.
#include <QImage>
#include <QWidget>

#include "pf/gdi_qt.h"
#include "ui_test_support.h"

namespace {

// Checks when a window's non-client strip is painted and what window DCs write and read there.
// OwnFrame installs a handler that cuts the strip out of the client area and fills it; as the
// window already exists by then, the tests follow it with SetWindowPos and SWP_FRAMECHANGED to
// have the client area calculated again. CountOf reads the Recorder's log, while WidgetPicture
// shows the whole window and PfWindowImage the client area alone.
class Frame : public WindowTest {};

// Differs from the white client area and from the button face, so one pixel tells who painted it.
constexpr COLORREF kStripColour = RGB(200, 0, 0);

// Gives the window a strip of 4 pixels on the left and 2 on top and paints
// the strip red through a window DC on WM_NCPAINT.
void OwnFrame(HWND w) {
  // Returning true answers the message here with *result; returning false leaves it to the
  // window's usual handling.
  Recorder::Get().SetHandler(w, [](HWND hwnd, UINT m, WPARAM, LPARAM lParam, LRESULT* result) {
    if (m == WM_NCCALCSIZE) {
      // The cast holds for both forms of the message, since NCCALCSIZE_PARAMS begins with the
      // proposed window rectangle. A 40 by 30 window is left with a client area of 36 by 28.
      auto* r = reinterpret_cast<RECT*>(lParam);
      r->left += 4;
      r->top += 2;
      *result = 0;
      return true;
    }
    if (m != WM_NCPAINT) return false;
    HDC dc = GetWindowDC(hwnd);
    RECT window, client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    OffsetRect(&client, 4, 2);  // the client area in window coordinates
    // A window DC covers the client area too, so without this the fill below would turn the whole
    // window red.
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    // GetWindowRect answers in screen coordinates, but the DC starts at the window's corner, so
    // only the width and height are used.
    const RECT all{0, 0, window.right - window.left, window.bottom - window.top};
    HBRUSH red = CreateSolidBrush(kStripColour);
    FillRect(dc, &all, red);
    DeleteObject(red);
    ReleaseDC(hwnd, dc);
    *result = 0;
    return true;
  });
}

// Reading does not reset the log: counts add up until the Recorder is cleared, which is why the
// first test expects 1, 2, 2 and then 3 frame paints.
size_t CountOf(HWND w, UINT message) {
  const auto all = Recorder::Get().MessagesOf(w);
  return static_cast<size_t>(std::count(all.begin(), all.end(), message));
}

// Pending Qt events run first, so that a repaint still waiting gets into the picture. RGB32 makes
// the pixels opaque and so comparable with qRgb values. A window without a widget gives a null
// image, 0 by 0 in size.
QImage WidgetPicture(HWND w) {
  PfProcessGuiEvents();
  QWidget* widget = PfWindowWidget(w);
  return widget ? widget->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

TEST_F(Frame, TheStripIsPaintedOnShowResizeAndFrameChangeOnlyWhileVisible) {
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 40, 30, 0));
  OwnFrame(w);
  Recorder::Get().Clear();
  // The flags rule out a move, a resize and a change of order, which leaves only the new
  // calculation of the frame.
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 36);
  EXPECT_EQ(client.bottom, 28);
  EXPECT_EQ(CountOf(w, WM_NCPAINT), 0u) << "a hidden window's frame is not painted";

  ShowWindow(w, SW_SHOWNA);
  EXPECT_EQ(CountOf(w, WM_NCPAINT), 1u) << "on show";
  SetWindowPos(w, nullptr, 0, 0, 50, 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(CountOf(w, WM_NCPAINT), 2u) << "on resize";
  SetWindowPos(w, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(CountOf(w, WM_NCPAINT), 2u) << "a move keeps the frame";
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(CountOf(w, WM_NCPAINT), 3u) << "on a frame change";
  Drain();
  EXPECT_EQ(CountOf(w, WM_NCPAINT), 3u) << "painting the client area leaves the frame alone";
  Recorder::Get().RemoveHandler(w);
}

TEST_F(Frame, AWindowWithoutAStripGetsNoFramePaint) {
  Recorder::Get().Clear();
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 40, 30, 0));
  ShowWindow(w, SW_SHOWNA);
  SetWindowPos(w, nullptr, 0, 0, 60, 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // With neither a handler nor a border the client area fills the window, so even an explicit
  // RDW_FRAME finds nothing to paint.
  RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  Drain();
  EXPECT_EQ(CountOf(w, WM_NCPAINT), 0u);
}

TEST_F(Frame, WhatAWindowDcDrawsShowsInTheStripAndTheClientImageKeepsItsOwn) {
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 40, 30, 0));
  OwnFrame(w);
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(w, SW_SHOWNA);
  Drain();
  const QImage client = PfWindowImage(w);
  ASSERT_EQ(client.size(), QSize(36, 28));
  EXPECT_EQ(client.pixel(0, 0), qRgb(255, 255, 255)) << "the window DC left the client area alone";

  const QImage picture = WidgetPicture(w);
  ASSERT_EQ(picture.size(), QSize(40, 30));
  const QRgb red = PfQRgb(kStripColour);
  // The strip covers columns 0 to 3 and rows 0 to 1. The points below are its last column on the
  // bottom row, its last row at the right edge, and the first client pixel.
  EXPECT_EQ(picture.pixel(0, 0), red) << "top-left corner of the strip";
  EXPECT_EQ(picture.pixel(3, 29), red) << "left strip, bottom";
  EXPECT_EQ(picture.pixel(39, 1), red) << "top strip, right";
  EXPECT_EQ(picture.pixel(4, 2), qRgb(255, 255, 255)) << "the client area starts after the strip";
  Recorder::Get().RemoveHandler(w);
}

TEST_F(Frame, AWindowDcHasItsOriginAtTheWindowCornerAndDrawsThroughToTheClientImage) {
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 40, 30, 0));
  OwnFrame(w);
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(w, SW_SHOWNA);
  Drain();
  HDC dc = GetWindowDC(w);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(WindowFromDC(dc), w);
  // FillRect leaves out the right and bottom edges, so this covers columns 4 to 7 and rows 2 to 5.
  // Less the strip that is 0 to 3 both ways: client pixel (3, 3) is the last blue one and (4, 4)
  // is outside.
  const RECT square{4, 2, 8, 6};  // the client area's first 4 x 4 pixels
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &square, blue);
  DeleteObject(blue);
  // Reading back through the window DC sees the client image.
  EXPECT_EQ(GetPixel(dc, 5, 3), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 255, 255));
  EXPECT_EQ(ReleaseDC(w, dc), 1);
  const QImage client = PfWindowImage(w);
  EXPECT_EQ(client.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(client.pixel(3, 3), qRgb(0, 0, 255));
  EXPECT_EQ(client.pixel(4, 4), qRgb(255, 255, 255));

  // A client DC's drawing is what the window DC reads afterwards.
  HDC clientDc = GetDC(w);
  SetPixel(clientDc, 20, 20, RGB(0, 255, 0));
  ReleaseDC(w, clientDc);
  dc = GetWindowDC(w);
  // Client point (20, 20) plus the strip's 4 and 2 gives (24, 22) in the window.
  EXPECT_EQ(GetPixel(dc, 24, 22), RGB(0, 255, 0));
  ReleaseDC(w, dc);
  Recorder::Get().RemoveHandler(w);
}

TEST_F(Frame, RedrawWindowRedrawsTheFrameAndClientWithOrWithoutTheChildren) {
  struct Case {
    const char* what;
    UINT flags;
    size_t parentFramePaints;
    size_t childPaints;
  };
  const Case cases[] = {
      {"frame erased and updated without the children",
       RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_NOCHILDREN, 1, 0},
      {"all children too", RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN, 1, 1},
      {"the client area alone", RDW_INVALIDATE | RDW_UPDATENOW, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND parent = Keep(MakeWindow(nullptr, 0, 0, 60, 40, 0));
    OwnFrame(parent);
    SetWindowPos(parent, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(parent, SW_SHOWNA);
    HWND child = MakeWindow(parent, 5, 5, 10, 10);
    Drain();
    // Creating and showing the windows has painted them already; clearing here leaves only what
    // RedrawWindow causes.
    Recorder::Get().Clear();
    ASSERT_TRUE(RedrawWindow(parent, nullptr, nullptr, c.flags));
    // Everything asked for happened before RedrawWindow returned.
    EXPECT_EQ(CountOf(parent, WM_NCPAINT), c.parentFramePaints);
    EXPECT_EQ(CountOf(parent, WM_PAINT), 1u);
    EXPECT_EQ(CountOf(parent, WM_ERASEBKGND), (c.flags & RDW_ERASE) ? 1u : 0u);
    EXPECT_EQ(CountOf(child, WM_PAINT), c.childPaints);
    const auto order = Recorder::Get().MessagesOf(parent);
    if (c.parentFramePaints) {
      EXPECT_EQ(order.front(), WM_NCPAINT) << "the frame first";
    }
    // An empty queue shows that no paint was left over for the message loop.
    EXPECT_TRUE(Drain().empty());
    Recorder::Get().RemoveHandler(parent);
    DestroyWindow(parent);
  }
}

TEST_F(Frame, ARedrawOfTheFrameWithoutUpdateNowComesWithTheNextPaint) {
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 40, 30, 0));
  OwnFrame(w);
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(w, SW_SHOWNA);
  Drain();
  Recorder::Get().Clear();
  RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  // Without RDW_UPDATENOW the frame is only marked, and nothing is sent until the loop comes to
  // paint.
  EXPECT_EQ(CountOf(w, WM_NCPAINT), 0u);
  Drain();
  // WM_PAINT is logged first because WM_NCPAINT is sent from inside its handling.
  EXPECT_EQ(Recorder::Get().MessagesOf(w), (std::vector<UINT>{WM_PAINT, WM_NCPAINT}))
      << "the frame is painted by BeginPaint";
  // Validation with RDW_NOFRAME drops a pending frame paint.
  Recorder::Get().Clear();
  RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  // RDW_VALIDATE takes back the client area's pending paint and RDW_NOFRAME the frame's, so the
  // drain brings neither message.
  RedrawWindow(w, nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME);
  Drain();
  EXPECT_TRUE(Recorder::Get().MessagesOf(w).empty());
  Recorder::Get().RemoveHandler(w);
}

TEST_F(Frame, TheDefaultFrameReplacesAnOwnFrameWhenTheWindowPassesItOn) {
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 40, 30, 0));
  OwnFrame(w);
  SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(w, SW_SHOWNA);
  Drain();
  // Makes sure the strip was red before, so that the button face seen later can only come from the
  // redraw.
  ASSERT_EQ(WidgetPicture(w).pixel(0, 0), PfQRgb(kStripColour));
  // The frame now goes to the default window procedure: button face.
  Recorder::Get().SetHandler(w, [](HWND, UINT m, WPARAM, LPARAM lParam, LRESULT* result) {
    // The strip still has to be cut out here, or the next calculation would give its pixels to the
    // client area. WM_NCPAINT is no longer answered and so reaches the default procedure.
    if (m != WM_NCCALCSIZE) return false;
    auto* r = reinterpret_cast<RECT*>(lParam);
    r->left += 4;
    r->top += 2;
    *result = 0;
    return true;
  });
  RedrawWindow(w, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(WidgetPicture(w).pixel(0, 0), PfQRgb(GetSysColor(COLOR_BTNFACE)));
  Recorder::Get().RemoveHandler(w);
}

}  // namespace
