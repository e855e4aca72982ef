// The 30 actions of the generation-5 state table.
#pragma once

#include <memory>
#include <vector>

#include "plexor_statemachine.h"

class CSActionInfo;

// The actions in the order CreateGeneration5Actions gives them.
enum Act5GIndex : int {
  kAct5GInitialize,
  kAct5GNone,
  kAct5GLoad,
  kAct5GUnload,
  kAct5GEject,
  kAct5GSCSIError,
  kAct5GStartScan,
  kAct5GWaitLoad,
  kAct5GWaitWarmingUp,
  kAct5GNotifyWarmingUp,
  kAct5GNotifyReady,
  kAct5GNotifyScanStopped,
  kAct5GCheckRead,
  kAct5GCheckReadFinished,
  kAct5GForward,
  kAct5GBackward,
  kAct5GReqForward,
  kAct5GReqBackward,
  kAct5GReqScanFromLine,
  kAct5GStopScanAndLoad,
  kAct5GStopScanAndUnload,
  kAct5GNotifyDelay,
  kAct5GSetWindowCompleted,
  kAct5GReqScanFromLineDelayed,
  kAct5GReqScanFromLineSaveParm,
  kAct5GNotifyReachedTop,
  kAct5GNotifyReachedBottom,
  kAct5GNotifyHaltScanStoppedAndReposition,
  kAct5GReqContinuePreScan,
  kAct5GCheckMediaPresent,
  kAct5GCount
};

// Every action once, indexed by Act5GIndex; each works on the scanner that
// the action info names as its generation-5 scanner.
std::vector<std::unique_ptr<CSAction>> CreateGeneration5Actions(CSActionInfo* info);
