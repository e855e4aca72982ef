// The generation-4 actions. Each works on the owning scanner, its action
// info and the ring; the events it sends are handled after its transition.
#include "act4g.h"

#include <cstdint>

#include "pf/sync.h"
#include "plexor_actioninfo.h"
#include "plexor_buffer.h"
#include "plexor_internal.h"
#include "plexor_scanner4g.h"

namespace {

class CSAction4G : public CSAction {
 protected:
  using CSAction::CSAction;

  CS4GScanner& Scanner() const { return *m_info->GetGeneration4Scanner(); }
  CSScanDataBuffer& Ring() const { return *m_info->GetScanDataBuffer(); }
  void Send(const CXStringEnum& event) const { Scanner().SendEvent(event, 0); }
  void Notify(const CXStringEnum& notification) const { Scanner().Callback(notification); }
  void StartPaperTimer() const { Scanner().Timers().PaperLoad()->Start(); }
  void ClearWaitHandle() const { Scanner().SetScannerThreadSemaphore(INVALID_HANDLE_VALUE); }
  // Takes the pending scan-from-line request into the start line and the
  // halt flag: 1, or 0 when none is pending.
  int TakeScanFromLineRequest() const {
    const std::unique_ptr<CSScanFromLineRecord> record = m_info->TakeScanFromLineRequest();
    if (!record) return 0;
    m_info->SetStartLine(static_cast<int>(std::min<std::uint32_t>(record->startLine, INT32_MAX)));
    m_info->SetHaltScan(record->haltScan);
    return 1;
  }
  void StartScanFromSavedLine() const {
    Scanner().StartScanFromLine(static_cast<std::uint32_t>(m_info->GetStartLine()), m_info->IsHaltScan());
  }
  // Sets the direction of the data and of the window.
  void SetDirection(eDirection direction) const {
    m_info->SetDirection(direction);
    Scanner().SetWindowParm(15, direction);
  }
  // Restarts the scan from the ring's line position in `direction`.
  void Restart(eDirection direction, const CXStringEnum& notification) const {
    CS4GScanner& scanner = Scanner();
    scanner.MoveToLine(static_cast<std::uint32_t>(std::max(Ring().GetCurrentLinePosition(), 0)));
    if (!scanner.WaitForPositioning()) return;
    SetDirection(direction);
    scanner.SetScanWindow();
    scanner.Scan();
    scanner.RequestRead();
    Notify(notification);
  }
  // The result of the wait is not needed: a ring still in use is read on.
  void WaitForDrainedRing() const {
    WaitForSingleObject(Ring().GetEmptyEventHandle(), CS4GScanner::kDrainWait);
  }
  void ResetRing() const {
    m_info->ResetReadCount();
    Ring().Reset(Scanner().GetPlexorDataType());
  }
};

#define PLEXOR_ACTION(Name)                                        \
  class Name final : public CSAction4G {                           \
   public:                                                         \
    explicit Name(CSActionInfo* info) : CSAction4G(info, #Name) {} \
    void Execute(std::intptr_t parameter) override;                \
  }

PLEXOR_ACTION(Act4GInitialize);
PLEXOR_ACTION(Act4GNone);
PLEXOR_ACTION(Act4GLoad);
PLEXOR_ACTION(Act4GUnload);
PLEXOR_ACTION(Act4GEject);
PLEXOR_ACTION(Act4GSCSIError);
PLEXOR_ACTION(Act4GStartScan);
PLEXOR_ACTION(Act4GWaitLoad);
PLEXOR_ACTION(Act4GWaitWarmingUp);
PLEXOR_ACTION(Act4GNotifyWarmingUp);
PLEXOR_ACTION(Act4GNotifyReady);
PLEXOR_ACTION(Act4GNotifyScanStopped);
PLEXOR_ACTION(Act4GCheckRead);
PLEXOR_ACTION(Act4GCheckReadFinished);
PLEXOR_ACTION(Act4GForward);
PLEXOR_ACTION(Act4GBackward);
PLEXOR_ACTION(Act4GReqForward);
PLEXOR_ACTION(Act4GReqBackward);
PLEXOR_ACTION(Act4GReqScanFromLine);
PLEXOR_ACTION(Act4GStopScanAndLoad);
PLEXOR_ACTION(Act4GStopScanAndUnload);
PLEXOR_ACTION(Act4GNotifyDelay);
PLEXOR_ACTION(Act4GSetWindowCompleted);
PLEXOR_ACTION(Act4GReqScanFromLineDelayed);
PLEXOR_ACTION(Act4GReqScanFromLineSaveParm);
PLEXOR_ACTION(Act4GNotifyReachedTop);
PLEXOR_ACTION(Act4GNotifyReachedBottom);
PLEXOR_ACTION(Act4GNotifyHaltScanStoppedAndReposition);
PLEXOR_ACTION(Act4GReqContinuePreScan);
PLEXOR_ACTION(Act4GCheckMediaPresent);
#undef PLEXOR_ACTION

void Act4GInitialize::Execute(std::intptr_t) {
  PlexorAttachScanDataBuffer(Scanner(), *m_info);
  Scanner().CheckWarmingUp(1);
}

void Act4GNone::Execute(std::intptr_t) {}

void Act4GLoad::Execute(std::intptr_t) {
  if (Scanner().LoadObject() != 0) Send(E_SCSI_ERROR);
  else if (Scanner().IsMediaBeingLoaded()) StartPaperTimer();
  else Send(E_READY);
}

void Act4GUnload::Execute(std::intptr_t) {
  if (Scanner().UnloadObject() != 0) Send(E_SCSI_ERROR);
  else StartPaperTimer();
}

void Act4GEject::Execute(std::intptr_t) {
  if (Scanner().EjectObject() != 0) Send(E_SCSI_ERROR);
  else StartPaperTimer();
}

void Act4GSCSIError::Execute(std::intptr_t) { Notify(NOTIFY_SCSI_ERROR); }

void Act4GStartScan::Execute(std::intptr_t) {
  CS4GScanner& scanner = Scanner();
  ResetRing();
  Ring().SetCurrentLinePosition(0);
  SetDirection(dirForward);
  scanner.Timers().StartScan()->Start();
  HANDLE done = INVALID_HANDLE_VALUE;
  scanner.GetReadThread()->RequestSetScanWindow(&done);
  scanner.SetEventAfterSignaled(E_READY);
  scanner.SetScannerThreadSemaphore(done);
}

void Act4GWaitLoad::Execute(std::intptr_t) {
  if (Scanner().IsMediaBeingLoaded()) StartPaperTimer();
  else Send(E_READY);
}

void Act4GWaitWarmingUp::Execute(std::intptr_t) { Scanner().CheckWarmingUp(0); }

void Act4GNotifyWarmingUp::Execute(std::intptr_t) { Notify(NOTIFY_WARMING_UP); }

void Act4GNotifyReady::Execute(std::intptr_t) {
  Scanner().Timers().StartScan()->Stop();
  Notify(NOTIFY_READY);
}

void Act4GNotifyScanStopped::Execute(std::intptr_t) {
  Ring().InsertEOFBuffer();
  Notify(NOTIFY_SCAN_STOPPED);
}

void Act4GCheckRead::Execute(std::intptr_t) {
  ClearWaitHandle();
  Scanner().HandleReadResult();
}

// The finished block is dropped: the command that waited for it comes next.
void Act4GCheckReadFinished::Execute(std::intptr_t) {
  ClearWaitHandle();
  Send(E_DATA);
}

void Act4GForward::Execute(std::intptr_t) {
  WaitForDrainedRing();
  SetDirection(dirForward);
  Scanner().SetScanWindow();
  Scanner().RequestRead();
  Notify(NOTIFY_FORWARD);
}

// The scanner cannot deliver colour or indexed data backward.
void Act4GBackward::Execute(std::intptr_t) {
  WaitForDrainedRing();
  const eDataType type = Scanner().GetPlexorDataType();
  if (type == dtRGB || type == dtIndexed4 || type == dtIndexed8) return;
  SetDirection(dirBackward);
  Scanner().SetScanWindow();
  Scanner().RequestRead();
  Notify(NOTIFY_BACKWARD);
}

void Act4GReqForward::Execute(std::intptr_t) { Restart(dirForward, NOTIFY_FORWARD); }

void Act4GReqBackward::Execute(std::intptr_t) { Restart(dirBackward, NOTIFY_BACKWARD); }

void Act4GReqScanFromLine::Execute(std::intptr_t) {
  if (TakeScanFromLineRequest()) StartScanFromSavedLine();
}

void Act4GStopScanAndLoad::Execute(std::intptr_t) {
  Scanner().NotifyStopped();
  if (Scanner().LoadObject() != 0) Send(E_SCSI_ERROR);
  else StartPaperTimer();
}

void Act4GStopScanAndUnload::Execute(std::intptr_t) {
  Scanner().NotifyStopped();
  if (Scanner().UnloadObject() != 0) Send(E_SCSI_ERROR);
  else StartPaperTimer();
}

void Act4GNotifyDelay::Execute(std::intptr_t) { Notify(NOTIFY_OP_DELAYED); }

void Act4GSetWindowCompleted::Execute(std::intptr_t) {
  CS4GScanner& scanner = Scanner();
  if (scanner.GetReadThread()->GetResultCode() != 0) {
    Send(E_SCSI_ERROR);
    return;
  }
  scanner.Timers().StartScan()->Stop();
  scanner.ApplyScanModeWindow(m_info->IsPreScan(), 0);
  scanner.SetScanWindow();
  if (scanner.Scan() != 0) {
    Send(E_SCSI_ERROR);
    return;
  }
  scanner.RequestRead();
  scanner.NotifyStarted();
}

void Act4GReqScanFromLineDelayed::Execute(std::intptr_t) { StartScanFromSavedLine(); }

void Act4GReqScanFromLineSaveParm::Execute(std::intptr_t) { TakeScanFromLineRequest(); }

void Act4GNotifyReachedTop::Execute(std::intptr_t) {
  Ring().InsertEOFBuffer();
  Notify(NOTIFY_PRESCAN_REACHED_TOP);
}

void Act4GNotifyReachedBottom::Execute(std::intptr_t) {
  Ring().InsertEOFBuffer();
  Notify(NOTIFY_PRESCAN_REACHED_BOTTOM);
}

// The end block is in the ring either way; the client hears that the halt
// scan stopped, or, when the scanner could not go back to line 0, the error.
void Act4GNotifyHaltScanStoppedAndReposition::Execute(std::intptr_t) {
  CS4GScanner& scanner = Scanner();
  Ring().InsertEOFBuffer();
  scanner.MoveToLine(0);
  if (!scanner.WaitForPositioning()) {
    // The E_SCSI_ERROR of the failed wait arrives in S_READY, which drops it.
    Notify(NOTIFY_SCSI_ERROR);
    return;
  }
  Ring().SetCurrentLinePosition(scanner.GetTopWndLine());
  Notify(NOTIFY_HALT_SCAN_STOPPED);
}

void Act4GReqContinuePreScan::Execute(std::intptr_t parameter) {
  CS4GScanner& scanner = Scanner();
  const eDirection direction = parameter == 0 ? dirBackward : dirForward;
  m_info->SetHaltScan(0);
  ResetRing();
  m_info->SetDirection(direction);
  scanner.ApplyScanModeWindow(m_info->IsPreScan(), direction);
  scanner.SetWindowParm(15, direction);
  if (scanner.SetScanWindow() != 0) {
    Send(E_SCSI_ERROR);
    return;
  }
  scanner.Scan();
  scanner.RequestRead();
  Notify(NOTIFY_PRESCAN_STARTED);
}

void Act4GCheckMediaPresent::Execute(std::intptr_t) {
  if (Scanner().TestUnitReady() != 0) {
    StartPaperTimer();
    return;
  }
  Send(E_READY);
  Notify(NOTIFY_MEDIA_INSERTED);
}

}  // namespace

std::vector<std::unique_ptr<CSAction>> CreateGeneration4Actions(CSActionInfo* info) {
  std::vector<std::unique_ptr<CSAction>> actions(kAct4GCount);
  actions[kAct4GInitialize] = std::make_unique<Act4GInitialize>(info);
  actions[kAct4GNone] = std::make_unique<Act4GNone>(info);
  actions[kAct4GLoad] = std::make_unique<Act4GLoad>(info);
  actions[kAct4GUnload] = std::make_unique<Act4GUnload>(info);
  actions[kAct4GEject] = std::make_unique<Act4GEject>(info);
  actions[kAct4GSCSIError] = std::make_unique<Act4GSCSIError>(info);
  actions[kAct4GStartScan] = std::make_unique<Act4GStartScan>(info);
  actions[kAct4GWaitLoad] = std::make_unique<Act4GWaitLoad>(info);
  actions[kAct4GWaitWarmingUp] = std::make_unique<Act4GWaitWarmingUp>(info);
  actions[kAct4GNotifyWarmingUp] = std::make_unique<Act4GNotifyWarmingUp>(info);
  actions[kAct4GNotifyReady] = std::make_unique<Act4GNotifyReady>(info);
  actions[kAct4GNotifyScanStopped] = std::make_unique<Act4GNotifyScanStopped>(info);
  actions[kAct4GCheckRead] = std::make_unique<Act4GCheckRead>(info);
  actions[kAct4GCheckReadFinished] = std::make_unique<Act4GCheckReadFinished>(info);
  actions[kAct4GForward] = std::make_unique<Act4GForward>(info);
  actions[kAct4GBackward] = std::make_unique<Act4GBackward>(info);
  actions[kAct4GReqForward] = std::make_unique<Act4GReqForward>(info);
  actions[kAct4GReqBackward] = std::make_unique<Act4GReqBackward>(info);
  actions[kAct4GReqScanFromLine] = std::make_unique<Act4GReqScanFromLine>(info);
  actions[kAct4GStopScanAndLoad] = std::make_unique<Act4GStopScanAndLoad>(info);
  actions[kAct4GStopScanAndUnload] = std::make_unique<Act4GStopScanAndUnload>(info);
  actions[kAct4GNotifyDelay] = std::make_unique<Act4GNotifyDelay>(info);
  actions[kAct4GSetWindowCompleted] = std::make_unique<Act4GSetWindowCompleted>(info);
  actions[kAct4GReqScanFromLineDelayed] = std::make_unique<Act4GReqScanFromLineDelayed>(info);
  actions[kAct4GReqScanFromLineSaveParm] = std::make_unique<Act4GReqScanFromLineSaveParm>(info);
  actions[kAct4GNotifyReachedTop] = std::make_unique<Act4GNotifyReachedTop>(info);
  actions[kAct4GNotifyReachedBottom] = std::make_unique<Act4GNotifyReachedBottom>(info);
  actions[kAct4GNotifyHaltScanStoppedAndReposition] = std::make_unique<Act4GNotifyHaltScanStoppedAndReposition>(info);
  actions[kAct4GReqContinuePreScan] = std::make_unique<Act4GReqContinuePreScan>(info);
  actions[kAct4GCheckMediaPresent] = std::make_unique<Act4GCheckMediaPresent>(info);
  return actions;
}
