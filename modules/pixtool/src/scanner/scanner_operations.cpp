// The scans and scanner operations of the calibration object: the scan of
// the settings window into the scan data file, the basic calibration, the
// unload, the stop and the light profile.
#include "scanner/scanner_operations.h"

#include "scanner/scanner_messages.h"
#include "scanner/scanner_system_methods.h"
#include "scanner/scanner_waits.h"

namespace {

// Every scan reads its window at this settings resolution, unscaled.
constexpr std::int32_t kScanSettingsResolution = 100;
// Blur of the scans of a generation-5 scanner; earlier ones scan unblurred.
constexpr std::int32_t kLaterGenerationBlur = 6;

// The object's data when it may start an operation: error word "operation"
// set, not busy.
PxScannerSystemData* ReadyData(PXHANDLE object) {
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return nullptr;
  ocSetError(object, PX_SCANNER_ERR_OPERATION);
  return data->busy == 0 ? data : nullptr;
}

}  // namespace

std::int32_t ScannerStartScan(PXHANDLE object) {
  PxScannerSystemData* data = ReadyData(object);
  PXHANDLE settings = ScannerSettingsChild(object);
  if (data == nullptr || settings == nullptr) return 0;
  ocMethodAs<PxRecordFileOpFn>(data->scanData, "Clear")(data->scanData);
  data->lineAppender = data->scanData == nullptr ? nullptr : ocMethodAs<PxAddDataFn>(data->scanData, "AddData");
  data->appendFailed = 0;
  ocMethodAs<PxSettingsSetIntFn>(settings, "SetRes")(settings, kScanSettingsResolution);
  ocMethodAs<PxSettingsSetResolutionFn>(settings, "SetResolution")(settings, kScanSettingsResolution, 1);
  std::int32_t x = 0, y = 0, w = 0, l = 0;
  std::int32_t result = ocMethodAs<PxSettingsGetWindowFn>(settings, "GetWindow")(settings, &x, &y, &w, &l);
  if (result != 0) {
    const std::int32_t handle = data->scannerHandle;
    hsScan_SetResolution(handle, data->calibrationResolution);
    hsScan_SetRect(handle, x, y, w, l);
    hsScan_SetImageFormat(handle, ocMethodAs<PxSettingsIntFn>(settings, "FormatT")(settings));
    hsScan_SetBlur(handle, data->generation >= kFirstLaterGeneration ? kLaterGenerationBlur : 0);
    data->scanWidth = w;
    data->scanLength = l;
    ocSetError(object, PX_SCANNER_ERR_COMMAND);
    result = oxCtrl_Analyse(handle) == OX_OK ? ScannerPollingWait(object, "oxCtrl_Analyse", kOperationWaitMs) : 0;
  }
  // Lines that come after the scan have nowhere to go.
  data->lineAppender = nullptr;
  if (result != 0 && data->appendFailed != 0) {
    ocSetError(object, PX_SCANNER_ERR_APPEND_LINE);
    return 0;
  }
  return result;
}

std::int32_t ScannerBasicCalibration(PXHANDLE object) {
  const PxScannerSystemData* data = ReadyData(object);
  if (data == nullptr) return 0;
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  if (oxCtrl_StartBasicCalibration(data->scannerHandle) != OX_OK) return 0;
  return ScannerPollingWait(object, "oxCtrl_StartBasicCalibration", kBasicCalibrationWaitMs);
}

std::int32_t ScannerEject(PXHANDLE object) {
  const PxScannerSystemData* data = ReadyData(object);
  if (data == nullptr) return 0;
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  // A refused unload has no end to wait for.
  if (oxCtrl_UnLoad(data->scannerHandle) != OX_OK) return 1;
  ScannerPollingWait(object, "oxCtrl_UnLoad", kOperationWaitMs);
  return 1;
}

std::int32_t ScannerStop(PXHANDLE object) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return 0;
  ocSetError(object, PX_SCANNER_ERR_OPERATION);
  if (data->busy == 0) return 0;
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  if (data->colorTest != 0) return 1;
  const std::int32_t handle = data->scannerHandle;
  if (oxCtrl_Stitch(handle) != OX_OK) return 0;
  return (data->generation < kFirstLaterGeneration ? oxCtrl_Adjust(handle) : oxCtrl_AdjustG5(handle)) == OX_OK ? 1 : 0;
}

std::int32_t ScannerLightProfile(PXHANDLE object) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || ScannerPushSetting(object) == 0) return 0;
  hsScan_SetResolution(data->scannerHandle, data->backgroundResolution);
  hsScan_SetRect(data->scannerHandle, 0, 0, 0, 0);
  if (ScannerPopSetting(object) == 0) return 0;
  ScannerMessage(object, "Creating Light Profile");
  return oxCtrl_InitLightProfileScan(data->scannerHandle) == OX_OK ? 1 : 0;
}
