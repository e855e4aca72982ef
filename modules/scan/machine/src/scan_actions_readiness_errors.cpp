// The two actions around a scanner error: the box that shows it, and the
// recovery that ends whatever work the error interrupted.
#include <algorithm>
#include <initializer_list>

#include "plexor_interface.h"
#include "scan_actions_readiness.h"
#include "scan_error_dlg.h"
#include "scan_events.h"
#include "scan_holder.h"
#include "scan_machine_base.h"
#include "scan_state_groups.h"
#include "scan_states.h"

namespace {

// Error classes of the scanner library: a SCSI condition and an ASPI one.
enum ScanErrorClass : int {
  kErrorClassScsi = 28,
  kErrorClassAspi = 29,
};

// The box's kind for any other class.
constexpr int kScanErrorOther = 1;

// A sense word makes a condition an error; without one it is a warning.
int ErrorKind(int errorClass, int sense) {
  switch (errorClass) {
    case kErrorClassScsi: return sense != 0 ? kScanErrorScsi : kScanWarningScsi;
    case kErrorClassAspi: return sense != 0 ? kScanErrorAspi : kScanWarningAspi;
    default: return kScanErrorOther;
  }
}

bool IsOneOf(const CXStringEnum& state, std::initializer_list<const CXStringEnum*> states) {
  return std::any_of(states.begin(), states.end(), [&](const CXStringEnum* s) { return *s == state; });
}

// What was running when the error came, as far as it needs ending.
enum class InterruptedWork { kNone, kAutoScan, kScan, kScanAllRead, kPrescan };

InterruptedWork WorkOf(const CXStringEnumData& state) {
  if (IsOneOf(state, {&stAutoScanning, &stBeforeAutoScanCompleted})) return InterruptedWork::kAutoScan;
  if (IsOneOf(state, {&stInitScan, &stFirstLineReadScan, &stScanning, &stWaitReadingScanData})) {
    return InterruptedWork::kScan;
  }
  // Every line was read: the image is whole and is kept.
  if (state == stNoMoreScanDataUnLoad) return InterruptedWork::kScanAllRead;
  // The prescan leaves its halt for a scan here; the scan has not begun.
  if (state == stPrescanEndedStartScan) return InterruptedWork::kNone;
  if (IsOneOf(state, {&stInitPreScan, &stFirstLineReadPreScan, &stWaitForward, &stWaitBackward, &stLoadThenForward,
                      &stContinueForwardFromTop, &stHaltWaitForStartThenStop})) {
    return InterruptedWork::kPrescan;
  }
  const CXStringEnum& group = ScanStateGroupOf(state.Id());
  if (IsOneOf(group, {&stGrForward, &stGrBackward, &stGrHaltIdle, &stGrHaltButStartForwardAfterRescan, &stGrHalt})) {
    return InterruptedWork::kPrescan;
  }
  return InterruptedWork::kNone;
}

}  // namespace

void CActDisplayScsiError::Execute(intptr_t) {
  CScanMachineBase& machine = *GetMachine();
  CScanHolder& holder = *GetHolder();
  // Runs after the box is closed: the processing loop waits here.
  machine.PostEvent(evTransit, 0);
  holder.HideWaitWindow();
  // The machine is still in the state the error came in.
  holder.SetErrorState(machine.GetCurrentState());
  int code = 0;
  int errorClass = 0;
  int sense = 0;
  if (CSScannerInterface* scanner = holder.GetCurrentInterface()) scanner->GetScsiError(&code, &errorClass, &sense);
  std::unique_ptr<CScanErrorBoxSeam> box = holder.MakeErrorBox();
  if (box == nullptr) return;
  box->SetErrorKind(ErrorKind(errorClass, sense));
  box->SetErrorCode(code);
  box->SetTitle(holder.GetLongAppName());
  box->DoModal();
}

void CActRecoverAfterScsiError::Execute(intptr_t) {
  CScanMachineBase& machine = *GetMachine();
  machine.PostEvent(evTransit, 0);
  switch (WorkOf(GetHolder()->GetErrorState())) {
    case InterruptedWork::kAutoScan: machine.OnAutoScanEnded(1); break;
    case InterruptedWork::kScan: machine.OnScanEnded(1); break;
    case InterruptedWork::kScanAllRead: machine.OnScanEnded(0); break;
    case InterruptedWork::kPrescan: machine.OnPrescanEnded(); break;
    case InterruptedWork::kNone: break;
  }
  if (machine.IsBatchScanOn()) machine.OnBatchScanEnded();
}
