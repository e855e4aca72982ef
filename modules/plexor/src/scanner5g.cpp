// The generation-5 scanner base: its state table and the routines its actions
// share.
#include "plexor_scanner5g.h"

#include "act5g.h"
#include "device_bytes.h"
#include "generation_actions.h"
#include "linesize.h"

namespace {

// The line-size counts: READ of this data type and qualifier, this long.
constexpr int kTypeCounts = 255;
constexpr int kCountsQualifier = 2;
// Four counts of two bytes each. The length is also the exact size an answer must have to be
// accepted.
constexpr int kCountsLength = 8;

}  // namespace

// Adds up the four counts of an answer: counts of 100, 100, 100 and 20 give a line size of 320.
// The sum of four 16-bit values is at most 262140, so it cannot overflow the int.
int Scanner5GLineSizeFromCounts(const unsigned char* answer, int length) {
  // A null, short or overlong answer gives 0, which SettleLineSize takes as no usable size before
  // it turns to the block estimate.
  if (!answer || length != kCountsLength) return 0;
  int sum = 0;
  for (int i = 0; i < kCountsLength; i += 2) sum += plexor_bytes::Be16(answer + i);
  return sum;
}

CS5GScanner::CS5GScanner() { GetActionInfo()->SetGeneration5Scanner(this); }

// As in generation 4, the stop comes here so that the thread does not call an override that has
// already been destroyed.
CS5GScanner::~CS5GScanner() { StopScannerThread(); }

// The flow is that of generation 4: load, start, read, park on a full buffer, and put commands off
// while a read is pending. Its own addition is E_SCSI_ERROR in S_WARMING_UP, needed because
// CheckWarmingUp can send that event; without the row a failed mode read would have no transition
// out of warming up.
void CS5GScanner::BuildStateMachine(int device) {
  SetScannerDevice(device);
  // S_UNLOAD_PENDING and S_LOAD_PENDING have rows for E_DATA and E_READ alone, so once an unload
  // is pending the table holds no row that turns it into a load, or the reverse.
  const CSGenerationRow<Act5GIndex> rows[] = {
      {S_START, E_CMD_INIT, S_WARMING_UP, kAct5GInitialize},
      {S_WARMING_UP, E_WARMING_UP, S_WARMING_UP, kAct5GNotifyWarmingUp},
      {S_WARMING_UP, E_CMD_SCAN, S_WARMING_UP, kAct5GNotifyWarmingUp},
      {S_WARMING_UP, E_TM_WARMING_UP, S_WARMING_UP, kAct5GWaitWarmingUp},
      {S_WARMING_UP, E_READY, S_READY, kAct5GNotifyReady},
      {S_WARMING_UP, E_SCSI_ERROR, S_READY, kAct5GSCSIError},
      {S_READY, E_CMD_LOAD, S_LOADING, kAct5GLoad},
      {S_READY, E_CMD_UNLOAD, S_UNLOADING, kAct5GUnload},
      {S_READY, E_CMD_EJECT, S_EJECTING, kAct5GEject},
      {S_READY, E_CMD_SCAN, S_SCAN_LOAD, kAct5GLoad},
      {S_READY, E_CMD_CONT_PRESCAN, S_SCAN_READ_PENDING, kAct5GReqContinuePreScan},
      {S_READY, E_CMD_FORWARD, S_SCAN_READ_PENDING, kAct5GReqForward},
      {S_READY, E_CMD_BACKWARD, S_SCAN_READ_PENDING, kAct5GReqBackward},
      {S_READY, E_CMD_SCAN_FROM_LINE, S_SCAN_READ_PENDING, kAct5GReqScanFromLine},
      {S_READY, E_CMD_WAIT_FOR_MEDIA, S_WAITING_FOR_MEDIA, kAct5GCheckMediaPresent},
      {S_SCAN_LOAD, E_TM_LOAD, S_SCAN_LOAD, kAct5GWaitLoad},
      {S_SCAN_LOAD, E_SCSI_ERROR, S_READY, kAct5GSCSIError},
      {S_SCAN_LOAD, E_READY, S_SCAN_START_PENDING, kAct5GStartScan},
      {S_SCAN_LOAD, E_CMD_UNLOAD, S_LOADING, kAct5GUnload},
      {S_SCAN_LOAD, E_CMD_LOAD, S_LOADING, kAct5GWaitLoad},
      {S_SCAN_START_PENDING, E_READY, S_SCAN_READ_PENDING, kAct5GSetWindowCompleted},
      {S_SCAN_START_PENDING, E_TM_SCAN_START, S_SCAN_START_PENDING, kAct5GNotifyDelay},
      {S_SCAN_START_PENDING, E_CMD_LOAD, S_READY, kAct5GNotifyReady},
      {S_SCAN_READ_PENDING, E_SCSI_ERROR, S_READY, kAct5GSCSIError},
      {S_SCAN_READ_PENDING, E_CMD_UNLOAD, S_UNLOAD_PENDING, kAct5GNone},
      {S_SCAN_READ_PENDING, E_CMD_LOAD, S_LOAD_PENDING, kAct5GNone},
      {S_SCAN_READ_PENDING, E_READ, S_SCAN_READ_PENDING, kAct5GCheckRead},
      {S_SCAN_READ_PENDING, E_DATA, S_SCAN_READ_PENDING, kAct5GNone},
      {S_SCAN_READ_PENDING, E_BUFFER_FULL, S_SCAN_READ, kAct5GNone},
      {S_SCAN_READ_PENDING, E_END_OF_SCAN, S_READY, kAct5GNotifyScanStopped},
      {S_SCAN_READ_PENDING, E_END_OF_HALT_SCAN, S_READY, kAct5GNotifyHaltScanStoppedAndReposition},
      {S_SCAN_READ_PENDING, E_REACHED_TOP, S_READY, kAct5GNotifyReachedTop},
      {S_SCAN_READ_PENDING, E_REACHED_BOTTOM, S_READY, kAct5GNotifyReachedBottom},
      {S_SCAN_READ_PENDING, E_FORWARD, S_SCAN_READ_PENDING, kAct5GForward},
      {S_SCAN_READ_PENDING, E_BACKWARD, S_SCAN_READ_PENDING, kAct5GBackward},
      {S_SCAN_READ_PENDING, E_CMD_FORWARD, S_REQ_FORWARD_PENDING, kAct5GNone},
      {S_SCAN_READ_PENDING, E_CMD_BACKWARD, S_REQ_BACKWARD_PENDING, kAct5GNone},
      {S_SCAN_READ_PENDING, E_CMD_SCAN_FROM_LINE, S_REQ_SCAN_FROM_LINE_PENDING, kAct5GReqScanFromLineSaveParm},
      {S_SCAN_READ_PENDING, E_TM_SCAN_START, S_SCAN_READ_PENDING, kAct5GNone},
      {S_UNLOAD_PENDING, E_DATA, S_UNLOADING, kAct5GStopScanAndUnload},
      {S_UNLOAD_PENDING, E_READ, S_UNLOAD_PENDING, kAct5GCheckReadFinished},
      {S_REQ_FORWARD_PENDING, E_DATA, S_SCAN_READ_PENDING, kAct5GReqForward},
      {S_REQ_FORWARD_PENDING, E_READ, S_REQ_FORWARD_PENDING, kAct5GCheckReadFinished},
      {S_REQ_SCAN_FROM_LINE_PENDING, E_DATA, S_SCAN_READ_PENDING, kAct5GReqScanFromLineDelayed},
      {S_REQ_SCAN_FROM_LINE_PENDING, E_READ, S_REQ_SCAN_FROM_LINE_PENDING, kAct5GCheckReadFinished},
      {S_REQ_BACKWARD_PENDING, E_DATA, S_SCAN_READ_PENDING, kAct5GReqBackward},
      {S_REQ_BACKWARD_PENDING, E_READ, S_REQ_BACKWARD_PENDING, kAct5GCheckReadFinished},
      {S_LOAD_PENDING, E_DATA, S_LOADING, kAct5GStopScanAndLoad},
      {S_LOAD_PENDING, E_READ, S_LOAD_PENDING, kAct5GCheckReadFinished},
      {S_SCAN_READ, E_READ, S_SCAN_READ, kAct5GNone},
      {S_SCAN_READ, E_BUFFER_SPACE, S_SCAN_READ_PENDING, kAct5GCheckRead},
      {S_SCAN_READ, E_BUFFER_FULL, S_SCAN_READ, kAct5GNone},
      {S_SCAN_READ, E_CMD_FORWARD, S_SCAN_READ_PENDING, kAct5GReqForward},
      {S_SCAN_READ, E_CMD_BACKWARD, S_SCAN_READ_PENDING, kAct5GReqBackward},
      {S_SCAN_READ, E_CMD_UNLOAD, S_UNLOADING, kAct5GStopScanAndUnload},
      {S_SCAN_READ, E_CMD_LOAD, S_LOADING, kAct5GStopScanAndLoad},
      {S_SCAN_READ, E_CMD_SCAN_FROM_LINE, S_SCAN_READ_PENDING, kAct5GReqScanFromLine},
      {S_LOADING, E_TM_LOAD, S_LOADING, kAct5GWaitLoad},
      {S_LOADING, E_READY, S_READY, kAct5GNotifyReady},
      {S_LOADING, E_CMD_UNLOAD, S_LOADING, kAct5GNone},
      {S_LOADING, E_CMD_LOAD, S_LOADING, kAct5GNone},
      {S_LOADING, E_CMD_SCAN, S_SCAN_LOAD, kAct5GNone},
      {S_LOADING, E_SCSI_ERROR, S_READY, kAct5GSCSIError},
      {S_UNLOADING, E_TM_LOAD, S_UNLOADING, kAct5GWaitLoad},
      {S_UNLOADING, E_READY, S_READY, kAct5GNotifyReady},
      {S_UNLOADING, E_CMD_LOAD, S_UNLOADING, kAct5GNone},
      {S_UNLOADING, E_CMD_UNLOAD, S_UNLOADING, kAct5GNone},
      {S_UNLOADING, E_CMD_SCAN, S_SCAN_LOAD, kAct5GLoad},
      {S_UNLOADING, E_SCSI_ERROR, S_READY, kAct5GSCSIError},
      {S_EJECTING, E_TM_LOAD, S_EJECTING, kAct5GWaitLoad},
      {S_EJECTING, E_READY, S_READY, kAct5GNotifyReady},
      {S_EJECTING, E_SCSI_ERROR, S_READY, kAct5GSCSIError},
      {S_WAITING_FOR_MEDIA, E_TM_LOAD, S_WAITING_FOR_MEDIA, kAct5GCheckMediaPresent},
      {S_WAITING_FOR_MEDIA, E_READY, S_READY, kAct5GNone},
      {S_WAITING_FOR_MEDIA, E_CMD_LOAD, S_LOADING, kAct5GLoad},
      {S_WAITING_FOR_MEDIA, E_CMD_SCAN, S_SCAN_LOAD, kAct5GLoad},
      {S_WAITING_FOR_MEDIA, E_SCSI_ERROR, S_READY, kAct5GSCSIError},
  };
  // The two rows left out and the one added against generation 4 make 78 - 2 + 1 = 77.
  static_assert(sizeof rows / sizeof rows[0] == 77, "the generation-5 table has 77 rows");
  PlexorBuildStateMachine(*this, GetActionInfo(), CreateGeneration5Actions, m_actions, m_timers, rows, kAct5GNone);
}

// Makes one check and sends at most one event: an error, still warming up, or ready. It does not
// wait itself; while the scanner warms up it starts the timer, and the table's E_TM_WARMING_UP row
// carries on from there. Without notify a scanner still warming up sends nothing, which keeps
// repeated checks from repeating the message.
void CS5GScanner::CheckWarmingUp(int notify) {
  // When the device cannot be opened the mode read goes ahead all the same.
  const bool opened = !IsScannerOpened() && OpenScanner() == 0;
  int mode = -1;
  // Zero means success. On failure mode is not looked at, and E_SCSI_ERROR takes the table from
  // S_WARMING_UP to S_READY through kAct5GSCSIError.
  if (GetScannerMode(&mode) != 0) {
    SendEvent(E_SCSI_ERROR, 0);
  } else if (mode == kModeWarmingUp || mode == kModeWarmingUpToo) {
    if (notify) SendEvent(E_WARMING_UP, 0);
    // Started whether or not notify is set; without it no further check would follow and the state
    // machine would stay in S_WARMING_UP.
    m_timers.WarmUp()->Start();
  } else {
    SendEvent(E_READY, 0);
  }
  // The device is closed only if this call opened it. One that was open before is left open for
  // whoever opened it.
  if (opened) CloseScanner();
}

int CS5GScanner::IsMediaBeingLoaded() {
  int status = -1;
  // A status that cannot be read counts as not loading, so a failed query does not make a caller
  // wait for media.
  return GetMediaStatus(&status) == 0 && status == kMediaLoading ? 1 : 0;
}

// Polls the media status until it is something other than positioning. In contrast to generation 4
// it returns 1 on every path and sends no event, so a failed status read or a timeout does not
// stop the scan here.
int CS5GScanner::WaitForPositioning() {
  // A scanner that keeps reporting positioning is waited for only the
  // generations' wait limit; the scan then goes on as if it had settled.
  for (DWORD waited = 0; waited < kPlexorWaitLimit; waited += kPositioningPoll) {
    int status = -1;
    // The result is tested first, so a failed read ends the wait at once and its status is not
    // used.
    if (GetMediaStatus(&status) != 0 || status != kMediaPositioning) break;
    Sleep(kPositioningPoll);
  }
  return 1;
}

void CS5GScanner::StartScanFromLine(std::uint32_t line, int halt) {
  PlexorStartScanFromLine(*this, *GetActionInfo(), line, halt);
}

void CS5GScanner::RequestRead() { PlexorRequestRead(*this, GetActionInfo()->GetReadSize()); }

void CS5GScanner::HandleReadResult() {
  PlexorHandleReadResult(*this, *GetActionInfo(), [this](std::uint32_t n) { return SettleLineSize(n); });
}

// Settles how long a line is, in bytes and pixels, and from that how much each read asks for. The
// scanner's counts come first, and the estimate from the block of the given bytes is the fallback.
// False from the window check means the line was refused, and nothing has been stored by then.
bool CS5GScanner::SettleLineSize(std::uint32_t bytes) {
  CSActionInfo* info = GetActionInfo();
  const eDataType type = GetPlexorDataType();
  // The scanner knows its line size; run-length and indexed scans do not ask.
  if (type != dtRunLength && type != dtIndexed4 && type != dtIndexed8) {
    unsigned char counts[kCountsLength] = {};
    int received = 0;
    int size = 0;
    // Only a successful read is evaluated. The function also checks the received length, so a
    // short answer leaves size at 0 and ends in the fallback.
    if (Read(counts, kCountsLength, kTypeCounts, kCountsQualifier, &received) == 0)
      size = Scanner5GLineSizeFromCounts(counts, received);
    // A line larger than a read cannot be read in whole lines: the estimate
    // from the block is taken instead.
    const int bufferSize = GetAttribute(naBufferSize);
    // The lower bound also protects the division by size below, and the upper one makes sure that
    // at least one whole line fits a read.
    if (size > 0 && size <= bufferSize) {
      const int bits = GetBitsPerPixel();
      // Packed data holds two pixels a byte, hence the doubling. Otherwise the bytes are divided
      // by the bytes per pixel: 3000 bytes at 24 bits are 1000 pixels, at 8 bits 3000. For depths
      // under 8 bits the quotient bits / 8 is 0, and std::max keeps the divisor at 1.
      const int pixels = (bits == bppPacked ? 2 * size : size) / std::max(bits / 8, 1);
      // The scanner's own count is taken as it is, but a line it counts
      // outside the window is not the window's line.
      if (!PlexorLineFitsWindow(pixels, GetWindowParm(wpXResolution), GetWindowParm(wpWidth))) return false;
      SetActualLineWidth(pixels);
      // The buffer is told bytes per line while the input device was told pixels; the two differ
      // as soon as a pixel is not one byte.
      GetScanDataBuffer()->SetNumBytesPerLine(size);
      // The integer division rounds the read down to whole lines. A buffer of 65536 bytes and
      // lines of 3000 give 21 lines, so 63000 bytes are read and no line is split between two
      // blocks. RequestRead uses this size from its next call on.
      info->SetReadSize(size * (bufferSize / size));
      return true;
    }
  }
  // Reached for run-length and indexed data, for a failed or malformed answer, and for a line
  // larger than the buffer. A line that does not fit the window has already returned false and
  // does not get this second chance.
  return PlexorSettleLineSizeFromBlock(*this, *info, bytes);
}
