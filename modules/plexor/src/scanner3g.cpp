// The generation-3 scanner, the aperture-card scanner base: its state table
// and the routines its actions share.
#include "plexor_scanner3g.h"

#include "act3g.h"
#include "generation_actions.h"
#include "linesize.h"

namespace {

// The positioning wait: a first pause, then readings this far apart.
constexpr DWORD kPositionFirstPause = 500;
constexpr DWORD kPositionPause = 300;
// How often the ring is tested for being drained.
constexpr DWORD kRingPollPeriod = 100;

}  // namespace

// The state machine is not built here; the model's constructor calls BuildStateMachine once its
// mode handlers exist.
CS3GScanner::CS3GScanner() { GetActionInfo()->SetGeneration3Scanner(this); }

// A model made by PLEXOR_DEFINE_MODEL has already stopped the thread in its own destructor, so
// StopScannerThread has to bear a second call.
CS3GScanner::~CS3GScanner() { StopScannerThread(); }

int CS3GScanner::PreprocessScanData(unsigned char*, int, int) { return 0; }

void CS3GScanner::BuildStateMachine(int device) {
  SetScannerDevice(device);
  // A row reads: state, event, next state, action. A scan from S_READY runs kAct3GLoadCard and
  // enters S_SCAN_LOAD, where E_READY starts the scan. A command that arrives in
  // S_SCAN_READ_PENDING does not cut into the read: E_CMD_UNLOAD only moves to S_UNLOAD_PENDING,
  // and the E_DATA that follows runs kAct3GStopScanAndUnload. In S_SCAN_READ, entered when the
  // ring is full, the same command acts at once.
  const CSGenerationRow<Act3GIndex> rows[] = {
      {S_START, E_CMD_INIT, S_WARMING_UP, kAct3GInitialize},
      {S_WARMING_UP, E_WARMING_UP, S_WARMING_UP, kAct3GNotifyWarmingUp},
      {S_WARMING_UP, E_CMD_SCAN, S_WARMING_UP, kAct3GNotifyWarmingUp},
      {S_WARMING_UP, E_TM_WARMING_UP, S_WARMING_UP, kAct3GWaitWarmingUp},
      {S_WARMING_UP, E_READY, S_READY, kAct3GNotifyReady},
      {S_READY, E_CMD_LOAD, S_LOADING, kAct3GLoad},
      {S_READY, E_CMD_UNLOAD, S_UNLOADING, kAct3GUnload},
      {S_READY, E_CMD_EJECT, S_EJECTING, kAct3GEject},
      {S_READY, E_CMD_LOAD_ACS_CARD, S_LOADING_CARD, kAct3GLoadCard},
      {S_READY, E_CMD_SCAN, S_SCAN_LOAD, kAct3GLoadCard},
      {S_READY, E_CMD_CONT_PRESCAN, S_SCAN_READ_PENDING, kAct3GReqContinuePreScan},
      {S_READY, E_CMD_FORWARD, S_SCAN_READ_PENDING, kAct3GReqForward},
      {S_READY, E_CMD_BACKWARD, S_SCAN_READ_PENDING, kAct3GReqBackward},
      {S_READY, E_CMD_SCAN_FROM_LINE, S_SCAN_READ_PENDING, kAct3GReqScanFromLine},
      {S_READY, E_CMD_WAIT_FOR_MEDIA, S_WAITING_FOR_MEDIA, kAct3GCheckMediaPresent},
      {S_SCAN_LOAD, E_TM_LOAD, S_SCAN_LOAD, kAct3GWaitLoadCard},
      {S_SCAN_LOAD, E_SCSI_ERROR, S_READY, kAct3GSCSIError},
      {S_SCAN_LOAD, E_READY, S_SCAN_READ_PENDING, kAct3GStartScan},
      {S_SCAN_LOAD, E_CMD_UNLOAD, S_LOADING, kAct3GUnload},
      {S_SCAN_LOAD, E_CMD_LOAD, S_LOADING, kAct3GWaitLoad},
      {S_SCAN_READ_PENDING, E_SCSI_ERROR, S_READY, kAct3GSCSIError},
      {S_SCAN_READ_PENDING, E_CMD_UNLOAD, S_UNLOAD_PENDING, kAct3GNone},
      {S_SCAN_READ_PENDING, E_CMD_LOAD, S_LOAD_PENDING, kAct3GNone},
      {S_SCAN_READ_PENDING, E_READ, S_SCAN_READ_PENDING, kAct3GCheckRead},
      {S_SCAN_READ_PENDING, E_DATA, S_SCAN_READ_PENDING, kAct3GNone},
      {S_SCAN_READ_PENDING, E_BUFFER_FULL, S_SCAN_READ, kAct3GNone},
      {S_SCAN_READ_PENDING, E_END_OF_SCAN, S_READY, kAct3GNotifyScanStopped},
      {S_SCAN_READ_PENDING, E_END_OF_HALT_SCAN, S_READY, kAct3GNotifyHaltScanStoppedAndReposition},
      {S_SCAN_READ_PENDING, E_REACHED_TOP, S_READY, kAct3GNotifyReachedTop},
      {S_SCAN_READ_PENDING, E_REACHED_BOTTOM, S_READY, kAct3GNotifyReachedBottom},
      {S_SCAN_READ_PENDING, E_CMD_FORWARD, S_REQ_FORWARD_PENDING, kAct3GNone},
      {S_SCAN_READ_PENDING, E_CMD_BACKWARD, S_REQ_BACKWARD_PENDING, kAct3GNone},
      {S_SCAN_READ_PENDING, E_CMD_SCAN_FROM_LINE, S_REQ_SCAN_FROM_LINE_PENDING, kAct3GReqScanFromLineSaveParm},
      {S_SCAN_READ_PENDING, E_TM_SCAN_START, S_SCAN_READ_PENDING, kAct3GNone},
      {S_UNLOAD_PENDING, E_DATA, S_UNLOADING, kAct3GStopScanAndUnload},
      {S_UNLOAD_PENDING, E_READ, S_UNLOAD_PENDING, kAct3GCheckReadFinished},
      {S_REQ_FORWARD_PENDING, E_DATA, S_SCAN_READ_PENDING, kAct3GReqForward},
      {S_REQ_FORWARD_PENDING, E_READ, S_REQ_FORWARD_PENDING, kAct3GCheckReadFinished},
      {S_REQ_SCAN_FROM_LINE_PENDING, E_DATA, S_SCAN_READ_PENDING, kAct3GReqScanFromLineDelayed},
      {S_REQ_SCAN_FROM_LINE_PENDING, E_READ, S_REQ_SCAN_FROM_LINE_PENDING, kAct3GCheckReadFinished},
      {S_REQ_BACKWARD_PENDING, E_DATA, S_SCAN_READ_PENDING, kAct3GReqBackward},
      {S_REQ_BACKWARD_PENDING, E_READ, S_REQ_BACKWARD_PENDING, kAct3GCheckReadFinished},
      {S_LOAD_PENDING, E_DATA, S_LOADING, kAct3GStopScanAndLoad},
      {S_LOAD_PENDING, E_READ, S_LOAD_PENDING, kAct3GCheckReadFinished},
      {S_SCAN_READ, E_READ, S_SCAN_READ, kAct3GNone},
      {S_SCAN_READ, E_BUFFER_SPACE, S_SCAN_READ_PENDING, kAct3GCheckRead},
      {S_SCAN_READ, E_BUFFER_FULL, S_SCAN_READ, kAct3GNone},
      {S_SCAN_READ, E_CMD_FORWARD, S_SCAN_READ_PENDING, kAct3GReqForward},
      {S_SCAN_READ, E_CMD_BACKWARD, S_SCAN_READ_PENDING, kAct3GReqBackward},
      {S_SCAN_READ, E_CMD_UNLOAD, S_UNLOADING, kAct3GStopScanAndUnload},
      {S_SCAN_READ, E_CMD_LOAD, S_LOADING, kAct3GStopScanAndLoad},
      {S_SCAN_READ, E_CMD_SCAN_FROM_LINE, S_SCAN_READ_PENDING, kAct3GReqScanFromLine},
      {S_LOADING, E_TM_LOAD, S_LOADING, kAct3GWaitLoad},
      {S_LOADING, E_READY, S_READY, kAct3GNotifyReady},
      {S_LOADING, E_CMD_UNLOAD, S_LOADING, kAct3GNone},
      {S_LOADING, E_CMD_LOAD, S_LOADING, kAct3GNone},
      {S_LOADING, E_CMD_SCAN, S_SCAN_LOAD, kAct3GNone},
      {S_LOADING, E_SCSI_ERROR, S_READY, kAct3GSCSIError},
      {S_UNLOADING, E_TM_LOAD, S_UNLOADING, kAct3GWaitLoad},
      {S_UNLOADING, E_READY, S_READY, kAct3GNotifyReady},
      {S_UNLOADING, E_CMD_LOAD, S_UNLOADING, kAct3GNone},
      {S_UNLOADING, E_CMD_UNLOAD, S_UNLOADING, kAct3GNone},
      {S_UNLOADING, E_CMD_SCAN, S_SCAN_LOAD, kAct3GLoad},
      {S_UNLOADING, E_SCSI_ERROR, S_READY, kAct3GSCSIError},
      {S_EJECTING, E_TM_LOAD, S_EJECTING, kAct3GWaitLoad},
      {S_EJECTING, E_READY, S_READY, kAct3GNotifyReady},
      {S_EJECTING, E_SCSI_ERROR, S_READY, kAct3GSCSIError},
      {S_LOADING_CARD, E_TM_LOAD, S_LOADING_CARD, kAct3GWaitLoadCard},
      {S_LOADING_CARD, E_READY, S_READY, kAct3GNotifyReady},
      {S_LOADING_CARD, E_SCSI_ERROR, S_READY, kAct3GSCSIError},
      {S_WAITING_FOR_MEDIA, E_TM_LOAD, S_WAITING_FOR_MEDIA, kAct3GCheckMediaPresent},
      {S_WAITING_FOR_MEDIA, E_READY, S_READY, kAct3GNone},
      {S_WAITING_FOR_MEDIA, E_CMD_LOAD, S_LOADING, kAct3GLoad},
      {S_WAITING_FOR_MEDIA, E_CMD_SCAN, S_SCAN_LOAD, kAct3GLoad},
      {S_WAITING_FOR_MEDIA, E_SCSI_ERROR, S_READY, kAct3GSCSIError},
  };
  // Catches a row lost or added by accident; a deliberate change to the table must change the 75
  // as well.
  static_assert(sizeof rows / sizeof rows[0] == 75, "the generation-3 table has 75 rows");
  PlexorBuildStateMachine(*this, GetActionInfo(), CreateGeneration3Actions, m_actions, m_timers, rows, kAct3GNone);
}

// ---------------------------------------------------------------------------
// Routines of the actions.

void CS3GScanner::CheckWarmingUp(int notify) { PlexorCheckWarmingUpByUnitReady(*this, *m_timers.WarmUp(), notify); }

int CS3GScanner::IsMediaBeingLoaded() { return PlexorIsMediaBeingLoadedByUnitReady(*this); }

// Takes the scanner to be at rest when two readings in a row agree. Readings come after 500, 800,
// 1100 ms and so on, counting only the pauses. The result is 1 in either case, so it does not tell
// a caller whether the limit ran out.
int CS3GScanner::WaitForPositioning() {
  // A scanner that keeps moving (or keeps answering differently) is given
  // kPlexorWaitLimit; the scan then goes on from where it stands.
  Sleep(kPositionFirstPause);
  DWORD waited = kPositionFirstPause;
  std::uint32_t previous = 0;
  for (;;) {
    std::uint32_t line = 0;
    GetCurrentLinePosition(&line);
    if (line == previous || waited >= kPlexorWaitLimit) return 1;
    Sleep(kPositionPause);
    waited += kPositionPause;
    previous = line;
  }
}

// The order matters: the window is set and the scanner has come to rest at the line before Scan
// starts, and the ring knows its position and limit before the first block can arrive. RequestRead
// then starts the read loop, which HandleReadResult keeps going.
void CS3GScanner::StartScanFromLine(std::uint32_t line, int halt) {
  CSActionInfo* info = GetActionInfo();
  CSScanDataBuffer* ring = info->GetScanDataBuffer();
  PlexorPrepareScanFromLine(*this, *info);
  if (halt) ring->SetLineLimit(info->GetHaltLineLimit(), 0);
  SetScanWindow();
  MoveToLine(line);
  WaitForPositioning();
  // The ring takes a signed position, so larger lines are capped: 3000000000 becomes 2147483647.
  // MoveToLine has been given the full value.
  const int position = static_cast<int>(std::min<std::uint32_t>(line, INT32_MAX));
  ring->SetCurrentLinePosition(position);
  if (halt) {
    info->SetPreScan(1);
    Callback(NOTIFY_HALT_SCAN_STARTED);
  } else {
    Callback(NOTIFY_PRESCAN_STARTED);
  }
  info->SetHaltScan(halt);
  Scan();
  RequestRead();
}

// Only starts a read and arranges for its done event to be awaited; the outcome is collected by
// HandleReadResult.
void CS3GScanner::RequestRead() {
  HANDLE done = INVALID_HANDLE_VALUE;
  GetReadThread()->RequestReadAvailable(&done);
  PlexorAwaitRead(*this, done);
}

// Handles one finished read: a failure ends the scan, an empty read is repeated, and a block is
// preprocessed and written to the ring. Only an empty read or a stored block requests the next
// read, so the loop stops on the other paths.
void CS3GScanner::HandleReadResult() {
  CSActionInfo* info = GetActionInfo();
  CSScanDataBuffer* ring = info->GetScanDataBuffer();
  unsigned char* data = nullptr;
  unsigned bytes = 0;
  int lines = 0;
  const int result = GetReadThread()->GetReadResult(&data, &bytes, &lines);
  if (result != 0) {
    SendEvent(PlexorReadEndEvent(*this, result, *info), 0);
    return;
  }
  // An empty read sends no E_DATA and does not count as a read, so the first block with data still
  // sets the line size.
  const int n = static_cast<int>(std::min<unsigned>(bytes, INT32_MAX));
  if (n <= 0) {
    RequestRead();
    return;
  }

  info->IncReadCount();
  if (info->IsFirstRead()) {
    if (GetPlexorDataType() == dtRunLength) {
      // Run-length lines vary in length, so there is no line size to derive and the ring is told
      // 1.
      ring->SetNumBytesPerLine(1);
    } else {
      // The line size is the block over its lines; a first block that
      // reports no lines has no line size, and lines that do not fit the
      // window are not the window's: either ends the scan as a failed read.
      const int g = lines > 0 ? n / lines : 0;
      // For example, 25600 bytes in 100 lines give 256 bytes per line. Testing lines first keeps
      // the division above from dividing by 0.
      if (lines <= 0 || !PlexorLineFitsWindow(g, GetWindowParm(wpXResolution), GetWindowParm(wpWidth))) {
        PlexorFailUnusableBlock(*this);
        return;
      }
      SetActualLineWidth(g);
      ring->SetNumBytesPerLine(g);
    }
  }

  const eDirection direction = info->GetDirection();
  PreprocessScanData(data, n, direction);
  // A negative result means that the ring had no room within kPlexorRingWriteWait, 0 that the
  // block is stored and the scan goes on, and a positive one that the line limit is reached.
  const int written = ring->Write(data, n, direction, kPlexorRingWriteWait);
  if (written < 0) {
    PlexorAwaitRoom(*this, *ring);
    return;
  }
  if (written > 0) {
    // The ring has taken the lines of its limit: the read loop ends.
    if (info->IsHaltScan()) SendEvent(E_END_OF_HALT_SCAN, 0);
    return;
  }
  // The unload, load, forward, backward and scan-from-line pending states leave only on E_DATA, so
  // each stored block has to be reported.
  SendEvent(E_DATA, 0);
  RequestRead();
}

// Blocks the calling thread, so the ring has to be drained by another one. An empty ring returns 1
// without a pause; 0 means that blocks were still in use after kPlexorWaitLimit.
int CS3GScanner::WaitForEmptyRing() {
  const CSScanDataBuffer* ring = GetActionInfo()->GetScanDataBuffer();
  for (DWORD waited = 0; ring->GetNumBuffersInUse() != 0; waited += kRingPollPeriod) {
    if (waited >= kPlexorWaitLimit) return 0;
    Sleep(kRingPollPeriod);
  }
  return 1;
}
