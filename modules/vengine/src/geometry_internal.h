// Plane and space helpers shared by the point and polyline classes.
#pragma once

#include <cmath>

namespace vengine::geometry {

struct Point3 {
  double x;
  double y;
  double z;
};

// Rotates about X, then Y, then Z; an axis whose angle is 0 is left out, so a
// point not rotated keeps its exact coordinates.
inline void rotate(Point3& p, double ax, double ay, double az) {
  if (ax != 0.0) {
    const double s = std::sin(ax), c = std::cos(ax);
    const double y = p.y * c - p.z * s;
    const double z = p.y * s + p.z * c;
    p.y = y;
    p.z = z;
  }
  if (ay != 0.0) {
    const double s = std::sin(ay), c = std::cos(ay);
    const double z = p.z * c - p.x * s;
    const double x = p.z * s + p.x * c;
    p.z = z;
    p.x = x;
  }
  if (az != 0.0) {
    const double s = std::sin(az), c = std::cos(az);
    const double x = p.x * c - p.y * s;
    const double y = p.x * s + p.y * c;
    p.x = x;
    p.y = y;
  }
}

// The angle of the vector (u, v), u on the cosine side, in (-pi, pi]; the
// axes and the null vector answer exact values.
inline double planeAngle(double u, double v) {
  if (u != 0.0 && v != 0.0) return std::atan2(v, u);
  if (v == 0.0) return u >= 0.0 ? 0.0 : M_PI;
  return v > 0.0 ? M_PI / 2.0 : -M_PI / 2.0;
}

inline double degreesToRadians(double degrees) { return degrees * (1.0 / 180.0) * M_PI; }

}  // namespace vengine::geometry
