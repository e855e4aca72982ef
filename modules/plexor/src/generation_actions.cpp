// The free helpers that the routines of the scanner generations share.
#include "generation_actions.h"

#include "linesize.h"

namespace {

// TEST UNIT READY conditions.
constexpr int kPowerOnReset = 0x2900;
constexpr int kMediumBeingLoaded = 0x3A82;
// READ conditions that end a scan normally.
constexpr int kPastEndOfMedium = 0x3B09;
constexpr int kPastBeginningOfMedium = 0x3B0A;
// The read thread's result for a check condition.
constexpr int kResultCheckCondition = 2;

}  // namespace

// Reads the error the scanner has stored, so ask right after the command in question, before
// another one can replace it.
bool PlexorIsCheckCondition(const CSBasicScanner& scanner, int code) {
  return scanner.GetErrorClass() == CSBasicScanner::kErrorClassSense && scanner.GetErrorCode() == code;
}

const CXStringEnum& PlexorReadEndEvent(const CSBasicScanner& scanner, int result, const CSActionInfo& info) {
  const int code = scanner.GetErrorCode();
  // The stored error counts only if this read itself ended in a check condition; the code alone
  // does not show that.
  const bool sense = result == kResultCheckCondition && scanner.GetErrorClass() == CSBasicScanner::kErrorClassSense;
  if (!sense || (code != kPastEndOfMedium && code != kPastBeginningOfMedium)) return E_SCSI_ERROR;
  // A plain scan ends the same way at either end of the medium.
  if (!info.IsPreScan()) return E_END_OF_SCAN;
  // Tested before the halt scan, so a halt scan that runs into the beginning also reports
  // E_REACHED_TOP.
  if (code == kPastBeginningOfMedium) return E_REACHED_TOP;
  return info.IsHaltScan() ? E_END_OF_HALT_SCAN : E_REACHED_BOTTOM;
}

void PlexorAwaitRead(CSGenericScanner& scanner, HANDLE done) {
  // Set before the handle, so the new handle is never in place with an earlier event behind it.
  scanner.SetEventAfterSignaled(E_READ);
  scanner.SetScannerThreadSemaphore(done);
}

void PlexorPrepareScanFromLine(CSGenericScanner& scanner, CSActionInfo& info) {
  info.GetScanDataBuffer()->Reset(scanner.GetPlexorDataType());
  info.ResetReadCount();
  info.SetDirection(dirForward);
  scanner.ApplyScanModeWindow(info.IsPreScan(), 0);
  // Comes after the mode window, so forward stands whatever ApplyScanModeWindow wrote. Only the
  // parameter changes here; PlexorStartScanFromLine calls SetScanWindow afterwards.
  scanner.SetWindowParm(wpScanDirection, dirForward);
}

void PlexorRequestRead(CSGenericScanner& scanner, int size) {
  HANDLE done = INVALID_HANDLE_VALUE;
  scanner.GetReadThread()->RequestRead(size, &done);
  PlexorAwaitRead(scanner, done);
}

void PlexorAwaitRoom(CSGenericScanner& scanner, CSScanDataBuffer& ring) {
  scanner.SendEvent(E_BUFFER_FULL, 0);
  scanner.SetEventAfterSignaled(E_BUFFER_SPACE);
  scanner.SetScannerThreadSemaphore(ring.GetRoomEventHandle());
}

void PlexorNotifyStarted(CSScannerInterface& scanner, const CSActionInfo& info) {
  // Halt scan is tested first because PlexorStartScanFromLine marks a halt scan as a prescan too;
  // the other order would announce it as a prescan.
  scanner.Callback(info.IsHaltScan()  ? NOTIFY_HALT_SCAN_STARTED
                   : info.IsPreScan() ? NOTIFY_PRESCAN_STARTED
                                      : NOTIFY_SCAN_STARTED);
}

void PlexorNotifyStopped(CSScannerInterface& scanner, const CSActionInfo& info) {
  scanner.Callback(info.IsHaltScan()  ? NOTIFY_HALT_SCAN_STOPPED
                   : info.IsPreScan() ? NOTIFY_PRESCAN_STOPPED
                                      : NOTIFY_SCAN_STOPPED);
}

void PlexorCheckWarmingUpByUnitReady(CSGenericScanner& scanner, CSEventTimer& warmUp, int notify) {
  // TestUnitReady has to run first, since the check on its right reads the error that it leaves.
  if (scanner.TestUnitReady() == 0 || !PlexorIsCheckCondition(scanner, kPowerOnReset)) {
    scanner.SendEvent(E_READY, 0);
    return;
  }
  // ActInitialize passes 1 and the repeated check in ActWaitWarmingUp passes 0, so the event is
  // not sent again on each timer round.
  if (notify) scanner.SendEvent(E_WARMING_UP, 0);
  warmUp.Start();
}

int PlexorIsMediaBeingLoadedByUnitReady(CSBasicScanner& scanner) {
  return scanner.TestUnitReady() != 0 && PlexorIsCheckCondition(scanner, kMediumBeingLoaded) ? 1 : 0;
}

bool PlexorSettleLineSizeFromBlock(CSScannerInterface& scanner, CSActionInfo& info, std::uint32_t block) {
  CSScanDataBuffer* ring = info.GetScanDataBuffer();
  // Returns before any size is worked out: line width and read size keep their values for
  // run-length data.
  if (scanner.GetPlexorDataType() == dtRunLength) {
    ring->SetNumBytesPerLine(1);
    return true;
  }
  const LONG xResolution = scanner.GetWindowParm(wpXResolution);
  const LONG width = scanner.GetWindowParm(wpWidth);
  const PlexorLineSize size =
      PlexorLineSizeFromBlock(block, scanner.GetBitsPerPixel(), xResolution, width, scanner.GetAttribute(naBufferSize));
  // The test for a positive size also guards the modulo against zero. With 2550 bytes per line, a
  // block of 63750 is 25 whole lines, while 64000 leaves 250 bytes over and is refused.
  const bool wholeLines = size.bytesPerLine > 0 && block % static_cast<std::uint32_t>(size.bytesPerLine) == 0;
  if (!wholeLines || !PlexorLineFitsWindow(size.pixelsPerLine, xResolution, width)) return false;
  // Reached only after both checks, so scanner, ring and read size are settled together or not at
  // all.
  scanner.SetActualLineWidth(size.pixelsPerLine);
  ring->SetNumBytesPerLine(size.bytesPerLine);
  info.SetReadSize(size.readSize);
  return true;
}

void PlexorFailUnusableBlock(CSScannerInterface& scanner) {
  // Recorded before the event is sent, so the error is already in place when E_SCSI_ERROR is
  // handled.
  scanner.SetUnusableDataError();
  scanner.SendEvent(E_SCSI_ERROR, 0);
}
