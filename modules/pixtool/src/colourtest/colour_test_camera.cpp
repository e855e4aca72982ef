// The preparation of one camera's colour test, up to its chart scan.
#include "colourtest/colour_test_camera.h"

#include <string>

#include "camera_geometry.h"
#include "cc_system.h"
#include "chart/it8_points_file.h"
#include "colour_test.h"
#include "colourtest/colour_test_log.h"
#include "colourtest/colour_test_paths.h"
#include "oc_scanner_system.h"
#include "pf/optix.h"
#include "scanner/scanner_calibration_data.h"
#include "scanner/scanner_messages.h"

// Brings a test object to the point where one camera's chart can be scanned. The steps run in a
// fixed order and the first failure ends them with its own status, while what earlier steps
// changed stays changed. The window is filled by the geometry lookup, so it counts only when the
// answer is PX_COLOUR_TEST_OK.
std::int32_t PrepareColourTestCamera(PXHANDLE object, std::int32_t camera, const char* reportFile,
                                     ColourTestWindow* window) {
  // A null report name counts as empty, which gives a points file name without a folder.
  PixtoolIt8PointsFile().SetName(PointsFileBeside(reportFile != nullptr ? reportFile : "", camera).c_str());
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || window == nullptr) return PX_COLOUR_TEST_NO_DATA;
  data->calibrationState = PX_CAL_STATE_DONE;
  data->currentCamera = camera;
  data->calibrationResolution = kColourTestResolution;
  SetOPTIXScannerBufferSize(object, data->readBufferSize);
  // Skipped when the calibration is already open, so testing another camera does not start it
  // again.
  if (data->calibrationOpened == 0 &&
      ocMethodAs<PxScannerFileFn>(object, "StartCalibration")(object, data->chartFile) == 0)
    return PX_COLOUR_TEST_CHART_NOT_OPENED;

  PXHANDLE log = data->calibrationLog;
  // Empties the log, so it must come before every entry added below.
  StartColourTestLog(log);
  if (!AddScannerMatrixToLog(object, log)) return PX_COLOUR_TEST_NO_MATRIX;
  ScannerPrintMatrix(object);
  AddSumErrorToLog(object, log);
  ocSetError(object, PX_SCANNER_ERR_NONE);
  PXHANDLE child = data->colorCalibration;
  ocMethodAs<PxCcSetIntFn>(child, "SetState")(child, PX_CC_STATE_COLOUR);

  // Read before the lookup, which picks the camera's position by generation and camera count.
  data->generation = oxScan_GetAttr(data->scannerHandle, OX_ATTR_GENERATION);
  // The lookup fills group and position too, but only the window is used here.
  std::int32_t group = 0;
  double position = 0.0;
  if (!GetCamPosStitched(data->generation, data->cameraCount, camera, &group, &position, &window->x, &window->y,
                         &window->w, &window->l)) {
    ScannerMessage(object, "GetCamPosStitched Failed!!!");
    return PX_COLOUR_TEST_NO_CAMERA_ROW;
  }
  ScannerMessage(object, " [x, y, w, l] [%d,%d,%d,%d]", window->x, window->y, window->w, window->l);
  AddLogText(log, "CMN", std::to_string(camera).c_str());
  if (ocMethodAs<PxCcSetIntFn>(child, "SetCurrentCamera")(child, camera) == 0) return PX_COLOUR_TEST_CAMERA_REFUSED;
  return PX_COLOUR_TEST_OK;
}
