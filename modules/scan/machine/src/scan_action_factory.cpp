#include "scan_action_factory.h"

#include "scan_actions_readiness.h"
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
    case ActStartScan: return Make<CScanAction>(id, machine, holder);
    case ActPrepareToPrescan: return Make<CScanAction>(id, machine, holder);
    case ActCheckPrescanConditions: return Make<CScanAction>(id, machine, holder);
    case ActPrepareToScan: return Make<CScanAction>(id, machine, holder);
    case ActCheckScanConditions: return Make<CScanAction>(id, machine, holder);
    case ActStartPrescan: return Make<CScanAction>(id, machine, holder);
    case ActStartAutoScan: return Make<CScanAction>(id, machine, holder);
    case ActAbortAutoScan: return Make<CScanAction>(id, machine, holder);
    case ActContinueAfterAutoScan: return Make<CScanAction>(id, machine, holder);
    case ActContinueAfterScan: return Make<CScanAction>(id, machine, holder);
    case ActLoadPaper: return Make<CActLoadPaper>(id, machine, holder);
    case ActUnloadPaper: return Make<CActUnloadPaper>(id, machine, holder);
    case ActUnloadPaperAndTransit: return Make<CActUnloadPaperAndTransit>(id, machine, holder);
    case ActEjectPaper: return Make<CActEjectPaper>(id, machine, holder);
    case ActDisplayScsiError: return Make<CActDisplayScsiError>(id, machine, holder);
    case ActRecoverAfterScsiError: return Make<CActRecoverAfterScsiError>(id, machine, holder);
    case ActNotifyScanEndingAndTransit: return Make<CScanAction>(id, machine, holder);
    case ActNotifyPrescanEndingAndTransit: return Make<CScanAction>(id, machine, holder);
    case ActNotifyAutoScanEndingAndTransit: return Make<CScanAction>(id, machine, holder);
    case ActInitScan: return Make<CScanAction>(id, machine, holder);
    case ActInitPreScan: return Make<CScanAction>(id, machine, holder);
    case ActInitAutoScan: return Make<CScanAction>(id, machine, holder);
    case ActAdjustScanWidth: return Make<CScanAction>(id, machine, holder);
    case ActGoForward: return Make<CScanAction>(id, machine, holder);
    case ActGoBackward: return Make<CScanAction>(id, machine, holder);
    case ActGoHaltForward: return Make<CScanAction>(id, machine, holder);
    case ActGoHaltFromBackward: return Make<CScanAction>(id, machine, holder);
    case ActSendUpdateEvent: return Make<CActSendUpdateEvent>(id, machine, holder);
    case ActDoNothing: return Make<CActDoNothing>(id, machine, holder);
    case ActInvokeWaitDlg: return Make<CActInvokeWaitDlg>(id, machine, holder);
    case ActInvokeWarmingUpDlg: return Make<CActInvokeWarmingUpDlg>(id, machine, holder);
    case ActCloseWaitDlg: return Make<CActCloseWaitDlg>(id, machine, holder);
    case ActReScanHaltWindow: return Make<CScanAction>(id, machine, holder);
    case ActRestoreScanWindowAndPrescanForward: return Make<CScanAction>(id, machine, holder);
    case ActRestoreScanWindowAndPrescanBackward: return Make<CScanAction>(id, machine, holder);
    case ActRestoreScanWindowTransit: return Make<CScanAction>(id, machine, holder);
    case ActPositionAndContinuePrescan: return Make<CScanAction>(id, machine, holder);
    case ActPositionAndStartHalt: return Make<CScanAction>(id, machine, holder);
    case ActRestoreScanWndPositionAndStartPrescan: return Make<CScanAction>(id, machine, holder);
    case ActStoreScanWndPosition: return Make<CScanAction>(id, machine, holder);
    case ActNotifyScanAbortedTransit: return Make<CScanAction>(id, machine, holder);
    case ActNotifyBatchScanEndingTransit: return Make<CScanAction>(id, machine, holder);
    case ActContinueBatchScan: return Make<CScanAction>(id, machine, holder);
    case ActAllowRepositioning: return Make<CScanAction>(id, machine, holder);
    case ActContinuePrescanAfterReachingTop: return Make<CScanAction>(id, machine, holder);
    case ActContinuePrescanAfterReachingBottom: return Make<CScanAction>(id, machine, holder);
    case ActContinueForwardFromTop: return Make<CScanAction>(id, machine, holder);
    case ActOpenReadPipe: return Make<CScanAction>(id, machine, holder);
    case ActSelectACSPaperSize: return Make<CScanAction>(id, machine, holder);
    case ActNotifyHaltScanStarting: return Make<CScanAction>(id, machine, holder);
    case ActApplySettingsAndContinuePrescan: return Make<CScanAction>(id, machine, holder);
    case ActStartReadThread: return Make<CScanAction>(id, machine, holder);
  }
  return Make<CScanAction>(id, machine, holder);
}
