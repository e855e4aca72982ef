// Points of the 3-D display space of the cube and pyramid views, and the
// rotations and measures applied to single points.
//
// Angles in degrees are converted with kLutPi = 3.141592653589793, so that the
// views reproduce the same rotations whatever the platform's M_PI.
#pragma once

class CPoint3D {
 public:
  CPoint3D() = default;
  CPoint3D(double px, double py, double pz) : x(px), y(py), z(pz) {}
  CPoint3D(const CPoint3D&) = default;
  CPoint3D& operator=(const CPoint3D&) = default;
  virtual ~CPoint3D() = default;

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

inline constexpr double kLutPi = 3.141592653589793;

double DegreesToRadians(double degrees);
double RadiansToDegrees(double radians);

// Rotates about x by rx, then about y by ry, then about z by rz (radians); a
// zero angle skips its step.
void RotatePoint(CPoint3D& point, double rx, double ry, double rz);
void RotatePointDegrees(CPoint3D& point, double ax, double ay, double az);

double Length(const CPoint3D& point);
// For each axis the arcsine of the coordinate over the length; all 0 for the
// origin.
CPoint3D AxisAngles(const CPoint3D& point);
CPoint3D AxisAnglesDegrees(const CPoint3D& point);
