// The chart reference data object (ocIt8SystemClass): reads a chart
// reference file in the IT8.7 text layout (a data block between the lines
// "BEGIN_DATA" and "END_DATA") into a table of patches and answers the
// reference CIE XYZ of a patch by its place on the chart grid. Reached by
// method name; the signatures below are the methods' own.
#pragma once

#include <cstdint>

#include "oc_core.h"

// Type id of the class's objects.
constexpr std::uint32_t PX_TYPE_IT8_CHART = 0x3219944cu;
// The ID the colour-calibration object gives its chart reference child.
constexpr std::uint32_t PX_ID_IT8_CHART = 0x32366c1du;

// The chart grid as the lookups see it: columns 0 to 23; grid rows 1 to 12
// are the patch rows "A" to "L", grid rows 14 and 15 both the grey scale.
enum PxChartGrid : std::int32_t {
  PX_CHART_COLUMNS = 24,
  PX_CHART_FIRST_PATCH_ROW = 1,
  PX_CHART_LAST_PATCH_ROW = 12,
  PX_CHART_GREY_ROW_TOP = 14,
  PX_CHART_GREY_ROW_BOTTOM = 15,
};

// "mCreate": (class, file name) -> the object with the file's table read, or
// 0 when the file cannot be opened.
using PxIt8CreateFn = PXHANDLE(PXHANDLE cls, const char* fileName);
// "It8FileDataGetXyz": (object, column, grid row, out X, out Y, out Z) -> 1,
// 0 for no chart object or a place outside the grid's patches.
using PxIt8GetXyzFn = std::int32_t(PXHANDLE object, std::int32_t column, std::int32_t row, double* x, double* y,
                                   double* z);

// Registers the class on the first call; the class object on every call.
PXHANDLE pxInitializeIt8Class();
