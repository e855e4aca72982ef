// The analysis of a sheet image handed to the colour-calibration object:
// the mark search, the geometry check and, by the object's state, the
// grey-tone or colour measurement.
#pragma once

#include <cstdint>

#include "oc_core.h"

// Analyses the object's current sheet image: 1 when the state's measurement
// succeeded; 0 on every failure (last error set) and in any other state.
std::int32_t pxCcAnalyseSheet(PXHANDLE object);
