// The calibration step machine: "RunCalibration" does one step, chosen by
// the calibration state; the start and the basic calibration steps live
// here, the chart steps in scanner_chart_steps.cpp.
#include "scanner/scanner_calibration_data.h"
#include "scanner/scanner_chart_steps.h"
#include "scanner/scanner_messages.h"
#include "scanner/scanner_operations.h"
#include "scanner/scanner_system_methods.h"
#include "scanner/scanner_waits.h"

namespace {

// The pause between the basic calibration and the re-initialisation.
constexpr std::int32_t kBasicPauseSeconds = 1;

std::int32_t StartStep(PXHANDLE object, PxScannerSystemData& data) {
  if (data.skipped.graytone != 0) {
    data.calibrationState = data.skipped.color != 0 ? PX_CAL_STATE_DONE : PX_CAL_STATE_COLOR;
    ocSetError(object, PX_SCANNER_ERR_NONE);
    return 1;
  }
  if (data.referenceCapable != 0) {
    data.calibrationState = PX_CAL_STATE_BASIC_REFERENCE;
    ScannerUnadjust(object, kUnadjustUndo, 0);
  } else {
    data.calibrationState = PX_CAL_STATE_GRAYTONE_START;
  }
  ScannerMessage(object, "SCAN_CSTATE_START");
  return 1;
}

// The scanner's basic calibration, the pause and the re-initialisation
// that follows it. A re-initialisation that fails or never ends fails the
// step; one the scanner refuses has no end to wait for.
bool BasicCalibrationAndInitialize(PXHANDLE object) {
  if (ScannerBasicCalibration(object) == 0) return false;
  ScannerMessage(object, "Wait 1");
  ScannerPause(object, kBasicPauseSeconds);
  return ScannerStartInitialize(object, "Processing") != ScannerInitializeResult::kFailed;
}

std::int32_t BasicWithReferenceStep(PXHANDLE object, PxScannerSystemData& data) {
  ScannerMessage(object, "SCAN_CSTATE_REF_ON");
  ScannerMessage(object, "Start Basic Calibration");
  if (!BasicCalibrationAndInitialize(object)) return 0;
  data.calibrationState = PX_CAL_STATE_LIGHT_PROFILE;
  ocSetError(object, PX_SCANNER_ERR_NONE);
  return 1;
}

std::int32_t BasicStep(PXHANDLE object, PxScannerSystemData& data) {
  ScannerMessage(object, "SCAN_CSTATE_BASIC");
  if (!BasicCalibrationAndInitialize(object)) return 0;
  if (ScannerUnadjust(object, kUnadjustUndo, -1) == 0) return 0;
  ScannerMessage(object, "mUnadjust");
  data.calibrationState = PX_CAL_STATE_GRAYTONE;
  ocSetError(object, PX_SCANNER_ERR_NONE);
  return 1;
}

std::int32_t ReferenceOffStep(PXHANDLE object, PxScannerSystemData& data) {
  ScannerMessage(object, "SCAN_CSTATE_REF_OFF");
  ScannerLightProfile(object);
  data.calibrationState = PX_CAL_STATE_GRAYTONE;
  return 1;
}

}  // namespace

std::int32_t ScannerCameraAtPosition(std::int32_t cameraCount, std::int32_t x, std::int32_t resolution) {
  // The scan width at 50 dpi, shared equally by the cameras.
  constexpr std::int32_t kWideScanWidth = 2500, kNarrowScanWidth = 1802, kMostNarrowCameras = 3;
  constexpr std::int32_t kPositionResolution = 50;
  if (cameraCount <= 0 || resolution <= 0) return 0;
  const std::int32_t width = cameraCount > kMostNarrowCameras ? kWideScanWidth : kNarrowScanWidth;
  const auto x50 = static_cast<std::int64_t>(x) * kPositionResolution / resolution;
  for (std::int32_t camera = 1; camera <= cameraCount; ++camera)
    if (x50 < camera * width / cameraCount) return camera;
  return 0;
}

std::int32_t ScannerRunCalibration(PXHANDLE object) {
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || data->colorCalibration == nullptr) return 0;
  ocSetError(object, PX_SCANNER_ERR_RUN);
  switch (data->calibrationState) {
    case PX_CAL_STATE_BASIC: return StartStep(object, *data);
    case PX_CAL_STATE_BASIC_REFERENCE: return BasicWithReferenceStep(object, *data);
    case PX_CAL_STATE_GRAYTONE_START: return BasicStep(object, *data);
    case PX_CAL_STATE_LIGHT_PROFILE: return ReferenceOffStep(object, *data);
    case PX_CAL_STATE_GRAYTONE: return ScannerGraytoneStep(object, *data);
    case PX_CAL_STATE_COLOR: return ScannerColorStep(object, *data);
    case PX_CAL_STATE_DONE: return ScannerVerificationStep(object, *data);
    default: return 0;
  }
}
