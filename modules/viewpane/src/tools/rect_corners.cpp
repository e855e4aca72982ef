/*
 * Derives the four corners from two diagonal points and steps around them by index modulo 4.
 */
#include "tools/rect_corners.h"

std::array<ToolIntPoint, 4> RectCornersOf(const CToolPolyline& points) {
  const ToolIntPoint p = points.GetPointInt(0);
  const ToolIntPoint q = points.GetPointInt(1);
  return {ToolIntPoint{p.x, p.y, 0}, ToolIntPoint{q.x, p.y, 0}, ToolIntPoint{q.x, q.y, 0}, ToolIntPoint{p.x, q.y, 0}};
}

void TakeCorner(CToolPolyline& points, RectCorner grabbed) {
  const std::array<ToolIntPoint, 4> corners = RectCornersOf(points);
  const ToolIntPoint held = corners[grabbed];
  // Two steps on is the diagonal: grabbing D (3) gives 5 % 4 = 1, corner B.
  const ToolIntPoint opposite = corners[(grabbed + 2) % 4];
  points.SetPoint(0, opposite.x, opposite.y);
  points.SetPoint(1, held.x, held.y);
}

RectCorner NextCorner(RectCorner corner, bool reverse) {
  // Adding 3 steps back without a negative remainder: A (0) gives D (3).
  return static_cast<RectCorner>((corner + (reverse ? 3 : 1)) % 4);
}
