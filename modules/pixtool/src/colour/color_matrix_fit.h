// The colour matrix fit and the verification of a camera: the methods
// "GenerateColorMatrix" and "VerifyColorMatrix" of the colour-calibration
// object, and the fit they build on.
#pragma once

#include "cc_system.h"

// Standard deviation of every data point of the fit.
constexpr double kColorFitSigma = 0.1;

// Fits the colour matrix to the measured colours and the chart's reference
// XYZ of a measurement object, with the reference white and the current white
// gains; progress goes to the callback (none: not reported). The matrix
// (freed by the caller with MatFree) and the mean colour difference after the
// fit into sumError (when given), or null when the object has no values, a
// matrix cannot be made, the fit meets a value that is not finite or does not
// end within the most calls (fit_driver.h).
Mat* pxFitColorMatrix(PXHANDLE measurements, const double referenceWhite[3], double* sumError,
                      PxCcProgressProc callback, PxParam callbackValue);

// "GenerateColorMatrix": averages the patch values of every camera's
// measurement object, takes the mean white gains of cameras 1, 2, ... up to
// the first without a measurement object, and fits the matrix. Null, nothing
// changed, without a measurement object or when a counted camera has no
// usable white gains.
Mat* pxGenerateColorMatrix(PXHANDLE object, double* sumError, PxCcProgressProc callback, PxParam callbackValue,
                           double whiteLevel);

// "VerifyColorMatrix": compares the current camera's measured patches (with
// that camera's white gains, without a matrix) to the chart's references and
// writes every value into the log's user-data records; the mean colour
// difference into meanError (when given). 1; 0 with meanError -1.0 and
// nothing logged when there is no current camera with a measurement object,
// no usable white gains, no values or no memory.
std::int32_t pxVerifyColorMatrix(PXHANDLE object, double* meanError, PXHANDLE log, double whiteLevel);
