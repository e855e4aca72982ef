// The measurements of the sheet analysis: grey-scale values, the white and
// black point of the grey tone, and the colour patches of the current camera.
#pragma once

#include <cstdint>

#include "cc_system.h"
#include "chart/sheet_windows.h"

// The grey scale's steps: white in this column, black in the last.
inline constexpr std::int32_t kIt8WhiteStepColumn = 0;
inline constexpr std::int32_t kIt8BlackStepColumn = 23;

// The colour of one cell: its patch window around the cell's centre. 1, or 0
// without a sheet image or marks. Logs the centre to the points file when one
// is named.
std::int32_t IT8Measure(const PxCCSystemData* data, std::int32_t column, std::int32_t row, SheetRgb* value);
// The grey-scale value of a column: the two grey-scale cells of the column
// averaged. 1, or 0 (last error CCO_ERR_NO_IMAGE) without a sheet image.
std::int32_t It8GreyScaleValue(PxCCSystemData* data, std::int32_t column, SheetRgb* value);
// State 1: the current camera's white and black point from the grey scale. 1 or 0.
std::int32_t It8MeasureGreyTone(PXHANDLE object);
// State 2: every colour patch of the current camera, its white and black
// point and its camera flag. 1 or 0; a failure keeps the cells stored before it.
std::int32_t It8MeasureColours(PXHANDLE object);
