// Windows: creation and destruction, the window tree, attributes, geometry,
// placement, regions and scroll bars.
#include <cstring>

#include "bounded_wait.h"
#include "pf/win_errors.h"
#include "ui_test_support.h"

namespace {

// Runs windows through their life, from creation through moving, scrolling and subclassing to
// destruction, and checks return values against the messages that arrived. Windows of Recorder's
// class log to one shared recorder, so a test clears it just before the call it studies, then
// reads one window's messages in order or picks out certain kinds across windows. Geometry tests
// use small round numbers, so expected rectangles can be worked out by hand from parent origin,
// border width and bar thickness.
class Windows : public WindowTest {};

TEST_F(Windows, CreationSendsItsMessagesInOrder) {
  HWND parent = Keep(MakeWindow());
  Recorder::Get().Clear();
  // For a WS_CHILD window the menu argument carries the control id, so 7 must come back from
  // GetDlgItem, GetDlgCtrlID and the parent's notification.
  HWND child = Keep(CreateWindowExA(0, Recorder::ClassName(), "c", WS_CHILD | WS_VISIBLE, 1, 2, 30, 20, parent,
                                    reinterpret_cast<HMENU>(7), nullptr, nullptr));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(Recorder::Get().MessagesOf(child),
            (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
  auto notes = Recorder::Get().Only({WM_PARENTNOTIFY});
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].hwnd, parent);
  // The low word is the event and the high word the child's id: WM_CREATE is 1, so the value is 7
  // * 65536 + 1.
  EXPECT_EQ(notes[0].wParam, static_cast<WPARAM>(MAKELONG(WM_CREATE, 7)));
  EXPECT_EQ(GetDlgItem(parent, 7), child);
  EXPECT_EQ(GetDlgCtrlID(child), 7);
  EXPECT_EQ(GetParent(child), parent);
}

// Returning -1 from WM_CREATE makes CreateWindowExA destroy the half-made window and return null.
// The rest must reach DefWindowProcA, since an unanswered WM_NCCREATE would end creation before
// WM_CREATE is ever sent.
LRESULT CALLBACK RefuseCreate(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return -1;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(Windows, UnknownClassesAndRefusedCreationGiveNoWindow) {
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = &RefuseCreate;
  wc.lpszClassName = "PfTestRefuse";
  ASSERT_NE(RegisterClassA(&wc), 0);
  EXPECT_EQ(RegisterClassA(&wc), 0) << "registered twice";
  WNDCLASSA found{};
  EXPECT_TRUE(GetClassInfoA(nullptr, "pftestrefuse", &found)) << "class names ignore case";
  EXPECT_EQ(CreateWindowExA(0, "PfTestRefuse", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateWindowExA(0, Recorder::ClassName(), "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr)
      << "a child needs a parent";
  // A class with live windows can't be unregistered, so success here also shows that the refused
  // creation left nothing behind.
  EXPECT_TRUE(UnregisterClassA("PFTESTREFUSE", nullptr)) << "no window of the class is left";
  EXPECT_FALSE(GetClassInfoA(nullptr, "PfTestRefuse", &found));
}

TEST_F(Windows, DestructionGoesOwnedFirstThenParentBeforeChildrenThenChildrenBeforeParent) {
  HWND top = MakeWindow();
  HWND child = MakeWindow(top);
  HWND grandchild = MakeWindow(child);
  // With WS_POPUP the parent argument names an owner: the window is not in top's child tree, yet
  // it is destroyed along with top.
  HWND owned = CreateWindowExA(0, Recorder::ClassName(), "owned", WS_POPUP, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
  Recorder::Get().Clear();
  ASSERT_TRUE(DestroyWindow(top));
  std::vector<std::pair<HWND, UINT>> order;
  // Both messages are kept in one sequence across all four windows. WM_DESTROY travels down the
  // tree while the children still exist, and WM_NCDESTROY comes back up, so a parent gets its last
  // message after its children got theirs.
  for (const Seen& s : Recorder::Get().Only({WM_DESTROY, WM_NCDESTROY})) order.emplace_back(s.hwnd, s.message);
  const std::vector<std::pair<HWND, UINT>> expected = {
      {owned, WM_DESTROY},       {owned, WM_NCDESTROY},      {top, WM_DESTROY},      {child, WM_DESTROY},
      {grandchild, WM_DESTROY},  {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  for (HWND w : {top, child, grandchild, owned}) EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(DestroyWindow(top));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(Windows, OnlyTheOwningThreadDestroysAWindow) {
  HWND w = Keep(MakeWindow());
  // Starts as TRUE, the opposite of the expected answer, so the check can't pass unless the thread
  // stored a result.
  std::atomic<BOOL> result{TRUE};
  std::atomic<DWORD> error{0};
  HANDLE other = StartThread([&] {
    result = DestroyWindow(w);
    // The last error is kept per thread, so it has to be read here and carried back; GetLastError
    // on the test's thread would not show it.
    error = GetLastError();
    return 0u;
  });
  ASSERT_TRUE(suite_test::WaitForHandle("the other thread's DestroyWindow to end", other));
  JoinThread(other);
  EXPECT_FALSE(result.load());
  EXPECT_EQ(error.load(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(IsWindow(w));
}

TEST_F(Windows, TheTreeKeepsCreationOrderAsZOrder) {
  HWND parent = Keep(MakeWindow());
  HWND a = MakeWindow(parent), b = MakeWindow(parent), c = MakeWindow(parent);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
  // The order goes from a, b, c to c, a, b. SWP_NOMOVE and SWP_NOSIZE make the four zeros ignored.
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), c);
  // The second argument is the window to be placed behind, so c goes below b and the order is a,
  // b, c again, as the enumeration at the end expects.
  SetWindowPos(c, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
  EXPECT_TRUE(IsChild(parent, b));
  EXPECT_FALSE(IsChild(b, parent));
  std::vector<HWND> seen;
  // A lambda that captures nothing can serve as the callback, so the vector travels through the
  // LPARAM. Returning TRUE keeps the enumeration going.
  EnumChildWindows(parent, [](HWND h, LPARAM p) {
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<HWND>{a, b, c}));
}

TEST_F(Windows, TextIsUtf8AndIsNeverCutInsideACharacter) {
  HWND w = Keep(MakeWindow());
  const char* text = "\xE6\x97\xA5\xE6\x9C\xAC";  // two kanji, 6 bytes
  ASSERT_TRUE(SetWindowTextA(w, text));
  EXPECT_EQ(GetWindowTextLengthA(w), 6);
  char buffer[8];
  EXPECT_EQ(GetWindowTextA(w, buffer, sizeof(buffer)), 6);
  EXPECT_STREQ(buffer, text);
  // Five bytes leave four for text after the terminator. The first character takes three and only
  // one byte of the second would fit, so the copy stops at 3.
  EXPECT_EQ(GetWindowTextA(w, buffer, 5), 3);
  EXPECT_STREQ(buffer, "\xE6\x97\xA5");
  SetDlgItemInt(nullptr, 0, 0, FALSE);  // no window: nothing happens
  HWND child = MakeWindow(w);
  SetWindowLongPtrA(child, GWLP_ID, 44);
  // The value passes through UINT, but TRUE makes it signed, so the text is "-12" and not a large
  // unsigned number.
  SetDlgItemInt(w, 44, static_cast<UINT>(-12), TRUE);
  BOOL ok = FALSE;
  EXPECT_EQ(static_cast<int>(GetDlgItemInt(w, 44, &ok, TRUE)), -12);
  EXPECT_TRUE(ok);
  // Digits followed by a letter are no number; ok is still TRUE from the call before, so the next
  // one has to clear it.
  SetDlgItemTextA(w, 44, "12x");
  GetDlgItemInt(w, 44, &ok, TRUE);
  EXPECT_FALSE(ok);
}

TEST_F(Windows, BordersAndScrollBarsSurroundTheClientArea) {
  HWND parent = Keep(MakeWindow(nullptr, 0, 0, 300, 200));
  struct Case {
    DWORD style, exStyle;
    int inset;  // on each side, before scroll bars
  } cases[] = {{0, 0, 0}, {WS_BORDER, 0, 1}, {0, WS_EX_CLIENTEDGE, 2}, {WS_BORDER, WS_EX_CLIENTEDGE, 3},
               {WS_DLGFRAME, 0, 3}, {WS_THICKFRAME, 0, 4}};
  // With WS_BORDER and WS_EX_CLIENTEDGE the inset is 1 + 2 = 3, which gives a 94 by 74 client area
  // starting 3 pixels inside the window. AdjustWindowRectEx must undo exactly that and turn 94
  // back into 100.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style | c.exStyle);
    HWND w = MakeWindow(parent, 5, 6, 100, 80, WS_VISIBLE | c.style, c.exStyle);
    RECT client, window;
    GetClientRect(w, &client);
    GetWindowRect(w, &window);
    EXPECT_EQ(client.right, 100 - 2 * c.inset);
    EXPECT_EQ(client.bottom, 80 - 2 * c.inset);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, window.left + c.inset);
    RECT adjusted{0, 0, client.right, client.bottom};
    AdjustWindowRectEx(&adjusted, WS_CHILD | c.style, FALSE, c.exStyle);
    EXPECT_EQ(adjusted.right - adjusted.left, 100);
    DestroyWindow(w);
  }
  HWND scrolled = MakeWindow(parent, 0, 0, 100, 80, WS_VISIBLE);
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 50, 30, 0};
  Recorder::Get().Clear();
  EXPECT_EQ(SetScrollInfo(scrolled, SB_VERT, &si, TRUE), 30);
  RECT client;
  GetClientRect(scrolled, &client);
  EXPECT_EQ(client.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_TRUE(GetWindowLongA(scrolled, GWL_STYLE) & WS_VSCROLL);
  auto sizes = Recorder::Get().Only({WM_SIZE});
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(LOWORD(sizes.back().lParam), 100 - GetSystemMetrics(SM_CXVSCROLL));
  // The position stays inside the range less the page.
  EXPECT_EQ(SetScrollPos(scrolled, SB_VERT, 80, TRUE), 30);
  // The last position that still shows a full page is 99 - 50 + 1 = 50, so the 80 asked for
  // becomes 50. The set call above returned the old position, 30.
  EXPECT_EQ(GetScrollPos(scrolled, SB_VERT), 50);
  // The range 0 to 10 holds 11 units and the page covers 50, so everything is in view and the
  // style bit goes away.
  si = SCROLLINFO{sizeof(si), SIF_RANGE | SIF_PAGE, 0, 10, 50, 0, 0};
  SetScrollInfo(scrolled, SB_VERT, &si, TRUE);
  EXPECT_FALSE(GetWindowLongA(scrolled, GWL_STYLE) & WS_VSCROLL) << "nothing to scroll";
}

// A bar hidden with ShowScrollBar stays hidden while only the position
// changes; a range with something to scroll brings it back, and a range with
// nothing to scroll takes a bar shown by hand away again.
TEST_F(Windows, ShowScrollBarAgreesWithSetScrollInfo) {
  HWND w = Keep(MakeWindow(nullptr, 0, 0, 100, 80));
  const auto shown = [w](DWORD bit) { return (GetWindowLongA(w, GWL_STYLE) & bit) != 0; };
  const auto clientSize = [w] {
    RECT r;
    GetClientRect(w, &r);
    return SIZE{r.right, r.bottom};
  };
  const int thick = GetSystemMetrics(SM_CXVSCROLL);
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 50, 10, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  SetScrollInfo(w, SB_HORZ, &si, TRUE);
  ASSERT_TRUE(shown(WS_VSCROLL) && shown(WS_HSCROLL));
  EXPECT_EQ(clientSize().cx, 100 - thick);

  ASSERT_TRUE(ShowScrollBar(w, SB_BOTH, FALSE));
  EXPECT_FALSE(shown(WS_VSCROLL) || shown(WS_HSCROLL));
  EXPECT_EQ(clientSize().cx, 100);
  EXPECT_EQ(clientSize().cy, 80);
  // Only SIF_POS is set, so the zero range and page in this struct are ignored and the stored 0 to
  // 99 range stays in force.
  SCROLLINFO pos{sizeof(pos), SIF_POS, 0, 0, 0, 20, 0};
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &pos, TRUE), 20);
  SetScrollPos(w, SB_VERT, 30, TRUE);
  EXPECT_FALSE(shown(WS_VSCROLL)) << "a position alone keeps a hidden bar hidden";
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 30) << "the hidden bar keeps its state";

  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_TRUE(shown(WS_VSCROLL)) << "a range to scroll shows the bar again";
  EXPECT_FALSE(shown(WS_HSCROLL));

  ASSERT_TRUE(ShowScrollBar(w, SB_HORZ, TRUE));
  EXPECT_TRUE(shown(WS_HSCROLL));
  EXPECT_EQ(clientSize().cy, 80 - GetSystemMetrics(SM_CYHSCROLL));
  SCROLLINFO none{sizeof(none), SIF_RANGE | SIF_PAGE, 0, 10, 50, 0, 0};
  SetScrollInfo(w, SB_HORZ, &none, TRUE);
  EXPECT_FALSE(shown(WS_HSCROLL)) << "nothing to scroll";
  // The bar is shown by hand first, because the next call must find one to keep: the same range
  // without SIF_DISABLENOSCROLL has just removed it.
  ASSERT_TRUE(ShowScrollBar(w, SB_HORZ, TRUE));
  none.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(w, SB_HORZ, &none, TRUE);
  EXPECT_TRUE(shown(WS_HSCROLL)) << "kept, disabled";

  // 7 is none of the bar codes SB_HORZ, SB_VERT, SB_CTL and SB_BOTH, which run from 0 to 3.
  EXPECT_FALSE(ShowScrollBar(w, 7, TRUE));
  EXPECT_FALSE(ShowScrollBar(nullptr, SB_VERT, TRUE));
  // SB_CTL: the window is the scroll-bar control itself.
  HWND control = MakeWindow(w, 0, 0, 10, 40, WS_CHILD | WS_VISIBLE);
  ASSERT_TRUE(ShowScrollBar(control, SB_CTL, FALSE));
  EXPECT_FALSE(IsWindowVisible(control));
  ASSERT_TRUE(ShowScrollBar(control, SB_CTL, TRUE));
  EXPECT_TRUE(IsWindowVisible(control));
}

TEST_F(Windows, SetWindowPosReportsChangesAndParentCoordinatesHold) {
  HWND parent = Keep(MakeWindow(nullptr, 100, 50, 300, 200));
  HWND w = MakeWindow(parent, 10, 20, 40, 30);
  Recorder::Get().Clear();
  ASSERT_TRUE(MoveWindow(w, 15, 25, 60, 35, TRUE));
  EXPECT_EQ(Recorder::Get().MessagesOf(w),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  auto sizes = Recorder::Get().Only({WM_SIZE});
  EXPECT_EQ(sizes.back().lParam, static_cast<LPARAM>(MAKELONG(60, 35)));
  RECT r;
  GetWindowRect(w, &r);
  // The parent's client area starts at 100, 50 on the screen, so the child moved to 15, 25 lies at
  // 115, 75.
  EXPECT_EQ(r.left, 115);
  EXPECT_EQ(r.top, 75);
  POINT p{r.left, r.top};
  ScreenToClient(parent, &p);
  EXPECT_EQ(p.x, 15);
  POINT q{0, 0};
  MapWindowPoints(w, parent, &q, 1);
  EXPECT_EQ(q.x, 15);
  EXPECT_EQ(q.y, 25);
  // Both lookups hit the same spot: 20, 30 in the parent is 120, 80 on the screen, 5 pixels inside
  // the child's corner.
  EXPECT_EQ(ChildWindowFromPoint(parent, POINT{20, 30}), w);
  EXPECT_EQ(WindowFromPoint(POINT{120, 80}), w);
}

TEST_F(Windows, PlacementRoundTripsAndDamagedRectanglesAreIgnored) {
  HWND w = Keep(CreateWindowExA(0, Recorder::ClassName(), "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 200,
                                150, nullptr, nullptr, nullptr, nullptr));
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  ASSERT_TRUE(GetWindowPlacement(w, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(wp.rcNormalPosition.left, 30);
  EXPECT_EQ(wp.rcNormalPosition.right, 230);
  ShowWindow(w, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(w));
  ASSERT_TRUE(GetWindowPlacement(w, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(wp.rcNormalPosition.left, 30) << "the normal position is kept while maximized";
  ShowWindow(w, SW_RESTORE);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 200);
  // The struct still says SW_SHOWMAXIMIZED from the last query; left so, setting the placement
  // would maximize the window and hide what happened to the rectangle.
  wp.showCmd = SW_SHOWNORMAL;
  wp.rcNormalPosition = RECT{10, 10, 10 + 1000000, 20};
  ASSERT_TRUE(SetWindowPlacement(w, &wp));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 200) << "an impossible size is not taken";
  wp.rcNormalPosition = RECT{50, 60, 250, 160};
  SetWindowPlacement(w, &wp);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.bottom, 160);
}

TEST_F(Windows, LongsExtraBytesPropsAndTheFrameworkSlot) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &DefWindowProcA;
  wc.cbWndExtra = 16;
  wc.lpszClassName = "PfTestExtra";
  RegisterClassA(&wc);
  HWND w = Keep(CreateWindowExA(0, "PfTestExtra", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr));
  ASSERT_NE(w, nullptr);
  // An 8-byte value at offset 8 fills bytes 8 to 15, the last that fit in 16; at offset 12 it
  // would run to byte 19. The zero returned is the earlier content, as extra bytes start cleared.
  EXPECT_EQ(SetWindowLongPtrA(w, 8, 1234), 0);
  EXPECT_EQ(GetWindowLongPtrA(w, 8), 1234);
  EXPECT_EQ(GetWindowLongPtrA(w, 12), 0) << "past the extra bytes";
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  SetWindowLongPtrA(w, GWLP_USERDATA, 99);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 99);
  // Swapping the procedure returns the old one and sends later messages to the recorder, which is
  // why a window of another class shows up in its log below.
  const WNDPROC old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Recorder::Proc)));
  EXPECT_EQ(old, &DefWindowProcA);
  SendMessageA(w, WM_USER + 9, 0, 0);
  EXPECT_EQ(Recorder::Get().MessagesOf(w).back(), WM_USER + 9);
  SetPropA(w, "Key", reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(GetPropA(w, "Key"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(RemovePropA(w, "Key"), reinterpret_cast<HANDLE>(5));
  EXPECT_EQ(GetPropA(w, "Key"), nullptr);
  int object = 0;
  PfSetWindowObject(w, &object);
  EXPECT_EQ(PfGetWindowObject(w), &object);
}

TEST_F(Windows, DisabledWindowsAndVisibilityFollowTheirAncestors) {
  HWND parent = Keep(MakeWindow());
  HWND child = MakeWindow(parent);
  Recorder::Get().Clear();
  // The return value tells whether the window was disabled before, hence FALSE and then TRUE. The
  // second call changes nothing, so just one WM_ENABLE is logged.
  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_TRUE(EnableWindow(child, FALSE));
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_EQ(Recorder::Get().MessagesOf(child), std::vector<UINT>{WM_ENABLE});
  EnableWindow(child, TRUE);
  ShowWindow(parent, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(child));
  // Hiding the parent leaves the child's own style bit alone; IsWindowVisible also looks at the
  // ancestors, so showing the parent is enough to bring the child back.
  EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE);
  ShowWindow(parent, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
}

TEST_F(Windows, WindowRegionsLimitHitTestingAndAreOwnedByTheWindow) {
  HWND w = Keep(MakeWindow(nullptr, 200, 200, 40, 40));
  HRGN region = CreateEllipticRgn(0, 0, 40, 40);
  EXPECT_EQ(SetWindowRgn(w, region, TRUE), 1);
  EXPECT_EQ(GetObjectType(region), 0u) << "the window took the region";
  EXPECT_EQ(WindowFromPoint(POINT{220, 220}), w);
  // The region is in window coordinates: 201, 201 is 1, 1 there, about 27 from the centre of a
  // circle of radius 20, so the corner misses.
  EXPECT_NE(WindowFromPoint(POINT{201, 201}), w);
  // GetWindowRgn fills a region the caller supplies. This copy stays the test's to delete, unlike
  // the one handed to the window.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(w, copy), ERROR);
  EXPECT_TRUE(PtInRegion(copy, 20, 20));
  DeleteObject(copy);
}

}  // namespace
