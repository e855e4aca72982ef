// Handing a chart image to the colour-calibration child and reporting what it found.
#include "scanner/chart_handover.h"

#include <array>
#include <cstdlib>

#include "oc_scanner_system_data.h"
#include "scanner/scanner_messages.h"

namespace {

constexpr std::int32_t kChartCorners = 4;
// Both ends of each range are included: 22 columns by 12 rows give 264 patches, and 24 columns by
// 2 grey rows add 48, so a full run sends 312 points.
constexpr std::int32_t kPatchColumnFirst = 1, kPatchColumnLast = 22;
constexpr std::int32_t kPatchRowFirst = 1, kPatchRowLast = 12;
constexpr std::int32_t kGreyColumnFirst = 0, kGreyColumnLast = 23;
constexpr std::int32_t kGreyRows[] = {14, 15};

// false when the child gives no position for the cell.
bool SendCellCentre(PXHANDLE object, PXHANDLE child, std::int32_t column, std::int32_t row) {
  // The callback gets the address of this local pair, so it must copy x and y before it returns.
  std::array<std::int32_t, 2> point{};
  if (!ocMethodAs<PxCcGetPosFn>(child, "GetIt8Pos")(child, column, row, &point[0], &point[1])) return false;
  ScannerMonitor(object, kMonitorChartPoint, reinterpret_cast<PxParam>(point.data()));
  return true;
}

PXHANDLE ChildOf(PXHANDLE object) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  return data == nullptr ? nullptr : data->colorCalibration;
}

}  // namespace

std::int32_t ScannerMonitor(PXHANDLE object, std::int32_t code, PxParam parameter) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  // Without a callback the answer is 0, which a caller cannot tell from a callback that returned
  // 0.
  if (data == nullptr || data->monitor == nullptr) return 0;
  return data->monitor(object, code, parameter, data->monitorUser);
}

// The texts are string literals, so the caller must not free them.
const char* ChartAnalysisErrorText(std::int32_t code) {
  switch (code) {
    case CCO_ERR_FINDMARKS: return "Error: CCO_ERR_FINDMARKS";
    case CCO_ERR_VERIFY_12M: return "Error: CCO_ERR_VERIFY_12M";
    case CCO_ERR_VERIFY_34M: return "Error: CCO_ERR_VERIFY_34M";
    case CCO_ERR_VERIFY_14M: return "Error: CCO_ERR_VERIFY_14M";
    case CCO_ERR_VERIFY_23M: return "Error: CCO_ERR_VERIFY_23M";
    case CCO_ERR_GET_GS_VALUE: return "Error: CCO_ERR_GET_GS_VALUE";
    case CCO_ERR_NO_IMAGE: return "Error: CCO_ERR_NO_IMAGE";
    default: return "Error: Unknown";
  }
}

bool HandChartImageToChild(PXHANDLE object, PxSheetImage* image, std::int32_t resolution) {
  PXHANDLE child = ChildOf(object);
  if (pxIsObject(child) == 0) {
    // The image is released with std::free, so the caller must have allocated it with the matching
    // C allocation functions. The branch below does not free it, because the child owns it even
    // when it refuses it.
    std::free(image);  // nobody takes it
  } else if (ocMethodAs<PxCcSetImageFn>(child, "SetIt8Image")(child, image, resolution) != 0) {
    return true;
  }
  // Reached when there is no child and when the child refuses the image; success has returned
  // above and leaves the error word alone.
  ocSetError(object, PX_SCANNER_ERR_NO_CHART);
  ScannerMessage(object, "ScanIT8Sheet...CcoSetIt8Image..Failed");
  SendChartCorners(object);
  ScannerMessage(object, "%s", ChartAnalysisErrorText(ocMethodAs<PxCcIntFn>(child, "GetLastError")(child)));
  return false;
}

void SendChartCorners(PXHANDLE object) {
  PXHANDLE child = ChildOf(object);
  // The answer of GetIt8Points is not checked; the zero fill means that corners the child leaves
  // unwritten are reported as 0, 0. The pairs lie one after another, so the third corner is at
  // indices 4 and 5.
  std::array<std::int32_t, 2 * kChartCorners> points{};
  ocMethodAs<PxCcGetPointsFn>(child, "GetIt8Points")(child, points.data());
  for (std::int32_t i = 0; i < kChartCorners; ++i)
    ScannerMonitor(object, kMonitorChartPoint, reinterpret_cast<PxParam>(&points[static_cast<std::size_t>(2 * i)]));
}

void SendPatchCentres(PXHANDLE object) {
  PXHANDLE child = ChildOf(object);
  for (std::int32_t column = kPatchColumnFirst; column <= kPatchColumnLast; ++column)
    for (std::int32_t row = kPatchRowFirst; row <= kPatchRowLast; ++row)
      if (!SendCellCentre(object, child, column, row)) return;
  for (std::int32_t column = kGreyColumnFirst; column <= kGreyColumnLast; ++column)
    for (std::int32_t row : kGreyRows)
      if (!SendCellCentre(object, child, column, row)) return;
}
