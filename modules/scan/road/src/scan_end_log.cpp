/*
 * Sends a finished scan's columns to the batch log through the caller's callbacks; the status is
 * written every time, the others only if switched on.
 */
#include "scan_end_log.h"

#include "batch_scan_log.h"
#include "batch_scan_log_resource.h"
#include "scan_road_resource.h"

void FillScanEndLog(const ScanEndLogInput& in, const std::function<std::string(int)>& text,
                    const std::function<void(int, const std::string&)>& column) {
  if (in.logFileSize) column(kLogFileSize, std::to_string(in.toFile ? in.fileSize : 0));
  // A missing image outranks an abort.
  const int status = in.noImage ? IDS_ROAD_NO_IMAGE : in.aborted ? IDS_LOG_SCAN_INTERRUPTED : IDS_LOG_SCAN_OK;
  column(kLogScanStatus, text(status));
  if (in.logImageFormat) column(kLogImageFormat, in.imageFormat);
  if (in.logScanMode) column(kLogScanMode, in.scanMode);
  if (in.logDpi) column(kLogDpi, std::to_string(in.resolution));
  if (in.logAdjustments) {
    column(kLogMirror, text(in.mirror ? IDS_LOG_ON : IDS_LOG_OFF));
    column(kLogInvert, text(in.invert ? IDS_LOG_ON : IDS_LOG_OFF));
    // Integer division drops the fraction: 1500 is logged as 1, -900 as 0.
    column(kLogRotation, std::to_string(in.rotation / 1000));
  }
}
