// The white gains: how far each channel of the scanned chart's white lies
// from the white the chart should give, scaled by the white level. One set
// for the whole library (255.0 in every channel when it is loaded), replaced
// by the matrix fit and the verification and kept between them.
#pragma once

#include "oc_core.h"

// The current white gains: red, green, blue.
const double* pxWhiteGains();
// Replaces the white gains; a gain that is 0 or not finite would later be
// divided by, so such a set is refused (false) and nothing changes.
bool pxSetWhiteGains(const double gains[3]);
// The white gains of the current camera of a colour-calibration object with
// white level k: white point x k / expected white per channel (white point and
// expected white as the object's integers). False, gains untouched, when the
// camera has no white point, the chart gives no expected white, an expected
// channel is 0, or a gain comes out 0 or not finite.
bool pxCameraWhiteGains(PXHANDLE calibration, double whiteLevel, double gains[3]);
