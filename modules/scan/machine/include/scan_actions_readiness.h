// The scan actions that bring the machine to its ready state, move the
// medium, show and close the wait window, handle scanner errors, and the two
// that only pass on. None of them uses the event's parameter.
#pragma once

#include "scan_action.h"

// Declares an action class with the base's constructor and its own Execute.
#define SCAN_READINESS_ACTION(Name)                   \
  class Name : public CScanAction {                   \
   public:                                            \
    using CScanAction::CScanAction;                   \
    void Execute(intptr_t param) override;            \
  }

// Enters stReady: closes the wait window, unlocks the panel, reports the new
// group, ends the prescan mark, closes the scanner and lets a finished scan
// to the viewer be shown.
SCAN_READINESS_ACTION(CActReady);
// The first evPlexorReady after warming up: passes on and, on scanners of
// the newer generations, refreshes the paper guide status.
SCAN_READINESS_ACTION(CActGetInitialInfoAndTransit);
SCAN_READINESS_ACTION(CActDoNothing);
SCAN_READINESS_ACTION(CActSendUpdateEvent);
// The wait window of the warm-up (text 2113, clip 304).
SCAN_READINESS_ACTION(CActInvokeWarmingUpDlg);
// The wait window of the camera adjustment (text 1150, clip 230).
SCAN_READINESS_ACTION(CActInvokeWaitDlg);
SCAN_READINESS_ACTION(CActCloseWaitDlg);
SCAN_READINESS_ACTION(CActLoadPaper);
SCAN_READINESS_ACTION(CActUnloadPaper);
SCAN_READINESS_ACTION(CActUnloadPaperAndTransit);
SCAN_READINESS_ACTION(CActEjectPaper);
// Remembers the state the error came in and shows the scanner's error
// modally; evTransit, posted first, runs after the box is closed.
SCAN_READINESS_ACTION(CActDisplayScsiError);
// Ends the work that the error interrupted, by the remembered state, and
// passes on to stReady.
SCAN_READINESS_ACTION(CActRecoverAfterScsiError);

#undef SCAN_READINESS_ACTION
