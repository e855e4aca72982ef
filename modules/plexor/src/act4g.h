// The 30 actions of the generation-4 state table.
#pragma once

#include <memory>
#include <vector>

#include "plexor_statemachine.h"

class CSActionInfo;

// The actions in the order CreateGeneration4Actions gives them.
enum Act4GIndex : int {
  kAct4GInitialize,
  kAct4GNone,
  kAct4GLoad,
  kAct4GUnload,
  kAct4GEject,
  kAct4GSCSIError,
  kAct4GStartScan,
  kAct4GWaitLoad,
  kAct4GWaitWarmingUp,
  kAct4GNotifyWarmingUp,
  kAct4GNotifyReady,
  kAct4GNotifyScanStopped,
  kAct4GCheckRead,
  kAct4GCheckReadFinished,
  kAct4GForward,
  kAct4GBackward,
  kAct4GReqForward,
  kAct4GReqBackward,
  kAct4GReqScanFromLine,
  kAct4GStopScanAndLoad,
  kAct4GStopScanAndUnload,
  kAct4GNotifyDelay,
  kAct4GSetWindowCompleted,
  kAct4GReqScanFromLineDelayed,
  kAct4GReqScanFromLineSaveParm,
  kAct4GNotifyReachedTop,
  kAct4GNotifyReachedBottom,
  kAct4GNotifyHaltScanStoppedAndReposition,
  kAct4GReqContinuePreScan,
  kAct4GCheckMediaPresent,
  kAct4GCount
};

// Every action once, indexed by Act4GIndex; each works on the scanner that
// the action info names as its generation-4 scanner.
std::vector<std::unique_ptr<CSAction>> CreateGeneration4Actions(CSActionInfo* info);
