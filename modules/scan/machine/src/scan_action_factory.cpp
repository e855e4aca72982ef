#include "scan_action_factory.h"

#include "scan_actions_navigation.h"
#include "scan_actions_readiness.h"
#include "scan_actions_scanning.h"
#include "scan_holder.h"
#include "scan_machine_base.h"

namespace {

template <class Action>
std::unique_ptr<CScanAction> Make(ScanActionId id, CScanMachineBase& machine, CScanHolder& holder) {
  return std::make_unique<Action>(&machine, ScanActionName(id), &holder);
}

}  // namespace

std::unique_ptr<CScanAction> CreateScanAction(ScanActionId id, CScanMachineBase& machine, CScanHolder& holder) {
  using enum ScanActionId;
  switch (id) {
    case ActReady: return Make<CActReady>(id, machine, holder);
    case ActGetInitialInfoAndTransit: return Make<CActGetInitialInfoAndTransit>(id, machine, holder);
    case ActStartScan: return Make<CActStartScan>(id, machine, holder);
    case ActPrepareToPrescan: return Make<CActPrepareToPrescan>(id, machine, holder);
    case ActCheckPrescanConditions: return Make<CActCheckPrescanConditions>(id, machine, holder);
    case ActPrepareToScan: return Make<CActPrepareToScan>(id, machine, holder);
    case ActCheckScanConditions: return Make<CActCheckScanConditions>(id, machine, holder);
    case ActStartPrescan: return Make<CActStartPrescan>(id, machine, holder);
    case ActStartAutoScan: return Make<CActStartAutoScan>(id, machine, holder);
    case ActAbortAutoScan: return Make<CActAbortAutoScan>(id, machine, holder);
    case ActContinueAfterAutoScan: return Make<CActContinueAfterAutoScan>(id, machine, holder);
    case ActContinueAfterScan: return Make<CActContinueAfterScan>(id, machine, holder);
    case ActLoadPaper: return Make<CActLoadPaper>(id, machine, holder);
    case ActUnloadPaper: return Make<CActUnloadPaper>(id, machine, holder);
    case ActUnloadPaperAndTransit: return Make<CActUnloadPaperAndTransit>(id, machine, holder);
    case ActEjectPaper: return Make<CActEjectPaper>(id, machine, holder);
    case ActDisplayScsiError: return Make<CActDisplayScsiError>(id, machine, holder);
    case ActRecoverAfterScsiError: return Make<CActRecoverAfterScsiError>(id, machine, holder);
    case ActNotifyScanEndingAndTransit: return Make<CActNotifyScanEndingAndTransit>(id, machine, holder);
    case ActNotifyPrescanEndingAndTransit: return Make<CActNotifyPrescanEndingAndTransit>(id, machine, holder);
    case ActNotifyAutoScanEndingAndTransit: return Make<CActNotifyAutoScanEndingAndTransit>(id, machine, holder);
    case ActInitScan: return Make<CActInitScan>(id, machine, holder);
    case ActInitPreScan: return Make<CActInitPreScan>(id, machine, holder);
    case ActInitAutoScan: return Make<CActInitAutoScan>(id, machine, holder);
    case ActAdjustScanWidth: return Make<CActAdjustScanWidth>(id, machine, holder);
    case ActGoForward: return Make<CActGoForward>(id, machine, holder);
    case ActGoBackward: return Make<CActGoBackward>(id, machine, holder);
    case ActGoHaltForward: return Make<CActGoHaltForward>(id, machine, holder);
    case ActGoHaltFromBackward: return Make<CActGoHaltFromBackward>(id, machine, holder);
    case ActSendUpdateEvent: return Make<CActSendUpdateEvent>(id, machine, holder);
    case ActDoNothing: return Make<CActDoNothing>(id, machine, holder);
    case ActInvokeWaitDlg: return Make<CActInvokeWaitDlg>(id, machine, holder);
    case ActInvokeWarmingUpDlg: return Make<CActInvokeWarmingUpDlg>(id, machine, holder);
    case ActCloseWaitDlg: return Make<CActCloseWaitDlg>(id, machine, holder);
    case ActReScanHaltWindow: return Make<CActReScanHaltWindow>(id, machine, holder);
    case ActRestoreScanWindowAndPrescanForward: return Make<CActRestoreScanWindowAndPrescanForward>(id, machine, holder);
    case ActRestoreScanWindowAndPrescanBackward: return Make<CActRestoreScanWindowAndPrescanBackward>(id, machine, holder);
    case ActRestoreScanWindowTransit: return Make<CActRestoreScanWindowTransit>(id, machine, holder);
    case ActPositionAndContinuePrescan: return Make<CActPositionAndContinuePrescan>(id, machine, holder);
    case ActPositionAndStartHalt: return Make<CActPositionAndStartHalt>(id, machine, holder);
    case ActRestoreScanWndPositionAndStartPrescan: return Make<CActRestoreScanWndPositionAndStartPrescan>(id, machine, holder);
    case ActStoreScanWndPosition: return Make<CActStoreScanWndPosition>(id, machine, holder);
    case ActNotifyScanAbortedTransit: return Make<CActNotifyScanAbortedTransit>(id, machine, holder);
    case ActNotifyBatchScanEndingTransit: return Make<CActNotifyBatchScanEndingTransit>(id, machine, holder);
    case ActContinueBatchScan: return Make<CActContinueBatchScan>(id, machine, holder);
    case ActAllowRepositioning: return Make<CActAllowRepositioning>(id, machine, holder);
    case ActContinuePrescanAfterReachingTop: return Make<CActContinuePrescanAfterReachingTop>(id, machine, holder);
    case ActContinuePrescanAfterReachingBottom: return Make<CActContinuePrescanAfterReachingBottom>(id, machine, holder);
    case ActContinueForwardFromTop: return Make<CActContinueForwardFromTop>(id, machine, holder);
    case ActOpenReadPipe: return Make<CActOpenReadPipe>(id, machine, holder);
    case ActSelectACSPaperSize: return Make<CActSelectACSPaperSize>(id, machine, holder);
    case ActNotifyHaltScanStarting: return Make<CActNotifyHaltScanStarting>(id, machine, holder);
    case ActApplySettingsAndContinuePrescan: return Make<CActApplySettingsAndContinuePrescan>(id, machine, holder);
    case ActStartReadThread: return Make<CActStartReadThread>(id, machine, holder);
  }
  return Make<CScanAction>(id, machine, holder);
}
