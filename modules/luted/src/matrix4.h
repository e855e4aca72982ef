// A 4 x 4 matrix of the 3-D views, stored row by row. Only rows 0 to 2 are
// ever computed; row 3 stays 0, 0, 0, 1, so a matrix is an affine map of the
// column (x, y, z, 1) with the fourth column as translation.
#pragma once

#include "view_transform.h"

class CMatrix4 {
 public:
  CMatrix4();
  // Rows 0 to 2 from twelve values, row by row; row 3 is 0, 0, 0, 1.
  CMatrix4(const double (&rows)[3][4]);
  CMatrix4(const CMatrix4&) = default;
  CMatrix4& operator=(const CMatrix4&) = default;
  virtual ~CMatrix4() = default;

  // Back to zeros with m[3][3] = 1.
  void Reset();

  // 0 for a row or column outside 0 to 3.
  double Get(int row, int column) const;
  // Stores only into rows 0 to 2 (columns 0 to 3); anything else is ignored.
  void Set(int row, int column, double value);
  void SetRow(int row, double a, double b, double c, double translation);
  void SetColumn(int column, double a, double b, double c);

  // this × other on rows 0 to 2; row 3 is copied from this.
  CMatrix4 Multiply(const CMatrix4& other) const;
  // Replaces x, y, z by rows 0 to 2 times (x, y, z, 1).
  void TransformPoint(CPoint3D& point) const;

  // The rotation by `degrees` that mixes axis k and (k + 1) mod 3 and keeps
  // (k + 2) mod 3: k = 1 turns about x, k = 2 about y, k = 0 about z.
  static CMatrix4 Rotation(double degrees, int k);
  // Rotation(az, 0) × Rotation(ay, 2) × Rotation(ax, 1): a point turns about
  // x first, then about y, then about z.
  void SetRotation(double ax, double ay, double az);
  // The diagonal sx, sy, sz, 1.
  void SetScale(double sx, double sy, double sz);

  // New matrices on rows 0 to 2 (row 3 as constructed).
  CMatrix4 operator-() const;
  CMatrix4 operator+(const CMatrix4& other) const;
  // In place on rows 0 to 2.
  CMatrix4& operator+=(const CMatrix4& other);
  CMatrix4& operator-=(const CMatrix4& other);
  CMatrix4& operator*=(const CMatrix4& other);

 private:
  double m_[4][4];
};
