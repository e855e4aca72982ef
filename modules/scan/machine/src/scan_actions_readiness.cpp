#include "scan_actions_readiness.h"

#include "plexor_interface.h"
#include "scan_error_dlg.h"
#include "scan_events.h"
#include "scan_holder.h"
#include "scan_machine_base.h"
#include "scan_machine_resource.h"
#include "scan_widgets_resource.h"

namespace {

// Scanner generations above this one have a paper guide with a status.
constexpr int kPaperGuideGenerationAbove = 4;

void Post(CScanAction& action, const CXStringEnum& event) { action.GetMachine()->PostEvent(event, 0); }

}  // namespace

void CActReady::Execute(intptr_t) {
  CScanMachineBase& machine = *GetMachine();
  GetHolder()->HideWaitWindow();
  machine.EnableSettings(1, 1);
  machine.NotifyStateGroupChanged();
  machine.SetPrescanRunning(0);
  // The control opens the scanner again before its next command.
  if (CSScannerInterface* scanner = GetHolder()->GetCurrentInterface()) scanner->CloseScanner();
  machine.ViewScannedFile();
}

void CActGetInitialInfoAndTransit::Execute(intptr_t) {
  Post(*this, evTransit);
  CSScannerInterface* scanner = GetHolder()->GetCurrentInterface();
  if (scanner != nullptr && scanner->GetAttribute(naGeneration) > kPaperGuideGenerationAbove) {
    GetMachine()->UpdatePaperGuideStatus();
  }
}

void CActDoNothing::Execute(intptr_t) {}

void CActSendUpdateEvent::Execute(intptr_t) { GetMachine()->NotifyStateGroupChanged(); }

void CActInvokeWarmingUpDlg::Execute(intptr_t) {
  GetHolder()->ShowWaitWindow(IDS_SCAN_WARMING_UP, IDR_SCAN_WARMUP_CLIP);
}

void CActInvokeWaitDlg::Execute(intptr_t) {
  GetHolder()->ShowWaitWindow(IDS_SCAN_CAMERA_ADJUSTING, IDR_SCAN_CAMERA_CLIP);
}

void CActCloseWaitDlg::Execute(intptr_t) { GetHolder()->HideWaitWindow(); }

// The scanner reports the end of each medium command (or its failure) by a
// notification; the command's own result is not needed.
void CActLoadPaper::Execute(intptr_t) {
  if (CSScannerInterface* scanner = GetHolder()->GetCurrentInterface()) scanner->Load();
}

void CActUnloadPaper::Execute(intptr_t) {
  if (CSScannerInterface* scanner = GetHolder()->GetCurrentInterface()) scanner->Unload();
}

void CActUnloadPaperAndTransit::Execute(intptr_t) {
  Post(*this, evTransit);
  if (CSScannerInterface* scanner = GetHolder()->GetCurrentInterface()) scanner->Unload();
}

void CActEjectPaper::Execute(intptr_t) {
  if (CSScannerInterface* scanner = GetHolder()->GetCurrentInterface()) scanner->Eject();
}
