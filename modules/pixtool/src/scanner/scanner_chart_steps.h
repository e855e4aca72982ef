// The chart steps of the calibration step machine: grey tone, colour and
// verification, one camera per call.
#pragma once

#include <cstdint>

#include "oc_scanner_system.h"

std::int32_t ScannerGraytoneStep(PXHANDLE object, PxScannerSystemData& data);
std::int32_t ScannerColorStep(PXHANDLE object, PxScannerSystemData& data);
std::int32_t ScannerVerificationStep(PXHANDLE object, PxScannerSystemData& data);
