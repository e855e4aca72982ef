// Members of window objects that the suite's windows draw, scroll and place
// themselves with: the client area's device context, scrolling the image,
// scroll bars, the window placement a frame restores, window regions, and the
// handle form of GetDlgItem. Each is checked by its effect on the window, read
// back through the window layer.
#include <optional>
#include <string>
#include <vector>

#include "afx_test_ids.h"
#include "afx_test_support.h"
#include "pf/ui_qt.h"

namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);

// A visible window of the framework's class (a child of `parent` when given).
bool Make(CWnd& window, int x, int y, int width, int height, DWORD style = WS_POPUP | WS_VISIBLE,
          CWnd* parent = nullptr, UINT id = 0) {
  // For a child window the menu argument carries the control's id. The default 0 becomes a null
  // menu for a top-level window.
  return window.CreateEx(0, AfxRegisterWndClass(0), "", style, x, y, width, height, parent ? parent->m_hWnd : nullptr,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))) != FALSE;
}

// Fills the client area white and leaves it valid, so that only what a test
// does afterwards is drawn or invalidated.
void WhiteAndValid(HWND hwnd) {
  RECT client;
  ::GetClientRect(hwnd, &client);
  // Drawing through GetDC leaves the update region alone, unlike painting between BeginPaint and
  // EndPaint, so the area has to be validated explicitly at the end.
  HDC dc = ::GetDC(hwnd);
  ::FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ::ReleaseDC(hwnd, dc);
  ::ValidateRect(hwnd, nullptr);
}

// Call this after WhiteAndValid, whose fill would erase the pixel. It uses a short-lived DC and
// invalidates nothing.
void Plot(HWND hwnd, POINT p, COLORREF color) {
  HDC dc = ::GetDC(hwnd);
  ::SetPixel(dc, p.x, p.y, color);
  ::ReleaseDC(hwnd, dc);
}

bool InUpdateRegion(HWND hwnd, POINT p) {
  // GetUpdateRgn copies into a region that must already exist, so an empty one is made for it and
  // deleted after the test. FALSE keeps the query from erasing the background.
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  ::GetUpdateRgn(hwnd, update, FALSE);
  const bool inside = PtInRegion(update, p.x, p.y) != FALSE;
  DeleteObject(update);
  return inside;
}

// Where a child window lies in its parent's client area.
RECT ChildRect(HWND child) {
  // GetWindowRect answers in screen coordinates. Mapping the RECT as two points, its top left and
  // bottom right corners, brings it into the parent's client area.
  RECT r;
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<LPPOINT>(&r), 2);
  return r;
}

// RECT has no comparison operator, so the tests compare these texts, which also show all four
// edges when they differ.
std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// ---------------------------------------------------------------------------
// The client area's device context

TEST(WindowMembers, GetDCDrawsOnTheClientAreaAndReleaseDCGivesTheDCBack) {
  CWnd window;
  ASSERT_TRUE(Make(window, 10, 10, 20, 20));
  WhiteAndValid(window.m_hWnd);

  CDC* first = window.GetDC();
  CDC* second = window.GetDC();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first->m_hDC, nullptr);
  EXPECT_NE(first->m_hDC, second->m_hDC) << "each GetDC gives a DC of its own";
  EXPECT_EQ(WindowFromDC(first->m_hDC), window.m_hWnd) << "a DC of this window, not of the screen";
  EXPECT_EQ(CDC::FromHandle(first->m_hDC), first) << "the thread's object of that DC";
  ::SetPixel(first->m_hDC, 3, 4, RGB(255, 0, 0));
  ::SetPixel(second->m_hDC, 15, 16, RGB(0, 255, 0));

  // The handle is kept aside because the CDC object should not be read after ReleaseDC.
  const HDC released = first->m_hDC;
  EXPECT_EQ(window.ReleaseDC(first), 1);
  EXPECT_EQ(WindowFromDC(released), nullptr) << "the released DC no longer belongs to the window";
  EXPECT_EQ(WindowFromDC(second->m_hDC), window.m_hWnd) << "the other DC is still held";
  EXPECT_EQ(window.ReleaseDC(second), 1);
  EXPECT_EQ(window.ReleaseDC(nullptr), 0);

  // Each DC drew one pixel, so both marks in the image show that the two DCs reach the same
  // window. The third pixel was touched by neither.
  const QImage image = PfWindowImage(window.m_hWnd);
  EXPECT_EQ(image.pixel(3, 4), kRed);
  EXPECT_EQ(image.pixel(15, 16), kGreen);
  EXPECT_EQ(image.pixel(10, 10), kWhite);
  window.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Scrolling the window's image

struct ScrollCase {
  const char* name;
  int dx, dy;
  // An empty optional is passed to ScrollWindow as a null pointer, meaning no such rectangle.
  std::optional<RECT> scrollRect, clipRect;
  // In the first case the marker at 4,4 scrolled by 3,1 ends at 7,5.
  POINT marker, markerAfter;       // a pixel of the image and where it goes
  std::optional<POINT> untouched;  // a pixel that must stay where it is
  // A scroll by 3,1 vacates the three left columns and the top row, so 1,10 becomes invalid and
  // 10,10 does not. With the clip rectangle and -2,-1 the bottom row is vacated inside x < 10,
  // which covers 5,19.
  POINT uncovered;                 // invalidated by the scroll
  POINT stillValid;                // not invalidated
  // The child moves unless a scroll rectangle is given: by 3,1 to 15,13 in the first case and by
  // -2,-1 to 10,11 in the third, where a clip rectangle alone does not hold it back. In the second
  // case it stays at 12,12.
  RECT childAfter;                 // the child window that starts at 12,12 (4 x 4)
};

TEST(WindowMembers, ScrollWindowMovesTheImageInItsRectanglesAndInvalidatesWhatItUncovers) {
  // clang-format off
  const ScrollCase cases[] = {
      {"whole client area", 3, 1, std::nullopt, std::nullopt, {4, 4}, {7, 5}, std::nullopt, {1, 10}, {10, 10},
       {15, 13, 19, 17}},
      {"scroll rectangle", 2, 1, RECT{0, 0, 10, 10}, std::nullopt, {4, 4}, {6, 5}, POINT{15, 3}, {0, 5},
       {15, 5}, {12, 12, 16, 16}},
      {"clip rectangle", -2, -1, std::nullopt, RECT{0, 0, 10, 20}, {6, 6}, {4, 5}, POINT{15, 8}, {5, 19},
       {5, 5}, {10, 11, 14, 15}},
  };
  // clang-format on
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    // New windows for each case keep one scroll's image and update region from affecting the next.
    CWnd window, child;
    ASSERT_TRUE(Make(window, 10, 10, 20, 20));
    ASSERT_TRUE(Make(child, 12, 12, 4, 4, WS_CHILD | WS_VISIBLE, &window, 7));
    WhiteAndValid(window.m_hWnd);
    Plot(window.m_hWnd, c.marker, RGB(0, 255, 0));
    if (c.untouched) Plot(window.m_hWnd, *c.untouched, RGB(255, 0, 0));

    window.ScrollWindow(c.dx, c.dy, c.scrollRect ? &*c.scrollRect : nullptr, c.clipRect ? &*c.clipRect : nullptr);

    const QImage image = PfWindowImage(window.m_hWnd);
    EXPECT_EQ(image.pixel(c.markerAfter.x, c.markerAfter.y), kGreen) << "the marker moved by dx, dy";
    if (c.untouched) {
      EXPECT_EQ(image.pixel(c.untouched->x, c.untouched->y), kRed) << "outside the scrolled part";
    }
    EXPECT_TRUE(InUpdateRegion(window.m_hWnd, c.uncovered));
    EXPECT_FALSE(InUpdateRegion(window.m_hWnd, c.stillValid));
    EXPECT_EQ(Describe(ChildRect(child.m_hWnd)), Describe(c.childAfter))
        << "children move with the whole client area only";
    window.DestroyWindow();
  }
}

// ---------------------------------------------------------------------------
// Scroll bars

struct ScrollInfoCase {
  const char* name;
  int bar;
  int minimum, maximum;
  UINT page;
  int position;
  // The highest position is maximum - page + 1. For the vertical bar that is 60 - 11 + 1 = 50, so
  // the requested 99 becomes 50, while 120 on the horizontal bar is below 199 - 50 + 1 = 150 and
  // stays.
  int positionAfter;  // kept inside the range less the page
  // The same bound as reported by GetScrollLimit, for the control 5 - 2 + 1 = 4.
  int limit;
};

TEST(WindowMembers, SetScrollInfoSetsTheBarItNamesWhatEverSizeTheCallerLeftInTheRecord) {
  const ScrollInfoCase cases[] = {
      {"horizontal", SB_HORZ, 0, 199, 50, 120, 120, 150},
      {"vertical, position beyond the last page", SB_VERT, 10, 60, 11, 99, 50, 50},
      {"scroll bar control", SB_CTL, -5, 5, 2, -3, -3, 4},
  };
  CWnd window;
  ASSERT_TRUE(Make(window, 10, 10, 100, 80, WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL));
  HWND control = ::CreateWindowExA(0, WC_SCROLLBARA, "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 60, 16, window.m_hWnd,
                                   reinterpret_cast<HMENU>(9), nullptr, nullptr);
  ASSERT_NE(control, nullptr);
  for (const ScrollInfoCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SB_CTL means that the window itself is the scroll bar, so that case must address the control
    // and not the window that contains it.
    CWnd* target = c.bar == SB_CTL ? CWnd::FromHandle(control) : &window;
    SCROLLINFO info{};
    info.cbSize = 0;  // callers fill the record and leave its size to the member
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = c.minimum;
    info.nMax = c.maximum;
    info.nPage = c.page;
    info.nPos = c.position;
    EXPECT_TRUE(target->SetScrollInfo(c.bar, &info));
    EXPECT_EQ(info.cbSize, sizeof(SCROLLINFO));

    // Read back through the plain API into a separate record, so that the result does not depend
    // on what the caller's record still holds.
    SCROLLINFO read{};
    read.cbSize = sizeof read;
    read.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    ASSERT_TRUE(::GetScrollInfo(target->m_hWnd, c.bar, &read));
    EXPECT_EQ(read.nMin, c.minimum);
    EXPECT_EQ(read.nMax, c.maximum);
    EXPECT_EQ(read.nPage, c.page);
    EXPECT_EQ(read.nPos, c.positionAfter);
    EXPECT_EQ(target->GetScrollLimit(c.bar), c.limit);
  }
  EXPECT_FALSE(window.SetScrollInfo(SB_VERT, nullptr));
  window.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Placement

struct PlacementCase {
  const char* name;
  UINT showCmd;
  RECT normal;
  BOOL zoomed, iconic;
  // The last case has equal left and right edges, an empty rectangle that is not applied. The
  // window keeps its place at 30,40 with size 200 x 150, which gives 230 and 190.
  RECT restored;  // the window rectangle after SW_RESTORE
};

TEST(WindowMembers, SetWindowPlacementRestoresAStoredPlacement) {
  const PlacementCase cases[] = {
      {"normal", SW_SHOWNORMAL, {50, 60, 250, 160}, FALSE, FALSE, {50, 60, 250, 160}},
      {"maximized", SW_SHOWMAXIMIZED, {70, 80, 270, 200}, TRUE, FALSE, {70, 80, 270, 200}},
      {"minimized", SW_SHOWMINIMIZED, {20, 30, 220, 130}, FALSE, TRUE, {20, 30, 220, 130}},
      {"damaged rectangle: the window stays", SW_SHOWNORMAL, {10, 10, 10, 90}, FALSE, FALSE, {30, 40, 230, 190}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    CWnd frame;
    ASSERT_TRUE(Make(frame, 30, 40, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    WINDOWPLACEMENT placement{};
    // The length must match the structure, or the call is refused, as the next test shows.
    placement.length = sizeof placement;
    placement.showCmd = c.showCmd;
    placement.rcNormalPosition = c.normal;
    EXPECT_TRUE(frame.SetWindowPlacement(&placement));
    EXPECT_EQ(::IsZoomed(frame.m_hWnd), c.zoomed);
    EXPECT_EQ(::IsIconic(frame.m_hWnd), c.iconic);
    // The show state has to be read before SW_RESTORE changes it.
    WINDOWPLACEMENT read{};
    read.length = sizeof read;
    ASSERT_TRUE(::GetWindowPlacement(frame.m_hWnd, &read));
    EXPECT_EQ(read.showCmd, c.showCmd);
    // Restoring takes a maximized or minimized window back to its normal rectangle, which makes
    // the stored one visible in GetWindowRect.
    frame.ShowWindow(SW_RESTORE);
    RECT r;
    frame.GetWindowRect(&r);
    EXPECT_EQ(Describe(r), Describe(c.restored));
    frame.DestroyWindow();
  }
}

TEST(WindowMembers, SetWindowPlacementRefusesARecordOfAnotherSize) {
  CWnd frame;
  ASSERT_TRUE(Make(frame, 30, 40, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement - 4;
  // The show state and the rectangle both differ from the window's present ones, so a refused
  // record that was applied in part would be noticed.
  placement.showCmd = SW_SHOWMAXIMIZED;
  placement.rcNormalPosition = RECT{50, 60, 250, 160};
  EXPECT_FALSE(frame.SetWindowPlacement(&placement));
  EXPECT_FALSE(::IsZoomed(frame.m_hWnd));
  RECT r;
  frame.GetWindowRect(&r);
  EXPECT_EQ(Describe(r), Describe(RECT{30, 40, 230, 190}));
  frame.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Window regions

TEST(WindowMembers, SetWindowRgnShapesTheWindowAndRedrawsWhenAsked) {
  for (const BOOL redraw : {TRUE, FALSE}) {
    SCOPED_TRACE(redraw ? "redraw" : "no redraw");
    CWnd window;
    ASSERT_TRUE(Make(window, 10, 10, 40, 40));
    WhiteAndValid(window.m_hWnd);
    // After a successful call the system owns the region, so it is neither kept nor deleted here.
    EXPECT_NE(window.SetWindowRgn(CreateEllipticRgn(0, 0, 40, 40), redraw), 0);
    // The window was made valid just before, so an invalid centre can only come from the redraw
    // request.
    EXPECT_EQ(InUpdateRegion(window.m_hWnd, POINT{20, 20}), redraw != FALSE);

    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(::GetWindowRgn(window.m_hWnd, copy), ERROR);
    EXPECT_TRUE(PtInRegion(copy, 20, 20));
    // The ellipse is a circle of radius 20 around 20,20. The corner pixel is 19 away in both
    // directions, about 27 in all.
    EXPECT_FALSE(PtInRegion(copy, 1, 1)) << "the corner is outside the ellipse";
    DeleteObject(copy);

    HDC dc = ::GetDC(window.m_hWnd);
    // The fill covers the whole square, corners included, so only the region can keep the corner
    // white.
    const RECT all{0, 0, 40, 40};
    ::FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ::ReleaseDC(window.m_hWnd, dc);
    QImage image = PfWindowImage(window.m_hWnd);
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(1, 1), kWhite) << "drawing stays inside the region";

    // No region: the whole window again.
    EXPECT_NE(window.SetWindowRgn(nullptr, FALSE), 0);
    HRGN none = CreateRectRgn(0, 0, 0, 0);
    // ERROR is the answer for a window that has no region, which is now the expected state.
    EXPECT_EQ(::GetWindowRgn(window.m_hWnd, none), ERROR);
    DeleteObject(none);
    // The same corner that refused the black fill takes a pixel again once the region is gone.
    Plot(window.m_hWnd, POINT{1, 1}, RGB(255, 0, 0));
    image = PfWindowImage(window.m_hWnd);
    EXPECT_EQ(image.pixel(1, 1), kRed);
    window.DestroyWindow();
  }
}

// ---------------------------------------------------------------------------
// GetDlgItem's handle form

TEST(WindowMembers, GetDlgItemWritesTheHandleOfTheItemOrNull) {
  CDialog dialog(IDD_VALUES);
  ASSERT_TRUE(dialog.Create(IDD_VALUES));
  // The expected handles come from the plain API and are looked up after Create, since the
  // controls do not exist earlier.
  const struct {
    int id;
    HWND expected;
  } cases[] = {
      {IDC_NUMBER, ::GetDlgItem(dialog.m_hWnd, IDC_NUMBER)},
      {IDC_CHECK, ::GetDlgItem(dialog.m_hWnd, IDC_CHECK)},
      {4242, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // With null as the start value, the row that expects null would pass even if the member wrote
    // nothing.
    HWND child = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x1234));  // overwritten either way
    dialog.GetDlgItem(c.id, &child);
    EXPECT_EQ(child, c.expected);
    if (c.expected) {
      EXPECT_EQ(::GetDlgCtrlID(child), c.id);
    }
  }
  dialog.DestroyWindow();
}

}  // namespace
