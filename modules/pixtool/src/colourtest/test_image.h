// The verification of a chart image stored as a BMP file (the calibration
// object's method "mCalibrateTestImage"), and the sheet image it makes of
// the bitmap.
#pragma once

#include <cstdint>

#include "cc_system.h"
#include "oc_core.h"
#include "pixtool_bmp.h"

// A sheet image of the bitmap's own size, rows from the top of the picture,
// each pixel red, green, blue, 0; null for depths other than 24 and 32 bits
// or when memory runs out.
PxSheetImage* SheetImageFromBitmap(HPXTBMP bitmap);

// Reads the BMP file, hands its chart to the colour-calibration child and
// verifies the scanner's matrix against it, with the calibration log's
// header, texts and chart points of a colour test. 0 without a calibration
// log or a file name, or when the file is no bitmap; 1 otherwise (also when
// the chart is not found).
std::int32_t ScannerCalibrateTestImage(PXHANDLE object, const char* bitmapFile);
