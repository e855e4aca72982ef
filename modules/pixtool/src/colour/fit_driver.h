// Drives the Levenberg-Marquardt routine of platform/numeric over a model
// until the fit ends: one call with a negative damping sets it up, then one
// call per step until an accepted step changes chi-square by less than
// kFitStopChange; a closing call with damping 0.0 follows.
//
// Beyond the plain rule: a damping past kFitConvergedLambda means no step can
// gain any more and the fit stands as converged; a singular system (every
// derivative 0) ends it with the last accepted parameters; a chi-square that
// is not finite, or a fit not ended after the most calls, fails.
#pragma once

#include "pf/numeric.h"

constexpr double kFitStartLambda = -0.1;
constexpr double kFitStopChange = 0.00001;
constexpr double kFitConvergedLambda = 1e10;
constexpr int kFitMostCalls = 10000;

enum class FitEnd { kConverged, kFailed };

// The fit as the routine takes it: arrays from 1 (x, y, sig from 1 to ndata;
// a and ia from 1 to ma; covar and alpha ma x ma from 1).
struct FitProblem {
  double* x;
  double* y;
  double* sig;
  int ndata;
  double* a;
  int* ia;
  int ma;
  double** covar;
  double** alpha;
  MrqModelFn funcs;
};

// Fits the parameters a in place; kConverged leaves the fitted (or last
// accepted) parameters there.
FitEnd DriveFit(const FitProblem& fit, int mostCalls = kFitMostCalls);
