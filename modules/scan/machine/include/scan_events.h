// The scan machine's events: scanner notifications, the operator's commands
// and what the control and the actions send. Each travels with a parameter.
#pragma once

#include <span>

#include "basekit_objects.h"

extern const CXStringEnum evPlexorReady;
extern const CXStringEnum evPlexorScanStarted;
extern const CXStringEnum evPlexorScanStopped;
extern const CXStringEnum evPlexorChangedDirToForward;
extern const CXStringEnum evPlexorChangedDirToBackward;
extern const CXStringEnum evPlexorPrescanStarted;
extern const CXStringEnum evPlexorPrescanStopped;
extern const CXStringEnum evPlexorPrescanReachedTop;
extern const CXStringEnum evPlexorPrescanReachedBottom;
extern const CXStringEnum evPlexorHaltScanStarted;
extern const CXStringEnum evPlexorHaltScanStopped;
extern const CXStringEnum evPlexorMediaInserted;
extern const CXStringEnum evPlexorOperationDelayed;
extern const CXStringEnum evPlexorWarmingUp;
extern const CXStringEnum evPlexorScsiError;
extern const CXStringEnum evUIForward;
extern const CXStringEnum evUIBackward;
extern const CXStringEnum evUIHalt;
extern const CXStringEnum evUIScan;
extern const CXStringEnum evUIStop;
extern const CXStringEnum evUIEject;
extern const CXStringEnum evPosScannerAndPrescan;
extern const CXStringEnum evPosScannerAndHalt;
extern const CXStringEnum evNoMoreScanData;
extern const CXStringEnum evLineRead;
extern const CXStringEnum evTransit;
extern const CXStringEnum evSettingsChanged;
extern const CXStringEnum evWindowSizeChanged;
extern const CXStringEnum evAbort;
extern const CXStringEnum evStartAutoScan;
extern const CXStringEnum evScanAfterAutoScan;
extern const CXStringEnum evPrescanAfterAutoScan;
extern const CXStringEnum evHaltAfterAutoScan;
extern const CXStringEnum evBatchScan;
extern const CXStringEnum evContinueBatchScan;
extern const CXStringEnum evGoForward;
extern const CXStringEnum evGoBackward;

// The highest event id; id 9 stays unused.
constexpr int kScanEventIdLimit = 37;

// Every event, in id order.
std::span<const CXStringEnum* const> ScanEvents();
// The event with this id, or null for an unused id.
const CXStringEnum* FindScanEvent(int id);
