// What the tone curves give: the gamma factors, each channel's raw and output
// curve (straight segments or a natural cubic spline through its points) and
// the 256-byte tables sent to the scanner, computed from a curve string alone
// or from edited settings.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gamma_curve_string.h"

using CurveValues = std::array<double, kCurveLevels>;
using CurveTable = std::array<std::uint8_t, kCurveLevels>;

// Entry i (1 to 254) is (i / 255)^(1 / gamma) x 255 / i; entries 0 and 255
// are 1. A curve value y at input i gives y x entry i.
CurveValues GammaFactorTable(double gamma);

struct ChannelCurves {
  CurveValues raw{};
  CurveValues output{};  // 0 to 255
};

// The curves of `channel` under `factors`. Points that do not rise strictly
// in x are passed over, so that no segment has zero width.
ChannelCurves ComputeChannelCurves(const CurveChannelPoints& channel, const CurveValues& factors);

// The natural cubic spline (second derivative 0 at both ends) through the
// knots, evaluated at every integer from xs[0] to xs[n - 1]; xs rise
// strictly and n >= 2. Index i of the result is the value at xs[0] + i.
std::vector<double> NaturalSplineAtIntegers(const std::vector<double>& xs, const std::vector<double>& ys);

// An output curve as a table, each value truncated.
CurveTable CurveTableOf(const CurveValues& output);

// The three tables of a curve string; ComputeRedTable fills only the first.
void ComputeTables(const char* curveString, CurveTable* red, CurveTable* green, CurveTable* blue);
void ComputeRedTable(const char* curveString, CurveTable* red);
