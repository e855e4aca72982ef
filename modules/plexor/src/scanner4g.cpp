// The generation-4 scanner base: its state table and the routines its
// actions share.
#include "plexor_scanner4g.h"

#include "act4g.h"
#include "generation_actions.h"

namespace {

// TEST UNIT READY while a move is in progress.
constexpr int kPositioning = 0x3A83;

}  // namespace

// Handing this to the action info in the constructor happens before any thread exists, since the
// scanner thread starts with the first command. At this point a class derived from this one is not
// built yet, so the pointer may be stored but not used for virtual calls.
CS4GScanner::CS4GScanner() { GetActionInfo()->SetGeneration4Scanner(this); }

// The thread calls virtual operations, so it has to end while this class's overrides still exist.
// By the time the base destructor runs its own stop, a call would already reach the base versions.
// A derived model with overrides of its own needs the same stop in its own destructor, because
// those overrides are gone when this body runs.
CS4GScanner::~CS4GScanner() { StopScannerThread(); }

// A scan runs through the table like this: S_READY takes E_CMD_SCAN and loads, S_SCAN_LOAD repeats
// kAct4GWaitLoad on the load timer until E_READY starts the scan, and a second E_READY leads to
// S_SCAN_READ_PENDING. There E_READ is answered by kAct4GCheckRead. E_BUFFER_FULL parks the scan
// in S_SCAN_READ, and E_BUFFER_SPACE takes reading up again.
void CS4GScanner::BuildStateMachine(int device) {
  SetScannerDevice(device);
  // Each row reads: state, event, next state, action. A command that arrives in
  // S_SCAN_READ_PENDING is put off, because a read may still be under way. E_CMD_FORWARD, for
  // example, just moves to S_REQ_FORWARD_PENDING. E_READ there runs kAct4GCheckReadFinished, and
  // E_DATA finally runs kAct4GReqForward. In S_SCAN_READ the same command runs kAct4GReqForward at
  // once.
  const CSGenerationRow<Act4GIndex> rows[] = {
      {S_START, E_CMD_INIT, S_WARMING_UP, kAct4GInitialize},
      {S_WARMING_UP, E_WARMING_UP, S_WARMING_UP, kAct4GNotifyWarmingUp},
      {S_WARMING_UP, E_CMD_SCAN, S_WARMING_UP, kAct4GNotifyWarmingUp},
      {S_WARMING_UP, E_TM_WARMING_UP, S_WARMING_UP, kAct4GWaitWarmingUp},
      {S_WARMING_UP, E_READY, S_READY, kAct4GNotifyReady},
      {S_READY, E_CMD_LOAD, S_LOADING, kAct4GLoad},
      {S_READY, E_CMD_UNLOAD, S_UNLOADING, kAct4GUnload},
      {S_READY, E_CMD_EJECT, S_EJECTING, kAct4GEject},
      {S_READY, E_CMD_SCAN, S_SCAN_LOAD, kAct4GLoad},
      {S_READY, E_CMD_CONT_PRESCAN, S_SCAN_READ_PENDING, kAct4GReqContinuePreScan},
      {S_READY, E_CMD_FORWARD, S_SCAN_READ_PENDING, kAct4GReqForward},
      {S_READY, E_CMD_BACKWARD, S_SCAN_READ_PENDING, kAct4GReqBackward},
      {S_READY, E_CMD_SCAN_FROM_LINE, S_SCAN_READ_PENDING, kAct4GReqScanFromLine},
      {S_READY, E_CMD_WAIT_FOR_MEDIA, S_WAITING_FOR_MEDIA, kAct4GCheckMediaPresent},
      {S_SCAN_LOAD, E_TM_LOAD, S_SCAN_LOAD, kAct4GWaitLoad},
      {S_SCAN_LOAD, E_SCSI_ERROR, S_READY, kAct4GSCSIError},
      {S_SCAN_LOAD, E_READY, S_SCAN_START_PENDING, kAct4GStartScan},
      {S_SCAN_LOAD, E_CMD_UNLOAD, S_LOADING, kAct4GUnload},
      {S_SCAN_LOAD, E_CMD_LOAD, S_LOADING, kAct4GWaitLoad},
      {S_SCAN_START_PENDING, E_READY, S_SCAN_READ_PENDING, kAct4GSetWindowCompleted},
      {S_SCAN_START_PENDING, E_TM_SCAN_START, S_SCAN_START_PENDING, kAct4GNotifyDelay},
      {S_SCAN_START_PENDING, E_CMD_LOAD, S_READY, kAct4GNotifyReady},
      {S_SCAN_READ_PENDING, E_SCSI_ERROR, S_READY, kAct4GSCSIError},
      {S_SCAN_READ_PENDING, E_CMD_UNLOAD, S_UNLOAD_PENDING, kAct4GNone},
      {S_SCAN_READ_PENDING, E_CMD_LOAD, S_LOAD_PENDING, kAct4GNone},
      {S_SCAN_READ_PENDING, E_READ, S_SCAN_READ_PENDING, kAct4GCheckRead},
      {S_SCAN_READ_PENDING, E_DATA, S_SCAN_READ_PENDING, kAct4GNone},
      {S_SCAN_READ_PENDING, E_BUFFER_FULL, S_SCAN_READ, kAct4GNone},
      {S_SCAN_READ_PENDING, E_END_OF_SCAN, S_READY, kAct4GNotifyScanStopped},
      {S_SCAN_READ_PENDING, E_END_OF_HALT_SCAN, S_READY, kAct4GNotifyHaltScanStoppedAndReposition},
      {S_SCAN_READ_PENDING, E_REACHED_TOP, S_READY, kAct4GNotifyReachedTop},
      {S_SCAN_READ_PENDING, E_REACHED_BOTTOM, S_READY, kAct4GNotifyReachedBottom},
      {S_SCAN_READ_PENDING, E_FORWARD, S_SCAN_READ_PENDING, kAct4GForward},
      {S_SCAN_READ_PENDING, E_BACKWARD, S_SCAN_READ_PENDING, kAct4GBackward},
      {S_SCAN_READ_PENDING, E_CMD_FORWARD, S_REQ_FORWARD_PENDING, kAct4GNone},
      {S_SCAN_READ_PENDING, E_CMD_BACKWARD, S_REQ_BACKWARD_PENDING, kAct4GNone},
      {S_SCAN_READ_PENDING, E_CMD_SCAN_FROM_LINE, S_REQ_SCAN_FROM_LINE_PENDING, kAct4GReqScanFromLineSaveParm},
      {S_SCAN_READ_PENDING, E_TM_SCAN_START, S_SCAN_READ_PENDING, kAct4GNone},
      {S_UNLOAD_PENDING, E_CMD_LOAD, S_LOAD_PENDING, kAct4GNone},
      {S_UNLOAD_PENDING, E_DATA, S_UNLOADING, kAct4GStopScanAndUnload},
      {S_UNLOAD_PENDING, E_READ, S_UNLOAD_PENDING, kAct4GCheckReadFinished},
      {S_REQ_FORWARD_PENDING, E_DATA, S_SCAN_READ_PENDING, kAct4GReqForward},
      {S_REQ_FORWARD_PENDING, E_READ, S_REQ_FORWARD_PENDING, kAct4GCheckReadFinished},
      {S_REQ_SCAN_FROM_LINE_PENDING, E_DATA, S_SCAN_READ_PENDING, kAct4GReqScanFromLineDelayed},
      {S_REQ_SCAN_FROM_LINE_PENDING, E_READ, S_REQ_SCAN_FROM_LINE_PENDING, kAct4GCheckReadFinished},
      {S_REQ_BACKWARD_PENDING, E_DATA, S_SCAN_READ_PENDING, kAct4GReqBackward},
      {S_REQ_BACKWARD_PENDING, E_READ, S_REQ_BACKWARD_PENDING, kAct4GCheckReadFinished},
      {S_LOAD_PENDING, E_CMD_UNLOAD, S_UNLOAD_PENDING, kAct4GNone},
      {S_LOAD_PENDING, E_DATA, S_LOADING, kAct4GStopScanAndLoad},
      {S_LOAD_PENDING, E_READ, S_LOAD_PENDING, kAct4GCheckReadFinished},
      {S_SCAN_READ, E_READ, S_SCAN_READ, kAct4GNone},
      {S_SCAN_READ, E_BUFFER_SPACE, S_SCAN_READ_PENDING, kAct4GCheckRead},
      {S_SCAN_READ, E_BUFFER_FULL, S_SCAN_READ, kAct4GNone},
      {S_SCAN_READ, E_CMD_FORWARD, S_SCAN_READ_PENDING, kAct4GReqForward},
      {S_SCAN_READ, E_CMD_BACKWARD, S_SCAN_READ_PENDING, kAct4GReqBackward},
      {S_SCAN_READ, E_CMD_UNLOAD, S_UNLOADING, kAct4GStopScanAndUnload},
      {S_SCAN_READ, E_CMD_LOAD, S_LOADING, kAct4GStopScanAndLoad},
      {S_SCAN_READ, E_CMD_SCAN_FROM_LINE, S_SCAN_READ_PENDING, kAct4GReqScanFromLine},
      {S_LOADING, E_TM_LOAD, S_LOADING, kAct4GWaitLoad},
      {S_LOADING, E_READY, S_READY, kAct4GNotifyReady},
      {S_LOADING, E_CMD_UNLOAD, S_LOADING, kAct4GNone},
      {S_LOADING, E_CMD_LOAD, S_LOADING, kAct4GNone},
      {S_LOADING, E_CMD_SCAN, S_SCAN_LOAD, kAct4GNone},
      {S_LOADING, E_SCSI_ERROR, S_READY, kAct4GSCSIError},
      {S_UNLOADING, E_TM_LOAD, S_UNLOADING, kAct4GWaitLoad},
      {S_UNLOADING, E_READY, S_READY, kAct4GNotifyReady},
      {S_UNLOADING, E_CMD_LOAD, S_UNLOADING, kAct4GNone},
      {S_UNLOADING, E_CMD_UNLOAD, S_UNLOADING, kAct4GNone},
      {S_UNLOADING, E_CMD_SCAN, S_SCAN_LOAD, kAct4GLoad},
      {S_UNLOADING, E_SCSI_ERROR, S_READY, kAct4GSCSIError},
      {S_EJECTING, E_TM_LOAD, S_EJECTING, kAct4GWaitLoad},
      {S_EJECTING, E_READY, S_READY, kAct4GNotifyReady},
      {S_EJECTING, E_SCSI_ERROR, S_READY, kAct4GSCSIError},
      {S_WAITING_FOR_MEDIA, E_TM_LOAD, S_WAITING_FOR_MEDIA, kAct4GCheckMediaPresent},
      {S_WAITING_FOR_MEDIA, E_READY, S_READY, kAct4GNone},
      {S_WAITING_FOR_MEDIA, E_CMD_LOAD, S_LOADING, kAct4GLoad},
      {S_WAITING_FOR_MEDIA, E_CMD_SCAN, S_SCAN_LOAD, kAct4GLoad},
      {S_WAITING_FOR_MEDIA, E_SCSI_ERROR, S_READY, kAct4GSCSIError},
  };
  // The count catches a row lost or added by accident at compile time, so a deliberate change to
  // the table has to change the number too. Unlike generation 5, this table lets a pending load
  // turn into a pending unload and back, and has no E_SCSI_ERROR row for S_WARMING_UP.
  static_assert(sizeof rows / sizeof rows[0] == 78, "the generation-4 table has 78 rows");
  // The rows are a local array that ends with this method, so nothing may keep a pointer into it.
  // The row actions are indexes of type Act4GIndex, so that enumeration and what
  // CreateGeneration4Actions supplies must stay in step.
  PlexorBuildStateMachine(*this, GetActionInfo(), CreateGeneration4Actions, m_actions, m_timers, rows, kAct4GNone);
}

// ---------------------------------------------------------------------------
// Routines of the actions.

void CS4GScanner::CheckWarmingUp(int notify) { PlexorCheckWarmingUpByUnitReady(*this, *m_timers.WarmUp(), notify); }

// The answer is drawn from the unit-ready test, whereas generation 5 reads a media status for the
// same question.
int CS4GScanner::IsMediaBeingLoaded() { return PlexorIsMediaBeingLoadedByUnitReady(*this); }

// Returns 1 once the unit is ready. Any other outcome sends E_SCSI_ERROR and returns 0, so a
// caller that gets 0 must not report the error a second time.
int CS4GScanner::WaitForPositioning() {
  // The time counted is the sum of the pauses, without the time the commands take. With a pause of
  // 100 and a limit of 1000, say, the unit is tested 11 times with 10 pauses between, and the
  // eleventh failure ends the wait.
  for (DWORD waited = 0;; waited += kPositioningPause) {
    // The test comes before the limit check, so a unit that settles during the last pause still
    // counts as ready, and one that is ready at once costs no pause.
    if (TestUnitReady() == 0) return 1;
    // A move that outlasts the generations' wait limit counts as failed.
    if (!PlexorIsCheckCondition(*this, kPositioning) || waited >= kPlexorWaitLimit) break;
    // This blocks the calling thread for the whole pause, so events wait if the caller is the
    // thread that handles them.
    Sleep(kPositioningPause);
  }
  // Reached by an error other than positioning as well as by a timeout; the two are not told
  // apart. In S_SCAN_READ_PENDING and the loading states the event leads back to S_READY through
  // kAct4GSCSIError.
  SendEvent(E_SCSI_ERROR, 0);
  return 0;
}

void CS4GScanner::StartScanFromLine(std::uint32_t line, int halt) {
  PlexorStartScanFromLine(*this, *GetActionInfo(), line, halt);
}

// The size is taken from the action info at each request, so a read size settled after an earlier
// block applies from the next request on.
void CS4GScanner::RequestRead() { PlexorRequestRead(*this, GetActionInfo()->GetReadSize()); }

// The shared routine gets the generation's way of settling the line size as a callable. Here it is
// worked out from the byte count n of a block, since this generation does not ask the scanner for
// it as generation 5 does.
void CS4GScanner::HandleReadResult() {
  CSActionInfo* info = GetActionInfo();
  PlexorHandleReadResult(*this, *info,
                         [this, info](std::uint32_t n) { return PlexorSettleLineSizeFromBlock(*this, *info, n); });
}
