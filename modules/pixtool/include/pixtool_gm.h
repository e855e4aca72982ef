// Plane geometry of the calibration engine: 16-bit rectangles and points,
// 32-bit x-y-width-height records, and hit tests of drawn shapes (box,
// ellipse, segment) with an outline tolerance of GM_OUTLINE_TOLERANCE units.
//
// A shape is given as x, y, width, height; a negative width (height) means
// the shape extends to the left of x (above y). Functions that return a
// record return the one they were given, or null for a null record; the
// tests answer 1 or 0 (0 for a null record).
#pragma once

#include <cstdint>

#include "pixtool_export.h"

constexpr int GM_OUTLINE_TOLERANCE = 6;

// A point of 16-bit coordinates, y first.
struct GmPoint16 {
  std::int16_t y;
  std::int16_t x;
};

struct GmRect16 {
  std::int16_t top;
  std::int16_t left;
  std::int16_t bottom;
  std::int16_t right;
};

struct GmXywh {
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
};

extern "C" {
// Record setters and conversions; coordinates beyond 16 bits keep their low
// 16 bits in the 16-bit records.
PIXTOOL_API GmPoint16* GmSetPoint(GmPoint16* point, int x, int y);
PIXTOOL_API GmRect16* GmRectSet(GmRect16* rect, int left, int top, int right, int bottom);
PIXTOOL_API GmRect16* GmRectSetXywh(GmRect16* rect, int x, int y, int width, int height);
PIXTOOL_API GmXywh* GmRectToXywh(GmXywh* record, const GmRect16* rect);
PIXTOOL_API GmXywh* GmXywhSet(GmXywh* record, std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height);
PIXTOOL_API GmRect16* GmXywhToRect(GmRect16* rect, const GmXywh* record);

// Normalising: right >= left and bottom >= top; width and height >= 0.
PIXTOOL_API GmRect16* GmAbsRect(GmRect16* rect);
PIXTOOL_API GmXywh* GmXywhAbs(GmXywh* record);

// The union of the normalised a and b; when one is null, a copy of the other;
// null when `out` or both are null.
PIXTOOL_API GmRect16* GmUnionRect(GmRect16* out, const GmRect16* a, const GmRect16* b);

// The intersection of the normalised a and b, stored into `out` when given
// (its width or height may come out zero or negative); 1 when both are > 0.
PIXTOOL_API int GmXywhIntersect(GmXywh* out, const GmXywh* a, const GmXywh* b);

PIXTOOL_API GmRect16* GmRectExpand(GmRect16* rect, int dx, int dy);
PIXTOOL_API GmRect16* GmRectOffset(GmRect16* rect, int dx, int dy);

// Point tests; edges count as inside.
PIXTOOL_API int GmXyInRect(const GmRect16* rect, int x, int y);
PIXTOOL_API int GmXyInXywh(const GmXywh* record, int x, int y);
PIXTOOL_API int GmPtInRect(int px, int py, int x, int y, int width, int height);
// The square of side `size` whose corner is (cx - size / 2, cy - size / 2).
PIXTOOL_API int GmPtInHandle(int px, int py, int cx, int cy, int size);

// Strictly inside the ellipse inscribed in the box; 0 for a zero width or height.
PIXTOOL_API int GmPtInEllipse(int px, int py, int x, int y, int width, int height);

// Within the tolerance of the box outline, the ellipse outline, or the
// segment from (x, y) to (x + width, y + height).
PIXTOOL_API int GmPtOnBox(int px, int py, int x, int y, int width, int height);
PIXTOOL_API int GmPtOnCir(int px, int py, int x, int y, int width, int height);
PIXTOOL_API int GmPtOnLine(int px, int py, int x, int y, int width, int height);
}
