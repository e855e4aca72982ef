// The scan machine's state groups: what the host hears of the machine's state.
// Every state belongs to one group; a state named in no group belongs to
// stGrUnknown.
#pragma once

#include <span>

#include "basekit_objects.h"

extern const CXStringEnum stGrScan;
extern const CXStringEnum stGrForward;
extern const CXStringEnum stGrBackward;
extern const CXStringEnum stGrAutoScan;
extern const CXStringEnum stGrHalt;
extern const CXStringEnum stGrHaltIdle;
extern const CXStringEnum stGrBeforeReady;
extern const CXStringEnum stGrBeforeReadyPrescan;
extern const CXStringEnum stGrBeforeReadyScan;
extern const CXStringEnum stGrReady;
extern const CXStringEnum stGrWaitUntilReady;
extern const CXStringEnum stGrBeforeScan;
extern const CXStringEnum stGrBeforePrescan;
extern const CXStringEnum stGrBeforeAutoScan;
extern const CXStringEnum stGrHaltButStartForwardAfterRescan;
extern const CXStringEnum stGrScsiError;
extern const CXStringEnum stGrUnknown;

// Every group, in id order.
std::span<const CXStringEnum* const> ScanStateGroups();
// The group of the state with this id (stGrUnknown for an id of no group).
const CXStringEnum& ScanStateGroupOf(int stateId);
