// CRectTracker: a rectangle over a window that the operator moves and
// resizes with the mouse. It draws its outline (solid or dotted) and eight
// resize handles, inside or outside the rectangle; Track follows the mouse
// with an inverted outline while the left button is down and keeps the
// rectangle at least m_sizeMin large.
//
// Coordinates are the client coordinates of the window the tracker lies on.
#pragma once

#include "pf/afxwin.h"

class PF_AFX_API CRectTracker {
 public:
  // Styles (m_nStyle): the outline and where the handles lie.
  enum StyleFlags : UINT {
    solidLine = 1,
    dottedLine = 2,
    resizeInside = 8,
    resizeOutside = 16,
  };

  // HitTest's answers: the corner handles clockwise from the top left, the
  // side handles clockwise from the top, then the inside.
  enum TrackerHit : int {
    hitNothing = -1,
    hitTopLeft = 0,
    hitTopRight = 1,
    hitBottomRight = 2,
    hitBottomLeft = 3,
    hitTop = 4,
    hitRight = 5,
    hitBottom = 6,
    hitLeft = 7,
    hitMiddle = 8,
  };

  // The side of a handle square in pixels.
  static constexpr int kDefaultHandleSize = 6;

  CRectTracker() = default;
  CRectTracker(LPCRECT rect, UINT style);
  virtual ~CRectTracker() = default;
  CRectTracker(const CRectTracker&) = delete;
  CRectTracker& operator=(const CRectTracker&) = delete;

  CRect m_rect;
  CSize m_sizeMin;
  UINT m_nStyle = 0;
  int m_nHandleSize = kDefaultHandleSize;

  // The outline and, with a resize style, the handles.
  void Draw(CDC* dc) const;
  // The rectangle with its handles: everything Draw touches.
  void GetTrueRect(LPRECT rect) const;
  // The part of the tracker under `point`; hitNothing outside it.
  int HitTest(CPoint point) const;
  // For WM_SETCURSOR: over the tracker's client part (hitTest HTCLIENT) the
  // sizing cursor of the part under the mouse is set and TRUE returned;
  // elsewhere FALSE, and the cursor is left to the window.
  BOOL SetCursor(CWnd* window, UINT hitTest) const;
  // Follows the mouse from `point` (a left button press in `window`) until
  // the button comes up: the part pressed moves or resizes the rectangle.
  // Escape, a right button press or losing the capture cancel. TRUE when the
  // rectangle was changed; m_rect then holds the new one. With `allowInvert`
  // a side may be dragged across the opposite side (the result is put back
  // in order); without it the rectangle keeps at least m_sizeMin. With
  // `clipTo` the outline is drawn only inside that window's client area.
  BOOL Track(CWnd* window, CPoint point, BOOL allowInvert = FALSE, CWnd* clipTo = nullptr);

 protected:
  // Called after every mouse move of Track with the rectangle as it now is.
  virtual void OnChangedRect(const CRect& rect);

 private:
  // Which sides a hit code moves: left, top, right, bottom.
  struct MovedSides {
    bool left, top, right, bottom;
  };
  static MovedSides SidesOf(int hit);
  // Handle `hit`'s square, empty when the style shows no handles or the
  // side is too short for a middle handle.
  CRect HandleRect(int hit) const;
  // `start` with the sides of `hit` moved by `delta`, kept at the minimum.
  CRect Dragged(const CRect& start, int hit, CSize delta, bool allowInvert) const;
};
