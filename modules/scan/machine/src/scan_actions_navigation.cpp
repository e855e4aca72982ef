#include "scan_actions_navigation.h"

#include "plexor_interface.h"
#include "scan_events.h"
#include "scan_holder.h"
#include "scan_machine_base.h"
#include "scan_window_position.h"

namespace {

// The read pipe's states that the actions set on the scan input device.
// The next read starts with a new block of the ring.
constexpr eReadPipeState kReadPipeNewBlock = rpsStarting;
// Reading goes on with the block in hand.
constexpr eReadPipeState kReadPipeSameBlock = static_cast<eReadPipeState>(2);

void SetInputReadPipeState(CScanMachineBase& machine, eReadPipeState state) {
  if (CSIScanInputDevice* device = machine.GetScanInputDevice()) device->SetReadPipeState(state);
}

// The option page gets its scan window of before the halt back, and the
// scanner gets the option set.
void RestoreScanWindow(CScanHolder& holder) {
  if (CScanOptionPageSeam* page = holder.GetOptionSetHolder()) {
    page->RestoreWindow();
    page->ApplyToScanner();
  }
}

// Where the prescan goes on without handing the window to the scanner, the
// option page still gets its window of before back (and drops the kept
// copy), so that the next pass, and the next halt, start from it.
void DropKeptScanWindow(CScanHolder& holder) {
  if (CScanOptionPageSeam* page = holder.GetOptionSetHolder()) page->RestoreWindow();
}

void ContinuePrescan(CScanAction& action, PrescanDirection direction) {
  if (CSScannerInterface* scanner = action.GetHolder()->GetCurrentInterface()) scanner->ContinuePreScan(direction);
}

}  // namespace

void CActGoForward::Execute(intptr_t) {
  if (CSScannerInterface* scanner = GetHolder()->GetCurrentInterface()) scanner->Forward();
}

void CActGoBackward::Execute(intptr_t) {
  if (CSScannerInterface* scanner = GetHolder()->GetCurrentInterface()) scanner->Backward();
}

void CActOpenReadPipe::Execute(intptr_t) {
  SetInputReadPipeState(*GetMachine(), kReadPipeNewBlock);
  GetMachine()->ResumeReadThread();
}

void CActStartReadThread::Execute(intptr_t) { GetMachine()->ResumeReadThread(); }

void CActContinuePrescanAfterReachingTop::Execute(intptr_t) {
  CScanMachineBase& machine = *GetMachine();
  if (machine.IsContinuousPrescan() == 0) {
    GetMachine()->PostEvent(evTransit, 0);  // the prescan waits for the operator
    return;
  }
  GetMachine()->PostEvent(evGoForward, 0);
  machine.ResumeReadThread();
}

void CActContinuePrescanAfterReachingBottom::Execute(intptr_t) {
  CScanMachineBase& machine = *GetMachine();
  if (machine.IsContinuousPrescan() == 0) {
    GetMachine()->PostEvent(evTransit, 0);
    // Forward from here first reloads the medium.
    GetHolder()->SetForwardFlag(1);
    return;
  }
  // Colour and grey-tone media, and cards, are reloaded and passed forward
  // again; black and white reverses.
  const bool reload = machine.IsColorScanMode() != 0 || machine.IsGraytoneScanMode() != 0 || IsCardScanner(machine);
  GetMachine()->PostEvent(reload ? evGoForward : evGoBackward, 0);
  machine.ResumeReadThread();
}

void CActContinueForwardFromTop::Execute(intptr_t) {
  MovePreviewToLine(*GetMachine(), 0);
  if (CSScannerInterface* scanner = GetHolder()->GetCurrentInterface()) scanner->StartPreScan();
}

void CActGoHaltForward::Execute(intptr_t) { GoHalt(*GetMachine(), 0); }

void CActGoHaltFromBackward::Execute(intptr_t) { GoHalt(*GetMachine(), 1); }

void CActNotifyHaltScanStarting::Execute(intptr_t) { GetMachine()->OnHaltScanStarting(); }

void CActStoreScanWndPosition::Execute(intptr_t) { StoreScanWindowPosition(*GetMachine()); }

void CActAllowRepositioning::Execute(intptr_t) {
  GetMachine()->NotifyStateGroupChanged();
  if (CScanViewSetSeam* views = GetHolder()->GetPreviewGlue()) {
    views->SetFrameMovableAll(1);
    views->EnableScrollBarsAll(1, 1);
  }
}

void CActReScanHaltWindow::Execute(intptr_t) {
  if (CScanViewSetSeam* views = GetHolder()->GetPreviewGlue()) {
    views->SetFrameMovableAll(0);
    views->EnableScrollBarsAll(0, 0);
  }
  HaltScanFromTopLine(*GetMachine(), GetMachine()->GetHaltTopLine());
}

void CActRestoreScanWindowTransit::Execute(intptr_t) {
  GetMachine()->PostEvent(evTransit, 0);
  RestoreScanWindow(*GetHolder());
}

void CActRestoreScanWindowAndPrescanForward::Execute(intptr_t) {
  CScanMachineBase& machine = *GetMachine();
  CScanHolder& holder = *GetHolder();
  if (IsCardScanner(machine)) {
    DropKeptScanWindow(holder);
  } else {
    MovePreviewToLine(machine, machine.GetHaltTopLine());
    RestoreScanWindow(holder);
  }
  // Stopped at the bottom: the medium is reloaded first.
  if (holder.GetForwardFlag() != 0) {
    GetMachine()->PostEvent(evGoForward, 0);
    return;
  }
  ContinuePrescan(*this, kPrescanForward);
}

void CActRestoreScanWindowAndPrescanBackward::Execute(intptr_t) {
  CScanMachineBase& machine = *GetMachine();
  CScanHolder& holder = *GetHolder();
  if (IsCardScanner(machine)) {
    DropKeptScanWindow(holder);
    holder.SetForwardFlag(0);
    ContinuePrescan(*this, kPrescanBackward);
    return;
  }
  // Stopped at the bottom: reading goes on backward with the block in hand;
  // the scanner keeps its window until its next pass.
  if (holder.GetForwardFlag() != 0) {
    DropKeptScanWindow(holder);
    holder.SetForwardFlag(0);
    SetInputReadPipeState(machine, kReadPipeSameBlock);
    if (CSScannerInterface* scanner = GetHolder()->GetCurrentInterface()) scanner->Backward();
    return;
  }
  MovePreviewToLine(machine, machine.GetHaltTopLine());
  RestoreScanWindow(holder);
  ContinuePrescan(*this, kPrescanBackward);
}

void CActPositionAndContinuePrescan::Execute(intptr_t param) { PositionAndContinuePrescan(*GetMachine(), param); }

void CActRestoreScanWndPositionAndStartPrescan::Execute(intptr_t param) {
  RestoreScanWindow(*GetHolder());
  PositionAndContinuePrescan(*GetMachine(), param);
}

void CActPositionAndStartHalt::Execute(intptr_t param) {
  MovePreviewToLine(*GetMachine(), ScanPositionViewLine(param));
  GoHalt(*GetMachine(), 1);
}

void CActApplySettingsAndContinuePrescan::Execute(intptr_t) {
  CScanMachineBase& machine = *GetMachine();
  CScanHolder& holder = *GetHolder();
  // An aperture-card scanner counts its lines at the reduced scale.
  const double factor = IsCardScanner(machine) ? holder.GetReductionFactor() : 1.0;
  std::uint32_t line = 0;
  if (CScanViewSetSeam* views = holder.GetPreviewGlue()) {
    views->SetCurrent(holder.GetScrollWindowId());
    line = ScaledScannerLine(factor, views->GetCurrentPaperLineNo());
  }
  if (CSScannerInterface* scanner = GetHolder()->GetCurrentInterface())
    scanner->ScanFromLine(line, kScanFromLinePrescan, 0);
}
