// The scan actions that carry a scan, a prescan or an automatic measuring
// pass from the command to its end: preparing the medium, the checks, the
// choice of automatic passes, starting the scanner, the first line, the end
// of the work and the next sheet of a batch. Only CActAdjustScanWidth uses
// the event's parameter (the width of the first line).
#pragma once

#include "scan_action.h"

// Declares an action class with the base's constructor and its own Execute.
#define SCAN_SCANNING_ACTION(Name)         \
  class Name : public CScanAction {        \
   public:                                 \
    using CScanAction::CScanAction;        \
    void Execute(intptr_t param) override; \
  }

// Preparing a prescan: an aperture card whose size comes from its punched
// data is loaded first (the machine waits for evPlexorReady); otherwise the
// adjustment age is checked and the machine passes on.
SCAN_SCANNING_ACTION(CActPrepareToPrescan);
// Preparing a scan, as for a prescan; a batch on an aperture-card scanner
// loads the card too, and a batch skips the adjustment age.
SCAN_SCANNING_ACTION(CActPrepareToScan);
// The card is loaded: its size from its punched data, or stop, or eject.
SCAN_SCANNING_ACTION(CActSelectACSPaperSize);
// The control's checks, then an automatic pass first or the prescan.
SCAN_SCANNING_ACTION(CActCheckPrescanConditions);
// The control's checks and the batch file's name, then an automatic pass
// first or the scan.
SCAN_SCANNING_ACTION(CActCheckScanConditions);
SCAN_SCANNING_ACTION(CActStartPrescan);
SCAN_SCANNING_ACTION(CActStartScan);
SCAN_SCANNING_ACTION(CActStartAutoScan);
// The scanner reports the start: the wait window goes, the control prepares.
SCAN_SCANNING_ACTION(CActInitPreScan);
SCAN_SCANNING_ACTION(CActInitScan);
SCAN_SCANNING_ACTION(CActInitAutoScan);
// The first line: its width (when not 0) becomes every view's paper width.
SCAN_SCANNING_ACTION(CActAdjustScanWidth);
SCAN_SCANNING_ACTION(CActAbortAutoScan);
SCAN_SCANNING_ACTION(CActNotifyAutoScanEndingAndTransit);
// Posts the follow-up event that the checks or the control left.
SCAN_SCANNING_ACTION(CActContinueAfterAutoScan);
SCAN_SCANNING_ACTION(CActNotifyScanEndingAndTransit);
SCAN_SCANNING_ACTION(CActNotifyScanAbortedTransit);
SCAN_SCANNING_ACTION(CActNotifyPrescanEndingAndTransit);
// After a scan: the next sheet of a batch, or ready.
SCAN_SCANNING_ACTION(CActContinueAfterScan);
SCAN_SCANNING_ACTION(CActContinueBatchScan);
SCAN_SCANNING_ACTION(CActNotifyBatchScanEndingTransit);

#undef SCAN_SCANNING_ACTION
