// The generation-5 actions: all but the wait for media are shared with
// generation 4 (or 3) and take the generation-5 routines of CS5GScanner.
#include "act5g.h"

#include "generation_actions.h"

namespace {

// The media status tells whether a medium is in; a failed read is an
// error, not a medium.
PLEXOR_GENERATION_ACTION(Act5GCheckMediaPresent, CS5GScanner);

// A failed read, an empty scanner and a present medium take three separate paths, and each path
// ends the method. The status starts at -1, but that value is not looked at when the read fails,
// because the error return comes first.
void Act5GCheckMediaPresent::Execute(std::intptr_t) {
  int status = -1;
  if (Device().GetMediaStatus(&status) != 0) {
    Send(E_SCSI_ERROR);
    return;
  }
  // Any status other than kMediaNone that a successful read delivers counts as a medium, so a new
  // status code would lead to E_READY unless it gets a test of its own here.
  if (status == CS5GScanner::kMediaNone) {
    // No event and no notification go out from this branch; the paper timer is all that is
    // started.
    StartPaperTimer();
    return;
  }
  Send(E_READY);
  Notify(NOTIFY_MEDIA_INSERTED);
}

}  // namespace

// The vector begins as kAct5GCount null pointers and each line below fills one slot. An index
// without a line would stay null, so a new action needs both an enum entry before kAct5GCount and
// a line here.
std::vector<std::unique_ptr<CSAction>> CreateGeneration5Actions(CSActionInfo* info) {
  std::vector<std::unique_ptr<CSAction>> actions(kAct5GCount);
  // Each action under its index and class name, with the class that does its work.
  PLEXOR_CREATE_ACTION(Act5GInitialize, ActInitialize<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GNone, ActNone<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GLoad, ActLoad<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GUnload, ActUnload<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GEject, ActEject<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GSCSIError, ActSCSIError<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GStartScan, ActStartScan<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GWaitLoad, ActWaitLoad<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GWaitWarmingUp, ActWaitWarmingUp<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GNotifyWarmingUp, ActNotifyWarmingUp<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GNotifyReady, ActNotifyReady<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GNotifyScanStopped, ActNotifyScanStopped<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GCheckRead, ActCheckRead<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GCheckReadFinished, ActCheckReadFinished<CS5GScanner>);
  // Both turning actions come from one template and differ in the direction argument alone; the
  // two ActRestart lines below work the same way.
  PLEXOR_CREATE_ACTION(Act5GForward, ActTurn<CS5GScanner, dirForward>);
  PLEXOR_CREATE_ACTION(Act5GBackward, ActTurn<CS5GScanner, dirBackward>);
  PLEXOR_CREATE_ACTION(Act5GReqForward, ActRestart<CS5GScanner, dirForward>);
  PLEXOR_CREATE_ACTION(Act5GReqBackward, ActRestart<CS5GScanner, dirBackward>);
  PLEXOR_CREATE_ACTION(Act5GReqScanFromLine, ActReqScanFromLine<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GStopScanAndLoad, ActStopScanAndLoad<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GStopScanAndUnload, ActStopScanAndUnload<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GNotifyDelay, ActNotifyDelay<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GSetWindowCompleted, ActSetWindowCompleted<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GReqScanFromLineDelayed, ActReqScanFromLineDelayed<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GReqScanFromLineSaveParm, ActReqScanFromLineSaveParm<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GNotifyReachedTop, ActNotifyReachedTop<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GNotifyReachedBottom, ActNotifyReachedBottom<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GNotifyHaltScanStoppedAndReposition, ActNotifyHaltScanStoppedAndReposition<CS5GScanner>);
  PLEXOR_CREATE_ACTION(Act5GReqContinuePreScan, ActReqContinuePreScan<CS5GScanner>);
  // Index and class share one name here because this action is the class defined above, not a
  // shared template.
  PLEXOR_CREATE_ACTION(Act5GCheckMediaPresent, Act5GCheckMediaPresent);
  return actions;
}
