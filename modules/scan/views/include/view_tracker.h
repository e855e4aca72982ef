// The selection rectangle of a view: a dotted rectangle with resize handles
// outside it, a minimum size, hit testing, cursors and mouse tracking. Named
// and shaped as the framework's rectangle tracker (m_rect, m_sizeMin,
// m_nStyle, Draw, HitTest, SetCursor, Track) so that the views can take that
// class in its place without other changes.
#pragma once

#include "pf/afxwin.h"

class CViewTracker {
 public:
  enum StyleFlags : UINT { solidLine = 1, dottedLine = 2, hatchedBorder = 4, resizeInside = 8, resizeOutside = 16,
                           hatchInside = 32 };
  // Hit codes: -1 outside, 0..3 the corners (top left, top right, bottom
  // right, bottom left), 4..7 the sides (top, right, bottom, left), 8 inside.
  enum TrackerHit { hitNothing = -1, hitTopLeft = 0, hitTopRight, hitBottomRight, hitBottomLeft, hitTop, hitRight,
                    hitBottom, hitLeft, hitMiddle };

  CViewTracker() = default;
  CViewTracker(LPCRECT rect, UINT style) : m_rect(*rect), m_nStyle(style) {}
  virtual ~CViewTracker() = default;

  CRect m_rect;
  CSize m_sizeMin{0, 0};
  UINT m_nStyle = 0;
  int m_nHandleSize = 6;

  void Draw(CDC* dc) const;
  void Draw(HDC dc) const;
  int HitTest(CPoint point) const;
  // Sets the cursor for the hit code under the cursor; FALSE outside.
  BOOL SetCursor(CWnd* window, UINT hitTest) const;
  // Follows the mouse with the left button down from `point` until it is
  // released (or Esc, or the capture is lost) and changes m_rect by the part
  // that was hit, keeping the minimum size. TRUE when the rectangle changed.
  virtual BOOL Track(CWnd* window, CPoint point, BOOL allowInvert = FALSE, CWnd* clipTo = nullptr);

  // The rectangle of handle `hit` (0..7).
  CRect HandleRect(int hit) const;
  // m_rect after the mouse moved by `delta` from where part `hit` was taken,
  // the minimum size kept.
  CRect Moved(const CRect& start, int hit, CSize delta) const;
};
