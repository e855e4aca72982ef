/*
 * Turns single points about the three axes in place, and returns their length and axis angles by
 * value. The degree variants only convert and call the radian ones, so the trigonometry exists
 * once. No state is kept between calls.
 */
#include "view_transform.h"

#include <algorithm>
#include <cmath>

double DegreesToRadians(double degrees) { return degrees * (1.0 / 180.0) * kLutPi; }

double RadiansToDegrees(double radians) { return radians * 180.0 / kLutPi; }

void RotatePoint(CPoint3D& p, double rx, double ry, double rz) {
  if (rx != 0.0) {
    // Both results come from the old pair before either is stored; storing p.y first would feed
    // the turned y into z. A quarter turn takes (0, 1, 0) to (0, 0, 1).
    const double y = p.y * std::cos(rx) - p.z * std::sin(rx);
    const double z = p.y * std::sin(rx) + p.z * std::cos(rx);
    p.y = y;
    p.z = z;
  }
  if (ry != 0.0) {
    const double z = p.z * std::cos(ry) - p.x * std::sin(ry);
    const double x = p.z * std::sin(ry) + p.x * std::cos(ry);
    p.z = z;
    p.x = x;
  }
  if (rz != 0.0) {
    const double x = p.x * std::cos(rz) - p.y * std::sin(rz);
    const double y = p.x * std::sin(rz) + p.y * std::cos(rz);
    p.x = x;
    p.y = y;
  }
}

void RotatePointDegrees(CPoint3D& point, double ax, double ay, double az) {
  RotatePoint(point, DegreesToRadians(ax), DegreesToRadians(ay), DegreesToRadians(az));
}

double Length(const CPoint3D& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

CPoint3D AxisAngles(const CPoint3D& p) {
  const double length = Length(p);
  // The origin has no direction, and dividing by its length would give NaN.
  if (length == 0.0) return CPoint3D();
  // Rounding may put a ratio a hair beyond 1, where the arcsine is undefined.
  const auto angle = [length](double v) { return std::asin(std::clamp(v / length, -1.0, 1.0)); };
  return CPoint3D(angle(p.x), angle(p.y), angle(p.z));
}

CPoint3D AxisAnglesDegrees(const CPoint3D& p) {
  const CPoint3D a = AxisAngles(p);
  return CPoint3D(RadiansToDegrees(a.x), RadiansToDegrees(a.y), RadiansToDegrees(a.z));
}
