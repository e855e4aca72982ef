// The chart scan and the background read of the calibration object.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "pf/optix.h"
#include "scanner/chart_handover.h"
#include "scanner/scanner_messages.h"
#include "scanner/scanner_operations.h"
#include "scanner/scanner_system_methods.h"

namespace {

// Chart windows are given in 1/50 inch.
constexpr std::int32_t kChartWindowResolution = 50;
// The chart patch whose centre marks where the background is read beside the chart.
constexpr std::int32_t kBackgroundColumn = 0;
constexpr std::int32_t kBackgroundRow = 14;
// Counted in pixels at the calibration resolution. ScannerGetBackground also uses it as the number
// of reads on a scanner without the reference capability.
constexpr std::int32_t kBackgroundWidth = 7;
// A background line of a generation-5 scanner is read into this many bytes.
constexpr std::int32_t kLaterGenerationLineBytes = 131072;

// The error code is taken before the pop, so the caller finds the code of the step that failed and
// not one set while the settings are brought back. If the pop itself fails, the saved code is not
// put back. The answer is 0 on both paths, so a caller can return it directly.
std::int32_t ChartScanFailed(PXHANDLE object) {
  const std::uint32_t error = ocGetError(object);
  ScannerMessage(object, "ScanIT8Sheet..Failed");
  if (ScannerPopSetting(object) == 0) return 0;
  ocSetError(object, error);
  return 0;
}

// The background beside the chart into the child, at the patch's x in the scanned line.
bool MeasureBackground(PXHANDLE object, PXHANDLE child, std::int32_t x) {
  ScannerMessage(object, "BackGround");
  std::int32_t r = 0, g = 0, b = 0;
  if (ScannerGetBackground(object, x, kBackgroundWidth, &r, &g, &b) == 0) {
    ScannerMessage(object, "ScanIT8Sheet...mGetBackground..Failed");
    return false;
  }
  ocMethodAs<PxCcSetRgbFn>(child, "SetBackground")(child, r, g, b);
  return true;
}

}  // namespace

// Once the settings are pushed, each way out passes either ChartScanFailed or the pop at the end;
// a new early return must do the same, or the chart's resolution and window stay in force.
std::int32_t ScannerChartScan(PXHANDLE object, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t l) {
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return 0;
  ScannerPushSetting(object);
  // The window values are in 1/50 inch, so this resolution has to be current while they are set;
  // the switch to the calibration resolution comes after.
  ScannerSetResolution(object, kChartWindowResolution, 0);
  ScannerSetWindow(object, x, y, w, l);
  ScannerSetResolution(object, data->calibrationResolution, 1);
  data->scanWidth = 0;
  data->scanLength = 0;
  if (ScannerStartScan(object) == 0) return ChartScanFailed(object);
  // Set ahead of the view and the handover so that a failure in either is reported as a chart
  // image error; the success path replaces it at the end.
  ocSetError(object, PX_SCANNER_ERR_CHART_IMAGE);
  PxSheetImage* view = ScannerCreateView(object, 0, 0, 0, 0);
  if (view == nullptr) return ChartScanFailed(object);
  if (!HandChartImageToChild(object, view, data->calibrationResolution)) return ChartScanFailed(object);
  PXHANDLE child = data->colorCalibration;
  std::int32_t px = 0, py = 0;
  ocMethodAs<PxCcGetPosFn>(child, "GetIt8Pos")(child, kBackgroundColumn, kBackgroundRow, &px, &py);
  SendPatchCentres(object);
  std::int32_t windowX = 0;
  // The patch centre counts from the left edge of the scanned window, so the window's x is added
  // to get the place in the full line: a patch at 120 in a window starting at 300 lies at 420.
  // This has to happen before the pop, while the chart's window is still set.
  ScannerGetWindow(object, &windowX, nullptr, nullptr, nullptr);
  px += windowX;
  // Only the grey-tone step needs the background; chart scans in other states skip the extra
  // reads.
  if (data->calibrationState == PX_CAL_STATE_GRAYTONE && !MeasureBackground(object, child, px))
    return ChartScanFailed(object);
  ScannerPopSetting(object);
  ocSetError(object, PX_SCANNER_ERR_NONE);
  return 1;
}

bool ScannerScanChartWindow(PXHANDLE object, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t l) {
  ScannerMessage(object, "ScanIT8Sheet");
  if (ScannerChartScan(object, x, y, w, l) == 0) return false;
  ScannerMessage(object, "ScanIT8Sheet... done");
  return true;
}

// Averages the background over width pixels centred on x, both given at the calibration
// resolution. Any of the three result pointers may be null.
std::int32_t ScannerGetBackground(PXHANDLE object, std::int32_t x, std::int32_t width, std::int32_t* red,
                                  std::int32_t* green, std::int32_t* blue) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || ScannerPushSetting(object) == 0) return 0;
  // Taken before width is rescaled below, so the number of reads follows the caller's width: 7 for
  // the chart scan, or 1 with the reference capability.
  const std::int32_t reads = data->referenceCapable != 0 ? 1 : width;
  const std::int32_t from = data->calibrationResolution, to = data->backgroundResolution;
  // Converts to the background resolution, with a 64-bit product against overflow and the fraction
  // dropped. From 200 to 100, x 421 becomes 210 and width 7 becomes 3. Without a positive
  // calibration resolution the values stay as they are, which also avoids dividing by zero.
  if (from > 0) {
    x = static_cast<std::int32_t>(static_cast<std::int64_t>(x) * to / from);
    width = static_cast<std::int32_t>(static_cast<std::int64_t>(width) * to / from);
  }
  const std::int32_t handle = data->scannerHandle;
  hsScan_SetResolution(handle, to);
  hsScan_SetRect(handle, 0, 0, 0, 0);
  std::int32_t lineWidth = 0;
  // The line width is what the scanner reports for the resolution and rectangle just set, so this
  // call must follow both.
  hsScan_GetRect(handle, nullptr, nullptr, &lineWidth, nullptr);
  lineWidth = std::max(lineWidth, 0);
  const std::int32_t size =
      data->generation >= kFirstLaterGeneration ? kLaterGenerationLineBytes : kScanBytesPerPixel * lineWidth;
  ScannerMessage(object, "mGetBackground Alloc #%d   ", size);
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::max(size, 0)));
  std::int64_t sums[3] = {0, 0, 0};
  std::int64_t count = 0;
  for (std::int32_t i = 0; i < reads; ++i) {
    ocSetError(object, PX_SCANNER_ERR_COMMAND);
    std::int32_t delivered = 0;
    // A failed read is left out of the average and the loop goes on with the next one.
    if (oxScan_ReadBackground(handle, to, buffer.data(), size, &delivered) != OX_OK) continue;
    // The window is clipped to the pixels the read delivered.
    const std::int32_t pixels = std::clamp(delivered, 0, size) / kScanBytesPerPixel;
    // With x 210 and width 3 the pixels are 209 to 211, as last is exclusive. Near the left edge,
    // x 1 and width 7 would start at -2, so first becomes 0 and last is 5.
    const std::int32_t first = std::max(x - width / 2, 0);
    const std::int32_t last = std::min(x - width / 2 + width, pixels);
    if (first >= last) continue;
    // Kept apart from the totals so that the message can show the mean of this read alone.
    std::int64_t read[3] = {0, 0, 0};
    for (std::int32_t p = first; p < last; ++p)
      for (int c = 0; c < 3; ++c) read[c] += buffer[static_cast<std::size_t>(p) * kScanBytesPerPixel + c];
    const std::int64_t n = last - first;
    for (int c = 0; c < 3; ++c) sums[c] += read[c];
    count += n;
    ScannerMessage(object, "Bg #%d at: %d [%d,%d,%d]", i, x, static_cast<int>(read[0] / n),
                   static_cast<int>(read[1] / n), static_cast<int>(read[2] / n));
  }
  // When no pixel was read the sums are still 0, and a divisor of 1 gives 0, 0, 0.
  if (count == 0) count = 1;
  if (red != nullptr) *red = static_cast<std::int32_t>(sums[0] / count);
  if (green != nullptr) *green = static_cast<std::int32_t>(sums[1] / count);
  if (blue != nullptr) *blue = static_cast<std::int32_t>(sums[2] / count);
  ScannerPopSetting(object);
  return 1;
}
