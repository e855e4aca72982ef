// The calibration object's waits for the scanner library and its event callback.
#include "scanner/scanner_waits.h"

#include <algorithm>

#include "oc_scanner_system.h"
#include "pf/clock.h"
#include "scanner/chart_handover.h"
#include "scanner/scanner_messages.h"
#include "scanner/scanner_operations.h"

namespace {

// Waits are built on two fields that the event callback and the wait loops share: a wait sets busy
// and resets lastEnd, then calls oxProcess until the callback, run from inside it, records an end
// event and clears busy. EndOfWait then turns the recorded end, or a passed deadline, into 1 or 0.
// Scan lines take the same road: the callback splits each block into lines and hands them to the
// appender of the running scan.
constexpr ULONGLONG kMillisecondsPerSecond = 1000;

// A line of the running scan into the scan data file. Lines that come while
// no scan runs have no appender and are dropped.
void StoreLine(PXHANDLE object, PxScannerSystemData& data, const std::uint8_t* line, std::int32_t pixels) {
  ocSetError(object, PX_SCANNER_ERR_STORE_LINE);
  if (data.scanData == nullptr || data.lineAppender == nullptr) return;
  data.scanWidth = std::max(data.scanWidth, pixels);
  ocSetError(object, PX_SCANNER_ERR_APPEND_LINE);
  const auto size = static_cast<std::uint32_t>(pixels) * kScanBytesPerPixel;
  // One refused line marks the whole scan as failed, while later lines are still offered to the
  // appender.
  if (data.lineAppender(data.scanData, PX_RECORD_SCAN_LINE, size, line) == 0) data.appendFailed = 1;
}

// The end of a wait that did not see its operation end well.
std::int32_t Failed(PXHANDLE object, PxScannerSystemData& data, const char* command) {
  // Both flags have to drop here, since a polling wait is refused while either is set.
  data.busy = 0;
  data.waiting = 0;
  ocSetError(object, PX_SCANNER_ERR_COMMAND);
  ScannerMessage(object, "Err_%s", command);
  return 0;
}

std::int32_t EndOfWait(PXHANDLE object, PxScannerSystemData& data, const char* command, bool ended) {
  data.waiting = 0;
  if (!ended || data.lastEnd == OX_EVENT_ERROR_END) return Failed(object, data, command);
  return 1;
}

}  // namespace

std::int32_t ScannerEventCallback(const OxEvent* event, std::intptr_t user) {
  auto object = reinterpret_cast<PXHANDLE>(user);
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr || event == nullptr) return 0;
  ScannerMonitor(object, PX_MONITOR_EVENT, reinterpret_cast<PxParam>(event));
  switch (event->kind) {
    case OX_EVENT_SCAN_DATA: {
      if (event->lines == nullptr || event->pixelsPerLine <= 0) break;
      // Lines lie back to back without padding, so line i starts at stride * i.
      const auto stride = static_cast<std::size_t>(event->pixelsPerLine) * kScanBytesPerPixel;
      for (std::int32_t i = 0; i < event->lineCount; ++i)
        StoreLine(object, *data, event->lines + stride * static_cast<std::size_t>(i), event->pixelsPerLine);
      break;
    }
    case OX_EVENT_OPERATION_END:
    case OX_EVENT_ERROR_END:
      // Clearing busy is what ends the wait loop; lastEnd tells it whether the end was a good one.
      data->busy = 0;
      data->lastEnd = event->kind;
      break;
    default: ScannerMonitor(object, PX_MONITOR_IDLE, 0); break;
  }
  return 0;
}

std::int32_t ScannerSleepingWait(PXHANDLE object, const char* command, DWORD limitMs) {
  PxScannerSystemData* data = pxScannerDataOf(object);
  if (data == nullptr) return 0;
  data->busy = 1;
  // Without this reset, an error end left by an earlier operation could fail this wait.
  data->lastEnd = kNoEndYet;
  const ULONGLONG deadline = PfClockNow() + limitMs;
  while (data->busy != 0) {
    // The deadline is tested only while busy is set, so an end event that arrives in the last pass
    // still counts.
    if (PfClockNow() >= deadline) return EndOfWait(object, *data, command, false);
    Sleep(kSleepingWaitPassMs);
    if (oxProcess() == 0) ScannerMonitor(object, PX_MONITOR_IDLE, 0);
  }
  return EndOfWait(object, *data, command, true);
}

std::int32_t ScannerPollingWait(PXHANDLE object, const char* command, DWORD limitMs) {
  PxScannerSystemData* data = pxScannerDataOf(object);
  // The refusal comes before any flag is touched and sends no message, which leaves a wait already
  // in progress undisturbed.
  if (data == nullptr || data->busy != 0 || data->waiting != 0) return 0;
  data->busy = 1;
  data->waiting = 1;
  data->lastEnd = kNoEndYet;
  const ULONGLONG deadline = PfClockNow() + limitMs;
  while (data->busy != 0) {
    if (PfClockNow() >= deadline) return EndOfWait(object, *data, command, false);
    if (oxProcess() == 0) {
      ScannerMonitor(object, PX_MONITOR_IDLE, 0);
      Sleep(kIdlePassMs);
    }
  }
  return EndOfWait(object, *data, command, true);
}

void ScannerPause(PXHANDLE object, std::int32_t seconds) {
  const ULONGLONG start = PfClockNow() / kMillisecondsPerSecond;
  // Whole seconds are compared: asked for 2 at 10.9 s, start is 10 and the loop ends at 13.0 s,
  // after 2.1 s. A negative count is taken as 0.
  while (PfClockNow() / kMillisecondsPerSecond - start <= static_cast<ULONGLONG>(std::max(seconds, 0))) {
    ScannerMonitor(object, PX_MONITOR_IDLE, 0);
    Sleep(kIdlePassMs);
  }
}

bool ScannerCommandSent(PXHANDLE object, std::int32_t result, const char* command) {
  if (result == OX_OK) return true;
  ScannerMessage(object, "Err_%s", command);
  return false;
}
