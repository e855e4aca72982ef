// The scan actions that steer a prescan: direction, the ends of the paper,
// halting on the part the preview shows, rescanning it after changed
// settings, leaving the halt and jumping to a clicked paper line. The
// repositioning actions take the paper line from the event's parameter
// (scan_window_position.h says how it is packed).
#pragma once

#include "scan_action.h"

// Declares an action class with the base's constructor and its own Execute.
#define SCAN_NAVIGATION_ACTION(Name)       \
  class Name : public CScanAction {        \
   public:                                 \
    using CScanAction::CScanAction;        \
    void Execute(intptr_t param) override; \
  }

SCAN_NAVIGATION_ACTION(CActGoForward);
SCAN_NAVIGATION_ACTION(CActGoBackward);
// The data ended while the direction changed: the next read starts with a
// new block of the ring, and the read thread runs again.
SCAN_NAVIGATION_ACTION(CActOpenReadPipe);
SCAN_NAVIGATION_ACTION(CActStartReadThread);
// The ends of the paper: a continuous prescan turns by itself (at the bottom
// colour, grey-tone and card prescans reload and pass forward again), other
// prescans stop there.
SCAN_NAVIGATION_ACTION(CActContinuePrescanAfterReachingTop);
SCAN_NAVIGATION_ACTION(CActContinuePrescanAfterReachingBottom);
// The medium was reloaded: the preview starts again at the top.
SCAN_NAVIGATION_ACTION(CActContinueForwardFromTop);
// Halt while moving forward, or backward (also changed settings while moving
// backward, and a resized window while halted).
SCAN_NAVIGATION_ACTION(CActGoHaltForward);
SCAN_NAVIGATION_ACTION(CActGoHaltFromBackward);
SCAN_NAVIGATION_ACTION(CActNotifyHaltScanStarting);
SCAN_NAVIGATION_ACTION(CActStoreScanWndPosition);
// The halt scan's data is in: the frame and the scroll bars are free again.
SCAN_NAVIGATION_ACTION(CActAllowRepositioning);
// Changed settings while halted: the halted part is scanned again.
SCAN_NAVIGATION_ACTION(CActReScanHaltWindow);
// Leaving the halt; each gives the option page its scan window of before.
SCAN_NAVIGATION_ACTION(CActRestoreScanWindowTransit);
SCAN_NAVIGATION_ACTION(CActRestoreScanWindowAndPrescanForward);
SCAN_NAVIGATION_ACTION(CActRestoreScanWindowAndPrescanBackward);
// A click in the preview: with shift the prescan goes on from the line,
// without it halts there.
SCAN_NAVIGATION_ACTION(CActPositionAndContinuePrescan);
SCAN_NAVIGATION_ACTION(CActRestoreScanWndPositionAndStartPrescan);
SCAN_NAVIGATION_ACTION(CActPositionAndStartHalt);
// Changed settings while moving forward: the page has applied them; the
// prescan goes on from the preview's current line.
SCAN_NAVIGATION_ACTION(CActApplySettingsAndContinuePrescan);

#undef SCAN_NAVIGATION_ACTION
