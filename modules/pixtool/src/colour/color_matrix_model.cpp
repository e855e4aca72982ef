// The model of the colour matrix fit, its derivatives and the progress count.
#include "colour/color_matrix_model.h"

#include <cmath>
#include <limits>

#include "colour/sheet_rgb_to_xyz.h"
#include "colour/white_gains.h"
#include "colour_conversions.h"

// Holds the state of the running fit and computes its model: the parameters become a matrix, which
// corrects a patch's measured colour before it is taken through XYZ to L*a*b* and compared with
// the chart. The derivatives come from calling that model again with shifted parameters. The state
// must be filled and the white gains set first; with a count of 0 every point gives NaN.
PxColorFitState& pxColorFitState() {
  static PxColorFitState state;
  return state;
}

void pxColorMatrixOfParameters(const double a[], double matrix[9]) {
  // Each diagonal element is what its row lacks to 1: a1 = 0.1 and a2 = 0.05 give 0.85, 0.1, 0.05.
  matrix[0] = 1.0 - a[1] - a[2];
  matrix[1] = a[1];
  matrix[2] = a[2];
  matrix[3] = a[3];
  matrix[4] = 1.0 - a[3] - a[4];
  matrix[5] = a[4];
  matrix[6] = a[5];
  matrix[7] = a[6];
  matrix[8] = 1.0 - a[5] - a[6];
}

double pxColorFitModel(double x, const double a[]) {
  const PxColorFitState& fit = pxColorFitState();
  constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
  // Written as a negation so that a NaN x is refused too, before the cast to int.
  if (!(x >= 0.0 && x < static_cast<double>(fit.count))) return kNoValue;
  const int i = static_cast<int>(x);
  double m[9];
  pxColorMatrixOfParameters(a, m);
  const double* measured = fit.measured + 3 * i;
  double corrected[3];
  for (int r = 0; r < 3; ++r) {
    double sum = 0.0;
    for (int k = 0; k < 3; ++k) sum += m[3 * r + k] * measured[k];
    corrected[r] = sum;
  }
  double xyz[3];
  if (!pxSheetRgbToXyz(corrected, pxWhiteGains(), fit.referenceWhite, fit.labWhite, xyz)) return kNoValue;
  double lab[3];
  XyzToLab(&lab[0], &lab[1], &lab[2], xyz[0], xyz[1], xyz[2], fit.labWhite[0], fit.labWhite[1], fit.labWhite[2]);
  const double* reference = fit.referenceLab + 3 * i;
  double squared = 0.0;
  for (int c = 0; c < 3; ++c) {
    const double d = lab[c] - reference[c];
    squared += d * d;
  }
  // Left squared; the fit aims it at 0 and takes the root only for the mean error.
  return squared;
}

namespace {

// Counts one evaluation of the first derivative; every kColorFitProgressEvery
// of them the running total grows by the count and the callback hears it.
void CountFirstDerivative(PxColorFitState& fit) {
  ++fit.evaluations;
  if (fit.evaluations < kColorFitProgressEvery) return;
  fit.total += fit.evaluations;
  if (fit.callback != nullptr) fit.callback(fit.callbackValue, fit.total);
  fit.evaluations = 0;
}

}  // namespace

void pxColorFitFunctions(double x, double a[], double* y, double dyda[], int ma) {
  *y = pxColorFitModel(x, a);
  for (int k = 1; k <= ma; ++k) {
    const double s = a[k];
    a[k] = s + kColorFitDerivativeStep;
    const double f1 = pxColorFitModel(x, a);
    a[k] = s - kColorFitDerivativeStep;
    const double f2 = pxColorFitModel(x, a);
    // Puts back the saved value, since adding the step back could leave a rounding error in the
    // caller's parameters.
    a[k] = s;
    dyda[k] = (f1 - f2) / (2.0 * kColorFitDerivativeStep);
    // Counted for one parameter only, so each call adds 1, although six parameters cost 13 model
    // evaluations.
    if (k == 1) CountFirstDerivative(pxColorFitState());
  }
}
