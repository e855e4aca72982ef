// The Gm family: 16-bit rectangles, x-y-width-height records and shape hit tests.
#include "pixtool_gm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// A box with non-negative extents. Coordinates are kept in 64 bits, so that
// x + width never overflows.
struct GmBox {
  std::int64_t x0;
  std::int64_t y0;
  std::int64_t a;  // width
  std::int64_t b;  // height
};

// Turns a box with negative extents round without changing the area it covers: x 10 with width -4
// becomes x0 6 with a 4.
GmBox NormalisedBox(int x, int y, int width, int height) {
  GmBox box{x, y, width, height};
  if (box.a < 0) {
    // The corner moves while the width is still negative; flipping the sign first would move it
    // the wrong way.
    box.x0 += box.a;
    box.a = -box.a;
  }
  if (box.b < 0) {
    box.y0 += box.b;
    box.b = -box.b;
  }
  return box;
}

// A negative `by` shrinks the box. The extents change by twice `by`, so the centre stays where it
// was.
GmBox GrownBox(const GmBox& box, std::int64_t by) { return GmBox{box.x0 - by, box.y0 - by, box.a + 2 * by, box.b + 2 * by}; }

// All four edges belong to the box, so a width of 0 still holds one column of points. A negative
// extent holds none.
bool PointInBox(std::int64_t px, std::int64_t py, const GmBox& box) {
  return box.x0 <= px && px <= box.x0 + box.a && box.y0 <= py && py <= box.y0 + box.b;
}

bool PointInEllipse(std::int64_t px, std::int64_t py, const GmBox& box) {
  if (box.a == 0 || box.b == 0) return false;
  // The halves are whole numbers, matching the centre computed below: a width of 5 gives a half of
  // 2.
  const double halfA = static_cast<double>(box.a / 2), halfB = static_cast<double>(box.b / 2);
  // A box one unit wide has no inside.
  if (halfA == 0.0 || halfB == 0.0) return false;
  const double dx = static_cast<double>(px - (box.x0 + box.a / 2));
  const double dy = static_cast<double>(py - (box.y0 + box.b / 2));
  const double distance = std::floor(std::sqrt(dx * dx + dy * dy) + 0.5);
  // atan2 gives the direction on the vertical axis and at the centre too.
  const double theta = std::atan2(dy, dx);
  const double c = std::cos(theta), s = std::sin(theta);
  // The ellipse's radius in the direction of the point. For a 20 by 10 box at the origin, the
  // point (19, 5) lies 9 from the centre against a radius of 10 and is inside; (20, 5) lies at 10
  // and is not.
  const double radius =
      std::sqrt(halfA * halfA * halfB * halfB / (halfB * halfB * c * c + halfA * halfA * s * s));
  return distance < std::floor(radius);
}

// Near an outline: inside the shape grown by the tolerance and, for a shape
// large enough to have an inside, not inside the shape shrunk by it.
template <class InShape>
bool PointOnOutline(std::int64_t px, std::int64_t py, const GmBox& box, InShape inShape) {
  const std::int64_t t = GM_OUTLINE_TOLERANCE;
  if (!inShape(px, py, GrownBox(box, t))) return false;
  // Shrinking a smaller box would give negative extents, so the whole grown shape counts as
  // outline.
  if (box.a < 2 * t || box.b < 2 * t) return true;
  // For PointInBox the shrunk edge counts as inside: a point exactly t outside an edge is near it,
  // one exactly t inside is not.
  return !inShape(px, py, GrownBox(box, -t));
}

// Keeps the low 16 bits, so values wrap and are not clamped: 40000 becomes -25536.
std::int16_t Low16(std::int64_t value) { return static_cast<std::int16_t>(value); }

// Takes the rectangle by value, so the caller's own edges stay in their order.
GmRect16 NormalisedCopy(GmRect16 rect) {
  GmAbsRect(&rect);
  return rect;
}

GmXywh NormalisedCopy(GmXywh record) {
  GmXywhAbs(&record);
  return record;
}

// (v + 0.5) truncated toward zero, as a real (no integer overflow).
double RoundedHalfUp(double v) { return std::trunc(v + 0.5); }

}  // namespace

GmPoint16* GmSetPoint(GmPoint16* point, int x, int y) {
  if (!point) return nullptr;
  point->y = Low16(y);
  point->x = Low16(x);
  return point;
}

// Each edge is narrowed on its own, and the edges are not put in order; GmAbsRect does that.
GmRect16* GmRectSet(GmRect16* rect, int left, int top, int right, int bottom) {
  if (!rect) return nullptr;
  rect->left = Low16(left);
  rect->top = Low16(top);
  rect->right = Low16(right);
  rect->bottom = Low16(bottom);
  return rect;
}

GmRect16* GmRectSetXywh(GmRect16* rect, int x, int y, int width, int height) {
  // The right edge is x + width with no 1 taken off: x 100 and width 50 give right 150. The sum is
  // formed in 64 bits, so it cannot overflow before it is narrowed.
  return GmRectSet(rect, x, y, Low16(std::int64_t{x} + width), Low16(std::int64_t{y} + height));
}

GmXywh* GmRectToXywh(GmXywh* record, const GmRect16* rect) {
  if (!record || !rect) return nullptr;
  // The differences are formed as int, and reversed edges survive as a negative extent: left 30
  // and right 10 give width -20.
  return GmXywhSet(record, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

GmXywh* GmXywhSet(GmXywh* record, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (!record) return nullptr;
  *record = GmXywh{x, y, width, height};
  return record;
}

GmRect16* GmXywhToRect(GmRect16* rect, const GmXywh* record) {
  if (!rect || !record) return nullptr;
  // Record fields beyond 16 bits wrap on the way: an x of 70000 becomes a left of 4464.
  return GmRectSetXywh(rect, record->x, record->y, record->width, record->height);
}

GmRect16* GmAbsRect(GmRect16* rect) {
  if (!rect) return nullptr;
  if (rect->right < rect->left) std::swap(rect->left, rect->right);
  if (rect->bottom < rect->top) std::swap(rect->top, rect->bottom);
  return rect;
}

GmXywh* GmXywhAbs(GmXywh* record) {
  if (!record) return nullptr;
  // Computed in 64 bits and stored modulo 2^32, as the 32-bit fields hold them.
  if (record->width < 0) {
    // x must move before the width changes sign: x 50 with width -20 becomes x 30 with width 20.
    record->x = static_cast<std::int32_t>(std::int64_t{record->x} + record->width);
    record->width = static_cast<std::int32_t>(-std::int64_t{record->width});
  }
  if (record->height < 0) {
    record->y = static_cast<std::int32_t>(std::int64_t{record->y} + record->height);
    record->height = static_cast<std::int32_t>(-std::int64_t{record->height});
  }
  return record;
}

GmRect16* GmUnionRect(GmRect16* out, const GmRect16* a, const GmRect16* b) {
  if (!out || (!a && !b)) return nullptr;
  // A lone rectangle is copied as it stands, with reversed edges kept; the union of two comes out
  // in order.
  if (!a || !b) {
    *out = a ? *a : *b;
    return out;
  }
  // Working on copies lets `out` be the same rectangle as `a` or `b`.
  const GmRect16 na = NormalisedCopy(*a), nb = NormalisedCopy(*b);
  return GmRectSet(out, std::min(na.left, nb.left), std::min(na.top, nb.top), std::max(na.right, nb.right),
                   std::max(na.bottom, nb.bottom));
}

int GmXywhIntersect(GmXywh* out, const GmXywh* a, const GmXywh* b) {
  if (!a || !b) return 0;
  const GmXywh na = NormalisedCopy(*a), nb = NormalisedCopy(*b);
  const std::int64_t x = std::max(na.x, nb.x), y = std::max(na.y, nb.y);
  // Negative when there is a gap: spans 0 to 10 and 15 to 25 give x 15 and width 10 - 15 = -5.
  const std::int64_t width = std::min(std::int64_t{na.x} + na.width, std::int64_t{nb.x} + nb.width) - x;
  const std::int64_t height = std::min(std::int64_t{na.y} + na.height, std::int64_t{nb.y} + nb.height) - y;
  // Stored even without an overlap, so the extents may be 0 or negative then; the return value
  // tells the cases apart. A null `out` just tests.
  if (out) {
    GmXywhSet(out, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(width),
              static_cast<std::int32_t>(height));
  }
  // Records that merely touch along an edge have a width or height of 0 and do not count as
  // intersecting.
  return width > 0 && height > 0 ? 1 : 0;
}

GmRect16* GmRectExpand(GmRect16* rect, int dx, int dy) {
  if (!rect) return nullptr;
  // The edges move apart by dx and dy each, so 10 to 20 with dx 3 becomes 7 to 23, and negative
  // amounts shrink the rectangle.
  return GmRectSet(rect, Low16(std::int64_t{rect->left} - dx), Low16(std::int64_t{rect->top} - dy),
                   Low16(std::int64_t{rect->right} + dx), Low16(std::int64_t{rect->bottom} + dy));
}

GmRect16* GmRectOffset(GmRect16* rect, int dx, int dy) {
  if (!rect) return nullptr;
  return GmRectSet(rect, Low16(std::int64_t{rect->left} + dx), Low16(std::int64_t{rect->top} + dy),
                   Low16(std::int64_t{rect->right} + dx), Low16(std::int64_t{rect->bottom} + dy));
}

int GmXyInRect(const GmRect16* rect, int x, int y) {
  if (!rect) return 0;
  const GmRect16 n = NormalisedCopy(*rect);
  // The point is compared as int, without narrowing, so an x of 70000 cannot wrap into the
  // rectangle. The right and bottom edges count as inside.
  return n.left <= x && x <= n.right && n.top <= y && y <= n.bottom ? 1 : 0;
}

int GmXyInXywh(const GmXywh* record, int x, int y) {
  if (!record) return 0;
  // The record is taken as it stands: with a negative extent it holds no point, whereas GmPtInRect
  // turns such a box round first.
  return PointInBox(x, y, GmBox{record->x, record->y, record->width, record->height}) ? 1 : 0;
}

int GmPtInRect(int px, int py, int x, int y, int width, int height) {
  return PointInBox(px, py, NormalisedBox(x, y, width, height)) ? 1 : 0;
}

int GmPtInHandle(int px, int py, int cx, int cy, int size) {
  // Half the size is cut to a whole number: size 5 around 10 covers 8 to 13, both ends included.
  return PointInBox(px, py, GmBox{std::int64_t{cx} - size / 2, std::int64_t{cy} - size / 2, size, size}) ? 1 : 0;
}

int GmPtInEllipse(int px, int py, int x, int y, int width, int height) {
  return PointInEllipse(px, py, NormalisedBox(x, y, width, height)) ? 1 : 0;
}

int GmPtOnBox(int px, int py, int x, int y, int width, int height) {
  return PointOnOutline(px, py, NormalisedBox(x, y, width, height), PointInBox) ? 1 : 0;
}

int GmPtOnCir(int px, int py, int x, int y, int width, int height) {
  return PointOnOutline(px, py, NormalisedBox(x, y, width, height), PointInEllipse) ? 1 : 0;
}

int GmPtOnLine(int px, int py, int x, int y, int width, int height) {
  const std::int64_t t = GM_OUTLINE_TOLERANCE;
  const GmBox box = NormalisedBox(x, y, width, height);
  // Drops points beyond the segment's bounding box widened by the tolerance. The later tests treat
  // the line as endless, so this is what limits it to its ends.
  if (px + t < box.x0 || px - t > box.x0 + box.a || py + t < box.y0 || py - t > box.y0 + box.b) return 0;
  // Handled apart because the slope below divides by the width; a height of 0 would likewise make
  // the slope 0, which the shallow case divides by.
  if (width == 0) return box.x0 - t < px && px < box.x0 + t ? 1 : 0;
  if (height == 0) return box.y0 - t < py && py < box.y0 + t ? 1 : 0;

  // The line through the start point (x, y): y = m x + c.
  const double m = static_cast<double>(height) / width;
  const double c = y - x * m;
  double low = 0, high = 0, at = 0;
  // A shallow line is measured along x, a steep one along y. For a line from (0, 0) with width 100
  // and height 50, m is 0.5; at py 25 the bounds are 50 - 2t and 50 + 2t, and px must lie strictly
  // between them.
  if (std::llabs(width) >= std::llabs(height)) {
    low = RoundedHalfUp((py - t - c) / m);
    high = RoundedHalfUp((py + t - c) / m);
    at = px;
  } else {
    low = RoundedHalfUp(m * (px - t) + c);
    high = RoundedHalfUp(m * (px + t) + c);
    at = py;
  }
  // A falling line has a negative slope, which in both cases yields the bounds in reverse order.
  if (high < low) std::swap(low, high);
  return low < at && at < high ? 1 : 0;
}
