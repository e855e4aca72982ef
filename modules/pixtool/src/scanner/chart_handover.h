// Handing a chart image to the colour-calibration child and reporting what
// it found, as the chart scan and the verification of a stored chart image
// do: chart points go to the monitor callback as code 101.
#pragma once

#include <cstdint>

#include "cc_system.h"
#include "oc_core.h"
#include "oc_scanner_system.h"

// Monitor code of a point of the chart (a corner mark or a patch centre);
// the parameter points to two 32-bit integers x, y.
inline constexpr std::int32_t kMonitorChartPoint = PX_MONITOR_CHART_POINT;

// Calls the monitor callback of a calibration object; its answer, 0 without one.
std::int32_t ScannerMonitor(PXHANDLE object, std::int32_t code, PxParam parameter);

// The text of a sheet analysis failure code ("Error: CCO_ERR_...").
const char* ChartAnalysisErrorText(std::int32_t code);

// Gives the image (owned by the child from then on; freed when there is no
// child) to the child with "SetIt8Image". On a refusal: error word "no chart", the failure texts, the
// child's four chart points, and false.
bool HandChartImageToChild(PXHANDLE object, PxSheetImage* image, std::int32_t resolution);

// The child's four chart corner points to the monitor callback.
void SendChartCorners(PXHANDLE object);

// The centre of every measured patch to the monitor callback: columns 1 to
// 22 with rows 1 to 12, then columns 0 to 23 with the grey rows 14 and 15;
// stops at the first position the child does not give.
void SendPatchCentres(PXHANDLE object);
