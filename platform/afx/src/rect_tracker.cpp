// CRectTracker: drawing, hit testing, the sizing cursors and the mouse
// tracking loop of the rectangle tracker.
#include "pf/afxtracker.h"

namespace {

// Works on a copy, so a rectangle left inverted by a drag keeps its orientation in the caller.
// PtInRect and the width and height tests need left <= right and top <= bottom.
CRect Ordered(const RECT& rect) {
  CRect r(rect);
  r.NormalizeRect();
  return r;
}

// One axis of a dragged rectangle: the moved side is put back so that the
// extent is at least `minimum` (without inversion the far side may not be
// passed; with it the extent keeps its sign).
void KeepMinimum(LONG& low, LONG& high, bool lowMoved, int minimum, bool allowInvert) {
  // With minimum 10, a side from 0 to 4 becomes -6 to 4 when the low end moved and 0 to 10 when
  // the high end did.
  const LONG extent = high - low;
  LONG wanted = extent;
  // Without inversion a negative extent comes here too: low 100, high 50 and minimum 10 give
  // wanted 10, so a moved high end lands on 110. With inversion the same side has length 50 and
  // stays as it is.
  if (!allowInvert || extent >= 0) {
    if (extent < minimum) wanted = minimum;
  } else if (-extent < minimum) {
    wanted = -minimum;
  }
  if (wanted == extent) return;
  // Just the moved end is corrected. Changing the other one would make the whole rectangle creep
  // along with the mouse.
  if (lowMoved) {
    low = high - wanted;
  } else {
    high = low + wanted;
  }
}

// The inverted outline that follows the mouse while tracking: drawn with
// XOR, so drawing the same rectangle again takes it away.
class TrackingOutline {
 public:
  // The client area of clipTo is mapped into the coordinates of the tracked window, because Toggle
  // draws in that window's DC. Without a live clipTo no extra clipping is applied.
  TrackingOutline(HWND window, CWnd* clipTo) : window_(window) {
    if (clipTo && ::IsWindow(clipTo->m_hWnd)) {
      RECT client;
      ::GetClientRect(clipTo->m_hWnd, &client);
      ::MapWindowPoints(clipTo->m_hWnd, window, reinterpret_cast<LPPOINT>(&client), 2);
      clip_ = client;
      clipped_ = true;
    }
  }
  // Calls must come in pairs with an equal rectangle, or a stale outline stays on the screen. The
  // sides are ordered first because DrawFocusRect draws nothing for an inverted rectangle.
  void Toggle(const CRect& rect) const {
    HDC dc = ::GetDC(window_);
    if (!dc) return;
    if (clipped_) ::IntersectClipRect(dc, clip_.left, clip_.top, clip_.right, clip_.bottom);
    const CRect outline = Ordered(rect);
    ::DrawFocusRect(dc, &outline);
    ::ReleaseDC(window_, dc);
  }

 private:
  HWND window_;
  CRect clip_;
  bool clipped_ = false;
};

// Where a handle `size` long starts along one axis of the side from `low` to
// `high`: at the low or the high end (beyond it when outside), or centred.
LONG HandleStart(LONG low, LONG high, bool atLow, bool atHigh, bool outside, int size) {
  // For a side from 10 to 50 and size 6, the low handle starts at 10 (outside: 4), the high one at
  // 44 (outside: 50) and the centred one at 30 - 3 = 27.
  if (atLow) return outside ? low - size : low;
  if (atHigh) return outside ? high : high - size;
  return (low + high) / 2 - size / 2;
}

// Includes the wheel, which Track sorts out itself. Non-client mouse messages lie below this range
// and are dispatched as usual.
bool IsMouse(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }

}  // namespace

CRectTracker::CRectTracker(LPCRECT rect, UINT style) : m_rect(rect), m_nStyle(style) {}

void CRectTracker::OnChangedRect(const CRect&) {}

// The flags stand for left, top, right and bottom. HandleRect reads them to place a handle and
// Dragged to decide which sides follow the mouse, so a changed row alters both.
CRectTracker::MovedSides CRectTracker::SidesOf(int hit) {
  switch (hit) {
    case hitTopLeft: return {true, true, false, false};
    case hitTopRight: return {false, true, true, false};
    case hitBottomRight: return {false, false, true, true};
    case hitBottomLeft: return {true, false, false, true};
    case hitTop: return {false, true, false, false};
    case hitRight: return {false, false, true, false};
    case hitBottom: return {false, false, false, true};
    case hitLeft: return {true, false, false, false};
    case hitMiddle: return {true, true, true, true};
    default: return {false, false, false, false};
  }
}

// A handle that does not exist gives an empty rectangle. That contains no point, so HitTest can
// ask for all handles without checking the style. With both resize styles set, the outside
// placement wins.
CRect CRectTracker::HandleRect(int hit) const {
  const bool outside = (m_nStyle & resizeOutside) != 0;
  if (!outside && !(m_nStyle & resizeInside)) return CRect();
  // HitTest and Draw loop over this same range, so the handle codes must stay consecutive from
  // hitTopLeft to hitLeft.
  if (hit < hitTopLeft || hit > hitLeft) return CRect();
  const CRect r = Ordered(m_rect);
  const int s = m_nHandleSize;
  // A side shorter than three handles shows no middle handle.
  if ((hit == hitTop || hit == hitBottom) && r.Width() < 3 * s) return CRect();
  // With handle size 6, a height of 17 drops the left and right handles and 18 keeps them. Corner
  // handles are not subject to this test.
  if ((hit == hitLeft || hit == hitRight) && r.Height() < 3 * s) return CRect();
  const MovedSides sides = SidesOf(hit);
  const LONG x = HandleStart(r.left, r.right, sides.left, sides.right, outside, s);
  const LONG y = HandleStart(r.top, r.bottom, sides.top, sides.bottom, outside, s);
  return CRect(x, y, x + s, y + s);
}

void CRectTracker::GetTrueRect(LPRECT rect) const {
  if (!rect) return;
  CRect r = Ordered(m_rect);
  // Outside handles reach one handle size beyond each side: 10 to 50 with size 6 becomes 4 to 56.
  if (m_nStyle & resizeOutside) r.InflateRect(m_nHandleSize, m_nHandleSize);
  *rect = r;
}

int CRectTracker::HitTest(CPoint point) const {
  // Handles are tested before the interior, since inside handles lie within the rectangle and
  // would otherwise be reported as hitMiddle. Where handles overlap on a small rectangle, the
  // lower hit code wins.
  for (int hit = hitTopLeft; hit <= hitLeft; ++hit) {
    if (HandleRect(hit).PtInRect(point)) return hit;
  }
  return Ordered(m_rect).PtInRect(point) ? hitMiddle : hitNothing;
}

void CRectTracker::Draw(CDC* dc) const {
  if (!dc || !dc->m_hDC) return;
  HDC h = dc->m_hDC;
  // Pens, brush and drawing mode are changed below; restoring this state gives the caller its DC
  // back as it was.
  const int saved = ::SaveDC(h);
  const CRect r = Ordered(m_rect);
  // The null brush keeps Rectangle from filling, so the picture inside the outline survives.
  if (m_nStyle & (solidLine | dottedLine)) {
    ::SelectObject(h, ::GetStockObject(NULL_BRUSH));
    ::SetROP2(h, R2_COPYPEN);
    // Both pens belong to this call. A stock pen is selected before they are deleted, because a
    // pen still selected in a DC must not be deleted.
    HPEN white = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN black = ::CreatePen((m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
    if (m_nStyle & dottedLine) {
      // White between the dots, so that the line shows on any picture.
      ::SelectObject(h, white);
      ::Rectangle(h, r.left, r.top, r.right, r.bottom);
    }
    ::SelectObject(h, black);
    ::Rectangle(h, r.left, r.top, r.right, r.bottom);
    ::SelectObject(h, ::GetStockObject(BLACK_PEN));
    ::DeleteObject(white);
    ::DeleteObject(black);
  }
  HBRUSH handles = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  for (int hit = hitTopLeft; hit <= hitLeft; ++hit) {
    const CRect square = HandleRect(hit);
    if (!square.IsRectEmpty()) ::FillRect(h, &square, handles);
  }
  ::RestoreDC(h, saved);
}

// FALSE means that no cursor was set and the caller should go on with its own handling. That
// covers points off the tracker and hit codes other than HTCLIENT.
BOOL CRectTracker::SetCursor(CWnd* window, UINT hitTest) const {
  if (!window || !::IsWindow(window->m_hWnd) || hitTest != HTCLIENT) return FALSE;
  // The tracker's rectangle is in client coordinates, so the screen position of the mouse is
  // converted before the hit test.
  POINT p;
  ::GetCursorPos(&p);
  ::ScreenToClient(window->m_hWnd, &p);
  const int hit = HitTest(p);
  LPCSTR shape;
  switch (hit) {
    case hitTopLeft:
    case hitBottomRight: shape = IDC_SIZENWSE; break;
    case hitTopRight:
    case hitBottomLeft: shape = IDC_SIZENESW; break;
    case hitTop:
    case hitBottom: shape = IDC_SIZENS; break;
    case hitLeft:
    case hitRight: shape = IDC_SIZEWE; break;
    case hitMiddle: shape = IDC_SIZEALL; break;
    default: return FALSE;
  }
  ::SetCursor(::LoadCursorA(nullptr, shape));
  return TRUE;
}

// Works from the rectangle at the start of the drag and the whole distance moved, not from the
// previous step. A side held at the minimum therefore picks up the mouse again at the right place
// when it comes back.
CRect CRectTracker::Dragged(const CRect& start, int hit, CSize delta, bool allowInvert) const {
  CRect r = start;
  // A move keeps the size, so the minimum is not applied.
  if (hit == hitMiddle) {
    r.OffsetRect(delta);
    return r;
  }
  const MovedSides sides = SidesOf(hit);
  if (sides.left) r.left += delta.cx;
  if (sides.right) r.right += delta.cx;
  if (sides.top) r.top += delta.cy;
  if (sides.bottom) r.bottom += delta.cy;
  // Dragging the right side of 0 to 40 by -50 gives right = -10. With a minimum of 8 that becomes
  // 8 without inversion, while with inversion -10 is kept, being 10 long.
  if (sides.left || sides.right) KeepMinimum(r.left, r.right, sides.left, m_sizeMin.cx, allowInvert);
  if (sides.top || sides.bottom) KeepMinimum(r.top, r.bottom, sides.top, m_sizeMin.cy, allowInvert);
  return r;
}

// Runs its own message loop until the drag ends. Returns TRUE only when the left button was
// released and the rectangle differs from the one at the start; point is in client coordinates of
// the window.
BOOL CRectTracker::Track(CWnd* window, CPoint point, BOOL allowInvert, CWnd* clipTo) {
  if (!window || !::IsWindow(window->m_hWnd)) return FALSE;
  const int hit = HitTest(point);
  if (hit == hitNothing) return FALSE;
  const HWND hwnd = window->m_hWnd;
  const CRect start = Ordered(m_rect);
  m_rect = start;
  const TrackingOutline outline(hwnd, clipTo);
  ::SetCapture(hwnd);
  // From here until the last Toggle, the outline on the screen is the one of m_rect. Each change
  // of m_rect must keep to that.
  outline.Toggle(m_rect);
  bool accepted = false;
  for (bool done = false; !done;) {
    MSG msg;
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
      break;
    }
    // accepted is still false here, so the starting rectangle is put back.
    if (::GetCapture() != hwnd) break;  // another window took the mouse
    // Wheel messages carry screen coordinates and are dispatched instead of being taken as a drag
    // position.
    if (IsMouse(msg.message) && msg.message != WM_MOUSEWHEEL) {
      // The casts to SHORT keep the sign: with the mouse captured, positions left of or above the
      // window are negative.
      POINT p{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(msg.lParam))),
              static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(msg.lParam)))};
      if (msg.hwnd != hwnd) ::MapWindowPoints(msg.hwnd, hwnd, &p, 1);
      // The release is handled like a move first, so that the final position counts even without a
      // preceding WM_MOUSEMOVE.
      if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
        const CRect next = Dragged(start, hit, CPoint(p) - point, allowInvert != FALSE);
        if (next != m_rect) {
          // The old outline has to go before m_rect changes, since it can only be erased by
          // drawing the same rectangle.
          outline.Toggle(m_rect);
          m_rect = next;
          outline.Toggle(m_rect);
          OnChangedRect(m_rect);
        }
        if (msg.message == WM_LBUTTONUP) {
          accepted = true;
          done = true;
        }
      } else if (msg.message == WM_RBUTTONDOWN) {
        done = true;
      }
      continue;
    }
    if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) {
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) done = true;
      continue;  // keys do not reach the windows while tracking
    }
    ::DispatchMessageA(&msg);
  }
  outline.Toggle(m_rect);
  // Capture that has passed to another window is left with it.
  if (::GetCapture() == hwnd) ::ReleaseCapture();
  if (!accepted) {
    m_rect = start;
    return FALSE;
  }
  // A drag with inversion can end with swapped sides. Ordering them first makes the comparison
  // with start, which is ordered too, meaningful.
  m_rect.NormalizeRect();
  return m_rect != start;
}
