// Operations of the calibration object that its steps and the colour test
// share and that are no methods of their own.
#pragma once

#include <cstdint>

#include "oc_core.h"

// Bytes of a scanned pixel: red, green, blue.
inline constexpr std::int32_t kScanBytesPerPixel = 3;
// Generation 5 and above: blurred scans, no grey-tone step, the colour
// calibration mode, the adjust command of its own.
inline constexpr std::int32_t kFirstLaterGeneration = 5;

// The object's settings child (ID PX_ID_SCANNER_SETTINGS); null when none.
PXHANDLE ScannerSettingsChild(PXHANDLE object);
// Creates the settings child and links it as the first child.
bool ScannerAttachSettings(PXHANDLE object);
// oxCtrl_Initialize, the message `started` (none when null) and the
// sleeping wait for its end. A refused start sends "Err_oxCtrl_Initialize"
// and is not waited for.
enum class ScannerInitializeResult { kRefused, kFailed, kDone };
ScannerInitializeResult ScannerStartInitialize(PXHANDLE object, const char* started);

// The chart scan: the window (1/50 inch) at the calibration resolution,
// its image to the colour-calibration child, the chart points to the
// monitor and, in the grey-tone state, the background beside the chart. 1 or 0.
std::int32_t ScannerChartScan(PXHANDLE object, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t l);
// The chart scan between the messages "ScanIT8Sheet" and, when it
// succeeded, "ScanIT8Sheet... done"; true when it succeeded.
bool ScannerScanChartWindow(PXHANDLE object, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t l);
// Starts the light profile scan (not waited for). 1 or 0.
std::int32_t ScannerLightProfile(PXHANDLE object);

// The camera (from 1) whose strip of the scan width holds x at `resolution`
// dpi; 0 beyond the last strip.
std::int32_t ScannerCameraAtPosition(std::int32_t cameraCount, std::int32_t x, std::int32_t resolution);
