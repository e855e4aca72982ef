// Data for the colour matrix fit, shared by its tests and its benchmark: a
// chart file whose white step the colour-calibration object can look up,
// reference XYZ for the 108 patches, cameras whose measurement objects are
// filled directly, and the way back from the chart's reference XYZ to the
// colours a camera measures when a known matrix corrects them exactly.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "cc_system.h"
#include "cm_system.h"
#include "colour_conversions.h"
#include "mat.h"

namespace colour_fit_data {

using Triple = std::array<double, 3>;
using Matrix3 = std::array<double, 9>;

// The chart's white step: XYZ of NTSC RGB 90 in every channel under D50.
inline constexpr char kChartFile[] = "BEGIN_DATA\r\nGS0 86.778 90.0 74.241 0 0 0\r\nEND_DATA\r\n";
inline constexpr double kWhiteLevel = 210.0;
inline constexpr Matrix3 kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// A cross-talk correction whose rows sum to 1, as every matrix of the fit does.
inline constexpr Matrix3 kCrossTalk = {1.12, -0.08, -0.04, -0.05, 1.09, -0.04, 0.02, -0.11, 1.09};

inline Triple Multiply(const Matrix3& m, const Triple& v) {
  Triple out{};
  for (int r = 0; r < 3; ++r) out[r] = m[3 * r] * v[0] + m[3 * r + 1] * v[1] + m[3 * r + 2] * v[2];
  return out;
}

inline Matrix3 ToArray(const Mat* m) {
  Matrix3 out{};
  MatToArray(m, out.data());
  return out;
}

inline Matrix3 Inverse(const Matrix3& m) {
  MatHolder matrix(MatCreate(3, 3));
  MatFromArray(matrix.get(), m.data());
  MatHolder inverse(MatInverse(matrix.get()));
  return inverse ? ToArray(inverse.get()) : Matrix3{};
}

inline Matrix3 NtscToD50() {
  Matrix3 b{};
  for (int i = 0; i < 9; ++i) b[i] = kNtscToXyzD50[i];
  return b;
}

// Reference XYZ of 108 patches: NTSC RGB spread over 5 to 95 under D50.
inline std::vector<Triple> ChartReferences() {
  std::vector<Triple> references;
  for (int i = 0; i < PX_CC_PATCH_COUNT; ++i) {
    const Triple rgb{5.0 + (i * 37 % 91), 5.0 + (i * 53 % 89), 5.0 + (i * 71 % 83)};
    references.push_back(Multiply(NtscToD50(), rgb));
  }
  return references;
}

// The colours a camera measures when `correction` turns them into the
// chart's references exactly: the fit's path (correction, NTSC to D50,
// division by the gains, scaling to the reference white) walked backwards.
inline std::vector<Triple> Measured(const std::vector<Triple>& references, const Matrix3& correction,
                                    const Triple& gains) {
  const Triple white = Multiply(NtscToD50(), Triple{100, 100, 100});
  const Matrix3 backToRgb = Inverse(NtscToD50());
  const Matrix3 uncorrect = Inverse(correction);
  std::vector<Triple> measured;
  for (const Triple& r : references) {
    Triple p{};
    for (int c = 0; c < 3; ++c) p[c] = r[c] * white[c] / kCcReferenceWhite[c] * gains[c] / 100.0;
    measured.push_back(Multiply(uncorrect, Multiply(backToRgb, p)));
  }
  return measured;
}

// The camera's measurement object below the colour-calibration object, with
// its white point (none: never measured) and patches; null when it cannot be made.
inline PXHANDLE FillCamera(PXHANDLE calibration, std::int32_t camera, const std::optional<Triple>& whitePoint,
                           const std::vector<Triple>& measured, const std::vector<Triple>& references) {
  PXHANDLE cm = pxCcCameraMeasurements(calibration, camera, true);
  if (cm == nullptr) return nullptr;
  if (whitePoint) {
    ocMethodAs<PxCmSetPointFn>(cm, "SetWhitePoint")(cm, (*whitePoint)[0], (*whitePoint)[1], (*whitePoint)[2]);
  }
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(measured.size()); ++i) {
    ocMethodAs<PxCmSetIndexedFn>(cm, "SetValue")(cm, i, measured[i][0], measured[i][1], measured[i][2]);
    ocMethodAs<PxCmSetIndexedFn>(cm, "SetXyzValue")(cm, i, references[i][0], references[i][1], references[i][2]);
  }
  return cm;
}

// The white gains a camera with that white point gets from the object's
// chart: white point x k / expected white; zeros when the chart gives none.
inline Triple GainsOf(PXHANDLE calibration, const Triple& whitePoint) {
  std::int32_t expected[3] = {0, 0, 0};
  if (ocMethodAs<PxCcGetRgbFn>(calibration, "GetNormRgb")(calibration, &expected[0], &expected[1], &expected[2]) == 0) {
    return Triple{};
  }
  Triple gains{};
  for (int c = 0; c < 3; ++c) gains[c] = static_cast<int>(whitePoint[c]) * kWhiteLevel / expected[c];
  return gains;
}

}  // namespace colour_fit_data
