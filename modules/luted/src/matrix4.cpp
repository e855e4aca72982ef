/*
 * Builds, combines and applies affine maps of 3-D points. The constructors and Reset establish the
 * fixed last row, and the arithmetic loops stop at row 2 to keep it, so results can be chained
 * freely.
 */
#include "matrix4.h"

#include <cmath>

CMatrix4::CMatrix4() { Reset(); }

CMatrix4::CMatrix4(const double (&rows)[3][4]) {
  Reset();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m_[i][j] = rows[i][j];
}

void CMatrix4::Reset() {
  for (auto& row : m_)
    for (double& v : row) v = 0.0;
  m_[3][3] = 1.0;
}

double CMatrix4::Get(int row, int column) const {
  if (row < 0 || row > 3 || column < 0 || column > 3) return 0.0;
  return m_[row][column];
}

void CMatrix4::Set(int row, int column, double value) {
  // Refusing row 3 here also protects it from SetRow and SetColumn, which store through this
  // method.
  if (row < 0 || row > 2 || column < 0 || column > 3) return;
  m_[row][column] = value;
}

void CMatrix4::SetRow(int row, double a, double b, double c, double translation) {
  Set(row, 0, a);
  Set(row, 1, b);
  Set(row, 2, c);
  Set(row, 3, translation);
}

void CMatrix4::SetColumn(int column, double a, double b, double c) {
  Set(0, column, a);
  Set(1, column, b);
  Set(2, column, c);
}

CMatrix4 CMatrix4::Multiply(const CMatrix4& other) const {
  CMatrix4 product;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      // With other's last row at 0, 0, 0, 1, the k = 3 term adds this matrix's translation to
      // column 3 only.
      for (int k = 0; k < 4; ++k) sum += m_[i][k] * other.m_[k][j];
      product.m_[i][j] = sum;
    }
  for (int j = 0; j < 4; ++j) product.m_[3][j] = m_[3][j];
  return product;
}

void CMatrix4::TransformPoint(CPoint3D& p) const {
  // All three results are computed before p changes, since each needs the old x, y and z.
  const double x = m_[0][0] * p.x + m_[0][1] * p.y + m_[0][2] * p.z + m_[0][3];
  const double y = m_[1][0] * p.x + m_[1][1] * p.y + m_[1][2] * p.z + m_[1][3];
  const double z = m_[2][0] * p.x + m_[2][1] * p.y + m_[2][2] * p.z + m_[2][3];
  p.x = x;
  p.y = y;
  p.z = z;
}

// For k = 1 and 90 degrees, k1 is 2 and k2 is 0: m[2][1] becomes 1 and m[1][2] becomes -1, so (0,
// 1, 0) turns to (0, 0, 1).
CMatrix4 CMatrix4::Rotation(double degrees, int k) {
  const double a = DegreesToRadians(degrees);
  const int k1 = (k + 1) % 3;
  const int k2 = (k + 2) % 3;
  CMatrix4 r;
  r.m_[k][k] = std::cos(a);
  r.m_[k1][k1] = std::cos(a);
  r.m_[k1][k] = std::sin(a);
  r.m_[k][k1] = -std::sin(a);
  r.m_[k2][k2] = 1.0;
  return r;
}

void CMatrix4::SetRotation(double ax, double ay, double az) {
  *this = Rotation(az, 0).Multiply(Rotation(ay, 2)).Multiply(Rotation(ax, 1));
}

void CMatrix4::SetScale(double sx, double sy, double sz) {
  // Clears any earlier rotation and translation: the scale replaces the map and is not combined
  // with it.
  Reset();
  m_[0][0] = sx;
  m_[1][1] = sy;
  m_[2][2] = sz;
}

CMatrix4 CMatrix4::operator-() const {
  CMatrix4 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) r.m_[i][j] = -m_[i][j];
  return r;
}

// The sum maps a point to the sum of its two images, translations included.
CMatrix4 CMatrix4::operator+(const CMatrix4& other) const {
  CMatrix4 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) r.m_[i][j] = m_[i][j] + other.m_[i][j];
  return r;
}

CMatrix4& CMatrix4::operator+=(const CMatrix4& other) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m_[i][j] += other.m_[i][j];
  return *this;
}

CMatrix4& CMatrix4::operator-=(const CMatrix4& other) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m_[i][j] -= other.m_[i][j];
  return *this;
}

// Multiply fills a separate product before the assignment, so a matrix may be multiplied by
// itself.
CMatrix4& CMatrix4::operator*=(const CMatrix4& other) {
  *this = Multiply(other);
  return *this;
}
