// The loop around the Levenberg-Marquardt routine.
#include "colour/fit_driver.h"

#include <cmath>

FitEnd DriveFit(const FitProblem& fit, int mostCalls) {
  MrqState state;
  double chisq = 0.0;
  double alamda = kFitStartLambda;
  auto call = [&]() {
    return mrqmin(state, fit.x, fit.y, fit.sig, fit.ndata, fit.a, fit.ia, fit.ma, fit.covar, fit.alpha, &chisq,
                  fit.funcs, &alamda);
  };
  int calls = 1;
  int status = call();
  for (;;) {
    if (!std::isfinite(chisq)) return FitEnd::kFailed;
    if (status != NUM_OK) return FitEnd::kConverged;  // singular: the routine has released its state
    if (alamda > kFitConvergedLambda) break;
    if (calls >= mostCalls) return FitEnd::kFailed;
    const double previousLambda = alamda;
    const double previousChisq = chisq;
    status = call();
    ++calls;
    const bool accepted = alamda / previousLambda <= 1.0;
    if (status == NUM_OK && std::isfinite(chisq) && accepted && std::fabs(previousChisq - chisq) < kFitStopChange) {
      break;
    }
  }
  alamda = 0.0;
  call();  // the closing call; the covariance it leaves is not used
  return FitEnd::kConverged;
}
