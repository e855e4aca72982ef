// Space geometry of the calibration engine: rotating, scaling and moving
// points in three dimensions. Rotations turn a pair of coordinates by
// (a, b) := (a cos t - b sin t, a sin t + b cos t): about X the pair (y, z),
// about Y (z, x), about Z (x, y). Functions answer 0 unless stated; a null
// point leaves nothing changed.
#pragma once

#include <cstdint>

#include "pixtool_export.h"

struct G3Point {
  double x;
  double y;
  double z;
};

struct G3IntPoint {
  std::int32_t x;
  std::int32_t y;
  std::int32_t z;
};

extern "C" {
// Stores the coordinates; returns the point.
PIXTOOL_API G3IntPoint* g3SetPoint(G3IntPoint* point, std::int32_t x, std::int32_t y, std::int32_t z);

// The angle of (x, y) in radians: atan2(y, x) when both are non-zero; on the
// axes pi/2 (x = 0, y > 0), -pi/2 (x = 0, y < 0), else 0 (also for x < 0).
PIXTOOL_API double g3R2Angle(double x, double y);

PIXTOOL_API int g3RotatePoint(double* a, double* b, double sinAngle, double cosAngle);

// One rotation about an axis, by its sine and cosine.
PIXTOOL_API int g3Rotate_X(G3Point* point, double sinAngle, double cosAngle);
PIXTOOL_API int g3Rotate_Y(G3Point* point, double sinAngle, double cosAngle);
PIXTOOL_API int g3Rotate_Z(G3Point* point, double sinAngle, double cosAngle);

// The rotation by `angle` radians (degrees) applied `count` times.
PIXTOOL_API int g3RotateX(G3Point* point, int count, double angle);
PIXTOOL_API int g3RotateY(G3Point* point, int count, double angle);
PIXTOOL_API int g3RotateZ(G3Point* point, int count, double angle);
PIXTOOL_API int g3RotateXDeg(G3Point* point, int count, double degrees);
PIXTOOL_API int g3RotateYDeg(G3Point* point, int count, double degrees);
PIXTOOL_API int g3RotateZDeg(G3Point* point, int count, double degrees);

// Integer points, each taken as doubles and stored back: rotated about X,
// then Y, then Z (degrees) and truncated toward zero; scaled and rounded half
// away from zero; offset and truncated toward zero. Results beyond 32 bits
// are held at the nearest 32-bit value.
PIXTOOL_API int g3RotatePointsDegrees(G3IntPoint* points, int count, double degreesX, double degreesY,
                                      double degreesZ);
PIXTOOL_API int g3ScalePoints(G3IntPoint* points, int count, double sx, double sy, double sz);
PIXTOOL_API int g3OffsetPoints(G3IntPoint* points, int count, double dx, double dy, double dz);
}
