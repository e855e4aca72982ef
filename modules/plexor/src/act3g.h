// The 28 actions of the generation-3 state table.
#pragma once

#include <memory>
#include <vector>

#include "plexor_statemachine.h"

class CSActionInfo;

// The actions in the order CreateGeneration3Actions gives them.
enum Act3GIndex : int {
  kAct3GInitialize,
  kAct3GNone,
  kAct3GLoad,
  kAct3GUnload,
  kAct3GEject,
  kAct3GLoadCard,
  kAct3GSCSIError,
  kAct3GStartScan,
  kAct3GWaitLoad,
  kAct3GWaitLoadCard,
  kAct3GWaitWarmingUp,
  kAct3GNotifyWarmingUp,
  kAct3GNotifyReady,
  kAct3GNotifyScanStopped,
  kAct3GCheckRead,
  kAct3GCheckReadFinished,
  kAct3GReqForward,
  kAct3GReqBackward,
  kAct3GReqScanFromLine,
  kAct3GStopScanAndLoad,
  kAct3GStopScanAndUnload,
  kAct3GReqScanFromLineDelayed,
  kAct3GReqScanFromLineSaveParm,
  kAct3GNotifyReachedTop,
  kAct3GNotifyReachedBottom,
  kAct3GNotifyHaltScanStoppedAndReposition,
  kAct3GReqContinuePreScan,
  kAct3GCheckMediaPresent,
  kAct3GCount
};

// Every action once, indexed by Act3GIndex; each works on the scanner that
// the action info names as its generation-3 scanner.
std::vector<std::unique_ptr<CSAction>> CreateGeneration3Actions(CSActionInfo* info);
