// Colour conversions of the calibration engine, on a 0 to 100 scale: RGB in
// the NTSC (1953) primaries to CIE XYZ with the D65 white, the change of
// white between D65 and D50 (a scaling in NTSC RGB, not a chromatic
// adaptation), XYZ back to NTSC RGB and XYZ to CIE 1976 L*a*b*.
//
// The matrix conversions build their matrices as Mat objects on every call;
// when one cannot be made they answer 0 and leave the outputs unchanged.
// Null outputs are skipped; the white changes, whose arguments are both in
// and out, answer 0 for a null one.
#pragma once

#include <cstdint>

#include "pixtool_export.h"

// Rows of the RGB -> XYZ matrices (column vector RGB).
inline constexpr double kNtscToXyzD65[9] = {0.5881, 0.1791, 0.1832, 0.2897, 0.6056, 0.1047, 0.0, 0.0682, 1.0209};
inline constexpr double kNtscToXyzD50[9] = {0.6502, 0.1781, 0.1359, 0.3203, 0.6021, 0.0776, 0.0, 0.0678, 0.7571};

// Cube-root threshold and slope of the linear part of the L*a*b* function, as
// the engine has always used them (not 216/24389 and 841/108).
inline constexpr double kLabEpsilon = 0.008856;
inline constexpr double kLabLinearSlope = 7.787;
inline constexpr double kLabCubeRootExponent = 0.3333333333333333;

extern "C" {
// (X, Y, Z) = A x (R, G, B); 1, 0 when a matrix cannot be made.
PIXTOOL_API std::int32_t NtscToXyzD65(double* x, double* y, double* z, double r, double g, double b);
// (X, Y, Z) <- B x A^-1 x (X, Y, Z); 1, 0 when a matrix cannot be made.
PIXTOOL_API std::int32_t LumD65ToD50(double* x, double* y, double* z);
}

// (X, Y, Z) <- A x B^-1 x (X, Y, Z); 1, 0 when a matrix cannot be made.
std::int32_t LumD50ToD65(double* x, double* y, double* z);
// (R, G, B) = A^-1 x (X, Y, Z); 1, 0 when a matrix cannot be made.
std::int32_t XyzD65ToNtsc(double* r, double* g, double* b, double x, double y, double z);
// CIE 1976 L*a*b* of (X, Y, Z) against the white (Xn, Yn, Zn); 1.
std::int32_t XyzToLab(double* l, double* a, double* b, double x, double y, double z, double xn, double yn, double zn);
