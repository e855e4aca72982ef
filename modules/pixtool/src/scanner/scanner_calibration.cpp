// Opening and ending a calibration, its state and its progress flags.
#include "cc_system.h"
#include "scanner/scanner_calibration_data.h"
#include "scanner/scanner_messages.h"
#include "scanner/scanner_system_methods.h"
#include "scanner/scanner_waits.h"

namespace {

// The scanner's camera adjustment after a calibration: the stitch (not when
// abandoning) or the cancel, then the adjust of the scanner's generation.
bool AdjustScanner(PXHANDLE object, const PxScannerSystemData& data, bool cancel) {
  const std::int32_t handle = data.scannerHandle;
  // The error word is set before the commands, so each failing return below already has its reason
  // in place.
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  const bool first = cancel ? ScannerCommandSent(object, oxCtrl_CancelCalibration(handle), "oxCtrl_CancelCalibration")
                            : ScannerCommandSent(object, oxCtrl_Stitch(handle), "oxCtrl_Stitch");
  // The adjust command is sent only after the stitch or cancel was accepted.
  if (!first) return false;
  return data.generation < 5 ? ScannerCommandSent(object, oxCtrl_Adjust(handle), "oxCtrl_Adjust")
                             : ScannerCommandSent(object, oxCtrl_AdjustG5(handle), "oxCtrl_AdjustG5");
}

// The common end: the child goes (unless the object core already took it
// with the object's other children), a saved matrix is written back.
std::int32_t EndCalibration(PXHANDLE object, bool cancel) {
  // Shared by stop and cancel. All scanner commands that can refuse the end come before the first
  // change of state.
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || data->colorCalibration == nullptr) return 0;
  // With colorTest set, no stitch, cancel or adjust command goes to the scanner, and only the
  // bookkeeping below runs.
  if (data->colorTest == 0) {
    // Only a stop with the grey-tone step skipped does this, with `keep` set to 1. The result is
    // not checked, so a failure here does not hold up the end.
    if (!cancel && data->skipped.graytone != 0) ScannerUnadjust(object, kUnadjustRestore, 1);
    // On failure the child, the state and the marks stay as they are, so the caller can try to end
    // the calibration again.
    if (!AdjustScanner(object, *data, cancel)) return 0;
  }
  data->calibrationState = PX_CAL_STATE_BASIC;
  data->skipped.basic = 0;
  data->skipped.graytone = 0;
  data->skipped.color = 0;
  // A cancel leaves the verification mark and colorStartPending as they were.
  if (!cancel) {
    data->skipped.verification = 0;
    data->colorStartPending = 1;
  }
  // The pointer may name a child that is already destroyed, so it is tested before the destroy.
  if (pxIsObject(data->colorCalibration) != 0) ocDestroy(data->colorCalibration);
  // The result is not passed on: the calibration counts as ended even if the write fails, and the
  // saved matrix is then kept.
  ScannerRestoreMatrix(object);
  data->colorCalibration = nullptr;
  return 1;
}

// Skips a step: sets its mark and the state (some only from the start state).
std::int32_t Skip(PXHANDLE object, std::int32_t PxSkipMarks::*mark, std::int32_t state, bool fromStartOnly) {
  // The member pointer selects which mark is set, so the four public skip methods share this body.
  // A refused skip changes neither the mark nor the state.
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || (fromStartOnly && data->calibrationState != PX_CAL_STATE_BASIC)) return 0;
  data->calibrationState = state;
  data->skipped.*mark = 1;
  return 1;
}

}  // namespace

std::int32_t ScannerStartCalibration(PXHANDLE object, const char* chartFile) {
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return 0;
  // Each error word is set ahead of the step it belongs to, so a plain return of 0 reports the
  // right one; only full success resets it.
  ocSetError(object, PX_SCANNER_ERR_ALREADY_OPEN);
  if (data->colorCalibration != nullptr) return 0;
  ocSetError(object, PX_SCANNER_ERR_CHILD);
  PXHANDLE cls = pxInitializeCCSystemClass();
  PXHANDLE child = cls == nullptr ? nullptr : ocMethodAs<PxCreateFn>(cls, "mCreate")(cls);
  if (child == nullptr) return 0;
  ocSetError(object, PX_SCANNER_ERR_CHART_FILE);
  // Stored before the chart file is opened, because ScannerStopCalibration finds the child through
  // this field and would otherwise return 0 without destroying it.
  data->colorCalibration = child;
  if (ocMethodAs<PxCcOpenFn>(child, "OpenIT8File")(child, chartFile) == 0) {
    // Stopping can overwrite the error word with its own command error, so the cause of the failed
    // open is kept and put back. If the stop itself fails, its error stays and the child remains
    // in place.
    const std::uint32_t error = ocGetError(object);
    if (ScannerStopCalibration(object) == 0) return 0;
    ocSetError(object, error);
    return 0;
  }
  ocSetID(child, PX_ID_COLOR_CALIBRATION);
  // The child is linked only once its chart file is open; until then only the data field refers to
  // it.
  ocLink(object, child, PX_LINK_FIRST_CHILD);
  ocSetError(object, PX_SCANNER_ERR_NONE);
  data->calibrationOpened = 1;
  return 1;
}

std::int32_t ScannerStopCalibration(PXHANDLE object) { return EndCalibration(object, false); }

std::int32_t ScannerCancelCalibration(PXHANDLE object) { return EndCalibration(object, true); }

std::int32_t ScannerGetCalibrationFlags(PXHANDLE object) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return 0;
  PXHANDLE child = data->colorCalibration;
  // The meaning of the result depends on the state: the child's own flags in the colour state, one
  // bit per camera in the grey-tone state, and 0 in the others.
  if (data->calibrationState == PX_CAL_STATE_COLOR)
    return static_cast<std::int32_t>(ocMethodAs<PxCcGetFlagsFn>(child, "GetFlags")(child));
  if (data->calibrationState != PX_CAL_STATE_GRAYTONE) return 0;
  // The loop switches the child's current camera, so the old choice is remembered here and set
  // again at the end.
  const std::int32_t before = ocMethodAs<PxCcIntFn>(child, "GetCurrentCamera")(child);
  std::uint32_t bits = 0;
  for (std::int32_t camera = 1; camera <= data->cameraCount && camera <= PX_CC_MOST_CAMERAS; ++camera) {
    ocMethodAs<PxCcSetIntFn>(child, "SetCurrentCamera")(child, camera);
    // Only the answers count here, so null is passed for the colour values. A camera counts as
    // measured when white point, black point and background are all present.
    const bool measured = ocMethodAs<PxCcGetRgbFn>(child, "GetWhitePoint")(child, nullptr, nullptr, nullptr) != 0 &&
                          ocMethodAs<PxCcGetRgbFn>(child, "GetBlackPoint")(child, nullptr, nullptr, nullptr) != 0 &&
                          ocMethodAs<PxCcGetRgbFn>(child, "GetBackground")(child, nullptr, nullptr, nullptr) != 0;
    // Cameras count from 1 and bits from 0: with cameras 1 and 3 measured, the result is 1 + 4 =
    // 5.
    if (measured) bits |= 1u << (camera - 1);
  }
  ocMethodAs<PxCcSetIntFn>(child, "SetCurrentCamera")(child, before);
  return static_cast<std::int32_t>(bits);
}

std::int32_t ScannerGetCalibrationState(PXHANDLE object) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  return data == nullptr ? 0 : data->calibrationState;
}

std::int32_t ScannerSetCalibrationState(PXHANDLE object, std::int32_t state) {
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return 0;
  // The value is stored unchecked and no skip mark is touched, unlike in Skip.
  data->calibrationState = state;
  return state;
}

std::int32_t ScannerSkipBasic(PXHANDLE object) {
  return Skip(object, &PxSkipMarks::basic, PX_CAL_STATE_GRAYTONE, false);
}

std::int32_t ScannerSkipGraytone(PXHANDLE object) {
  // Accepted only while the state is still PX_CAL_STATE_BASIC; in any other state it returns 0 and
  // changes nothing.
  return Skip(object, &PxSkipMarks::graytone, PX_CAL_STATE_COLOR, true);
}

std::int32_t ScannerSkipColor(PXHANDLE object) { return Skip(object, &PxSkipMarks::color, PX_CAL_STATE_DONE, false); }

std::int32_t ScannerSkipVerify(PXHANDLE object) {
  return Skip(object, &PxSkipMarks::verification, PX_CAL_STATE_DONE, true);
}
