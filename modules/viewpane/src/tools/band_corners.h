// The corners of a rectangle tool's band, from its points 0 and 1 as
// integers (x0, y0) and (x1, y1): A = (x0, y0), B = (x1, y0), C = (x1, y1),
// D = (x0, y1); and taking a corner to drag it.
#pragma once

#include "tool_polyline.h"

enum class BandCorner : int { kA = 0, kB = 1, kC = 2, kD = 3 };
constexpr BandCorner kBandCorners[] = {BandCorner::kA, BandCorner::kB, BandCorner::kC, BandCorner::kD};

ToolIntPoint BandCornerPoint(const CToolPolyline& points, BandCorner corner);
// The grabbed corner becomes point 1 and the opposite corner point 0, so
// that sizing moves the grabbed corner.
void TakeBandCorner(CToolPolyline& points, BandCorner corner);
