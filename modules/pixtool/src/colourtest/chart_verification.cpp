// The end of a colour test's chart measurement.
#include "colourtest/chart_verification.h"

#include "cc_system.h"
#include "oc_scanner_system_data.h"
#include "scanner/chart_handover.h"
#include "scanner/scanner_messages.h"

// Ends a chart measurement: sends the corners, has the calibration child check the matrix with the
// object's white scale and log, then reports the mean error. An object without scanner data is
// left alone.
void VerifyMatrixAgainstChart(PXHANDLE object) {
  const PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return;
  SendChartCorners(object);
  PXHANDLE child = data->colorCalibration;
  double meanError = 0.0;
  ocMethodAs<PxCcVerifyFn>(child, "VerifyColorMatrix")(child, &meanError, data->calibrationLog, data->whiteScale);
  ScannerMessage(object, "VerifyColorMatrix: %lf", meanError);
}
