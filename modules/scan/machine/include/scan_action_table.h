// The scan machine's actions, one row each, in the order the machine creates
// them: a row's position is its ScanActionId, its name is the action's name
// and, with a leading C, the name of the action's class (ActReady is made as
// a CActReady). The ids, the count, the names and the factory all come from
// these rows, so an action is added by adding its row (and its class).
//
// SCAN_ACTIONS(X) calls X(name) once for each action, in creation order.
#pragma once

// clang-format off
#define SCAN_ACTIONS(X)                           \
  X(ActReady)                                     \
  X(ActGetInitialInfoAndTransit)                  \
  X(ActStartScan)                                 \
  X(ActPrepareToPrescan)                          \
  X(ActCheckPrescanConditions)                    \
  X(ActPrepareToScan)                             \
  X(ActCheckScanConditions)                       \
  X(ActStartPrescan)                              \
  X(ActStartAutoScan)                             \
  X(ActAbortAutoScan)                             \
  X(ActContinueAfterAutoScan)                     \
  X(ActContinueAfterScan)                         \
  X(ActLoadPaper)                                 \
  X(ActUnloadPaper)                               \
  X(ActUnloadPaperAndTransit)                     \
  X(ActEjectPaper)                                \
  X(ActDisplayScsiError)                          \
  X(ActRecoverAfterScsiError)                     \
  X(ActNotifyScanEndingAndTransit)                \
  X(ActNotifyPrescanEndingAndTransit)             \
  X(ActNotifyAutoScanEndingAndTransit)            \
  X(ActInitScan)                                  \
  X(ActInitPreScan)                               \
  X(ActInitAutoScan)                              \
  X(ActAdjustScanWidth)                           \
  X(ActGoForward)                                 \
  X(ActGoBackward)                                \
  X(ActGoHaltForward)                             \
  X(ActGoHaltFromBackward)                        \
  X(ActSendUpdateEvent)                           \
  X(ActDoNothing)                                 \
  X(ActInvokeWaitDlg)                             \
  X(ActInvokeWarmingUpDlg)                        \
  X(ActCloseWaitDlg)                              \
  X(ActReScanHaltWindow)                          \
  X(ActRestoreScanWindowAndPrescanForward)        \
  X(ActRestoreScanWindowAndPrescanBackward)       \
  X(ActRestoreScanWindowTransit)                  \
  X(ActPositionAndContinuePrescan)                \
  X(ActPositionAndStartHalt)                      \
  X(ActRestoreScanWndPositionAndStartPrescan)     \
  X(ActStoreScanWndPosition)                      \
  X(ActNotifyScanAbortedTransit)                  \
  X(ActNotifyBatchScanEndingTransit)              \
  X(ActContinueBatchScan)                         \
  X(ActAllowRepositioning)                        \
  X(ActContinuePrescanAfterReachingTop)           \
  X(ActContinuePrescanAfterReachingBottom)        \
  X(ActContinueForwardFromTop)                    \
  X(ActOpenReadPipe)                              \
  X(ActSelectACSPaperSize)                        \
  X(ActNotifyHaltScanStarting)                    \
  X(ActApplySettingsAndContinuePrescan)           \
  X(ActStartReadThread)
// clang-format on
