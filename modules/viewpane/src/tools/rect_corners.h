// The corners of a rectangle tool's points 0 and 1, and the taking of a
// corner, shared by the select, spot and outlook tools: with (x0, y0) and
// (x1, y1) the integer points 0 and 1, A = (x0, y0), B = (x1, y0),
// C = (x1, y1), D = (x0, y1).
#pragma once

#include <array>

#include "tool_polyline.h"

enum RectCorner : int { kCornerA = 0, kCornerB = 1, kCornerC = 2, kCornerD = 3 };

// A, B, C and D in that order.
std::array<ToolIntPoint, 4> RectCornersOf(const CToolPolyline& points);

// The grabbed corner becomes point 1 and the opposite corner point 0, both
// as integers, so that sizing moves point 1 from there.
void TakeCorner(CToolPolyline& points, RectCorner grabbed);

// The corner after `corner` going A, B, C, D, A; backwards when `reverse`.
RectCorner NextCorner(RectCorner corner, bool reverse);
