// The generation-4 scanner base: its state table and the routines its
// actions share.
#include "plexor_scanner4g.h"

#include <algorithm>

#include "act4g.h"
#include "linesize.h"
#include "pf/clock.h"
#include "plexor_buffer.h"

namespace {

// TEST UNIT READY conditions.
constexpr int kPowerOnReset = 0x2900;
constexpr int kMediumBeingLoaded = 0x3A82;
constexpr int kPositioning = 0x3A83;
// READ conditions that end a scan normally.
constexpr int kPastEndOfMedium = 0x3B09;
constexpr int kPastBeginningOfMedium = 0x3B0A;

bool IsCheckCondition(const CSBasicScanner& scanner, int code) {
  return scanner.GetErrorClass() == CSBasicScanner::kErrorClassSense && scanner.GetErrorCode() == code;
}

}  // namespace

CS4GScanner::CS4GScanner() { GetActionInfo()->SetGeneration4Scanner(this); }

CS4GScanner::~CS4GScanner() { StopScannerThread(); }

void CS4GScanner::BuildStateMachine(int device) {
  SetScannerDevice(device);
  SetScannerThreadSemaphore(INVALID_HANDLE_VALUE);
  SetState(S_START);
  m_actions = CreateGeneration4Actions(GetActionInfo());
  m_timers.Create(this);

  const struct Row {
    const CXStringEnum& state;
    const CXStringEnum& event;
    const CXStringEnum& next;
    Act4GIndex action;
  } rows[] = {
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
  static_assert(sizeof rows / sizeof rows[0] == 78, "the generation-4 table has 78 rows");
  for (const Row& row : rows) AddNode(row.state, row.event, row.next, m_actions[row.action].get());
}

// ---------------------------------------------------------------------------
// Routines of the actions.

void CS4GScanner::CheckWarmingUp(int notify) {
  if (TestUnitReady() == 0 || !IsCheckCondition(*this, kPowerOnReset)) {
    SendEvent(E_READY, 0);
    return;
  }
  if (notify) SendEvent(E_WARMING_UP, 0);
  m_timers.WarmUp()->Start();
}

int CS4GScanner::IsMediaBeingLoaded() {
  return TestUnitReady() != 0 && IsCheckCondition(*this, kMediumBeingLoaded) ? 1 : 0;
}

int CS4GScanner::WaitForPositioning() {
  for (DWORD waited = 0;; waited += kPositioningPause) {
    if (TestUnitReady() == 0) return 1;
    // A move that outlasts the generations' wait limit counts as failed.
    if (!IsCheckCondition(*this, kPositioning) || waited >= kPlexorWaitLimit) break;
    Sleep(kPositioningPause);
  }
  SendEvent(E_SCSI_ERROR, 0);
  return 0;
}

void CS4GScanner::StartScanFromLine(std::uint32_t line, int halt) {
  CSActionInfo* info = GetActionInfo();
  CSScanDataBuffer* ring = info->GetScanDataBuffer();
  ring->Reset(GetPlexorDataType());
  info->ResetReadCount();
  info->SetDirection(dirForward);
  ApplyScanModeWindow(info->IsPreScan(), 0);
  SetWindowParm(15, 0);
  if (halt) {
    // The scanner scans a little further than asked, so that the end of
    // the medium and not the window ends the reads; the ring keeps only
    // the lines asked for.
    const LONG length = GetWindowParm(6);
    SetWindowParm(6, length + 100);
    SetScanWindow();
    SetWindowParm(6, length);
    const std::int64_t lines = std::int64_t{length} * GetWindowParm(1) / 1200;
    ring->SetLineLimit(static_cast<int>(std::clamp<std::int64_t>(lines, INT32_MIN, INT32_MAX)),
                       static_cast<int>(std::min<std::uint32_t>(line, INT32_MAX)));
  } else {
    SetScanWindow();
  }
  MoveToLine(line);
  if (!WaitForPositioning()) return;
  if (halt) {
    info->SetPreScan(1);
    ring->SetCurrentLinePosition(GetTopWndLine());
    Callback(NOTIFY_HALT_SCAN_STARTED);
  } else {
    ring->SetCurrentLinePosition(static_cast<int>(std::min<std::uint32_t>(line, INT32_MAX)));
    Callback(NOTIFY_PRESCAN_STARTED);
  }
  info->SetHaltScan(halt);
  Scan();
  RequestRead();
}

void CS4GScanner::RequestRead() {
  HANDLE done = INVALID_HANDLE_VALUE;
  GetReadThread()->RequestRead(GetActionInfo()->GetReadSize(), &done);
  SetEventAfterSignaled(E_READ);
  SetScannerThreadSemaphore(done);
}

void CS4GScanner::HandleReadResult() {
  CSActionInfo* info = GetActionInfo();
  CSScanDataBuffer* ring = info->GetScanDataBuffer();
  unsigned char* data = nullptr;
  unsigned bytes = 0;
  const int result = GetReadThread()->GetReadResult(&data, &bytes);
  if (result != 0) {
    const int code = GetErrorCode();
    const bool sense = result == 2 && GetErrorClass() == kErrorClassSense;
    const CXStringEnum* event = &E_SCSI_ERROR;
    if (sense && info->IsPreScan()) {
      if (code == kPastEndOfMedium) event = info->IsHaltScan() ? &E_END_OF_HALT_SCAN : &E_REACHED_BOTTOM;
      else if (code == kPastBeginningOfMedium) event = &E_REACHED_TOP;
    } else if (sense && (code == kPastEndOfMedium || code == kPastBeginningOfMedium)) {
      event = &E_END_OF_SCAN;
    }
    SendEvent(*event, 0);
    return;
  }
  const int n = static_cast<int>(std::min<unsigned>(bytes, INT32_MAX));
  if (n <= 0) {
    RequestRead();
    return;
  }

  info->IncReadCount();
  if (info->IsFirstRead()) SettleLineSize(static_cast<unsigned>(n));

  const int written = ring->Write(data, n, info->GetDirection(), kRingWriteWait);
  if (written < 0) {
    SendEvent(E_BUFFER_FULL, 0);
    SetEventAfterSignaled(E_BUFFER_SPACE);
    SetScannerThreadSemaphore(ring->GetRoomEventHandle());
    return;
  }
  SendEvent(E_DATA, 0);
  RequestRead();
}

void CS4GScanner::SettleLineSize(unsigned n) {
  CSScanDataBuffer* ring = GetActionInfo()->GetScanDataBuffer();
  if (GetPlexorDataType() == dtRunLength) {
    ring->SetNumBytesPerLine(1);
    return;
  }
  const PlexorLineSize size = PlexorLineSizeFromBlock(n, GetBitsPerPixel(), GetWindowParm(0), GetWindowParm(5),
                                                      GetAttribute(naBufferSize));
  SetActualLineWidth(size.pixelsPerLine);
  ring->SetNumBytesPerLine(size.bytesPerLine);
  GetActionInfo()->SetReadSize(size.readSize);
}

void CS4GScanner::NotifyStarted() {
  const CSActionInfo* info = GetActionInfo();
  if (info->IsHaltScan()) Callback(NOTIFY_HALT_SCAN_STARTED);
  else if (info->IsPreScan()) Callback(NOTIFY_PRESCAN_STARTED);
  else Callback(NOTIFY_SCAN_STARTED);
}

void CS4GScanner::NotifyStopped() {
  const CSActionInfo* info = GetActionInfo();
  if (info->IsHaltScan()) Callback(NOTIFY_HALT_SCAN_STOPPED);
  else if (info->IsPreScan()) Callback(NOTIFY_PRESCAN_STOPPED);
  else Callback(NOTIFY_SCAN_STOPPED);
}
