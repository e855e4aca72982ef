// The actions of the generation-3 state table. Each works on the scanner
// that the action info names as its generation-3 scanner; the events they
// send are handled after the transition that runs them.
#include "act3g.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "plexor_actioninfo.h"
#include "plexor_buffer.h"
#include "plexor_internal.h"
#include "plexor_scanner3g.h"

namespace {

// The size of the punched-card data read that tells a card is in.
constexpr int kCardDataBytes = 1024;

class CSAction3G : public CSAction {
 public:
  using CSAction::CSAction;

 protected:
  CS3GScanner& Scanner() const { return *m_info->GetGeneration3Scanner(); }
  CSScanDataBuffer& Ring() const { return *m_info->GetScanDataBuffer(); }
  void Send(const CXStringEnum& event) const { Scanner().SendEvent(event, 0); }
  void Notify(const CXStringEnum& notification) const { Scanner().Callback(notification); }
  void StartPaperTimer() const { Scanner().Timers().PaperLoad()->Start(); }
  void ClearWaitHandle() const { Scanner().SetScannerThreadSemaphore(INVALID_HANDLE_VALUE); }
  // The punched-card data of the card in the scanner; 0 when it was read.
  int ReadCardData() const {
    unsigned char data[kCardDataBytes];
    int length = kCardDataBytes;
    return Scanner().ReadHollerithData(data, &length);
  }
  // Takes the pending scan-from-line request (the event only signals it)
  // into the action info and frees it: 1, or 0 when none was pending.
  int TakeScanFromLineRequest() const {
    std::unique_ptr<CSScanFromLineRecord> record = m_info->TakeScanFromLineRequest();
    if (!record) return 0;
    m_info->SetStartLine(static_cast<int>(record->startLine));
    m_info->SetHaltScan(record->haltScan);
    // A limit past what the ring counts is taken as the most it counts.
    m_info->SetHaltLineLimit(static_cast<int>(std::min<std::uint32_t>(record->lineLimit, INT32_MAX)));
    return 1;
  }
};

#define PLEXOR_ACTION(Name)                                       \
  class Name final : public CSAction3G {                          \
   public:                                                        \
    explicit Name(CSActionInfo* info) : CSAction3G(info, #Name) {} \
    void Execute(std::intptr_t parameter) override;               \
  }

PLEXOR_ACTION(Act3GInitialize);
PLEXOR_ACTION(Act3GNone);
PLEXOR_ACTION(Act3GLoad);
PLEXOR_ACTION(Act3GUnload);
PLEXOR_ACTION(Act3GEject);
PLEXOR_ACTION(Act3GLoadCard);
PLEXOR_ACTION(Act3GSCSIError);
PLEXOR_ACTION(Act3GStartScan);
PLEXOR_ACTION(Act3GWaitLoad);
PLEXOR_ACTION(Act3GWaitLoadCard);
PLEXOR_ACTION(Act3GWaitWarmingUp);
PLEXOR_ACTION(Act3GNotifyWarmingUp);
PLEXOR_ACTION(Act3GNotifyReady);
PLEXOR_ACTION(Act3GNotifyScanStopped);
PLEXOR_ACTION(Act3GCheckRead);
PLEXOR_ACTION(Act3GCheckReadFinished);
PLEXOR_ACTION(Act3GReqForward);
PLEXOR_ACTION(Act3GReqBackward);
PLEXOR_ACTION(Act3GReqScanFromLine);
PLEXOR_ACTION(Act3GStopScanAndLoad);
PLEXOR_ACTION(Act3GStopScanAndUnload);
PLEXOR_ACTION(Act3GReqScanFromLineDelayed);
PLEXOR_ACTION(Act3GReqScanFromLineSaveParm);
PLEXOR_ACTION(Act3GNotifyReachedTop);
PLEXOR_ACTION(Act3GNotifyReachedBottom);
PLEXOR_ACTION(Act3GNotifyHaltScanStoppedAndReposition);
PLEXOR_ACTION(Act3GReqContinuePreScan);
PLEXOR_ACTION(Act3GCheckMediaPresent);
#undef PLEXOR_ACTION

void Act3GInitialize::Execute(std::intptr_t) {
  PlexorAttachScanDataBuffer(Scanner(), *m_info);
  Scanner().CheckWarmingUp(1);
}

void Act3GNone::Execute(std::intptr_t) {}

void Act3GLoad::Execute(std::intptr_t) {
  if (Scanner().LoadObject() != 0) Send(E_SCSI_ERROR);
  else if (Scanner().IsMediaBeingLoaded()) StartPaperTimer();
  else Send(E_READY);
}

void Act3GUnload::Execute(std::intptr_t) {
  if (Scanner().UnloadObject() != 0) Send(E_SCSI_ERROR);
  else StartPaperTimer();
}

// The card scanner ejects at once; nothing is waited for.
void Act3GEject::Execute(std::intptr_t) {
  Scanner().EjectObject();
  Send(E_READY);
}

// A card counts as loaded once its punched-card data can be read; a failed
// LOAD is left to the paper timer, which retries the reads only.
void Act3GLoadCard::Execute(std::intptr_t) {
  CS3GScanner& scanner = Scanner();
  if (scanner.TestUnitReady() != 0) {
    Send(E_SCSI_ERROR);
    return;
  }
  if (scanner.LoadObject() != 0) {
    StartPaperTimer();
    return;
  }
  if (scanner.LoadCard() != 0) {
    Send(E_SCSI_ERROR);
    return;
  }
  std::uint32_t line = 0;
  if (scanner.GetCurrentLinePosition(&line) != 0 || ReadCardData() != 0) StartPaperTimer();
  else Send(E_READY);
}

void Act3GSCSIError::Execute(std::intptr_t) { Notify(NOTIFY_SCSI_ERROR); }

void Act3GStartScan::Execute(std::intptr_t) {
  CS3GScanner& scanner = Scanner();
  m_info->ResetReadCount();
  Ring().Reset(scanner.GetPlexorDataType());
  Ring().SetCurrentLinePosition(0);
  m_info->SetDirection(dirForward);
  scanner.SetWindowParm(15, 0);
  scanner.ApplyScanModeWindow(m_info->IsPreScan(), 0);
  if (scanner.SetScanWindow() != 0 || scanner.Scan() != 0) {
    Send(E_SCSI_ERROR);
    return;
  }
  scanner.RequestRead();
  scanner.NotifyStarted();
}

void Act3GWaitLoad::Execute(std::intptr_t) {
  std::uint32_t line = 0;
  Scanner().GetCurrentLinePosition(&line);
  if (line == 0) Send(E_READY);
  else StartPaperTimer();
}

void Act3GWaitLoadCard::Execute(std::intptr_t) {
  std::uint32_t line = 0;
  if (Scanner().GetCurrentLinePosition(&line) == 0 && ReadCardData() == 0) Send(E_READY);
  else StartPaperTimer();
}

void Act3GWaitWarmingUp::Execute(std::intptr_t) { Scanner().CheckWarmingUp(0); }

void Act3GNotifyWarmingUp::Execute(std::intptr_t) { Notify(NOTIFY_WARMING_UP); }

void Act3GNotifyReady::Execute(std::intptr_t) { Notify(NOTIFY_READY); }

void Act3GNotifyScanStopped::Execute(std::intptr_t) {
  Ring().InsertEOFBuffer();
  Notify(NOTIFY_SCAN_STOPPED);
}

void Act3GCheckRead::Execute(std::intptr_t) {
  ClearWaitHandle();
  Scanner().HandleReadResult();
}

// The block of the read in flight is dropped.
void Act3GCheckReadFinished::Execute(std::intptr_t) {
  ClearWaitHandle();
  Send(E_DATA);
}

// Forward and backward go on from where the scanner stands, once the client
// has drained the ring; no repositioning and no SCAN.
void ContinueInDirection(CS3GScanner& scanner, CSActionInfo* info, eDirection direction,
                         const CXStringEnum& notice) {
  scanner.WaitForEmptyRing();
  info->SetDirection(direction);
  scanner.SetWindowParm(15, direction);
  scanner.SetScanWindow();
  scanner.RequestRead();
  scanner.Callback(notice);
}

void Act3GReqForward::Execute(std::intptr_t) {
  ContinueInDirection(Scanner(), m_info, dirForward, NOTIFY_FORWARD);
}

void Act3GReqBackward::Execute(std::intptr_t) {
  ContinueInDirection(Scanner(), m_info, dirBackward, NOTIFY_BACKWARD);
}

void Act3GReqScanFromLine::Execute(std::intptr_t) {
  if (!TakeScanFromLineRequest()) return;
  Scanner().StartScanFromLine(static_cast<std::uint32_t>(m_info->GetStartLine()), m_info->IsHaltScan());
}

void Act3GStopScanAndLoad::Execute(std::intptr_t) {
  Scanner().NotifyStopped();
  if (Scanner().LoadObject() != 0) Send(E_SCSI_ERROR);
  else StartPaperTimer();
}

void Act3GStopScanAndUnload::Execute(std::intptr_t) {
  Scanner().NotifyStopped();
  if (Scanner().UnloadObject() != 0) Send(E_SCSI_ERROR);
  else StartPaperTimer();
}

void Act3GReqScanFromLineDelayed::Execute(std::intptr_t) {
  Scanner().StartScanFromLine(static_cast<std::uint32_t>(m_info->GetStartLine()), m_info->IsHaltScan());
}

void Act3GReqScanFromLineSaveParm::Execute(std::intptr_t) { TakeScanFromLineRequest(); }

void Act3GNotifyReachedTop::Execute(std::intptr_t) {
  Ring().InsertEOFBuffer();
  Notify(NOTIFY_PRESCAN_REACHED_TOP);
}

void Act3GNotifyReachedBottom::Execute(std::intptr_t) {
  Ring().InsertEOFBuffer();
  Notify(NOTIFY_PRESCAN_REACHED_BOTTOM);
}

// The card scanner is not moved back after a halt scan.
void Act3GNotifyHaltScanStoppedAndReposition::Execute(std::intptr_t) {
  Ring().InsertEOFBuffer();
  Notify(NOTIFY_HALT_SCAN_STOPPED);
}

// A parameter of 0 prescans backward, any other forward.
void Act3GReqContinuePreScan::Execute(std::intptr_t parameter) {
  CS3GScanner& scanner = Scanner();
  const eDirection direction = parameter == 0 ? dirBackward : dirForward;
  m_info->SetHaltScan(0);
  m_info->ResetReadCount();
  Ring().Reset(scanner.GetPlexorDataType());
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

void Act3GCheckMediaPresent::Execute(std::intptr_t) {
  if (Scanner().TestUnitReady() != 0) {
    StartPaperTimer();
    return;
  }
  Send(E_READY);
  Notify(NOTIFY_MEDIA_INSERTED);
}

}  // namespace

std::vector<std::unique_ptr<CSAction>> CreateGeneration3Actions(CSActionInfo* info) {
  std::vector<std::unique_ptr<CSAction>> actions(kAct3GCount);
  actions[kAct3GInitialize] = std::make_unique<Act3GInitialize>(info);
  actions[kAct3GNone] = std::make_unique<Act3GNone>(info);
  actions[kAct3GLoad] = std::make_unique<Act3GLoad>(info);
  actions[kAct3GUnload] = std::make_unique<Act3GUnload>(info);
  actions[kAct3GEject] = std::make_unique<Act3GEject>(info);
  actions[kAct3GLoadCard] = std::make_unique<Act3GLoadCard>(info);
  actions[kAct3GSCSIError] = std::make_unique<Act3GSCSIError>(info);
  actions[kAct3GStartScan] = std::make_unique<Act3GStartScan>(info);
  actions[kAct3GWaitLoad] = std::make_unique<Act3GWaitLoad>(info);
  actions[kAct3GWaitLoadCard] = std::make_unique<Act3GWaitLoadCard>(info);
  actions[kAct3GWaitWarmingUp] = std::make_unique<Act3GWaitWarmingUp>(info);
  actions[kAct3GNotifyWarmingUp] = std::make_unique<Act3GNotifyWarmingUp>(info);
  actions[kAct3GNotifyReady] = std::make_unique<Act3GNotifyReady>(info);
  actions[kAct3GNotifyScanStopped] = std::make_unique<Act3GNotifyScanStopped>(info);
  actions[kAct3GCheckRead] = std::make_unique<Act3GCheckRead>(info);
  actions[kAct3GCheckReadFinished] = std::make_unique<Act3GCheckReadFinished>(info);
  actions[kAct3GReqForward] = std::make_unique<Act3GReqForward>(info);
  actions[kAct3GReqBackward] = std::make_unique<Act3GReqBackward>(info);
  actions[kAct3GReqScanFromLine] = std::make_unique<Act3GReqScanFromLine>(info);
  actions[kAct3GStopScanAndLoad] = std::make_unique<Act3GStopScanAndLoad>(info);
  actions[kAct3GStopScanAndUnload] = std::make_unique<Act3GStopScanAndUnload>(info);
  actions[kAct3GReqScanFromLineDelayed] = std::make_unique<Act3GReqScanFromLineDelayed>(info);
  actions[kAct3GReqScanFromLineSaveParm] = std::make_unique<Act3GReqScanFromLineSaveParm>(info);
  actions[kAct3GNotifyReachedTop] = std::make_unique<Act3GNotifyReachedTop>(info);
  actions[kAct3GNotifyReachedBottom] = std::make_unique<Act3GNotifyReachedBottom>(info);
  actions[kAct3GNotifyHaltScanStoppedAndReposition] =
      std::make_unique<Act3GNotifyHaltScanStoppedAndReposition>(info);
  actions[kAct3GReqContinuePreScan] = std::make_unique<Act3GReqContinuePreScan>(info);
  actions[kAct3GCheckMediaPresent] = std::make_unique<Act3GCheckMediaPresent>(info);
  return actions;
}
