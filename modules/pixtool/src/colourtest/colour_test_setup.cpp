// The start of a colour test: the test object, and the test of one camera.
#include <cstring>
#include <string>

#include "colour_test.h"
#include "colourtest/chart_verification.h"
#include "colourtest/colour_test_camera.h"
#include "colourtest/colour_test_paths.h"
#include "oc_scanner_system.h"
#include "records/oc_file.h"
#include "scanner/scanner_messages.h"
#include "scanner/scanner_operations.h"
#include "scanner/scanner_system_methods.h"
#include "scanner/scanner_waits.h"

namespace {

// The scanner library's handle of the scanner that oxQ7TestInit binds.
constexpr std::int32_t kTestScannerHandle = 0;

// The class is used here without a check; MakeTestObject tests InitializeDynamicData for null
// before it comes this far.
PXHANDLE CreateRecordFileAt(const std::string& path) {
  PXHANDLE cls = InitializeDynamicData();
  return ocMethodAs<PxRecordFileCreateFn>(cls, "mCreate")(cls, path.c_str());
}

// The object before the scanner is bound; null when a step fails.
PXHANDLE MakeTestObject(const char* folderText, PxMonitorProc monitor, const char* chartFile) {
  PXHANDLE cls = InitializeScannerSystem();
  const PxScannerSystemData initial{};
  PXHANDLE object = cls == nullptr ? nullptr : ocCreate(cls, sizeof initial, &initial);
  PxScannerSystemData* data = pxScannerDataOf(object);
  // One test covers a missing class and a failed creation, as both leave no data to work on.
  if (data == nullptr) return nullptr;
  // Set first, so that a test object never closes the scanner's session.
  data->colorTest = 1;
  data->lastEnd = kNoEndYet;
  const std::size_t chartLength = chartFile == nullptr ? 0 : std::strlen(chartFile);
  const std::optional<std::string> folder = ColourTestFolder(folderText);
  // Everything that can be refused is tested before the fields are filled. The chart name's length
  // is limited before the copy below, and the folder is known to be present before it is
  // dereferenced.
  if (InitializeDynamicData() == nullptr || chartLength > PX_CHART_FILE_MAX || pxInitializeFileClass() == nullptr ||
      !folder) {
    ocDestroy(object);
    return nullptr;
  }
  // Copies the name without its NUL; the end of the text relies on the zeroed initial data. With a
  // null or empty name the field keeps its initial value.
  if (chartLength > 0) std::memcpy(data->chartFile, chartFile, chartLength);
  ocSetError(object, PX_SCANNER_ERR_NONE);
  data->scannerHandle = kTestScannerHandle;
  data->monitor = monitor;
  data->monitorUser = 0;
  data->scanData = CreateRecordFileAt(JoinToFolder(*folder, "Scan.Data"));
  data->calibrationLog = CreateRecordFileAt(JoinToFolder(*folder, "Calibrate.Log.Data"));
  data->whiteScale = 210.0;
  // Both record files are created before either is checked, so one test and one clean-up path
  // serve for all three failures.
  if (data->scanData == nullptr || data->calibrationLog == nullptr || !ScannerAttachSettings(object)) {
    ocDestroy(object);
    return nullptr;
  }
  return object;
}

}  // namespace

extern "C" {

// Builds the object first and binds the scanner second, so a bad folder or chart name fails before
// the scanner is touched. The caller gets an object only together with PX_COLOUR_TEST_OK, and ends
// it with PxtDoQ7TestClose.
PXHANDLE PxtDoQ7TestInit(const char* folder, std::int32_t device, PxMonitorProc monitor, PxParam unused,
                         const char* chartFile, std::int32_t* status) {
  (void)unused;
  PXHANDLE object = MakeTestObject(folder, monitor, chartFile);
  if (object == nullptr) {
    ColourTestAnswer(status, PX_COLOUR_TEST_SET_UP_FAILED);
    return nullptr;
  }
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  if (oxQ7TestInit(0, device) == 0) {
    // No callback is registered yet, so the object can go without anything still holding its
    // address.
    ocDestroy(object);
    ColourTestAnswer(status, PX_COLOUR_TEST_SET_UP_FAILED);
    return nullptr;
  }
  PxScannerSystemData* data = pxScannerDataOf(object);
  // The callback gets the object's address as a plain integer, so the object must live for as long
  // as events can arrive.
  oxCtrl_RegisterCallback(kTestScannerHandle, &ScannerEventCallback, reinterpret_cast<std::intptr_t>(object));
  ScannerStartInitialize(object, nullptr);
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  // Kept in the object for PrepareColourTestCamera, which needs the camera count for the chart
  // window and the buffer size before each scan.
  data->cameraCount = oxScan_GetAttr(kTestScannerHandle, OX_ATTR_CAMERA_COUNT);
  data->readBufferSize = oxScan_GetAttr(kTestScannerHandle, OX_ATTR_READ_BUFFER_SIZE);
  ColourTestAnswer(status, PX_COLOUR_TEST_OK);
  return object;
}

// Tests one camera: prepare, scan the chart window, verify, write the log. A failed preparation
// passes its own status on, and the window is not used then.
std::int32_t PxtDoQ7Test(PXHANDLE object, std::int32_t camera, const char* reportFile, std::int32_t* status) {
  ColourTestWindow window;
  const std::int32_t prepared = PrepareColourTestCamera(object, camera, reportFile, &window);
  if (prepared != PX_COLOUR_TEST_OK) return ColourTestAnswer(status, prepared);
  if (!ScannerScanChartWindow(object, window.x, window.y, window.w, window.l)) {
    ScannerMessage(object, "Verify Matrix Failed");
    return ColourTestAnswer(status, PX_COLOUR_TEST_CHART_SCAN_FAILED);
  }
  VerifyMatrixAgainstChart(object);
  // The log file has to be made before the next call clears the log.
  ScannerCreateLogFile(object, reportFile);
  ScannerClearLog(object);
  return ColourTestAnswer(status, PX_COLOUR_TEST_OK);
}

}  // extern "C"
