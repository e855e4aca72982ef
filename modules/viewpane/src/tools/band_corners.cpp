/*
 * Maps the corners of a rectangle to points 0 and 1 and back.
 */
#include "tools/band_corners.h"

ToolIntPoint BandCornerPoint(const CToolPolyline& points, BandCorner corner) {
  const ToolIntPoint p0 = points.GetPointInt(0);
  const ToolIntPoint p1 = points.GetPointInt(1);
  switch (corner) {
    case BandCorner::kA:
      return {p0.x, p0.y, 0};
    case BandCorner::kB:
      return {p1.x, p0.y, 0};
    case BandCorner::kC:
      return {p1.x, p1.y, 0};
    case BandCorner::kD:
      return {p0.x, p1.y, 0};
  }
  return {};
}

void TakeBandCorner(CToolPolyline& points, BandCorner corner) {
  // Corners run round the rectangle, so opposite ones differ by two: kD gives (3 + 2) % 4 = 1,
  // which is kB.
  const BandCorner opposite = static_cast<BandCorner>((static_cast<int>(corner) + 2) % 4);
  // Both corners are read first, because writing point 0 would change them.
  const ToolIntPoint grabbed = BandCornerPoint(points, corner);
  const ToolIntPoint fixed = BandCornerPoint(points, opposite);
  points.SetPoint(0, fixed.x, fixed.y);
  points.SetPoint(1, grabbed.x, grabbed.y);
}
