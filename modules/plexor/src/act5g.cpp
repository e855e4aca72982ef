// The generation-5 actions. Each works on the scanner that owns the action
// info, on its ring and its read thread; none keeps a state of its own.
#include "act5g.h"

#include <memory>

#include "pf/sync.h"
#include "plexor_actioninfo.h"
#include "plexor_buffer.h"
#include "plexor_internal.h"
#include "plexor_scanner5g.h"

namespace {

// How long a forward or backward scan waits for the client to drain the ring.
constexpr DWORD kDrainWait = 10000;

class Act5GAction : public CSAction {
 public:
  using CSAction::CSAction;

 protected:
  CS5GScanner* Scanner() const { return m_info->GetGeneration5Scanner(); }
  CSScanDataBuffer* Ring() const { return m_info->GetScanDataBuffer(); }
  void Send(const CXStringEnum& event) const { Scanner()->SendEvent(event, 0); }
  void StartPaperTimer() const { Scanner()->Timers().PaperLoad()->Start(); }

  // The notice of the kind of scan that runs: halt scan, prescan or scan.
  void StartedNotice() const {
    Scanner()->Callback(m_info->IsHaltScan()  ? NOTIFY_HALT_SCAN_STARTED
                        : m_info->IsPreScan() ? NOTIFY_PRESCAN_STARTED
                                              : NOTIFY_SCAN_STARTED);
  }
  void StoppedNotice() const {
    Scanner()->Callback(m_info->IsHaltScan()  ? NOTIFY_HALT_SCAN_STOPPED
                        : m_info->IsPreScan() ? NOTIFY_PRESCAN_STOPPED
                                              : NOTIFY_SCAN_STOPPED);
  }
  // The start line and halt flag of a scan-from-line request into the
  // action info; the request record is freed here.
  void SaveScanFromLine(std::intptr_t parameter) const {
    static_cast<void>(parameter);  // the event only signals; the request waits in the action info
    std::unique_ptr<CSScanFromLineRecord> record = m_info->TakeScanFromLineRequest();
    if (!record) return;
    m_info->SetStartLine(static_cast<int>(record->startLine));
    m_info->SetHaltScan(record->haltScan);
  }
  void StartSavedScanFromLine() const {
    Scanner()->StartScanFromLine(static_cast<std::uint32_t>(m_info->GetStartLine()), m_info->IsHaltScan());
  }
  // Restarts the scan from the ring's line position in `direction`.
  void Restart(eDirection direction) const {
    CS5GScanner* scanner = Scanner();
    scanner->MoveToLine(static_cast<std::uint32_t>(Ring()->GetCurrentLinePosition()));
    scanner->WaitForPositioning();
    Turn(direction);
    scanner->Scan();
    scanner->RequestRead();
    scanner->Callback(direction == dirForward ? NOTIFY_FORWARD : NOTIFY_BACKWARD);
  }
  // The direction of the data and of the window, sent.
  void Turn(eDirection direction) const {
    m_info->SetDirection(direction);
    Scanner()->SetWindowParm(15, direction);
    Scanner()->SetScanWindow();
  }
  // The read thread's block goes nowhere: the wait handle is cleared and
  // E_DATA lets the pending command run.
  void DropRead() const {
    Scanner()->SetScannerThreadSemaphore(INVALID_HANDLE_VALUE);
    Send(E_DATA);
  }
};

#define PLEXOR_ACT5G(Name)                                                 \
  class Name final : public Act5GAction {                                  \
   public:                                                                 \
    explicit Name(CSActionInfo* info) : Act5GAction(info, #Name) {}        \
    void Execute(std::intptr_t parameter) override;                        \
  };

PLEXOR_ACT5G(Act5GInitialize)
PLEXOR_ACT5G(Act5GNone)
PLEXOR_ACT5G(Act5GLoad)
PLEXOR_ACT5G(Act5GUnload)
PLEXOR_ACT5G(Act5GEject)
PLEXOR_ACT5G(Act5GSCSIError)
PLEXOR_ACT5G(Act5GStartScan)
PLEXOR_ACT5G(Act5GWaitLoad)
PLEXOR_ACT5G(Act5GWaitWarmingUp)
PLEXOR_ACT5G(Act5GNotifyWarmingUp)
PLEXOR_ACT5G(Act5GNotifyReady)
PLEXOR_ACT5G(Act5GNotifyScanStopped)
PLEXOR_ACT5G(Act5GCheckRead)
PLEXOR_ACT5G(Act5GCheckReadFinished)
PLEXOR_ACT5G(Act5GForward)
PLEXOR_ACT5G(Act5GBackward)
PLEXOR_ACT5G(Act5GReqForward)
PLEXOR_ACT5G(Act5GReqBackward)
PLEXOR_ACT5G(Act5GReqScanFromLine)
PLEXOR_ACT5G(Act5GStopScanAndLoad)
PLEXOR_ACT5G(Act5GStopScanAndUnload)
PLEXOR_ACT5G(Act5GNotifyDelay)
PLEXOR_ACT5G(Act5GSetWindowCompleted)
PLEXOR_ACT5G(Act5GReqScanFromLineDelayed)
PLEXOR_ACT5G(Act5GReqScanFromLineSaveParm)
PLEXOR_ACT5G(Act5GNotifyReachedTop)
PLEXOR_ACT5G(Act5GNotifyReachedBottom)
PLEXOR_ACT5G(Act5GNotifyHaltScanStoppedAndReposition)
PLEXOR_ACT5G(Act5GReqContinuePreScan)
PLEXOR_ACT5G(Act5GCheckMediaPresent)

#undef PLEXOR_ACT5G

void Act5GInitialize::Execute(std::intptr_t) {
  PlexorAttachScanDataBuffer(*Scanner(), *m_info);
  Scanner()->CheckWarmingUp(1);
}

void Act5GNone::Execute(std::intptr_t) {}

void Act5GLoad::Execute(std::intptr_t) {
  if (Scanner()->LoadObject() != 0)
    Send(E_SCSI_ERROR);
  else if (Scanner()->IsMediaBeingLoaded())
    StartPaperTimer();
  else
    Send(E_READY);
}

void Act5GUnload::Execute(std::intptr_t) {
  if (Scanner()->UnloadObject() != 0)
    Send(E_SCSI_ERROR);
  else
    StartPaperTimer();
}

void Act5GEject::Execute(std::intptr_t) {
  if (Scanner()->EjectObject() != 0)
    Send(E_SCSI_ERROR);
  else
    StartPaperTimer();
}

void Act5GSCSIError::Execute(std::intptr_t) { Scanner()->Callback(NOTIFY_SCSI_ERROR); }

void Act5GStartScan::Execute(std::intptr_t) {
  CS5GScanner* scanner = Scanner();
  m_info->ResetReadCount();
  Ring()->Reset(scanner->GetPlexorDataType());
  Ring()->SetCurrentLinePosition(0);
  m_info->SetDirection(dirForward);
  scanner->SetWindowParm(15, dirForward);
  scanner->Timers().StartScan()->Start();
  HANDLE done = INVALID_HANDLE_VALUE;
  scanner->GetReadThread()->RequestSetScanWindow(&done);
  scanner->SetScannerThreadSemaphore(done);
  scanner->SetEventAfterSignaled(E_READY);
}

void Act5GWaitLoad::Execute(std::intptr_t) {
  if (Scanner()->IsMediaBeingLoaded())
    StartPaperTimer();
  else
    Send(E_READY);
}

void Act5GWaitWarmingUp::Execute(std::intptr_t) { Scanner()->CheckWarmingUp(0); }

void Act5GNotifyWarmingUp::Execute(std::intptr_t) { Scanner()->Callback(NOTIFY_WARMING_UP); }

// Unlike generation 4, the start-scan timer is left as it is.
void Act5GNotifyReady::Execute(std::intptr_t) { Scanner()->Callback(NOTIFY_READY); }

void Act5GNotifyScanStopped::Execute(std::intptr_t) {
  Ring()->InsertEOFBuffer();
  Scanner()->Callback(NOTIFY_SCAN_STOPPED);
}

void Act5GCheckRead::Execute(std::intptr_t) {
  Scanner()->SetScannerThreadSemaphore(INVALID_HANDLE_VALUE);
  Scanner()->HandleReadResult();
}

void Act5GCheckReadFinished::Execute(std::intptr_t) { DropRead(); }

void Act5GForward::Execute(std::intptr_t) {
  WaitForSingleObject(Ring()->GetEmptyEventHandle(), kDrainWait);
  Turn(dirForward);
  Scanner()->RequestRead();
  Scanner()->Callback(NOTIFY_FORWARD);
}

void Act5GBackward::Execute(std::intptr_t) {
  WaitForSingleObject(Ring()->GetEmptyEventHandle(), kDrainWait);
  const eDataType type = Scanner()->GetPlexorDataType();
  // Colour and indexed data cannot be scanned backward.
  if (type == dtRGB || type == dtIndexed4 || type == dtIndexed8) return;
  Turn(dirBackward);
  Scanner()->RequestRead();
  Scanner()->Callback(NOTIFY_BACKWARD);
}

void Act5GReqForward::Execute(std::intptr_t) { Restart(dirForward); }

void Act5GReqBackward::Execute(std::intptr_t) { Restart(dirBackward); }

void Act5GReqScanFromLine::Execute(std::intptr_t parameter) {
  SaveScanFromLine(parameter);
  StartSavedScanFromLine();
}

void Act5GStopScanAndLoad::Execute(std::intptr_t) {
  StoppedNotice();
  if (Scanner()->LoadObject() != 0)
    Send(E_SCSI_ERROR);
  else
    StartPaperTimer();
}

void Act5GStopScanAndUnload::Execute(std::intptr_t) {
  StoppedNotice();
  if (Scanner()->UnloadObject() != 0)
    Send(E_SCSI_ERROR);
  else
    StartPaperTimer();
}

void Act5GNotifyDelay::Execute(std::intptr_t) { Scanner()->Callback(NOTIFY_OP_DELAYED); }

void Act5GSetWindowCompleted::Execute(std::intptr_t) {
  CS5GScanner* scanner = Scanner();
  if (scanner->GetReadThread()->GetResultCode() != 0) {
    Send(E_SCSI_ERROR);
    return;
  }
  scanner->Timers().StartScan()->Stop();
  scanner->ApplyScanModeWindow(m_info->IsPreScan(), 0);
  scanner->SetScanWindow();
  // Every generation-5 scan starts at the top of the medium.
  scanner->MoveToLine(0);
  scanner->WaitForPositioning();
  if (scanner->Scan() != 0) {
    Send(E_SCSI_ERROR);
    return;
  }
  scanner->RequestRead();
  StartedNotice();
}

void Act5GReqScanFromLineDelayed::Execute(std::intptr_t) { StartSavedScanFromLine(); }

void Act5GReqScanFromLineSaveParm::Execute(std::intptr_t parameter) { SaveScanFromLine(parameter); }

void Act5GNotifyReachedTop::Execute(std::intptr_t) {
  Ring()->InsertEOFBuffer();
  Scanner()->Callback(NOTIFY_PRESCAN_REACHED_TOP);
}

void Act5GNotifyReachedBottom::Execute(std::intptr_t) {
  Ring()->InsertEOFBuffer();
  Scanner()->Callback(NOTIFY_PRESCAN_REACHED_BOTTOM);
}

void Act5GNotifyHaltScanStoppedAndReposition::Execute(std::intptr_t) {
  CS5GScanner* scanner = Scanner();
  Ring()->InsertEOFBuffer();
  // A scanner that refuses to go back to line 0 is reported as an error,
  // not as a halt scan that ended in place.
  if (scanner->MoveToLine(0) != 0) {
    scanner->Callback(NOTIFY_SCSI_ERROR);
    return;
  }
  scanner->WaitForPositioning();
  Ring()->SetCurrentLinePosition(scanner->GetTopWndLine());
  scanner->Callback(NOTIFY_HALT_SCAN_STOPPED);
}

void Act5GReqContinuePreScan::Execute(std::intptr_t parameter) {
  CS5GScanner* scanner = Scanner();
  const eDirection direction = parameter == 0 ? dirBackward : dirForward;
  m_info->SetHaltScan(0);
  m_info->ResetReadCount();
  Ring()->Reset(scanner->GetPlexorDataType());
  m_info->SetDirection(direction);
  scanner->ApplyScanModeWindow(m_info->IsPreScan(), direction);
  scanner->SetWindowParm(15, direction);
  if (scanner->SetScanWindow() != 0) {
    Send(E_SCSI_ERROR);
    return;
  }
  scanner->Scan();
  scanner->RequestRead();
  scanner->Callback(NOTIFY_PRESCAN_STARTED);
}

void Act5GCheckMediaPresent::Execute(std::intptr_t) {
  int status = -1;
  // A failed read is an error, not a medium.
  if (Scanner()->GetMediaStatus(&status) != 0) {
    Send(E_SCSI_ERROR);
    return;
  }
  if (status == CS5GScanner::kMediaNone) {
    StartPaperTimer();
    return;
  }
  Send(E_READY);
  Scanner()->Callback(NOTIFY_MEDIA_INSERTED);
}

}  // namespace

std::vector<std::unique_ptr<CSAction>> CreateGeneration5Actions(CSActionInfo* info) {
  std::vector<std::unique_ptr<CSAction>> actions;
  actions.reserve(kAct5GCount);
  actions.push_back(std::make_unique<Act5GInitialize>(info));
  actions.push_back(std::make_unique<Act5GNone>(info));
  actions.push_back(std::make_unique<Act5GLoad>(info));
  actions.push_back(std::make_unique<Act5GUnload>(info));
  actions.push_back(std::make_unique<Act5GEject>(info));
  actions.push_back(std::make_unique<Act5GSCSIError>(info));
  actions.push_back(std::make_unique<Act5GStartScan>(info));
  actions.push_back(std::make_unique<Act5GWaitLoad>(info));
  actions.push_back(std::make_unique<Act5GWaitWarmingUp>(info));
  actions.push_back(std::make_unique<Act5GNotifyWarmingUp>(info));
  actions.push_back(std::make_unique<Act5GNotifyReady>(info));
  actions.push_back(std::make_unique<Act5GNotifyScanStopped>(info));
  actions.push_back(std::make_unique<Act5GCheckRead>(info));
  actions.push_back(std::make_unique<Act5GCheckReadFinished>(info));
  actions.push_back(std::make_unique<Act5GForward>(info));
  actions.push_back(std::make_unique<Act5GBackward>(info));
  actions.push_back(std::make_unique<Act5GReqForward>(info));
  actions.push_back(std::make_unique<Act5GReqBackward>(info));
  actions.push_back(std::make_unique<Act5GReqScanFromLine>(info));
  actions.push_back(std::make_unique<Act5GStopScanAndLoad>(info));
  actions.push_back(std::make_unique<Act5GStopScanAndUnload>(info));
  actions.push_back(std::make_unique<Act5GNotifyDelay>(info));
  actions.push_back(std::make_unique<Act5GSetWindowCompleted>(info));
  actions.push_back(std::make_unique<Act5GReqScanFromLineDelayed>(info));
  actions.push_back(std::make_unique<Act5GReqScanFromLineSaveParm>(info));
  actions.push_back(std::make_unique<Act5GNotifyReachedTop>(info));
  actions.push_back(std::make_unique<Act5GNotifyReachedBottom>(info));
  actions.push_back(std::make_unique<Act5GNotifyHaltScanStoppedAndReposition>(info));
  actions.push_back(std::make_unique<Act5GReqContinuePreScan>(info));
  actions.push_back(std::make_unique<Act5GCheckMediaPresent>(info));
  return actions;
}
