// Colour conversions built on Mat: each call makes its matrices, applies
// them and frees them again.
#include "colour_conversions.h"

#include <cmath>

#include "mat.h"

namespace {

MatHolder Matrix3x3(const double (&values)[9]) {
  MatHolder matrix(MatCreate(3, 3));
  if (matrix) MatFromArray(matrix.get(), values);
  return matrix;
}

MatHolder Column(double v0, double v1, double v2) {
  MatHolder column(MatCreate(3, 1));
  if (column) {
    const double values[3] = {v0, v1, v2};
    MatFromArray(column.get(), values);
  }
  return column;
}

// out = matrix x (v0, v1, v2); false (out untouched) when a matrix cannot be made.
bool Apply(const Mat* matrix, double v0, double v1, double v2, double* out0, double* out1, double* out2) {
  if (matrix == nullptr) return false;
  const MatHolder column = Column(v0, v1, v2);
  if (!column) return false;
  const MatHolder result(MatMultiply(matrix, column.get()));
  if (!result) return false;
  if (out0 != nullptr) *out0 = MatGet(result.get(), 0, 0);
  if (out1 != nullptr) *out1 = MatGet(result.get(), 1, 0);
  if (out2 != nullptr) *out2 = MatGet(result.get(), 2, 0);
  return true;
}

// (X, Y, Z) <- to x from^-1 x (X, Y, Z): back to NTSC RGB under one white,
// out to XYZ under the other.
std::int32_t ChangeWhite(const double (&to)[9], const double (&from)[9], double* x, double* y, double* z) {
  if (x == nullptr || y == nullptr || z == nullptr) return 0;
  const MatHolder toMatrix = Matrix3x3(to);
  const MatHolder fromMatrix = Matrix3x3(from);
  if (!toMatrix || !fromMatrix) return 0;
  const MatHolder fromInverse(MatInverse(fromMatrix.get()));
  if (!fromInverse) return 0;
  const MatHolder change(MatMultiply(toMatrix.get(), fromInverse.get()));
  return Apply(change.get(), *x, *y, *z, x, y, z) ? 1 : 0;
}

double LabFunction(double t) {
  if (t > kLabEpsilon) return std::pow(t, kLabCubeRootExponent);
  return kLabLinearSlope * t + 16.0 / 116.0;
}

}  // namespace

std::int32_t NtscToXyzD65(double* x, double* y, double* z, double r, double g, double b) {
  const MatHolder ntsc = Matrix3x3(kNtscToXyzD65);
  return Apply(ntsc.get(), r, g, b, x, y, z) ? 1 : 0;
}

std::int32_t LumD65ToD50(double* x, double* y, double* z) { return ChangeWhite(kNtscToXyzD50, kNtscToXyzD65, x, y, z); }

std::int32_t LumD50ToD65(double* x, double* y, double* z) { return ChangeWhite(kNtscToXyzD65, kNtscToXyzD50, x, y, z); }

std::int32_t XyzD65ToNtsc(double* r, double* g, double* b, double x, double y, double z) {
  const MatHolder ntsc = Matrix3x3(kNtscToXyzD65);
  if (!ntsc) return 0;
  const MatHolder inverse(MatInverse(ntsc.get()));
  return Apply(inverse.get(), x, y, z, r, g, b) ? 1 : 0;
}

std::int32_t XyzToLab(double* l, double* a, double* b, double x, double y, double z, double xn, double yn, double zn) {
  const double fx = LabFunction(x / xn);
  const double fy = LabFunction(y / yn);
  const double fz = LabFunction(z / zn);
  if (l != nullptr) *l = 116.0 * fy - 16.0;
  if (a != nullptr) *a = 500.0 * (fx - fy);
  if (b != nullptr) *b = 200.0 * (fy - fz);
  return 1;
}
