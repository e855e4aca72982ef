// The generation-3 actions. Most are shared with generation 4 and take the
// generation-3 routines of CS3GScanner; the card scanner's own are below.
#include "act3g.h"

#include "generation_actions.h"

namespace {

// The size of the punched-card data read that tells a card is in.
constexpr int kCardDataBytes = 1024;

PLEXOR_GENERATION_ACTION(Act3GEject, CS3GScanner);
PLEXOR_GENERATION_ACTION(Act3GLoadCard, CS3GScanner);
PLEXOR_GENERATION_ACTION(Act3GStartScan, CS3GScanner);
PLEXOR_GENERATION_ACTION(Act3GWaitLoad, CS3GScanner);
PLEXOR_GENERATION_ACTION(Act3GWaitLoadCard, CS3GScanner);
PLEXOR_GENERATION_ACTION(Act3GReqForward, CS3GScanner);
PLEXOR_GENERATION_ACTION(Act3GReqBackward, CS3GScanner);
PLEXOR_GENERATION_ACTION(Act3GNotifyHaltScanStoppedAndReposition, CS3GScanner);

// The punched-card data of the card in the scanner; 0 when it was read.
int ReadCardData(CS3GScanner& scanner) {
  unsigned char data[kCardDataBytes];
  int length = kCardDataBytes;
  return scanner.ReadHollerithData(data, &length);
}

// The card scanner ejects at once; nothing is waited for.
void Act3GEject::Execute(std::intptr_t) {
  Device().EjectObject();
  Send(E_READY);
}

// A card counts as loaded once its punched-card data can be read; a failed
// LOAD is left to the paper timer, which retries the reads only.
void Act3GLoadCard::Execute(std::intptr_t) {
  CS3GScanner& scanner = Device();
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
  if (scanner.GetCurrentLinePosition(&line) != 0 || ReadCardData(scanner) != 0) StartPaperTimer();
  else Send(E_READY);
}

// The scan starts at once, without the pending SET WINDOW of generation 4.
void Act3GStartScan::Execute(std::intptr_t) {
  CS3GScanner& scanner = Device();
  ResetRing();
  Ring().SetCurrentLinePosition(0);
  SetDirection(dirForward);
  scanner.ApplyScanModeWindow(m_info->IsPreScan(), 0);
  if (scanner.SetScanWindow() != 0 || scanner.Scan() != 0) {
    Send(E_SCSI_ERROR);
    return;
  }
  scanner.RequestRead();
  PlexorNotifyStarted(scanner, *m_info);
}

void Act3GWaitLoad::Execute(std::intptr_t) {
  std::uint32_t line = 0;
  Device().GetCurrentLinePosition(&line);
  if (line == 0) Send(E_READY);
  else StartPaperTimer();
}

void Act3GWaitLoadCard::Execute(std::intptr_t) {
  std::uint32_t line = 0;
  if (Device().GetCurrentLinePosition(&line) == 0 && ReadCardData(Device()) == 0) Send(E_READY);
  else StartPaperTimer();
}

// Forward and backward go on from where the scanner stands, once the client
// has drained the ring; no repositioning and no SCAN.
void ContinueInDirection(CS3GScanner& scanner, CSActionInfo* info, eDirection direction,
                         const CXStringEnum& notice) {
  scanner.WaitForEmptyRing();
  info->SetDirection(direction);
  scanner.SetWindowParm(wpScanDirection, direction);
  scanner.SetScanWindow();
  scanner.RequestRead();
  scanner.Callback(notice);
}

void Act3GReqForward::Execute(std::intptr_t) { ContinueInDirection(Device(), m_info, dirForward, NOTIFY_FORWARD); }

void Act3GReqBackward::Execute(std::intptr_t) { ContinueInDirection(Device(), m_info, dirBackward, NOTIFY_BACKWARD); }

// The card scanner is not moved back after a halt scan.
void Act3GNotifyHaltScanStoppedAndReposition::Execute(std::intptr_t) { EndScan(NOTIFY_HALT_SCAN_STOPPED); }

}  // namespace

std::vector<std::unique_ptr<CSAction>> CreateGeneration3Actions(CSActionInfo* info) {
  std::vector<std::unique_ptr<CSAction>> actions(kAct3GCount);
  // Each action under its index and class name, with the class that does its work.
  PLEXOR_CREATE_ACTION(Act3GInitialize, ActInitialize<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GNone, ActNone<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GLoad, ActLoad<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GUnload, ActUnload<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GEject, Act3GEject);
  PLEXOR_CREATE_ACTION(Act3GLoadCard, Act3GLoadCard);
  PLEXOR_CREATE_ACTION(Act3GSCSIError, ActSCSIError<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GStartScan, Act3GStartScan);
  PLEXOR_CREATE_ACTION(Act3GWaitLoad, Act3GWaitLoad);
  PLEXOR_CREATE_ACTION(Act3GWaitLoadCard, Act3GWaitLoadCard);
  PLEXOR_CREATE_ACTION(Act3GWaitWarmingUp, ActWaitWarmingUp<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GNotifyWarmingUp, ActNotifyWarmingUp<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GNotifyReady, ActNotifyReady<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GNotifyScanStopped, ActNotifyScanStopped<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GCheckRead, ActCheckRead<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GCheckReadFinished, ActCheckReadFinished<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GReqForward, Act3GReqForward);
  PLEXOR_CREATE_ACTION(Act3GReqBackward, Act3GReqBackward);
  PLEXOR_CREATE_ACTION(Act3GReqScanFromLine, ActReqScanFromLine<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GStopScanAndLoad, ActStopScanAndLoad<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GStopScanAndUnload, ActStopScanAndUnload<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GReqScanFromLineDelayed, ActReqScanFromLineDelayed<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GReqScanFromLineSaveParm, ActReqScanFromLineSaveParm<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GNotifyReachedTop, ActNotifyReachedTop<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GNotifyReachedBottom, ActNotifyReachedBottom<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GNotifyHaltScanStoppedAndReposition, Act3GNotifyHaltScanStoppedAndReposition);
  PLEXOR_CREATE_ACTION(Act3GReqContinuePreScan, ActReqContinuePreScan<CS3GScanner>);
  PLEXOR_CREATE_ACTION(Act3GCheckMediaPresent, ActCheckMediaPresent<CS3GScanner>);
  return actions;
}
