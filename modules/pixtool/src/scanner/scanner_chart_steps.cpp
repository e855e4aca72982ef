// The chart steps of the calibration: grey tone (white point, black point
// and background per camera), colour (chart per camera, then the colour
// matrix fit, written into the scanner and its flash) and the verification.
#include "scanner/scanner_chart_steps.h"

#include "camera_geometry.h"
#include "colourtest/chart_verification.h"
#include "colourtest/colour_test_log.h"
#include "scanner/chart_handover.h"
#include "scanner/scanner_calibration_data.h"
#include "scanner/scanner_messages.h"
#include "scanner/scanner_operations.h"
#include "scanner/scanner_system_methods.h"

namespace {

// Positions of the camera geometry rows are in 1/50 inch.
constexpr std::int32_t kRowResolution = 50;

struct ChartRow {
  std::int32_t x = 0, y = 0, w = 0, l = 0;
};

// The camera geometry row of the current camera; "GetCamPosUnstitched
// Failed!!!" (for either table) and false when there is none.
bool LookUpRow(PXHANDLE object, const PxScannerSystemData& data, bool stitched, ChartRow* row) {
  std::int32_t group = 0;
  double position = 0.0;
  const auto lookUp = stitched ? &GetCamPosStitched : &GetCamPosUnstitched;
  if (lookUp(data.generation, data.cameraCount, data.currentCamera, &group, &position, &row->x, &row->y, &row->w,
             &row->l) != 0)
    return true;
  ScannerMessage(object, "GetCamPosUnstitched Failed!!!");
  return false;
}

std::int32_t SetChildCamera(PXHANDLE child, std::int32_t camera) {
  return ocMethodAs<PxCcSetIntFn>(child, "SetCurrentCamera")(child, camera);
}

// The row's window, the prescan position and the camera at the row's x
// into the child; the camera, or -1 when the child refused one of them.
std::int32_t PlaceChart(PXHANDLE object, PXHANDLE child, const PxScannerSystemData& data, const ChartRow& row) {
  ScannerMessage(object, " [x, y, w, l] [%d,%d,%d,%d]", row.x, row.y, row.w, row.l);
  if (ocMethodAs<PxCcSetPairFn>(child, "SetIT8PrescanPos")(child, row.x, row.y) == 0) return -1;
  const std::int32_t camera = ScannerCameraAtPosition(data.cameraCount, row.x, kRowResolution);
  ScannerMessage(object, "Camera #%d", camera);
  return SetChildCamera(child, camera) != 0 ? camera : -1;
}

bool ScanChart(PXHANDLE object, const ChartRow& row) {
  return ScannerScanChartWindow(object, row.x, row.y, row.w, row.l);
}

// One of a camera's grey-tone values as a message; false when the child has none.
bool ReportPoint(PXHANDLE object, PXHANDLE child, const char* method, const char* label, std::int32_t camera) {
  std::int32_t r = 0, g = 0, b = 0;
  if (ocMethodAs<PxCcGetRgbFn>(child, method)(child, &r, &g, &b) == 0) return false;
  ScannerMessage(object, "Camera %d, %s [r, g, b][%d,%d,%d] ", camera, label, r, g, b);
  return true;
}

// Each camera's values as messages; the last camera of the unbroken run of
// measured cameras from the first.
std::int32_t ReportGraytoneValues(PXHANDLE object, PXHANDLE child, std::int32_t cameraCount) {
  std::int32_t lastComplete = 0;
  bool complete = true;
  for (std::int32_t camera = 1; camera <= cameraCount; ++camera) {
    SetChildCamera(child, camera);
    const bool white = ReportPoint(object, child, "GetWhitePoint", "White Point", camera);
    const bool black = ReportPoint(object, child, "GetBlackPoint", "Black Point", camera);
    const bool background = ReportPoint(object, child, "GetBackground", "Background", camera);
    complete = complete && white && black && background;
    if (complete) lastComplete = camera;
  }
  return lastComplete;
}

std::int32_t AskForSheet(PXHANDLE object, std::int32_t lastComplete) {
  ScannerMessage(object, "Place Sheet in camera pos #%d", lastComplete + 1);
  ocSetError(object, PX_SCANNER_ERR_NONE);
  return 1;
}

// The progress function of the colour matrix fit; the value is the object.
std::int32_t FitProgress(PxParam value, std::int32_t iteration) {
  auto object = reinterpret_cast<PXHANDLE>(value);
  ScannerMessage(object, "iNumber: %d", iteration);
  ScannerMonitor(object, PX_MONITOR_FIT_ITERATION, iteration);
  return 1;
}

// The fit of every camera's chart, written into the scanner and its flash.
// The state becomes 100 only after the flash holds the calibration; until
// then a saved original matrix is kept, so that ending the calibration
// writes it back, and a failed step can run again.
std::int32_t FinishColor(PXHANDLE object, PxScannerSystemData& data, PXHANDLE child, std::int32_t camera) {
  ScannerMessage(object, "Create 3x3 matrix Data...");
  double sumError = 0.0;
  MatHolder matrix(ocMethodAs<PxCcGenerateFn>(child, "GenerateColorMatrix")(
      child, &sumError, &FitProgress, reinterpret_cast<PxParam>(object), data.whiteScale));
  if (!matrix) {
    ScannerMessage(object, "Color Matrix failed!");
    return 0;
  }
  ScannerMessage(object, "Sum-error= %.4lf", sumError);
  data.sumError = sumError;
  for (std::int32_t r = 0; r < kMatrixSide; ++r)
    for (std::int32_t c = 0; c < kMatrixSide; ++c)
      ScannerMessage(object, "  M[%d,%d]: %lf", r, c, MatGet(matrix.get(), r, c));
  if (ScannerWriteMatrix(object, matrix.get()) == 0) {
    ScannerMessage(object, "xx-----Set Matrix failed-----xx");
    return 0;
  }
  ScannerMessage(object, "xx--Write to Flash--xx");
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  if (oxScan_SaveCalibration(data.scannerHandle) != OX_OK) {
    ScannerMessage(object, "Err_oxScan_SaveCalibration");
    // The step runs again over the last camera's chart: on a scanner whose
    // scans go through the matrix it is measured through the identity
    // again, as the charts of the other cameras were.
    if (data.generation < kFirstLaterGeneration) ScannerWriteIdentityMatrix(object);
    return 0;
  }
  data.calibrationState = PX_CAL_STATE_DONE;
  ScannerMessage(object, "xx-------done-------xx");
  ScannerForgetSavedMatrix(object);
  ocMethodAs<PxCcIntFn>(child, "Clear")(child);
  if (SetChildCamera(child, camera) == 0) return 0;
  ocSetError(object, PX_SCANNER_ERR_NONE);
  return 1;
}

}  // namespace

std::int32_t ScannerGraytoneStep(PXHANDLE object, PxScannerSystemData& data) {
  ScannerMessage(object, "SCAN_CSTATE_GRAYTONE");
  // Later scanners keep their grey tone; the step leaves the state as it is.
  if (data.generation >= kFirstLaterGeneration) return 1;
  PXHANDLE child = data.colorCalibration;
  ocMethodAs<PxCcSetIntFn>(child, "SetState")(child, PX_CC_STATE_GREY_TONE);
  ScannerMessage(object, "Finding IT8 sheet ..");
  ChartRow row;
  if (!LookUpRow(object, data, false, &row)) return 0;
  if (PlaceChart(object, child, data, row) < 0 || !ScanChart(object, row)) return 0;
  SendChartCorners(object);
  const std::int32_t lastComplete = ReportGraytoneValues(object, child, data.cameraCount);
  if (lastComplete < data.cameraCount) return AskForSheet(object, lastComplete);
  ScannerMessage(object, "Store Data...");
  ScannerStoreGraytoneCalibration(object);
  ScannerMessage(object, "Adjust Cameras...");
  if (ScannerUnadjust(object, kUnadjustRestore, 1) == 0) return 0;
  data.calibrationState = PX_CAL_STATE_COLOR;
  ocMethodAs<PxCcIntFn>(child, "Clear")(child);
  ocSetError(object, PX_SCANNER_ERR_NONE);
  return 1;
}

std::int32_t ScannerColorStep(PXHANDLE object, PxScannerSystemData& data) {
  ScannerMessage(object, "SCAN_CSTATE_COLOR");
  const bool later = data.generation >= kFirstLaterGeneration;
  if (later && data.colorStartPending != 0) {
    oxCmd_StartColorCalibration(data.scannerHandle);
    data.colorStartPending = 0;
  }
  if (!later && data.savedColorMatrix == nullptr) {
    ScannerMessage(object, "Reset the 3x3 Matrix");
    ScannerResetMatrix(object);
  }
  PXHANDLE child = data.colorCalibration;
  ocMethodAs<PxCcSetIntFn>(child, "SetState")(child, PX_CC_STATE_COLOUR);
  ScannerMessage(object, "Finding IT8 sheet ..");
  ChartRow row;
  if (!LookUpRow(object, data, !later, &row)) return 0;
  const std::int32_t camera = PlaceChart(object, child, data, row);
  if (camera < 0 || !ScanChart(object, row)) return 0;
  SendChartCorners(object);
  std::int32_t lastComplete = 0;
  for (std::int32_t i = 0; i < data.cameraCount; ++i) {
    if (ocMethodAs<PxCcFlagsFn>(child, "Flags")(child, i, -1) == 0) break;
    lastComplete = i + 1;
  }
  if (lastComplete < data.cameraCount) return AskForSheet(object, lastComplete);
  return FinishColor(object, data, child, camera);
}

std::int32_t ScannerVerificationStep(PXHANDLE object, PxScannerSystemData& data) {
  const bool later = data.generation >= kFirstLaterGeneration;
  if (later) oxCmd_StartVerifyCalibration(data.scannerHandle);
  PXHANDLE log = data.calibrationLog;
  StartColourTestLog(log);
  AddScannerMatrixToLog(object, log);
  ScannerPrintMatrix(object);
  AddSumErrorToLog(object, log);
  ocSetError(object, PX_SCANNER_ERR_NONE);
  ScannerMessage(object, "xx----Verify----xx");
  PXHANDLE child = data.colorCalibration;
  ocMethodAs<PxCcSetIntFn>(child, "SetState")(child, PX_CC_STATE_COLOUR);
  ScannerMessage(object, "Finding IT8 sheet ..");
  ChartRow row;
  if (!LookUpRow(object, data, false, &row)) return 0;
  ScannerMessage(object, " [x, y] [%d,%d]", row.x, row.y);
  // A verification that could not scan its chart has not verified anything.
  if (ocMethodAs<PxCcSetPairFn>(child, "SetIT8PrescanPos")(child, row.x, row.y) == 0) return 0;
  const std::int32_t camera = ScannerCameraAtPosition(data.cameraCount, row.x, kRowResolution);
  ScannerMessage(object, "Camera #%d", camera);
  AddLogText(log, "CMN", std::to_string(camera).c_str());
  if (SetChildCamera(child, camera) == 0) return 0;
  if (!ScanChart(object, row)) {
    ScannerMessage(object, "Verify Matrix Failed");
    return 0;
  }
  VerifyMatrixAgainstChart(object);
  if (later) oxCmd_EndVerifyCalibration(data.scannerHandle);
  return 1;
}
