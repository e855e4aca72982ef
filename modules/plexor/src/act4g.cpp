// The generation-4 actions: every one is shared with generation 3 or 5 and
// takes the generation-4 routines of CS4GScanner.
#include "act4g.h"

#include "generation_actions.h"

// Fills a table with one action object per generation-4 index by instantiating the shared action
// templates with CS4GScanner, so no action class is defined here. Entries are placed by index, not
// by the order of the lines, and a direction is fixed at compile time as a template argument.
std::vector<std::unique_ptr<CSAction>> CreateGeneration4Actions(CSActionInfo* info) {
  // All slots start as null pointers, so an index that gets no creation line below would stay
  // null.
  std::vector<std::unique_ptr<CSAction>> actions(kAct4GCount);
  // Each action under its index and class name, with the class that does its work.
  PLEXOR_CREATE_ACTION(Act4GInitialize, ActInitialize<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GNone, ActNone<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GLoad, ActLoad<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GUnload, ActUnload<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GEject, ActEject<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GSCSIError, ActSCSIError<CS4GScanner>);
  // Unlike Act3GStartScan, which sends SET WINDOW and SCAN in one step, a generation-4 start
  // leaves SET WINDOW pending.
  PLEXOR_CREATE_ACTION(Act4GStartScan, ActStartScan<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GWaitLoad, ActWaitLoad<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GWaitWarmingUp, ActWaitWarmingUp<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GNotifyWarmingUp, ActNotifyWarmingUp<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GNotifyReady, ActNotifyReady<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GNotifyScanStopped, ActNotifyScanStopped<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GCheckRead, ActCheckRead<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GCheckReadFinished, ActCheckReadFinished<CS4GScanner>);
  // Forward and Backward use ActTurn, the two Req actions below use ActRestart; swapping the
  // templates would still compile.
  PLEXOR_CREATE_ACTION(Act4GForward, ActTurn<CS4GScanner, dirForward>);
  PLEXOR_CREATE_ACTION(Act4GBackward, ActTurn<CS4GScanner, dirBackward>);
  PLEXOR_CREATE_ACTION(Act4GReqForward, ActRestart<CS4GScanner, dirForward>);
  PLEXOR_CREATE_ACTION(Act4GReqBackward, ActRestart<CS4GScanner, dirBackward>);
  PLEXOR_CREATE_ACTION(Act4GReqScanFromLine, ActReqScanFromLine<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GStopScanAndLoad, ActStopScanAndLoad<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GStopScanAndUnload, ActStopScanAndUnload<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GNotifyDelay, ActNotifyDelay<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GSetWindowCompleted, ActSetWindowCompleted<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GReqScanFromLineDelayed, ActReqScanFromLineDelayed<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GReqScanFromLineSaveParm, ActReqScanFromLineSaveParm<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GNotifyReachedTop, ActNotifyReachedTop<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GNotifyReachedBottom, ActNotifyReachedBottom<CS4GScanner>);
  // Generation 3 replaces this action with one that only ends the scan, because its card scanner
  // is not moved back.
  PLEXOR_CREATE_ACTION(Act4GNotifyHaltScanStoppedAndReposition, ActNotifyHaltScanStoppedAndReposition<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GReqContinuePreScan, ActReqContinuePreScan<CS4GScanner>);
  PLEXOR_CREATE_ACTION(Act4GCheckMediaPresent, ActCheckMediaPresent<CS4GScanner>);
  // The caller receives sole ownership of the actions.
  return actions;
}
