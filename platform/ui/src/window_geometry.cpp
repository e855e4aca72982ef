// Geometry of windows: positions and sizes (SetWindowPos), the frame around
// the client area, coordinate mapping between windows and the screen, the
// window under a point, and window regions.
#include <algorithm>

#include "pf/gdi_qt.h"
#include "pf/win_errors.h"
#include "ui_internal.h"

namespace pf_ui {

// Keeps window rectangles and frames current and converts points between windows and the screen. A
// child's rect is relative to its parent's client area and a top-level window's to the screen,
// while insets hold the frame width on each side. SetWindowPos lets the window procedure edit the
// request, then ApplyGeometry stores it, RecalcFrame asks for new insets, and the uncovered or
// gained areas are invalidated. Messages go out with the registry lock released, so a window is
// looked up or checked again before work goes on. The hit tests and coordinate mapping add up
// client origins along the parent chain.
QSize ScreenSize() {
  return QSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// Falls back to the whole screen when the reported work area is empty, so sizes derived from it do
// not collapse to zero.
QRect WorkArea() {
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  const QRect work = PfQRect(area);
  return work.isEmpty() ? QRect(QPoint(0, 0), ScreenSize()) : work;
}

// A negative side becomes 0 and an oversized one kMaxSide, so stored rectangles never have a
// negative width or height.
int ClampSide(int v) { return std::clamp(v, 0, kMaxSide); }

// Width alone decides whether the size is defaulted, and x alone whether the position is: the
// height or y passed with CW_USEDEFAULT is ignored. The cascade counter is shared registry state,
// so the caller holds the registry lock, as CreateWindowExA does.
QRect DefaultOverlappedRect(int x, int y, int width, int height) {
  const QRect work = WorkArea();
  const QSize size = width == CW_USEDEFAULT ? QSize(work.width() * 3 / 4, work.height() * 3 / 4)
                                            : QSize(ClampSide(width), ClampSide(height));
  if (x != CW_USEDEFAULT) return QRect(QPoint(x, y), size);
  // Each window placed by default goes one caption lower and to the right of
  // the one before, and back to the corner when it would leave the work area.
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  // A reference, so that the reset and the increment below carry over to the next window.
  int& next = Registry().nextCascade;
  QPoint at = work.topLeft() + QPoint(step, step) * next;
  // With a step of 24, a work area of 1000x800 and a window of 750x600, counter 8 puts the bottom
  // at 192 + 600 = 792 and fits. Counter 9 gives 816, so that window returns to the corner and the
  // counter goes on from 1.
  const bool leaves = at.x() + size.width() > work.x() + work.width() || at.y() + size.height() > work.y() + work.height();
  if (next > 0 && leaves) {
    next = 0;
    at = work.topLeft();
  }
  ++next;
  return QRect(at, size);
}

// The client-area origin relative to the parent's client area (child
// windows) or the screen.
QPoint ClientOrigin(const Window& w) {
  return w.rect.topLeft() + QPoint(w.insets.left(), w.insets.top());
}

// Packs x into the low word and y into the high word. Going through SHORT keeps the sign of small
// negative coordinates: -5 becomes 0xFFFB and reads back as -5.
LPARAM PointParam(QPoint p) {
  return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(static_cast<SHORT>(p.x())),
                                      static_cast<WORD>(static_cast<SHORT>(p.y()))));
}

// Takes size, origin and state in one locked step, then sends with the lock released, so both
// messages describe the same moment even if a handler changes the window.
void SendSizeAndMove(HWND hwnd) {
  QPoint origin;
  int cw = 0, ch = 0;
  WPARAM state = SIZE_RESTORED;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    if (!w) return;
    origin = ClientOrigin(*w);
    cw = w->ClientWidth();
    ch = w->ClientHeight();
    if (w->showState == SW_SHOWMINIMIZED) state = SIZE_MINIMIZED;
    if (w->showState == SW_SHOWMAXIMIZED) state = SIZE_MAXIMIZED;
  }
  SendMessageA(hwnd, WM_SIZE, state, PointParam(QPoint(cw, ch)));
  SendMessageA(hwnd, WM_MOVE, 0, PointParam(origin));
}

// Asks the window procedure for the client area (WM_NCCALCSIZE) and keeps
// the insets it gives.
void RecalcFrame(HWND hwnd) {
  RECT r{};
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    if (!w) return;
    r = PfRect(w->rect);
  }
  // The handler shrinks r in place, so the outer rectangle is kept to measure the insets against.
  const RECT outer = r;
  SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  Lock lock(Registry().mutex);
  // The handler may have destroyed the window, so the earlier pointer is not relied on.
  auto w = FindLocked(hwnd);
  if (!w) return;
  // An outer left of 100 and a client left of 104 give an inset of 4. A client edge outside the
  // window counts as 0, which keeps insets from going negative.
  const int left = std::max(0, static_cast<int>(r.left - outer.left));
  const int top = std::max(0, static_cast<int>(r.top - outer.top));
  const int right = std::max(0, static_cast<int>(outer.right - r.right));
  const int bottom = std::max(0, static_cast<int>(outer.bottom - r.bottom));
  w->insets = QMargins(left, top, right, bottom);
  ResizeImage(*w);
}

// Recurses up to the first window that is not a child. With the parent's client area at (100,130),
// a child at (10,20) with insets of 1 has its origin at (111,151). The caller holds the registry
// lock, since FindLocked does not take it.
QPoint ClientOriginOnScreen(const Window& w) {
  QPoint origin = ClientOrigin(w);
  if (w.IsChild()) {
    auto parent = FindLocked(w.parent);
    if (parent) origin += ClientOriginOnScreen(*parent);
  }
  return origin;
}

// A top-level window with the full WS_CAPTION gets no border or caption here, so its rect equals
// its client area apart from scroll bars. Other windows have their frame counted inside their
// rect.
QMargins DefaultInsets(DWORD style, DWORD exStyle, const ScrollBar*) {
  const bool child = style & WS_CHILD;
  const bool managedFrame = !child && (style & WS_CAPTION) == WS_CAPTION;
  int border = 0;
  int caption = 0;
  if (!managedFrame) {
    // WS_CAPTION is the two bits WS_BORDER and WS_DLGFRAME, so this comparison matches the dialog
    // frame bit without the border bit.
    if ((style & WS_CAPTION) == WS_DLGFRAME || (exStyle & WS_EX_DLGMODALFRAME)) {
      border = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (style & WS_THICKFRAME) {
      border = GetSystemMetrics(SM_CXFRAME);
    } else if (style & WS_BORDER) {
      border = GetSystemMetrics(SM_CXBORDER);
    }
    if ((style & WS_CAPTION) == WS_CAPTION) {
      caption = GetSystemMetrics(SM_CYCAPTION);
      border = std::max(border, GetSystemMetrics(SM_CXDLGFRAME));
    }
    if (exStyle & WS_EX_CLIENTEDGE) border += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE) border += GetSystemMetrics(SM_CXBORDER);
  }
  // The caption adds to the top only: a border of 3 and a caption of 19 give 3, 22, 3, 3.
  QMargins m(border, border + caption, border, border);
  if (style & WS_VSCROLL) m.setRight(m.right() + GetSystemMetrics(SM_CXVSCROLL));
  if (style & WS_HSCROLL) m.setBottom(m.bottom() + GetSystemMetrics(SM_CYHSCROLL));
  return m;
}

// Works in separate locked stretches because RecalcFrame and SendFramePaint send messages in
// between. With recalcFrame false the present insets stay.
void ApplyGeometry(HWND hwnd, const QRect& requested, bool redraw, bool recalcFrame) {
  QRect exposedInParent;
  HWND parent = nullptr;
  QSize oldClient;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    if (!w) return;
    const QRect rect(requested.topLeft(), QSize(ClampSide(requested.width()), ClampSide(requested.height())));
    const QRect old = w->rect;
    oldClient = QSize(w->ClientWidth(), w->ClientHeight());
    w->rect = rect;
    // The normal rectangle follows only while the window is normal. ShowInternal sets the new
    // state before it calls here, so maximizing does not overwrite the rectangle to restore.
    if (w->showState == SW_SHOWNORMAL) w->normalRect = rect;
    // RecalcFrame resizes the image itself once the insets are known.
    if (!recalcFrame) ResizeImage(*w);
    // Only a visible child that really changes place or size uncovers part of its parent;
    // otherwise parent stays null and the last step is skipped.
    if (w->IsChild() && IsVisibleLocked(*w) && old != rect) {
      exposedInParent = old;
      parent = w->parent;
    }
  }
  if (recalcFrame) {
    RecalcFrame(hwnd);
    // A new size or frame is drawn again.
    if (redraw) SendFramePaint(hwnd);
  }
  {
    // What the client area gained is drawn anew; all of it when the class
    // asks for that on a change of width or height.
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    if (!w) return;
    const QSize client(w->ClientWidth(), w->ClientHeight());
    if (redraw && client != oldClient) {
      const UINT classStyle = w->cls ? w->cls->wc.style : 0;
      const bool whole = ((classStyle & CS_HREDRAW) && client.width() != oldClient.width()) ||
                         ((classStyle & CS_VREDRAW) && client.height() != oldClient.height());
      // Growing from 200x100 to 250x100 leaves the strip from x = 200, 50 wide. Shrinking leaves
      // an empty region, and nothing is invalidated.
      const QRegion fresh = whole ? QRegion(w->ClientRect())
                                  : QRegion(w->ClientRect()) - QRegion(QRect(QPoint(0, 0), oldClient));
      if (!fresh.isEmpty()) InvalidateLocked(*w, fresh, true);
    }
  }
  if (parent && redraw) {
    Lock lock(Registry().mutex);
    auto p = FindLocked(parent);
    auto w = FindLocked(hwnd);
    if (p && w) {
      // A child 100 wide that moves right by 10 uncovers only the 10 columns it left; the overlap
      // with its new place is not the parent's to redraw.
      const QRegion uncovered = QRegion(exposedInParent) - QRegion(w->rect);
      if (!uncovered.isEmpty()) InvalidateLocked(*p, uncovered, true);
    }
  }
  RequestSync(hwnd);
}

}  // namespace pf_ui

using namespace pf_ui;

// From the changing message on, pos and its flags count rather than the arguments, because the
// window procedure may alter them. For a child, x and y are in the parent's client coordinates.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  auto w = Find(window);
  if (!w) return FALSE;
  WINDOWPOS pos{window, insertAfter, x, y, width, height, flags};
  QRect old;
  QRect oldClient;
  {
    Lock lock(Registry().mutex);
    old = w->rect;
    oldClient = QRect(old.topLeft() + QPoint(w->insets.left(), w->insets.top()), QSize(w->ClientWidth(), w->ClientHeight()));
  }
  // Filling in the current values gives the handler real coordinates and makes the later
  // comparison find no move, unless the handler sets one.
  if (flags & SWP_NOMOVE) {
    pos.x = old.x();
    pos.y = old.y();
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = old.width();
    pos.cy = old.height();
  }
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageA(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  // The pointer w keeps the object alive but not the handle valid, so a window destroyed by the
  // handler is caught here.
  if (!IsWindow(window)) return FALSE;
  const QRect target(pos.x, pos.y, ClampSide(pos.cx), ClampSide(pos.cy));
  const bool moved = target.topLeft() != old.topLeft();
  const bool sized = target.size() != old.size();
  if (!(pos.flags & SWP_NOZORDER)) {
    Lock lock(Registry().mutex);
    PlaceInZOrderLocked(*w, pos.hwndInsertAfter);
  }
  // A plain move keeps the insets, while SWP_FRAMECHANGED has them recalculated even when the
  // rectangle is the same.
  if (moved || sized || (pos.flags & SWP_FRAMECHANGED)) {
    ApplyGeometry(window, target, !(pos.flags & SWP_NOREDRAW), sized || (pos.flags & SWP_FRAMECHANGED));
  }
  if (pos.flags & SWP_SHOWWINDOW) ShowInternal(window, (pos.flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (pos.flags & SWP_HIDEWINDOW) ShowInternal(window, SW_HIDE);
  // The message after the change reports the clamped rectangle, not the one asked for.
  pos.x = target.x();
  pos.y = target.y();
  pos.cx = target.width();
  pos.cy = target.height();
  QRect newClient;
  {
    Lock lock(Registry().mutex);
    if (auto now = FindLocked(window)) {
      newClient = QRect(now->rect.topLeft() + QPoint(now->insets.left(), now->insets.top()),
                        QSize(now->ClientWidth(), now->ClientHeight()));
    }
  }
  // WM_MOVE and WM_SIZE follow the client area, which a new frame moves too.
  if (moved || newClient.topLeft() != oldClient.topLeft()) {
    pos.flags &= ~SWP_NOMOVE;
  } else {
    pos.flags |= SWP_NOMOVE;
  }
  if (sized || newClient.size() != oldClient.size()) {
    pos.flags &= ~SWP_NOSIZE;
  } else {
    pos.flags |= SWP_NOSIZE;
  }
  SendMessageA(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  RequestSync(window);
  return TRUE;
}

// SWP_NOZORDER makes the null insertAfter irrelevant, so the stacking order stays.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  if (!rect) return FALSE;
  if (window == kDesktop) {
    *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  auto w = Find(window);
  if (!w) return FALSE;
  Lock lock(Registry().mutex);
  QRect r = w->rect;
  if (w->IsChild()) {
    // A child's rect starts at its parent's client origin, so that origin is added to reach screen
    // coordinates.
    if (auto p = FindLocked(w->parent)) r.translate(ClientOriginOnScreen(*p));
  }
  *rect = PfRect(r);
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  if (!rect) return FALSE;
  if (window == kDesktop) return GetWindowRect(window, rect);
  auto w = Find(window);
  if (!w) return FALSE;
  Lock lock(Registry().mutex);
  *rect = RECT{0, 0, w->ClientWidth(), w->ClientHeight()};
  return TRUE;
}

namespace {
// A null handle and the desktop both stand for the screen, with origin (0,0). An unknown handle
// sets the last error and leaves *origin alone.
bool OriginOf(HWND window, QPoint* origin) {
  if (!window || window == kDesktop) {
    *origin = QPoint(0, 0);
    return true;
  }
  Lock lock(Registry().mutex);
  auto w = FindLocked(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  *origin = ClientOriginOnScreen(*w);
  return true;
}
}  // namespace

BOOL ClientToScreen(HWND window, LPPOINT point) {
  QPoint origin;
  if (!point || !OriginOf(window, &origin)) return FALSE;
  point->x += origin.x();
  point->y += origin.y();
  return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
  QPoint origin;
  if (!point || !OriginOf(window, &origin)) return FALSE;
  point->x -= origin.x();
  point->y -= origin.y();
  return TRUE;
}

// Points move by the difference of the two origins: from (100,50) to (30,20) adds (70,30). With
// null points only the offset is returned.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  QPoint a, b;
  if (!OriginOf(from, &a) || !OriginOf(to, &b)) return 0;
  const QPoint d = a - b;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += d.x();
    points[i].y += d.y();
  }
  // A return of 0 can mean failure or no offset; a cleared last error marks the second.
  SetLastError(0);
  return MAKELONG(static_cast<WORD>(static_cast<SHORT>(d.x())), static_cast<WORD>(static_cast<SHORT>(d.y())));
}

// Grows a client rectangle by the same insets that DefaultInsets gives a new window, so the two
// must stay in step. The menu argument adds no height.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  const QMargins m = DefaultInsets(style, exStyle, nullptr);
  rect->left -= m.left();
  rect->top -= m.top();
  rect->right += m.right();
  rect->bottom += m.bottom();
  return TRUE;
}

namespace {
// The deepest visible, enabled-or-not child under a point (screen
// coordinates) whose window region contains it.
bool Contains(const Window& w, QPoint screen) {
  QRect r = w.rect;
  if (w.IsChild()) {
    auto p = FindLocked(w.parent);
    if (!p) return false;
    r.translate(ClientOriginOnScreen(*p));
  }
  if (!r.contains(screen)) return false;
  // Region coordinates count from the window's top left corner: for a window at (100,100), screen
  // point (105,110) is tested as (5,10).
  if (w.windowRegion && !w.windowRegion->contains(screen - r.topLeft())) return false;
  return true;
}

// The first matching child in list order wins, and its siblings are not tried afterwards. Only the
// child's own WS_VISIBLE is tested, since the caller has already found the ancestors visible.
HWND DeepestAt(const Window& w, QPoint screen) {
  for (HWND child : w.children) {
    auto c = FindLocked(child);
    if (c && (c->style & WS_VISIBLE) && Contains(*c, screen)) return DeepestAt(*c, screen);
  }
  return w.hwnd;
}
}  // namespace

HWND WindowFromPoint(POINT point) {
  Lock lock(Registry().mutex);
  const QPoint p(point.x, point.y);
  for (HWND top : Registry().topLevels) {
    auto t = FindLocked(top);
    if (t && IsVisibleLocked(*t) && Contains(*t, p)) return DeepestAt(*t, p);
  }
  return nullptr;
}

// Takes client coordinates and looks at direct children only. Hidden children count and window
// regions are ignored, unlike in WindowFromPoint.
HWND ChildWindowFromPoint(HWND parent, POINT point) {
  auto w = Find(parent);
  if (!w) return nullptr;
  Lock lock(Registry().mutex);
  if (!w->ClientRect().contains(QPoint(point.x, point.y))) return nullptr;
  for (HWND child : w->children) {
    auto c = FindLocked(child);
    if (c && c->rect.contains(QPoint(point.x, point.y))) return child;
  }
  return parent;
}

int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  auto w = Find(window);
  if (!w) return 0;
  {
    Lock lock(Registry().mutex);
    if (region) {
      w->windowRegion = PfQRegion(region);
    } else {
      w->windowRegion.reset();
    }
    ResizeImage(*w);  // takes the new clip
    if (redraw) InvalidateLocked(*w, QRegion(w->ClientRect()), true);
  }
  // On success the window holds its own Qt region and the handle is deleted, so the caller must
  // not use it again. When the window is unknown, the handle is left untouched.
  if (region) DeleteObject(region);
  RequestSync(window);
  return 1;
}

// Copies into the region the caller supplies, through a temporary one deleted here. ERROR also
// covers a window that has no region set.
int GetWindowRgn(HWND window, HRGN region) {
  auto w = Find(window);
  if (!w || !region) return ERROR;
  Lock lock(Registry().mutex);
  if (!w->windowRegion) return ERROR;
  HRGN copy = PfCreateRegion(*w->windowRegion);
  const int type = CombineRgn(region, copy, nullptr, RGN_COPY);
  DeleteObject(copy);
  return type;
}
