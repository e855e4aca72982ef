// The end of a colour test's chart measurement: the chart's corners to the
// monitor callback, and the colour-calibration child's verification of the
// scanner's matrix against the chart, written into the calibration log.
#pragma once

#include "oc_core.h"

// Sends the corners, verifies and sends "VerifyColorMatrix: <mean error>".
void VerifyMatrixAgainstChart(PXHANDLE object);
