// The operator's scan commands and the scanner setup sheet.
#include "scan_events.h"
#include "scan_machine.h"
#include "scan_machine_strings.h"
#include "scan_states.h"
#include "setupkit.h"

// Turns the operator's commands into events for the state machine and lets the operator pick
// another scanner. For a scan, RunScanCommand first gets the operator's settings or destination,
// then opens the scanner through OpenForScan, and only then sends the scan event, so a cancelled
// dialog or a failed open starts no scan. RunScannerSetup works on the scanner list and passes a
// new choice to SelectScanner.
int CScanMachine::OpenForScan() {
  CSScannerInterface* scanner = CurrentInterface();
  if (scanner && scanner->OpenScanner() == 0) return 1;
  ShowOpenFailure();
  return 0;
}

void CScanMachine::ShowOpenFailure() { AfxMessageBox(IDS_SCAN_CANNOT_OPEN_SCANNER, MB_OK); }

int CScanMachine::RunScanCommand(int command) {
  if (!HasRealScanner()) return 0;
  // Scan and Eject bound the accepted ids, and the default case below relies on this check to
  // stand for Eject. Outside the range the result is -1; a cancelled or failed command returns 0
  // like a successful one.
  if (command < kScanMethodScan || command > kScanMethodEject) return -1;
  switch (command) {
    case kScanMethodScan:
      // A scan asked for while the preview moves forward ends that first.
      if (GetCurrentState().Id() == stForward.Id()) SendEvent(evUIStop, 0);
      if (IsBatchScanOn()) {
        if (ConfirmBatchSettings() != 1) return 0;
        if (!OpenForScan()) return 0;
        OnBatchScanStarting();
        SendEvent(evBatchScan, 0);
        return 0;
      }
      if (SelectDestination() != 1) return 0;
      if (OpenForScan()) SendEvent(evUIScan, 0);
      return 0;
    case kScanMethodForward:
      if (OpenForScan()) SendEvent(evUIForward, 0);
      return 0;
    case kScanMethodBackward:
      SendEvent(evUIBackward, 0);
      return 0;
    case kScanMethodHalt:
      SendEvent(evUIHalt, 0);
      return 0;
    case kScanMethodStop:
      // Between two sheets the batch is ended here, before the stop event; during stScanning only
      // the event is sent.
      if (IsBatchScanOn() && GetCurrentState().Id() != stScanning.Id()) OnBatchScanEnded();
      SendEvent(evUIStop, 0);
      return 0;
    default:  // kScanMethodEject
      SendEvent(evUIEject, 0);
      return 0;
  }
}

int CScanMachine::RunScannerSetup() {
  CScannerList* list = m_pScannerList.get();
  if (!list) return 0;
  CScannerSetupDlg* sheet = nullptr;
  CreateScannerSetupDlg(GetUnit(), &sheet, nullptr);
  if (!sheet) return 0;
  std::unique_ptr<CScannerSetupDlg> owned(sheet);
  for (int i = 0; i < list->Count(); ++i) sheet->AddScanner(list->Get(i)->GetScanner());
  sheet->SetCurrentScanner(list->CurrentIndex());
  const INT_PTR result = sheet->DoModalFromDll();
  const int chosen = sheet->GetCurrentScanner();
  // Cancel, an unchanged choice and a refused selection all return 0; 1 means another scanner was
  // selected.
  if (result != IDOK || chosen == list->CurrentIndex() || !list->Select(chosen)) return 0;
  SelectScanner(list->Get(-1));
  return 1;
}
