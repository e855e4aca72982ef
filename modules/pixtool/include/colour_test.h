// The colour test of a calibrated multi-camera scanner, offered to outside
// callers: a test object (a calibration object set up for the test), the
// test of one camera, the end of the test, and the scan data of the last
// test as a BMP file. Each writes a status code to its last argument when it
// is not null.
#pragma once

#include <cstdint>

#include "oc_core.h"
#include "oc_scanner_system_data.h"

enum PxColourTestStatus : std::int32_t {
  PX_COLOUR_TEST_OK = 1,
  PX_COLOUR_TEST_SET_UP_FAILED = 14,
  PX_COLOUR_TEST_NO_DATA = 17,
  PX_COLOUR_TEST_CHART_NOT_OPENED = 18,
  PX_COLOUR_TEST_NO_MATRIX = 19,
  PX_COLOUR_TEST_NO_CAMERA_ROW = 20,
  PX_COLOUR_TEST_CAMERA_REFUSED = 21,
  PX_COLOUR_TEST_CHART_SCAN_FAILED = 22,
  PX_COLOUR_TEST_NOT_A_TEST_OBJECT = 25,
  PX_COLOUR_TEST_NO_BITMAP_NAME = 26,
  PX_COLOUR_TEST_COPY_FAILED = 27,
  PX_COLOUR_TEST_BMP_FAILED = 28,
};

extern "C" {

// Makes a test object over the scanner at `device` (adapter * 256 + target):
// its scan data and calibration log in `folder` (a copy of the text made a
// folder name), the chart file for the test, the monitor callback (called
// with the user value 0; `unused` is not looked at). The object, or null
// with status 14; nothing stays allocated then.
PIXTOOL_API PXHANDLE PxtDoQ7TestInit(const char* folder, std::int32_t device, PxMonitorProc monitor, PxParam unused,
                                     const char* chartFile, std::int32_t* status);

// Tests one camera (from 1): scans its chart, verifies the scanner's colour
// matrix against it and writes the calibration data report into
// `reportFile`, the chart points beside it. 1, or 0 with status 17 to 22.
PIXTOOL_API std::int32_t PxtDoQ7Test(PXHANDLE object, std::int32_t camera, const char* reportFile,
                                     std::int32_t* status);

// Ends the test: the calibration ends without a scanner command, both
// record files are closed and the object is freed. 1, or 0 (status 25) for
// anything but a test object.
PIXTOOL_API std::int32_t PxtDoQ7TestClose(PXHANDLE object, std::int32_t* status);

// Writes the object's scan data as a BMP (one row per scanned line, the
// first at the top). 1, or 0 with status 17 (no object), 26 (no file name),
// 27 (the scan data cannot be copied) or 28 (not convertible, or the BMP
// cannot be written).
PIXTOOL_API std::int32_t PxtDoQ7GetBmpFile(PXHANDLE object, const char* bitmapFile, std::int32_t* status);

}  // extern "C"
