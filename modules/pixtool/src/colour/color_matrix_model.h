// The model of the colour matrix fit: six parameters a1..a6 make a 3x3
// matrix whose rows sum to 1 (grey stays grey); data point i is patch i, and
// its model value is the squared CIE 1976 colour difference between the
// patch's measured colour, corrected by the matrix and taken to L*a*b*, and
// the chart's reference L*a*b*. The least-squares routine calls the model
// through a plain function, so what it reads is one library-wide state: one
// fit at a time.
#pragma once

#include <cstdint>

#include "cc_system.h"

// Parameters of the fit.
constexpr int kColorFitParameters = 6;
// Half the step of the central differences of the derivatives.
constexpr double kColorFitDerivativeStep = 0.0005;
// The progress callback is called after this many evaluations of the first derivative.
constexpr std::int32_t kColorFitProgressEvery = 100;

// What the model reads during one fit.
struct PxColorFitState {
  double referenceWhite[3] = {0, 0, 0};  // the chart's white, X, Y, Z
  double labWhite[3] = {0, 0, 0};        // the white of the L*a*b* values (pxSheetWhite)
  const double* measured = nullptr;      // count triples: the measured colours
  const double* referenceLab = nullptr;  // count triples: the chart's L*a*b*
  std::int32_t count = 0;
  std::int32_t evaluations = 0;         // first-derivative evaluations since the last callback
  std::int32_t total = 0;               // running total handed to the callback
  PxCcProgressProc callback = nullptr;  // none: no progress is reported
  PxParam callbackValue = 0;
};

// The state of the fit that runs.
PxColorFitState& pxColorFitState();

// The matrix of the parameters a[1..6], row by row.
void pxColorMatrixOfParameters(const double a[], double matrix[9]);
// Squared colour difference of patch x (truncated to an integer) with the
// parameters a[1..6]; NaN for a patch outside the list or when a conversion
// cannot be made.
double pxColorFitModel(double x, const double a[]);
// The model and its derivatives dyda[1..ma] by central differences, counting
// the evaluations of the first derivative for the progress callback: the
// model function of the least-squares routine.
void pxColorFitFunctions(double x, double a[], double* y, double dyda[], int ma);
