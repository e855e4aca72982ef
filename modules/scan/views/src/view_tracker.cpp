/*
 * Draws a rectangle with eight resize handles and lets the user move or resize it. HandleRect
 * supplies the geometry for both Draw and HitTest, so what is painted is also what can be grabbed.
 * The hit code found at the press then selects, through kEdges, the edges that Moved shifts. Track
 * runs its own message loop until the button is released or the drag is cancelled, updating m_rect
 * as it goes and restoring it on a cancel.
 */
#include "view_tracker.h"

#include <algorithm>

#include "pf/gdi.h"

namespace {

// Which edges a hit moves: left, top, right, bottom (1 moves), by hit code.
struct MovedEdges {
  bool left, top, right, bottom;
};
// Indexed directly by hit code, so the rows must stay in the order of the codes: corners
// clockwise, then sides, then the middle. HandleRect's table relies on the same order. hitNothing
// has no row and must be ruled out before the lookup.
constexpr MovedEdges kEdges[] = {
    {true, true, false, false},   // top left
    {false, true, true, false},   // top right
    {false, false, true, true},   // bottom right
    {true, false, false, true},   // bottom left
    {false, true, false, false},  // top
    {false, false, true, false},  // right
    {false, false, false, true},  // bottom
    {true, false, false, false},  // left
    {true, true, true, true},     // middle: the whole rectangle
};

// Opposite corners and opposite sides share a cursor. The default serves the middle, since
// SetCursor returns before this call when nothing was hit.
LPCSTR CursorForHit(int hit) {
  switch (hit) {
    case CViewTracker::hitTopLeft:
    case CViewTracker::hitBottomRight: return IDC_SIZENWSE;
    case CViewTracker::hitTopRight:
    case CViewTracker::hitBottomLeft: return IDC_SIZENESW;
    case CViewTracker::hitTop:
    case CViewTracker::hitBottom: return IDC_SIZENS;
    case CViewTracker::hitLeft:
    case CViewTracker::hitRight: return IDC_SIZEWE;
    default: return IDC_SIZEALL;
  }
}

}  // namespace

// Accepts the eight handle codes only; the middle has no entry. For a rectangle (10, 10, 50, 30)
// and handle size 4, the left handles start at x = 6 outside or 10 inside, the right ones at 50 or
// 46, and the middle ones at 28 either way.
CRect CViewTracker::HandleRect(int hit) const {
  CRect r = m_rect;
  r.NormalizeRect();
  const int s = m_nHandleSize;
  // Outside handles lie beyond the edges; inside ones within them.
  const int out = (m_nStyle & resizeOutside) ? s : 0;
  const int xl = r.left - out, xr = r.right + out - s, xm = (r.left + r.right - s) / 2;
  const int yt = r.top - out, yb = r.bottom + out - s, ym = (r.top + r.bottom - s) / 2;
  const POINT corners[8] = {{xl, yt}, {xr, yt}, {xr, yb}, {xl, yb}, {xm, yt}, {xr, ym}, {xm, yb}, {xl, ym}};
  return CRect(corners[hit].x, corners[hit].y, corners[hit].x + s, corners[hit].y + s);
}

void CViewTracker::Draw(CDC* dc) const { Draw(dc->m_hDC); }

void CViewTracker::Draw(HDC dc) const {
  CRect r = m_rect;
  // Works on a copy, so an inverted m_rect is drawn properly yet keeps its orientation.
  r.NormalizeRect();
  HPEN pen = ::CreatePen((m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  // The empty brush leaves the image inside the rectangle visible. The opaque white background
  // fills the gaps of a dotted pen, which keeps the line readable on dark images.
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  const int oldBk = ::SetBkMode(dc, OPAQUE);
  const COLORREF oldBkColour = ::SetBkColor(dc, RGB(255, 255, 255));
  ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
  ::SetBkColor(dc, oldBkColour);
  ::SetBkMode(dc, oldBk);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  if (m_nStyle & (resizeOutside | resizeInside)) {
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    for (int hit = hitTopLeft; hit <= hitLeft; ++hit) {
      const CRect h = HandleRect(hit);
      ::FillRect(dc, &h, black);
    }
  }
}

// Handles come before the interior, since inside handles overlap it and would otherwise never be
// hit. On a small rectangle whose handles overlap, the lower code wins, so corners go before
// sides. A point exactly on the right or bottom edge is outside unless a handle covers it.
int CViewTracker::HitTest(CPoint point) const {
  if (m_nStyle & (resizeOutside | resizeInside)) {
    for (int hit = hitTopLeft; hit <= hitLeft; ++hit) {
      if (HandleRect(hit).PtInRect(point)) return hit;
    }
  }
  CRect r = m_rect;
  r.NormalizeRect();
  return r.PtInRect(point) ? hitMiddle : hitNothing;
}

// FALSE tells the caller that no cursor was set, so it can choose its own.
BOOL CViewTracker::SetCursor(CWnd* window, UINT hitTest) const {
  if (hitTest != HTCLIENT) return FALSE;
  POINT p{};
  ::GetCursorPos(&p);
  ::ScreenToClient(window->m_hWnd, &p);
  const int hit = HitTest(p);
  if (hit == hitNothing) return FALSE;
  ::SetCursor(::LoadCursorA(nullptr, CursorForHit(hit)));
  return TRUE;
}

// Computes from the rectangle at the start of the drag, not from the last position, so rounding or
// limits never add up.
CRect CViewTracker::Moved(const CRect& start, int hit, CSize delta) const {
  CRect r = start;
  const MovedEdges& e = kEdges[hit];
  if (hit == hitMiddle) {
    r.OffsetRect(delta.cx, delta.cy);
    return r;
  }
  // A moved edge stops at the minimum size from the opposite one. With left 10, right 50, a
  // minimum of 8 and a move of 60, left becomes min(70, 42) = 42.
  if (e.left) r.left = std::min(start.left + delta.cx, start.right - m_sizeMin.cx);
  if (e.right) r.right = std::max(start.right + delta.cx, start.left + m_sizeMin.cx);
  if (e.top) r.top = std::min(start.top + delta.cy, start.bottom - m_sizeMin.cy);
  if (e.bottom) r.bottom = std::max(start.bottom + delta.cy, start.top + m_sizeMin.cy);
  return r;
}

// Returns TRUE only if the rectangle really differs at the end; a miss, a cancel and a click
// without movement all give FALSE. The call blocks until the drag ends, while other messages are
// still dispatched so that windows can repaint.
BOOL CViewTracker::Track(CWnd* window, CPoint point, BOOL allowInvert, CWnd* clipTo) {
  const int hit = HitTest(point);
  if (hit == hitNothing) return FALSE;
  const CRect start = m_rect;
  HWND hwnd = window->m_hWnd;
  ::SetCapture(hwnd);
  bool cancelled = false;
  for (;;) {
    MSG msg{};
    // GetMessage has taken WM_QUIT out of the queue, so it is posted again for the outer message
    // loop to end as well. The zeroed msg keeps a failed call from looking like a quit.
    if (::GetMessageA(&msg, nullptr, 0, 0) <= 0) {
      if (msg.message == WM_QUIT) ::PostQuitMessage(static_cast<int>(msg.wParam));
      cancelled = true;
      break;
    }
    // Losing the capture means the button release may never arrive here, so the drag is given up.
    if (::GetCapture() != hwnd) {
      cancelled = true;
      break;
    }
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
      // Under capture the mouse can be left of or above the window. The cast to short restores the
      // sign: a low word of 65531 is -5.
      const CPoint at(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
      const CRect before = m_rect;
      // The release carries a position too, so it is applied before the loop ends.
      m_rect = Moved(start, hit, CSize(at.x - point.x, at.y - point.y));
      if (m_rect != before) ::InvalidateRect(hwnd, nullptr, TRUE);
      if (msg.message == WM_LBUTTONUP) break;
    } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      cancelled = true;
      break;
    } else {
      ::DispatchMessageA(&msg);
    }
  }
  if (::GetCapture() == hwnd) ::ReleaseCapture();
  if (cancelled) {
    // Undoes the changes already made to m_rect during the drag and has the window repaint the old
    // rectangle.
    m_rect = start;
    ::InvalidateRect(hwnd, nullptr, TRUE);
    return FALSE;
  }
  return m_rect != start;
}
