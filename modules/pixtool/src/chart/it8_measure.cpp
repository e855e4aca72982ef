// Measuring the grey scale and the colour patches into the current camera's
// measurement object.
#include "chart/it8_measure.h"

#include <cstdio>
#include <iterator>

#include "chart/it8_points_file.h"
#include "cm_system.h"
#include "it8_chart.h"

namespace {

// Grid columns of the colour patches, in the order they are measured.
constexpr std::int32_t kPatchColumns[] = {1, 2, 3, 5, 6, 7, 9, 10, 11};

void LogCentre(std::int32_t column, std::int32_t row, PxCcPoint centre) {
  It8PointsFile& file = PixtoolIt8PointsFile();
  if (!file.Enabled()) return;
  char text[96];
  std::snprintf(text, sizeof text, "IT8Measure (%d,%d) = (%d,%d)\n", column, row, centre.x, centre.y);
  file.Append(text);
}

// The chart reference object, when it is a live one.
PXHANDLE ChartOf(const PxCCSystemData* data) {
  return ocVerifyType(data->chart, PX_TYPE_IT8_CHART) ? data->chart : nullptr;
}

// Stores the white and black point of the grey scale in the current
// camera's measurement object (none with camera 0). 1, or 0 when a
// grey-scale value cannot be read.
std::int32_t StoreGreyTone(PXHANDLE object, PxCCSystemData* data) {
  SheetRgb white{}, black{};
  if (!It8GreyScaleValue(data, kIt8WhiteStepColumn, &white)) return 0;
  if (!It8GreyScaleValue(data, kIt8BlackStepColumn, &black)) return 0;
  if (data->currentCamera == 0) return 1;
  PXHANDLE cm = pxCcCameraMeasurements(object, data->currentCamera, true);
  if (cm == nullptr) return 1;
  ocMethodAs<PxCmSetPointFn>(cm, "SetWhitePoint")(cm, white.red, white.green, white.blue);
  ocMethodAs<PxCmSetPointFn>(cm, "SetBlackPoint")(cm, black.red, black.green, black.blue);
  return 1;
}

// Measures one patch cell and stores it with its reference XYZ and place. 1 or 0.
std::int32_t MeasurePatch(PXHANDLE object, PxCCSystemData* data, std::int32_t column, std::int32_t row) {
  SheetRgb value{};
  if (!IT8Measure(data, column, row, &value)) return 0;
  if (data->currentCamera == 0) return 0;
  PXHANDLE cm = pxCcCameraMeasurements(object, data->currentCamera, true);
  PXHANDLE chart = ChartOf(data);
  if (cm == nullptr || chart == nullptr) return 0;
  const std::int32_t index = pxCcPatchIndex(column, row);
  if (index < 0) return 1;
  double x = 0.0, y = 0.0, z = 0.0;
  if (!ocMethodAs<PxIt8GetXyzFn>(chart, "It8FileDataGetXyz")(chart, column, row, &x, &y, &z)) return 0;
  return ocMethodAs<PxCmSetIndexedFn>(cm, "SetValue")(cm, index, value.red, value.green, value.blue) &&
         ocMethodAs<PxCmSetIndexedFn>(cm, "SetXyzValue")(cm, index, x, y, z) &&
         ocMethodAs<PxCmSetPosFn>(cm, "SetPos")(cm, index, column, row);
}

}  // namespace

std::int32_t IT8Measure(const PxCCSystemData* data, std::int32_t column, std::int32_t row, SheetRgb* value) {
  if (data->sheet == nullptr) return 0;
  PxCcPoint centre{};
  if (!pxCcCellCentre(data->marks, column, row, &centre)) return 0;
  LogCentre(column, row, centre);
  *value = SheetPatchValue(data->sheet, centre.x, centre.y);
  return 1;
}

std::int32_t It8GreyScaleValue(PxCCSystemData* data, std::int32_t column, SheetRgb* value) {
  data->lastError = CCO_ERR_NO_IMAGE;
  if (data->sheet == nullptr) return 0;
  PxCcPoint top{}, bottom{};
  if (!pxCcCellCentre(data->marks, column, PX_CHART_GREY_ROW_TOP, &top) ||
      !pxCcCellCentre(data->marks, column, PX_CHART_GREY_ROW_BOTTOM, &bottom)) {
    return 0;
  }
  const SheetRgb a = SheetPatchValue(data->sheet, top.x, top.y);
  const SheetRgb b = SheetPatchValue(data->sheet, bottom.x, bottom.y);
  *value = SheetRgb{(a.red + b.red) >> 1, (a.green + b.green) >> 1, (a.blue + b.blue) >> 1};
  data->lastError = CCO_ERR_NONE;
  return 1;
}

std::int32_t It8MeasureGreyTone(PXHANDLE object) {
  PxCCSystemData* data = pxCcDataOf(object);
  if (data == nullptr) return 0;
  data->lastError = CCO_ERR_GET_GS_VALUE;
  if (!StoreGreyTone(object, data)) return 0;
  data->lastError = CCO_ERR_NONE;
  return 1;
}

std::int32_t It8MeasureColours(PXHANDLE object) {
  PxCCSystemData* data = pxCcDataOf(object);
  if (data == nullptr) return 0;
  for (std::int32_t column : kPatchColumns) {
    for (std::int32_t row = PX_CHART_FIRST_PATCH_ROW; row <= PX_CHART_LAST_PATCH_ROW; ++row) {
      if (!MeasurePatch(object, data, column, row)) return 0;
    }
  }
  if (!StoreGreyTone(object, data)) return 0;
  // Set by SetCurrentCamera, which takes only cameras 1 to 32; a patch needs a camera.
  data->cameraFlags |= 1u << (data->currentCamera - 1);
  return 1;
}
