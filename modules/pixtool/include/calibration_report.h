// The calibration report: the named user-data records of a calibration log
// (an ocDynamicDataClass object) written as a text file of sections, one
// section per record name in a fixed order, most of them echoed to standard
// output as they are written.
#pragma once

#include <cstdint>

#include "oc_core.h"

// Writes the report of the log into the file (created when missing, emptied
// when present): 1, or 0 when the log is no record file object or the file
// can be neither opened nor created.
std::int32_t WriteCalibrationReport(PXHANDLE log, const char* fileName);
