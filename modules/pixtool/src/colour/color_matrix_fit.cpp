// The colour matrix fit: the averaged measurements, the white gains of the
// cameras, and the Levenberg-Marquardt routine driven over the model until an
// accepted step no longer gains.
#include "colour/color_matrix_fit.h"

#include <cmath>
#include <memory>
#include <vector>

#include "cm_system.h"
#include "colour/color_matrix_model.h"
#include "colour/colour_list.h"
#include "colour/fit_driver.h"
#include "colour/sheet_rgb_to_xyz.h"
#include "colour/white_gains.h"
#include "colour_conversions.h"
#include "pf/numeric.h"

namespace {

// The fit state is library-wide; it points at this fit's lists only while it runs.
class FitStateScope {
 public:
  FitStateScope() = default;
  ~FitStateScope() { pxColorFitState() = PxColorFitState{}; }
  FitStateScope(const FitStateScope&) = delete;
  FitStateScope& operator=(const FitStateScope&) = delete;
};

// The measurement objects below the colour-calibration object, in tree
// order: the walk goes down into the chart reference object's children.
template <class Visit>
void ForEachMeasurementObject(PXHANDLE object, Visit visit) {
  PXHANDLE node = ocFindChild(object);
  while (node != nullptr) {
    const std::uint32_t id = ocGetID(node);
    if (id == PX_ID_IT8_CHART) {
      node = ocFindChild(node);
      continue;
    }
    if (id == PX_ID_CAMERA_MEASUREMENTS) visit(node);
    node = ocFindNext(node);
  }
}

// Owns a measurement object and destroys it.
struct ObjectDestroyer {
  void operator()(PxObject* object) const { ocDestroy(object); }
};
using ObjectHolder = std::unique_ptr<PxObject, ObjectDestroyer>;

// The patch values of every measurement object averaged into a new one;
// null when there is none.
ObjectHolder AverageOfCameras(PXHANDLE object) {
  PXHANDLE cls = pxInitializeCmSystemClass();
  ObjectHolder average(ocMethodAs<PxCmCreateFn>(cls, "mCreate")(cls, PX_CC_PATCH_COUNT));
  if (!average) return nullptr;
  PXHANDLE sum = average.get();
  int combined = 0;
  ForEachMeasurementObject(object, [&](PXHANDLE cm) {
    const char* method = combined == 0 ? "CopyValues" : "AddValues";
    if (ocMethodAs<PxCmCombineFn>(sum, method)(sum, cm) != 0) ++combined;
  });
  if (combined == 0) return nullptr;
  ocMethodAs<PxCmDivFn>(sum, "DivValues")(sum, static_cast<double>(combined));
  return average;
}

// The mean white gains of cameras 1, 2, ... up to the first without a
// measurement object; the current camera is restored. False when a camera
// counted has no usable gains. With no camera counted the gains stay.
bool TakeMeanWhiteGains(PXHANDLE object, PxCCSystemData* data, double whiteLevel) {
  const std::int32_t current = data->currentCamera;
  double sums[3] = {0, 0, 0};
  int cameras = 0;
  bool usable = true;
  for (std::int32_t camera = 1; camera <= PX_CC_MOST_CAMERAS; ++camera) {
    if (pxCcCameraMeasurements(object, camera, false) == nullptr) break;
    data->currentCamera = camera;
    double gains[3];
    if (!pxCameraWhiteGains(object, whiteLevel, gains)) {
      usable = false;
      break;
    }
    for (int c = 0; c < 3; ++c) sums[c] += gains[c];
    ++cameras;
  }
  data->currentCamera = current;
  if (!usable) return false;
  if (cameras == 0) return true;
  double mean[3];
  for (int c = 0; c < 3; ++c) mean[c] = sums[c] / cameras;
  return pxSetWhiteGains(mean);
}

}  // namespace

Mat* pxFitColorMatrix(PXHANDLE measurements, const double referenceWhite[3], double* sumError,
                      PxCcProgressProc callback, PxParam callbackValue) {
  FitStateScope scope;
  PxColorFitState& fit = pxColorFitState();
  for (int c = 0; c < 3; ++c) fit.referenceWhite[c] = referenceWhite[c];
  if (!pxSheetWhite(fit.labWhite)) return nullptr;
  MatHolder matrix(MatCreate(3, 3));
  if (!matrix) return nullptr;
  fit.callback = callback;
  fit.callbackValue = callbackValue;

  ColourList measured(measurements, "CreateColorList");
  ColourList referenceXyz(measurements, "CreateRefList");
  ColourList referenceLab(measurements, "CreateRefList");
  const std::int32_t n = measured.count();
  if (n <= 0 || referenceXyz.count() != n || referenceLab.count() != n) return nullptr;
  double* lab = referenceLab.data();
  for (std::int32_t i = 0; i < n; ++i) {
    double* v = lab + 3 * i;
    XyzToLab(&v[0], &v[1], &v[2], v[0], v[1], v[2], fit.labWhite[0], fit.labWhite[1], fit.labWhite[2]);
  }
  fit.measured = measured.data();
  fit.referenceLab = lab;
  fit.count = n;

  const auto points = static_cast<std::size_t>(n);
  NumVector x(points), y(points), sig(points);
  for (std::int32_t i = 1; i <= n; ++i) {
    x[i] = i - 1;
    y[i] = 0.0;
    sig[i] = kColorFitSigma;
  }
  NumVector a(kColorFitParameters);  // all 0.0: the identity matrix
  std::vector<int> ia(kColorFitParameters + 1, 1);
  NumMatrix covar(kColorFitParameters, kColorFitParameters), alpha(kColorFitParameters, kColorFitParameters);
  const FitProblem problem{x.data(),     y.data(),     sig.data(),          n, a.data(), ia.data(), kColorFitParameters,
                           covar.data(), alpha.data(), &pxColorFitFunctions};
  if (DriveFit(problem) != FitEnd::kConverged) return nullptr;

  double error = 0.0;
  for (std::int32_t i = 0; i < n; ++i) error += std::sqrt(pxColorFitModel(i, a.data()));
  error /= n;
  if (!std::isfinite(error)) return nullptr;
  double values[9];
  pxColorMatrixOfParameters(a.data(), values);
  MatFromArray(matrix.get(), values);
  if (sumError != nullptr) *sumError = error;
  return matrix.release();
}

Mat* pxGenerateColorMatrix(PXHANDLE object, double* sumError, PxCcProgressProc callback, PxParam callbackValue,
                           double whiteLevel) {
  PxCCSystemData* data = pxCcDataOf(object);
  if (data == nullptr) return nullptr;
  ObjectHolder average = AverageOfCameras(object);
  if (!average) return nullptr;
  if (!TakeMeanWhiteGains(object, data, whiteLevel)) return nullptr;
  return pxFitColorMatrix(average.get(), data->referenceWhite, sumError, callback, callbackValue);
}
