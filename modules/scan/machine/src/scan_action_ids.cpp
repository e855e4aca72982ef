// The names of the scan machine's actions.
#include "scan_action_ids.h"

#include <array>

namespace {

constexpr std::array<const char*, kScanActionCount> kNames = {
    "ActReady",
    "ActGetInitialInfoAndTransit",
    "ActStartScan",
    "ActPrepareToPrescan",
    "ActCheckPrescanConditions",
    "ActPrepareToScan",
    "ActCheckScanConditions",
    "ActStartPrescan",
    "ActStartAutoScan",
    "ActAbortAutoScan",
    "ActContinueAfterAutoScan",
    "ActContinueAfterScan",
    "ActLoadPaper",
    "ActUnloadPaper",
    "ActUnloadPaperAndTransit",
    "ActEjectPaper",
    "ActDisplayScsiError",
    "ActRecoverAfterScsiError",
    "ActNotifyScanEndingAndTransit",
    "ActNotifyPrescanEndingAndTransit",
    "ActNotifyAutoScanEndingAndTransit",
    "ActInitScan",
    "ActInitPreScan",
    "ActInitAutoScan",
    "ActAdjustScanWidth",
    "ActGoForward",
    "ActGoBackward",
    "ActGoHaltForward",
    "ActGoHaltFromBackward",
    "ActSendUpdateEvent",
    "ActDoNothing",
    "ActInvokeWaitDlg",
    "ActInvokeWarmingUpDlg",
    "ActCloseWaitDlg",
    "ActReScanHaltWindow",
    "ActRestoreScanWindowAndPrescanForward",
    "ActRestoreScanWindowAndPrescanBackward",
    "ActRestoreScanWindowTransit",
    "ActPositionAndContinuePrescan",
    "ActPositionAndStartHalt",
    "ActRestoreScanWndPositionAndStartPrescan",
    "ActStoreScanWndPosition",
    "ActNotifyScanAbortedTransit",
    "ActNotifyBatchScanEndingTransit",
    "ActContinueBatchScan",
    "ActAllowRepositioning",
    "ActContinuePrescanAfterReachingTop",
    "ActContinuePrescanAfterReachingBottom",
    "ActContinueForwardFromTop",
    "ActOpenReadPipe",
    "ActSelectACSPaperSize",
    "ActNotifyHaltScanStarting",
    "ActApplySettingsAndContinuePrescan",
    "ActStartReadThread",
};

}  // namespace

const char* ScanActionName(ScanActionId id) {
  const int index = static_cast<int>(id);
  return index >= 0 && index < kScanActionCount ? kNames[static_cast<std::size_t>(index)] : "";
}
