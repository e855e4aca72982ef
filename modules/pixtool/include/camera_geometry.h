// Exports beside the object core: accessors of the calibration object's
// scanner fields, and the fixed camera geometry of the multi-camera
// scanners (where the operator lays the chart for each camera, and the
// rectangle in which its patches are looked for).
#pragma once

#include <cstdint>

#include "oc_core.h"

extern "C" {

// The scanner library's handle of a calibration object; 0 when an argument is null or not a calibration object.
PIXTOOL_API std::int32_t GetOPTIXScnHdl(PXHANDLE object, std::int32_t* handle);
// Stores the read buffer size and answers the scanner library's allocation
// of it; 0 without calling the library when the object is not a calibration object.
PIXTOOL_API std::int32_t SetOPTIXScannerBufferSize(PXHANDLE object, std::int32_t size);
PIXTOOL_API std::int32_t GetCamCurr(PXHANDLE object, std::int32_t* camera);
PIXTOOL_API std::int32_t SetCamCurr(PXHANDLE object, std::int32_t camera);
PIXTOOL_API std::int32_t SetCamLog(PXHANDLE object, std::int32_t flag);

// The row of (generation, camera count, camera): 1 with all six outputs
// written; 0 with none written when no row matches or an output is null.
// Positions are in scanner units, single-precision values widened to double.
PIXTOOL_API std::int32_t GetCamPosStitched(std::int32_t generation, std::int32_t cameras, std::int32_t camera,
                                           std::int32_t* group, double* position, std::int32_t* x,
                                           std::int32_t* y, std::int32_t* w, std::int32_t* l);
PIXTOOL_API std::int32_t GetCamPosUnstitched(std::int32_t generation, std::int32_t cameras, std::int32_t camera,
                                             std::int32_t* group, double* position, std::int32_t* x,
                                             std::int32_t* y, std::int32_t* w, std::int32_t* l);

}  // extern "C"
