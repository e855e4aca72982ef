// The scan machine's events.
#include "scan_events.h"

#include <array>

#include "constant_by_id.h"

// The ids are fixed by hand and run from 0 to 37 with 9 left out, which gives 37 events.
// CScanCallback posts only a notification's id, so the number must stay the same on both sides.
const CXStringEnum evPlexorReady(0, "evPlexorReady");
const CXStringEnum evPlexorScanStarted(1, "evPlexorScanStarted");
// One of the pass-end notices that CScanMachineBase::SendEvent may hold back until the read side
// has caught up.
const CXStringEnum evPlexorScanStopped(2, "evPlexorScanStopped");
const CXStringEnum evPlexorChangedDirToForward(3, "evPlexorChangedDirToForward");
const CXStringEnum evPlexorChangedDirToBackward(4, "evPlexorChangedDirToBackward");
const CXStringEnum evPlexorPrescanStarted(5, "evPlexorPrescanStarted");
const CXStringEnum evPlexorPrescanStopped(6, "evPlexorPrescanStopped");
const CXStringEnum evPlexorPrescanReachedTop(7, "evPlexorPrescanReachedTop");
const CXStringEnum evPlexorPrescanReachedBottom(8, "evPlexorPrescanReachedBottom");
const CXStringEnum evPlexorHaltScanStarted(10, "evPlexorHaltScanStarted");
const CXStringEnum evPlexorHaltScanStopped(11, "evPlexorHaltScanStopped");
const CXStringEnum evPlexorMediaInserted(12, "evPlexorMediaInserted");
const CXStringEnum evPlexorOperationDelayed(13, "evPlexorOperationDelayed");
const CXStringEnum evPlexorWarmingUp(14, "evPlexorWarmingUp");
const CXStringEnum evPlexorScsiError(15, "evPlexorScsiError");
const CXStringEnum evUIForward(16, "evUIForward");
const CXStringEnum evUIBackward(17, "evUIBackward");
const CXStringEnum evUIHalt(18, "evUIHalt");
const CXStringEnum evUIScan(19, "evUIScan");
// Also posted by the machine itself: CActSelectACSPaperSize uses it to have a card loaded again.
const CXStringEnum evUIStop(20, "evUIStop");
const CXStringEnum evUIEject(21, "evUIEject");
const CXStringEnum evPosScannerAndPrescan(22, "evPosScannerAndPrescan");
const CXStringEnum evPosScannerAndHalt(23, "evPosScannerAndHalt");
// Until this has moved the machine out of stAutoScanning, an evPlexorScanStopped stays held.
const CXStringEnum evNoMoreScanData(24, "evNoMoreScanData");
const CXStringEnum evLineRead(25, "evLineRead");
// Posted by actions to their own machine to move on; it is queued, so it is handled after the
// action returns.
const CXStringEnum evTransit(26, "evTransit");
const CXStringEnum evSettingsChanged(27, "evSettingsChanged");
const CXStringEnum evWindowSizeChanged(28, "evWindowSizeChanged");
// Posted when the scan conditions are refused, the batch file cannot be prepared, or a batch card
// yields no paper size.
const CXStringEnum evAbort(29, "evAbort");
const CXStringEnum evStartAutoScan(30, "evStartAutoScan");
// Kept in the holder as the follow-up event while an automatic pass runs, then posted by
// CActContinueAfterAutoScan to repeat the checks.
const CXStringEnum evScanAfterAutoScan(31, "evScanAfterAutoScan");
const CXStringEnum evPrescanAfterAutoScan(32, "evPrescanAfterAutoScan");
const CXStringEnum evHaltAfterAutoScan(33, "evHaltAfterAutoScan");
const CXStringEnum evBatchScan(34, "evBatchScan");
const CXStringEnum evContinueBatchScan(35, "evContinueBatchScan");
const CXStringEnum evGoForward(36, "evGoForward");
const CXStringEnum evGoBackward(37, "evGoBackward");

namespace {

// The size must match the list: a surplus entry does not compile, but a missing one leaves a null
// pointer at the end.
constexpr std::array<const CXStringEnum*, 37> kEvents = {
    &evPlexorReady,
    &evPlexorScanStarted,
    &evPlexorScanStopped,
    &evPlexorChangedDirToForward,
    &evPlexorChangedDirToBackward,
    &evPlexorPrescanStarted,
    &evPlexorPrescanStopped,
    &evPlexorPrescanReachedTop,
    &evPlexorPrescanReachedBottom,
    &evPlexorHaltScanStarted,
    &evPlexorHaltScanStopped,
    &evPlexorMediaInserted,
    &evPlexorOperationDelayed,
    &evPlexorWarmingUp,
    &evPlexorScsiError,
    &evUIForward,
    &evUIBackward,
    &evUIHalt,
    &evUIScan,
    &evUIStop,
    &evUIEject,
    &evPosScannerAndPrescan,
    &evPosScannerAndHalt,
    &evNoMoreScanData,
    &evLineRead,
    &evTransit,
    &evSettingsChanged,
    &evWindowSizeChanged,
    &evAbort,
    &evStartAutoScan,
    &evScanAfterAutoScan,
    &evPrescanAfterAutoScan,
    &evHaltAfterAutoScan,
    &evBatchScan,
    &evContinueBatchScan,
    &evGoForward,
    &evGoBackward,
};

}  // namespace

// The span refers to the static table and copies nothing, so it stays valid while the program
// runs.
std::span<const CXStringEnum* const> ScanEvents() { return kEvents; }

// An id must not be used as an index: after the gap, id 10 sits at index 9.
const CXStringEnum* FindScanEvent(int id) { return FindConstantById<CXStringEnum>(kEvents, id); }
