#include "scan_actions_scanning.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "pf/afxwin.h"
#include "plexor_interface.h"
#include "scan_events.h"
#include "scan_holder.h"
#include "scan_machine_base.h"
#include "scan_machine_resource.h"
#include "scan_window_position.h"

namespace {

// Scanners of the generations above this one report the time since their
// last automatic adjustment.
constexpr int kAdjustmentAgeGenerationAbove = 4;
// The scanner adjusts itself automatically for this long only.
constexpr std::uint32_t kAdjustmentLimitSeconds = 7200;
// The warning is repeated at most once in this much scanner time.
constexpr std::uint32_t kAdjustmentWarningIntervalSeconds = 600;

// What the control found for an aperture card's punched data.
enum CardPaperSizeResult : int {
  kCardPaperSizeFound = 0,
  kCardPaperSizeNotFound = 1,         // the operator was warned
  kCardPaperSizeNotFoundInBatch = 2,  // the batch goes on without the card
};

// The hooks' two passes.
enum ScanPass : int { kScanPass = 0, kPrescanPass = 1 };

// Tells the operator when the scanner's automatic adjustment is more than two
// hours old, at most once every ten minutes of the scanner's time; the age of
// the last warning is forgotten as soon as the adjustment is recent again.
void CheckAdjustmentAge(CScanHolder& holder) {
  CSScannerInterface* scanner = holder.GetCurrentInterface();
  if (scanner == nullptr || scanner->GetAttribute(naGeneration) <= kAdjustmentAgeGenerationAbove) return;
  std::uint32_t seconds = 0;
  if (scanner->GetSecsSinceLastAdjustment(&seconds) != 0) return;
  if (seconds <= kAdjustmentLimitSeconds) {
    holder.SetAdjustmentWarningAge(0);
    return;
  }
  if (seconds - holder.GetAdjustmentWarningAge() > kAdjustmentWarningIntervalSeconds) {
    AfxMessageBox(IDS_SCAN_ADJUSTMENT_LIMIT, MB_OK);
    holder.SetAdjustmentWarningAge(seconds);
  }
}

// An aperture card is loaded (the machine waits for evPlexorReady), unless
// the control refuses the pass.
void LoadCardIfAllowed(CScanAction& action, int pass) {
  if (action.GetMachine()->CheckScanConditions(pass) == 0) {
    action.GetMachine()->PostEvent(evAbort, 0);
    return;
  }
  if (CSScannerInterface* scanner = action.GetHolder()->GetCurrentInterface()) scanner->LoadAcsCard();
}

// An automatic pass first, after which `followUp` brings the machine back to
// the checks, or the pass itself.
void PassOrGoOn(CScanAction& action, int pass, const CXStringEnum& followUp) {
  CScanMachineBase& machine = *action.GetMachine();
  if (machine.NextAutoScanPass(pass) != 0) {
    action.GetHolder()->SetFollowUpEvent(followUp);
    machine.PostEvent(evStartAutoScan, 0);
    return;
  }
  machine.PostEvent(evTransit, 0);
}

void ApplyOptionPage(CScanHolder& holder) {
  if (CScanOptionPageSeam* page = holder.GetOptionSetHolder()) page->ApplyToScanner();
}

}  // namespace

void CActPrepareToPrescan::Execute(intptr_t) {
  CScanMachineBase& machine = *GetMachine();
  machine.UpdatePaperGuideStatus();
  if (IsCardScanner(machine) && machine.IsPaperSizeFromCard() != 0) {
    LoadCardIfAllowed(*this, kPrescanPass);
    return;
  }
  CheckAdjustmentAge(*GetHolder());
  GetMachine()->PostEvent(evTransit, 0);
}

void CActPrepareToScan::Execute(intptr_t) {
  CScanMachineBase& machine = *GetMachine();
  machine.UpdatePaperGuideStatus();
  if (IsCardScanner(machine) && (machine.IsPaperSizeFromCard() != 0 || machine.IsBatchScanOn() != 0)) {
    LoadCardIfAllowed(*this, kScanPass);
    return;
  }
  // A batch does not stop at every sheet for the warning.
  if (machine.IsBatchScanOn() == 0) CheckAdjustmentAge(*GetHolder());
  GetMachine()->PostEvent(evTransit, 0);
}

void CActSelectACSPaperSize::Execute(intptr_t) {
  CScanMachineBase& machine = *GetMachine();
  if (machine.IsPaperSizeFromCard() == 0) {
    GetMachine()->PostEvent(evTransit, 0);
    return;
  }
  switch (machine.SelectCardPaperSize()) {
    case kCardPaperSizeFound: GetMachine()->PostEvent(evTransit, 0); break;
    // The card is loaded again.
    case kCardPaperSizeNotFound: GetMachine()->PostEvent(evUIStop, 0); break;
    // The card is ejected and the batch waits for the next one.
    case kCardPaperSizeNotFoundInBatch: GetMachine()->PostEvent(evAbort, 0); break;
    default: break;
  }
}

// The checks run before every automatic pass and before the real pass: the
// pass posts the follow-up event when it ends, which brings the machine back
// here until the control has no pass left.
void CActCheckPrescanConditions::Execute(intptr_t) {
  if (GetMachine()->CheckScanConditions(kPrescanPass) == 0) {
    GetMachine()->PostEvent(evAbort, 0);
    return;
  }
  PassOrGoOn(*this, kPrescanPass, evPrescanAfterAutoScan);
}

void CActCheckScanConditions::Execute(intptr_t) {
  CScanMachineBase& machine = *GetMachine();
  if (machine.CheckScanConditions(kScanPass) == 0 ||
      (machine.IsBatchScanOn() != 0 && machine.PrepareBatchFile() == 0)) {
    machine.PostEvent(evAbort, 0);
    return;
  }
  PassOrGoOn(*this, kScanPass, evScanAfterAutoScan);
}

void CActStartPrescan::Execute(intptr_t) {
  // The option page stays usable: its changes reach the running prescan.
  GetMachine()->EnableSettings(0, 1);
  ApplyOptionPage(*GetHolder());
  if (CSScannerInterface* scanner = GetHolder()->GetCurrentInterface()) scanner->StartPreScan();
}

void CActStartScan::Execute(intptr_t) {
  CScanMachineBase& machine = *GetMachine();
  if (machine.IsScanWindowOn() != 0) machine.ApplyScanWindow();
  ApplyOptionPage(*GetHolder());
  if (CSScannerInterface* scanner = GetHolder()->GetCurrentInterface()) scanner->StartScan();
}

void CActStartAutoScan::Execute(intptr_t) {
  GetMachine()->StartAutoScanPass();
  if (CSScannerInterface* scanner = GetHolder()->GetCurrentInterface()) scanner->StartScan();
}

void CActInitPreScan::Execute(intptr_t) {
  GetHolder()->HideWaitWindow();
  GetMachine()->OnPrescanStarting();
  GetMachine()->SetPrescanRunning(1);
}

void CActInitScan::Execute(intptr_t) {
  GetHolder()->HideWaitWindow();
  GetMachine()->OnScanStarting();
}

void CActInitAutoScan::Execute(intptr_t) {
  GetHolder()->HideWaitWindow();
  GetMachine()->OnAutoScanStarting();
}

void CActAdjustScanWidth::Execute(intptr_t param) {
  GetMachine()->PostEvent(evTransit, 0);
  // 0 while the selection window is on: the views keep their width.
  if (param == 0) return;
  if (CScanViewSetSeam* views = GetHolder()->GetPreviewGlue()) {
    views->SetPaperWidthAll(static_cast<int>(
        std::clamp<intptr_t>(param, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
  }
}

void CActAbortAutoScan::Execute(intptr_t) {
  if (CSScannerInterface* scanner = GetHolder()->GetCurrentInterface()) scanner->Load();
  GetMachine()->EnableSettings(1, 1);
  GetMachine()->OnAutoScanEnded(1);
}

void CActNotifyAutoScanEndingAndTransit::Execute(intptr_t) {
  GetMachine()->OnAutoScanEnded(0);
  GetMachine()->PostEvent(evTransit, 0);
}

void CActContinueAfterAutoScan::Execute(intptr_t) { GetMachine()->PostEvent(GetHolder()->GetFollowUpEvent(), 0); }

void CActNotifyScanEndingAndTransit::Execute(intptr_t) {
  GetMachine()->PostEvent(evTransit, 0);
  GetMachine()->OnScanEnded(0);
}

void CActNotifyScanAbortedTransit::Execute(intptr_t) {
  GetMachine()->PostEvent(evTransit, 0);
  GetMachine()->OnScanEnded(1);
}

void CActNotifyPrescanEndingAndTransit::Execute(intptr_t) {
  GetMachine()->PostEvent(evTransit, 0);
  GetMachine()->OnPrescanEnded();
}

void CActContinueAfterScan::Execute(intptr_t) {
  GetMachine()->PostEvent(GetMachine()->IsBatchScanOn() != 0 ? evContinueBatchScan : evTransit, 0);
}

void CActContinueBatchScan::Execute(intptr_t) {
  // The scanner reports evPlexorMediaInserted when the next sheet is in.
  if (CSScannerInterface* scanner = GetHolder()->GetCurrentInterface()) scanner->WaitForMediaPresent();
  GetMachine()->OnWaitingForNextMedia();
}

void CActNotifyBatchScanEndingTransit::Execute(intptr_t) {
  GetMachine()->PostEvent(evTransit, 0);
  GetMachine()->OnBatchScanEnded();
}
