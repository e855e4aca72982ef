// The calibration object itself: creation over an opened scanner,
// destruction, callbacks, information and the calibration log.
#include <cstdlib>
#include <cstring>

#include "calibration_report.h"
#include "colourtest/test_image.h"
#include "scanner/chart_handover.h"
#include "scanner/scanner_calibration_data.h"
#include "scanner/scanner_messages.h"
#include "scanner/scanner_operations.h"
#include "scanner/scanner_system_methods.h"
#include "scanner/scanner_waits.h"

namespace {

constexpr char kScanDataFile[] = "Scan.Data";
constexpr char kCalibrationLogFile[] = "Calibrate.Log.Data";
// Passed on through the object's data to GenerateColorMatrix when the colour step fits its matrix.
constexpr double kWhiteScale = 210.0;
// Scanners of this level and above, with attribute 136 set, or of a later
// generation, do the basic calibration with the reference steps.
constexpr std::int32_t kReferenceLevel = 447;
// From this generation on the capability holds by itself, whatever the level and attribute 136
// say.
constexpr std::int32_t kReferenceGeneration = 5;
constexpr std::int32_t kTwoCameras = 2;

// The name goes to the class's own creation method. The result is not checked here;
// DestroyRecordFile tests the handle before using it.
PXHANDLE CreateRecordFile(const char* name) {
  PXHANDLE cls = InitializeDynamicData();
  return ocMethodAs<PxRecordFileCreateFn>(cls, "mCreate")(cls, name);
}

// The level attribute is a decimal text; its leading digits, 0 when none.
std::int32_t LevelOf(const char* text) {
  std::int32_t level = 0;
  // "447b" runs through 4, 44 and 447 and stops at the b; a text starting with a letter gives 0,
  // as does a null pointer.
  for (; text != nullptr && *text >= '0' && *text <= '9'; ++text) level = level * 10 + (*text - '0');
  return level;
}

// Takes the handle by reference and clears it, so a second call finds nothing to destroy. With
// close set, the file is closed while its object still exists.
void DestroyRecordFile(PXHANDLE& file, bool close) {
  if (pxIsObject(file) != 0) {
    if (close) ocMethodAs<PxRecordFileOpFn>(file, "Close")(file);
    ocDestroy(file);
  }
  file = nullptr;
}

// Needs an opened scanner whose handle is already in the data. Besides the attributes it sets the
// starting point of the calibration: the basic state with nothing skipped.
void ReadAttributes(PxScannerSystemData& data) {
  const std::int32_t handle = data.scannerHandle;
  data.cameraCount = oxScan_GetAttr(handle, OX_ATTR_CAMERA_COUNT);
  data.attribute136 = oxScan_GetAttr(handle, OX_ATTR_CAPABILITY);
  data.level = LevelOf(oxScan_GetAttrStr(handle, OX_ATTR_LEVEL));
  data.generation = oxScan_GetAttr(handle, OX_ATTR_GENERATION);
  data.readBufferSize = oxScan_GetAttr(handle, OX_ATTR_READ_BUFFER_SIZE);
  data.backgroundResolution = oxScan_GetAttr(handle, OX_ATTR_BACKGROUND_DPI);
  data.whiteScale = kWhiteScale;
  data.calibrationState = PX_CAL_STATE_BASIC;
  data.skipped = {};
  // Makes the first colour step on a later-generation scanner send its start command; that step
  // then clears the mark, so repeats for further cameras do not send it again.
  data.colorStartPending = 1;
  // Level 450 with attribute 136 at 0 on generation 4 gives 0; the same values on generation 5
  // give 1.
  data.referenceCapable =
      (data.level >= kReferenceLevel && data.attribute136 != 0) || data.generation >= kReferenceGeneration ? 1 : 0;
  data.calibrationResolution = data.cameraCount == kTwoCameras ? PX_CHART_DPI_TWO_CAMERAS : PX_CHART_DPI;
}

}  // namespace

// Creates the settings object and links it as the first child, so no separate handle is kept in
// the data. On false nothing has been linked, and ScannerCreate gives up the whole object.
bool ScannerAttachSettings(PXHANDLE object) {
  PXHANDLE cls = InitializeScannerSetting();
  PXHANDLE settings = cls == nullptr ? nullptr : ocMethodAs<PxCreateFn>(cls, "mCreate")(cls);
  if (settings == nullptr) return false;
  ocSetID(settings, PX_ID_SCANNER_SETTINGS);
  ocLink(object, settings, PX_LINK_FIRST_CHILD);
  return true;
}

// Keeps a command that was not accepted (refused) apart from one that was accepted but did not end
// well within the wait (failed). The started text is optional and is sent only once the command
// has been accepted.
ScannerInitializeResult ScannerStartInitialize(PXHANDLE object, const char* started) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return ScannerInitializeResult::kRefused;
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  // A refused start has no end to wait for.
  if (!ScannerCommandSent(object, oxCtrl_Initialize(data->scannerHandle), "oxCtrl_Initialize"))
    return ScannerInitializeResult::kRefused;
  if (started != nullptr) ScannerMessage(object, "%s", started);
  return ScannerSleepingWait(object, "oxCtrl_Initialize", kOperationWaitMs) != 0 ? ScannerInitializeResult::kDone
                                                                                 : ScannerInitializeResult::kFailed;
}

// Builds the object in a fixed order: open the scanner, store its handle, read the attributes,
// attach the settings, register the callback, initialize. Later steps use what earlier ones
// stored. A failure up to the settings destroys the object and gives null.
PXHANDLE ScannerCreate(PXHANDLE cls, std::int32_t scanner, PxMonitorProc monitor, PxParam user) {
  const PxScannerSystemData initial{};
  PXHANDLE object = ocCreate(cls, sizeof initial, &initial);
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) {
    ocDestroy(object);
    return nullptr;
  }
  // Set before the event callback is registered, so an event that arrives later is not overwritten
  // by this starting value.
  data->lastEnd = kNoEndYet;
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  if (oxScan_Open(scanner) != OX_OK) {
    ScannerMessage(object, "Err_oxScan_Open");
    ocDestroy(object);
    return nullptr;
  }
  data->scannerHandle = scanner;
  data->monitor = monitor;
  data->monitorUser = user;
  data->scanData = CreateRecordFile(kScanDataFile);
  data->calibrationLog = CreateRecordFile(kCalibrationLogFile);
  ReadAttributes(*data);
  if (!ScannerAttachSettings(object)) {
    ocDestroy(object);
    return nullptr;
  }
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  // Registered before the initialization starts so that its events can reach the object. The
  // object's address is the callback's user value, so it must stay valid while the scanner can
  // still call back.
  oxCtrl_RegisterCallback(scanner, &ScannerEventCallback, reinterpret_cast<std::intptr_t>(object));
  // The outcome does not decide the creation: the object is returned even when the initialization
  // was refused or failed.
  ScannerStartInitialize(object, nullptr);
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  // Read again now that the initialization has run, replacing the count taken by ReadAttributes.
  data->cameraCount = oxScan_GetAttr(scanner, OX_ATTR_CAMERA_COUNT);
  return object;
}

std::int32_t ScannerVerify(PXHANDLE object) { return ocVerifyType(object, PX_TYPE_SCANNER_SYSTEM) ? 1 : 0; }

// Acts only on the destroying notice. The calibration is stopped first, while the scanner is still
// open and the log still exists, because stopping may need both; closing the scanner comes last.
std::int32_t ScannerNotify(PXHANDLE object, std::uint32_t code, PxParam param) {
  (void)param;
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (code != PXN_DESTROYING || data == nullptr) return 0;
  ScannerStopCalibration(object);
  // What StopCalibration could not end goes without further scanner
  // commands: a child it kept (the object core already destroyed a linked
  // one) and a matrix it could not write back.
  if (pxIsObject(data->colorCalibration) != 0) ocDestroy(data->colorCalibration);
  data->colorCalibration = nullptr;
  ScannerForgetSavedMatrix(object);
  DestroyRecordFile(data->scanData, false);
  // Unlike the scan data, the log is closed before it is destroyed.
  DestroyRecordFile(data->calibrationLog, true);
  // A test object leaves the scanner's session to the test.
  if (data->colorTest != 0) return 0;
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  if (oxScan_Close(data->scannerHandle) != OX_OK) ScannerMessage(object, "Err_oxScan_Close");
  return 0;
}

// Hands on the caller's user value and not the one stored at creation, which ScannerMessage uses
// for its texts. The callback's own answer is returned, or 0 when none is set.
std::int32_t ScannerMonitorMethod(PXHANDLE object, std::int32_t code, PxParam parameter, PxParam user) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || data->monitor == nullptr) return 0;
  return data->monitor(object, code, parameter, user);
}

// Once set, this callback receives the texts in place of the monitor; passing null sends them to
// the monitor again.
std::int32_t ScannerSetDebug(PXHANDLE object, PxMessageProc message, PxParam user) {
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return 0;
  data->message = message;
  data->messageUser = user;
  return 1;
}

// Either mark alone is enough: an operation in progress or a wait that has not ended.
std::int32_t ScannerIsActive(PXHANDLE object) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  return data != nullptr && (data->busy != 0 || data->waiting != 0) ? 1 : 0;
}

// An unknown code answers 0, which cannot be told from a value that is 0. The log handle stays
// owned by this object and ends with it, so a caller must not destroy it.
PxParam ScannerInformation(PXHANDLE object, std::int32_t code) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return 0;
  switch (code) {
    case PX_INFO_CAMERA_COUNT: return data->cameraCount;
    case PX_INFO_CALIBRATION_LOG: return reinterpret_cast<PxParam>(data->calibrationLog);
    case PX_INFO_READ_BUFFER_SIZE: return data->readBufferSize;
    case PX_INFO_GENERATION: return data->generation;
    default: return 0;
  }
}

std::int32_t ScannerClearLog(PXHANDLE object) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return 0;
  return ocMethodAs<PxRecordFileOpFn>(data->calibrationLog, "Clear")(data->calibrationLog);
}

// Closes the file but keeps the log object, whose handle stays in the data until destruction.
std::int32_t ScannerCloseLog(PXHANDLE object) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return 0;
  return ocMethodAs<PxRecordFileOpFn>(data->calibrationLog, "Close")(data->calibrationLog);
}

// The report is written from the log's records to the named file, and the writer's answer is
// passed on; a null name gives 0 before anything is written.
std::int32_t ScannerCreateLogFile(PXHANDLE object, const char* fileName) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || fileName == nullptr) return 0;
  return WriteCalibrationReport(data->calibrationLog, fileName);
}

std::int32_t ScannerCalibrateTestImageMethod(PXHANDLE object, const char* bitmapFile) {
  return ScannerCalibrateTestImage(object, bitmapFile);
}
