// Painting: update regions, BeginPaint, the retained image, drawing from
// another thread, scrolling, and what the screen shows.
#include <QImage>
#include <cstring>

#include "bounded_wait.h"
#include "pf/gdi_qt.h"
#include "ui_test_support.h"

namespace {

// Checks how invalidation, WM_PAINT and direct drawing change a window's retained image, and when
// the screen follows. A test usually drains the queue first so that the initial paint is over,
// then invalidates, draws, scrolls or resizes. PfWindowImage reads the retained image and
// PfGrabWindowScreen what is displayed; the two may differ until GUI events have run. Paint
// handlers are installed through the shared Recorder and removed before the locals they use go
// away.
class Paint : public WindowTest {};

// Paints the update region of `w` red through WM_PAINT and reports what the
// paint saw.
struct PaintProbe {
  RECT paintRect{};
  BOOL erase = FALSE;
  int paints = 0;
};

void PaintRedOnPaint(HWND w, PaintProbe* probe) {
  // The handler keeps the bare pointer, so the probe has to live until RemoveHandler is called.
  Recorder::Get().SetHandler(w, [probe](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region; without it the region would stay and WM_PAINT
    // would come again.
    HDC dc = BeginPaint(hwnd, &ps);
    probe->paintRect = ps.rcPaint;
    probe->erase = ps.fErase;
    ++probe->paints;
    RECT all;
    // The whole client area is filled on purpose, so any pixel that stays white was protected by
    // the clipping alone.
    GetClientRect(hwnd, &all);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);  // limited to the update region
    DeleteObject(red);
    EndPaint(hwnd, &ps);
    return true;
  });
}

TEST_F(Paint, BeginPaintIsClippedToTheUpdateRegionAndValidatesIt) {
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 20, 10));
  Drain();
  Recorder::Get().Clear();
  PaintProbe probe;
  PaintRedOnPaint(w, &probe);
  const RECT a{2, 2, 5, 4}, b{10, 5, 12, 8};
  // Only the second call asks for an erase, and that is enough for the one paint that serves both
  // rectangles.
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, TRUE);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
  // GetUpdateRect gives the box around both parts: a (2,2)-(5,4) and b (10,5)-(12,8) make
  // (2,2)-(12,8).
  EXPECT_EQ(update.left, 2);
  EXPECT_EQ(update.bottom, 8);
  Drain();
  EXPECT_EQ(probe.paints, 1);
  EXPECT_EQ(probe.paintRect.left, 2);
  EXPECT_EQ(probe.paintRect.right, 12);
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
  // Erase was asked for: the class background (white) came first.
  EXPECT_EQ(Recorder::Get().Only({WM_ERASEBKGND}).size(), 1u);
  const QImage image = PfWindowImage(w);
  EXPECT_EQ(image.pixel(3, 3), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(11, 6), qRgb(255, 0, 0));
  // Pixel (7,3) lies inside that box but in neither rectangle, so it shows that the clip is the
  // region and not its bounds.
  EXPECT_EQ(image.pixel(7, 3), qRgb(255, 255, 255)) << "outside the update region nothing changed";
  EXPECT_TRUE(Drain().empty());
  Recorder::Get().RemoveHandler(w);
}

TEST_F(Paint, UpdateWindowPaintsAtOnceAndHiddenWindowsDoNotPaint) {
  HWND w = Keep(MakeWindow());
  Drain();
  PaintProbe probe;
  PaintRedOnPaint(w, &probe);
  InvalidateRect(w, nullptr, FALSE);
  // Nothing is drained here: the paint has to happen inside the call.
  UpdateWindow(w);
  EXPECT_EQ(probe.paints, 1);
  ShowWindow(w, SW_HIDE);
  InvalidateRect(w, nullptr, FALSE);
  Drain();
  // Neither the queue nor a direct request may paint a hidden window, so the count stays at 1
  // until it is shown again.
  UpdateWindow(w);
  EXPECT_EQ(probe.paints, 1);
  ShowWindow(w, SW_SHOW);
  Drain();
  EXPECT_EQ(probe.paints, 2);
  Recorder::Get().RemoveHandler(w);
}

// Dark pixels of what the display shows of `w` (its text, drawn in black).
int DarkPixelsOnScreen(HWND w) {
  // A null grab has zero height and width and therefore counts as 0 dark pixels.
  const QImage screen = PfGrabWindowScreen(w);
  int dark = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) dark += qGray(screen.pixel(x, y)) < 96 ? 1 : 0;
  return dark;
}

TEST_F(Paint, UpdateWindowInsideAHandlerPutsTheNewTextOnTheScreenBeforeItReturns) {
  HWND top = Keep(MakeWindow(nullptr, 0, 0, 120, 60));
  HWND label = MakeWindow(top, 10, 10, 90, 24, WS_VISIBLE);
  // The label draws its window text in black on white.
  Recorder::Get().SetHandler(label, [](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all;
    GetClientRect(hwnd, &all);
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    char text[32] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, 2, 2, text, static_cast<int>(strlen(text)));
    EndPaint(hwnd, &ps);
    return true;
  });
  SetWindowTextA(label, "");
  Drain();
  PfProcessGuiEvents();
  // The baseline with no text, so that anything dark that is not text cancels out of the
  // comparison.
  const int empty = DarkPixelsOnScreen(label);
  // No pixel count can be negative, so the final check fails if the handler never ran.
  int seenInHandler = -1;
  Recorder::Get().SetHandler(top, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_COMMAND) return false;
    SetWindowTextA(label, "WWWW");
    InvalidateRect(label, nullptr, TRUE);
    UpdateWindow(label);
    // Measured inside the handler, before control returns to any event loop: only UpdateWindow can
    // have brought the text to the screen.
    seenInHandler = DarkPixelsOnScreen(label);
    return true;
  });
  SendMessageA(top, WM_COMMAND, 1, 0);
  EXPECT_GT(seenInHandler, empty) << "the new text was on the screen before the handler returned";
  Recorder::Get().RemoveHandler(top);
  Recorder::Get().RemoveHandler(label);
}

TEST_F(Paint, AnImageDrawnFromAnotherThreadShowsAfterTheNextPaint) {
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 30, 20));
  Drain();
  PfProcessGuiEvents();
  const QImage before = PfGrabWindowScreen(w);
  ASSERT_FALSE(before.isNull());
  EXPECT_EQ(before.pixel(12, 8), qRgb(255, 255, 255));
  HANDLE painter = StartThread([&] {
    HDC dc = GetDC(w);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT r{10, 5, 20, 15};
    FillRect(dc, &r, blue);
    DeleteObject(blue);
    ReleaseDC(w, dc);
    return 0u;
  });
  // The bounded wait comes before the join, so a stuck painter is reported instead of blocking the
  // test.
  ASSERT_TRUE(suite_test::WaitForHandle("the thread that draws on the window to end", painter));
  JoinThread(painter);
  EXPECT_EQ(PfWindowImage(w).pixel(12, 8), qRgb(0, 0, 255)) << "the window's image has it at once";
  // Must be read before the GUI events are run, since they bring the screen up to date. Pixel
  // (12,8) is inside the blue rectangle; (5,8), checked later, is left of it.
  EXPECT_EQ(PfGrabWindowScreen(w).pixel(12, 8), qRgb(255, 255, 255)) << "the screen only after a paint";
  PfProcessGuiEvents();
  const QImage after = PfGrabWindowScreen(w);
  EXPECT_EQ(after.pixel(12, 8), qRgb(0, 0, 255));
  EXPECT_EQ(after.pixel(5, 8), qRgb(255, 255, 255));
}

TEST_F(Paint, ChildWindowsShowInsideTheirParentsBorders) {
  HWND top = Keep(MakeWindow(nullptr, 0, 0, 60, 40));
  HWND child = MakeWindow(top, 10, 10, 20, 10, WS_VISIBLE | WS_BORDER);
  Drain();
  HDC dc = GetDC(child);
  // A child of 20 by 10 with a one-pixel border on each side has a client area of 18 by 8.
  const RECT all{0, 0, 18, 8};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(child, dc);
  PfProcessGuiEvents();
  const QImage screen = PfGrabWindowScreen(top);
  ASSERT_FALSE(screen.isNull());
  // The child sits at (10,10) and its client area starts one pixel further in, so (15,15) of the
  // parent is client point (4,4).
  EXPECT_EQ(screen.pixel(15, 15), qRgb(0, 0, 0)) << "the child's client area";
  EXPECT_EQ(screen.pixel(10, 10), qRgb(0, 0, 0)) << "its border (window frame colour)";
  EXPECT_EQ(screen.pixel(5, 5), qRgb(255, 255, 255)) << "the parent's own image";
}

TEST_F(Paint, ScrollWindowMovesTheImageAndInvalidatesWhatWasUncovered) {
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 10, 10));
  Drain();
  HDC dc = GetDC(w);
  SetPixel(dc, 2, 2, RGB(0, 255, 0));
  ReleaseDC(w, dc);
  // Scrolling by (3,1) moves the green pixel from (2,2) to (5,3).
  ASSERT_TRUE(ScrollWindow(w, 3, 1, nullptr, nullptr));
  const QImage image = PfWindowImage(w);
  EXPECT_EQ(image.pixel(5, 3), qRgb(0, 255, 0));
  RECT update;
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update.left, 0);
  EXPECT_EQ(update.top, 0);
  // The uncovered area is an L: three columns at the left and one row at the top. Its bounding box
  // is the whole window, so only the region tests below can tell that (5,5) was left valid.
  EXPECT_EQ(update.right, 10);
  EXPECT_EQ(update.bottom, 10);
  // Starts empty and serves as the destination that GetUpdateRgn fills.
  HRGN uncovered = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(w, uncovered, FALSE);
  EXPECT_TRUE(PtInRegion(uncovered, 1, 5));
  EXPECT_TRUE(PtInRegion(uncovered, 5, 0));
  EXPECT_FALSE(PtInRegion(uncovered, 5, 5));
  DeleteObject(uncovered);
}

TEST_F(Paint, AWindowRegionClipsDrawing) {
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 10, 10));
  Drain();
  // The window takes ownership of the region, so it is not deleted here. It covers columns 0 to 4:
  // (2,2) gets painted and (7,2) stays white.
  SetWindowRgn(w, CreateRectRgn(0, 0, 5, 10), FALSE);
  HDC dc = GetDC(w);
  const RECT all{0, 0, 10, 10};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(w, dc);
  const QImage image = PfWindowImage(w);
  EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(7, 2), qRgb(255, 255, 255));
}

TEST_F(Paint, ResizingKeepsTheImageAndRedrawsWhatIsNew) {
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 10, 10));
  Drain();
  HDC dc = GetDC(w);
  SetPixel(dc, 1, 1, RGB(0, 0, 255));
  ReleaseDC(w, dc);
  // SWP_NOMOVE makes the two zeros meaningless; only the width changes, from 10 to 20.
  SetWindowPos(w, nullptr, 0, 0, 20, 10, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(PfWindowImage(w).pixel(1, 1), qRgb(0, 0, 255));
  EXPECT_EQ(PfWindowImage(w).width(), 20);
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(w, update, FALSE);
  // Only the new columns 10 to 19 need a paint; (5,5) was there before and stays valid.
  EXPECT_TRUE(PtInRegion(update, 15, 5));
  EXPECT_FALSE(PtInRegion(update, 5, 5));
  DeleteObject(update);
}

// A window that shrinks while it waits for its paint keeps no update region
// beyond its new client area, so a paint handler that validates the client
// area (ValidateRect with no rectangle, as a view that draws through its
// children does) is painted once, not without end.
TEST_F(Paint, ShrinkingCutsTheUpdateRegionToTheNewClientArea) {
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 40, 40));
  Drain();
  int paints = 0;
  Recorder::Get().SetHandler(w, [&paints](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_PAINT) return false;
    ++paints;
    ValidateRect(hwnd, nullptr);
    return true;
  });
  InvalidateRect(w, nullptr, TRUE);
  // The shrink has to come before any draining, while the full 40 by 40 area still waits for its
  // paint.
  SetWindowPos(w, nullptr, 0, 0, 40, 25, SWP_NOMOVE | SWP_NOZORDER);
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update.bottom, 25) << "the update region reaches past the client area";
  // The number of handled messages serves only the failure text, where a large value would point
  // to repeated paints.
  const std::size_t handled = Drain(w).size();
  EXPECT_EQ(paints, 1) << handled << " messages were handled";
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
  Recorder::Get().RemoveHandler(w);
}

}  // namespace
