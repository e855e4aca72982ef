// Rectangle arithmetic.
#include <algorithm>

#include "pf/gdi.h"

// Computes on rectangles whose left and top edges are inside and whose right and bottom edges are
// outside. A rectangle with no width or height, or with swapped edges, counts as empty, and the
// combining functions rely on that test. They build the result in a local or temporary value
// before writing it, so the destination may be one of the inputs. An empty result is stored as all
// zeros and reported as FALSE.
BOOL IsRectEmpty(const RECT* rect) {
  return !rect || rect->right <= rect->left || rect->bottom <= rect->top ? TRUE : FALSE;
}

// Compares coordinates only, so two empty rectangles at different places are not equal.
BOOL EqualRect(const RECT* a, const RECT* b) {
  if (!a || !b) return FALSE;
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom ? TRUE : FALSE;
}

BOOL PtInRect(const RECT* rect, POINT point) {
  if (!rect) return FALSE;
  // For edges 0 and 10, coordinate 9 is inside and 10 is outside, so adjoining rectangles never
  // both claim a point.
  return point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom ? TRUE
                                                                                                          : FALSE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
  if (!rect) return FALSE;
  rect->left += dx;
  rect->right += dx;
  rect->top += dy;
  rect->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(LPRECT destination, const RECT* a, const RECT* b) {
  if (!destination || !a || !b) return FALSE;
  const RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
               std::min(a->bottom, b->bottom)};
  // Rectangles that merely touch do not intersect: right edge 10 against left edge 10 gives left
  // 10 and right 10, which has no width.
  if (IsRectEmpty(a) || IsRectEmpty(b) || r.left >= r.right || r.top >= r.bottom) {
    *destination = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *destination = r;
  return TRUE;
}

BOOL UnionRect(LPRECT destination, const RECT* a, const RECT* b) {
  if (!destination || !a || !b) return FALSE;
  const bool emptyA = IsRectEmpty(a), emptyB = IsRectEmpty(b);
  if (emptyA && emptyB) {
    *destination = RECT{0, 0, 0, 0};
    return FALSE;
  }
  // An empty rectangle is left out, since its coordinates would otherwise stretch the result
  // towards a place that covers nothing.
  if (emptyA) {
    *destination = *b;
  } else if (emptyB) {
    *destination = *a;
  } else {
    *destination = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                        std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}

BOOL SubtractRect(LPRECT destination, const RECT* a, const RECT* b) {
  if (!destination || !a || !b) return FALSE;
  // With a = {0, 0, 10, 10} and b = {6, -5, 20, 20} the overlap is {6, 0, 10, 10}. It spans the
  // full height and meets the right side, so the result is {0, 0, 6, 10}. An overlap in the middle
  // or at a corner leaves the rectangle whole.
  RECT r = *a;
  RECT overlap;
  if (IntersectRect(&overlap, a, b)) {
    // Only an overlap that spans a whole side of `a` makes it smaller.
    if (overlap.top == r.top && overlap.bottom == r.bottom) {
      if (overlap.left == r.left) {
        r.left = overlap.right;
      } else if (overlap.right == r.right) {
        r.right = overlap.left;
      }
    } else if (overlap.left == r.left && overlap.right == r.right) {
      if (overlap.top == r.top) {
        r.top = overlap.bottom;
      } else if (overlap.bottom == r.bottom) {
        r.bottom = overlap.top;
      }
    }
  }
  // When b covers a completely, the left edge has moved onto the right edge, and the empty result
  // is caught here.
  if (IsRectEmpty(&r)) {
    *destination = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *destination = r;
  return TRUE;
}
