// The scan view's commands and their update handlers. Each translates its
// method name on every call; a name the control does not know gives 0, and
// then the command does nothing and its item is disabled and unchecked
// (except where a handler says otherwise). Every update sets both the
// enabled state and the mark, so that an item never keeps what another
// tab's handler or the frame left on it.
#include "app/qiv_app.h"
#include "frame/main_frame.h"
#include "qiv_ids.h"
#include "views/ocx_scan.h"
#include "views/ocx_view.h"
#include "views/scan_command_ids.h"

// Gives the DoScan commands their common path: the name becomes the control's id on this call, and
// an id of 0 ends it without a scan call. The result of DoScan is not looked at.
void COcxScan::RunScan(LPCSTR name) {
  if (const LONG id = MethodId(name)) m_wndScan.DoScan(id);
}

void COcxScan::OnScanScan() { RunScan("DoScan Scan"); }

// Starts the same scan as OnScanScan but also marks it to be shown. It does not go through RunScan
// because it must know whether the name was translated: with id 0 no scan starts, so the mark must
// not be set either.
void COcxScan::OnScanScanShow() {
  const LONG id = MethodId("DoScan Scan");
  if (!id) return;
  m_wndScan.DoScan(id);
  // IsScanCompleted reports this flag. The image view asks the application for the scan's
  // completed state when it is activated, and then opens the file to show.
  m_bShowPending = true;
}

void COcxScan::OnScanBackward() { RunScan("DoScan Backward"); }
void COcxScan::OnScanForward() { RunScan("DoScan Forward"); }
void COcxScan::OnScanHalt() { RunScan("DoScan Halt"); }
void COcxScan::OnScanStop() { RunScan("DoScan Stop"); }
void COcxScan::OnScanEject() { RunScan("DoScan Eject"); }

// This and the next three commands call the control directly, with no name translated first.
// Whether they are offered is decided in their update handlers alone.
void COcxScan::OnScannerSetup() { m_wndScan.InvokeScannerSetup(); }
void COcxScan::OnBwPointSetup() { m_wndScan.InvokeBlackAndWhitePointSetup(); }
void COcxScan::OnApertureSetup() { m_wndScan.InvokeApertureCardSetup(); }
void COcxScan::OnPreferences() { m_wndScan.InvokePreferences(); }

// The new value is the opposite of what the control reports at this moment, not of a copy kept in
// the view, so the toggle stays right when the filter was changed elsewhere. Mirror, align and the
// scan window work the same way.
void COcxScan::OnFilterInvert() {
  if (const LONG id = MethodId("Filter Invert")) m_wndScan.SetFilterInvert(!m_wndScan.IsMethodActivated(id));
}

void COcxScan::OnFilterMirror() {
  if (const LONG id = MethodId("Filter Mirror")) m_wndScan.SetFilterMirror(!m_wndScan.IsMethodActivated(id));
}

void COcxScan::OnFilterAlign() {
  if (const LONG id = MethodId("Filter Align")) m_wndScan.SetFilterAlign(!m_wndScan.IsMethodActivated(id));
}

void COcxScan::OnScanWindow() {
  if (const LONG id = MethodId("Scan Window")) m_wndScan.SetScanWindow(!m_wndScan.IsMethodActivated(id));
}

// Passes TRUE each time, so choosing the command again does not switch batch scanning off. That
// fits its update handler, which marks it as a radio item rather than a check item.
void COcxScan::OnBatchScan() { m_wndScan.SetBatchScan(TRUE); }

// The translated id is itself the argument: the control takes the destination as the id of a value
// name. The printer and viewer commands differ only in that name.
void COcxScan::OnScanToFile() {
  if (const LONG id = MethodId("Scan Data Destination File")) m_wndScan.SetScanDestination(id);
}

void COcxScan::OnScanToPrinter() {
  if (const LONG id = MethodId("Scan Data Destination Printer")) m_wndScan.SetScanDestination(id);
}

void COcxScan::OnScanToViewer() {
  if (const LONG id = MethodId("Scan Data Destination Viewer")) m_wndScan.SetScanDestination(id);
}

// Choosing the angle already set goes back to no rotation, and another angle replaces it. With
// m_nRotation at kRotationLeft, a second Rotate Left sends kRotationNone, while Rotate Right sends
// kRotationRight without passing through none.
LONG COcxScan::ToggleRotation(LONG angle) {
  const LONG next = m_nRotation == angle ? qiv::kRotationNone : angle;
  const LONG result = MethodId("Filter Rotate") ? m_wndScan.SetRotation(next) : -1;
  // A result of 0 from the control leaves m_nRotation alone, so the next choice of the same angle
  // sends that angle again instead of kRotationNone.
  if (result) m_nRotation = next;
  return result;
}

void COcxScan::OnRotateLeft() { ToggleRotation(qiv::kRotationLeft); }
void COcxScan::OnRotateRight() { ToggleRotation(qiv::kRotationRight); }
void COcxScan::OnRotate180() { ToggleRotation(qiv::kRotation180); }

// Opens the file in the image view, not here. The tab changes only when OpenImage returns nonzero,
// so the operator stays on the Scan tab after cancelling the dialog or after a file that does not
// open.
void COcxScan::OnFileOpen() {
  CMainFrame* frame = QivMainFrame();
  COcxView* image = frame ? frame->ImageView() : nullptr;
  if (!image || !image->IsCreated()) return;
  if (image->OpenImage(kOpenAsk)) frame->SwitchToTab(image->TabIndex());
}

// Gives the File commands that have no meaning for a scan a handler to enter in the table; their
// items are kept disabled by OnUpdateDisabled.
void COcxScan::OnNothing() {}

// Updates.

void COcxScan::UpdateStandard(CCmdUI* ui, LPCSTR name) {
  const LONG id = MethodId(name);
  if (!id) return OnUpdateDisabled(ui);
  ui->Enable(m_wndScan.IsMethodAvailable(id));
  ui->SetCheck(m_wndScan.IsMethodActivated(id) ? 1 : 0);
}

// Unlike UpdateStandard, this hands even an id of 0 to the control, so the control's answer
// decides the item's state instead of OnUpdateDisabled.
void COcxScan::UpdateAlways(CCmdUI* ui, LPCSTR name) {
  const LONG id = MethodId(name);
  ui->Enable(m_wndScan.IsMethodAvailable(id));
  ui->SetCheck(m_wndScan.IsMethodActivated(id) ? 1 : 0);
}

// Without a main frame or an active tab the answer is false, which disables the items that depend
// on it.
bool COcxScan::ScanTabSelected() {
  CMainFrame* frame = QivMainFrame();
  int id = 0;
  return frame && frame->GetActiveTabId(&id) && id == qiv::kScanControl;
}

void COcxScan::UpdateOnScanTab(CCmdUI* ui, LPCSTR name, bool check, bool radio) {
  // On another tab the name is not translated at all; the id of 0 then takes the same way out as
  // an unknown name.
  const LONG id = ScanTabSelected() ? MethodId(name) : 0;
  if (!id) return OnUpdateDisabled(ui);
  ui->Enable(m_wndScan.IsMethodAvailable(id));
  // The control is asked for the mark only when one is wanted. "Aperture Card Setup" passes
  // neither flag and so gets SetCheck(0) even while activated; "Batch Scan" passes radio and gets
  // SetRadio.
  const bool marked = (check || radio) && m_wndScan.IsMethodActivated(id);
  if (radio)
    ui->SetRadio(marked);
  else
    ui->SetCheck(marked ? 1 : 0);
}

// All three rotation items share the availability of "Filter Rotate", and the mark tells them
// apart. It compares the angle with the control's own rotation, not with m_nRotation, so it shows
// what the control really uses.
void COcxScan::UpdateRotation(CCmdUI* ui, LONG angle) {
  const LONG id = MethodId("Filter Rotate");
  if (!id) return OnUpdateDisabled(ui);
  ui->Enable(m_wndScan.IsMethodAvailable(id));
  ui->SetCheck(m_wndScan.GetRotation() == angle ? 1 : 0);
}

void COcxScan::OnUpdateScanScan(CCmdUI* ui) { UpdateStandard(ui, "DoScan Scan"); }
void COcxScan::OnUpdateScanBackward(CCmdUI* ui) { UpdateStandard(ui, "DoScan Backward"); }
void COcxScan::OnUpdateScanForward(CCmdUI* ui) { UpdateStandard(ui, "DoScan Forward"); }
void COcxScan::OnUpdateScanHalt(CCmdUI* ui) { UpdateStandard(ui, "DoScan Halt"); }
void COcxScan::OnUpdateScanStop(CCmdUI* ui) { UpdateStandard(ui, "DoScan Stop"); }
void COcxScan::OnUpdateScanEject(CCmdUI* ui) { UpdateStandard(ui, "DoScan Eject"); }
void COcxScan::OnUpdateScannerSetup(CCmdUI* ui) { UpdateOnScanTab(ui, "Scanner Setup", true, false); }
void COcxScan::OnUpdateBwPointSetup(CCmdUI* ui) { UpdateStandard(ui, "Invoke BW Point Setup"); }
void COcxScan::OnUpdateApertureSetup(CCmdUI* ui) {
  UpdateOnScanTab(ui, "Aperture Card Setup", false, false);
}
// Asks for no method name: the item is enabled as long as the control exists.
void COcxScan::OnUpdatePreferences(CCmdUI* ui) {
  ui->Enable(m_bCreated ? TRUE : FALSE);
  ui->SetCheck(0);
}
void COcxScan::OnUpdateFilterInvert(CCmdUI* ui) { UpdateStandard(ui, "Filter Invert"); }
void COcxScan::OnUpdateFilterMirror(CCmdUI* ui) { UpdateStandard(ui, "Filter Mirror"); }
void COcxScan::OnUpdateFilterAlign(CCmdUI* ui) { UpdateAlways(ui, "Filter Align"); }
void COcxScan::OnUpdateScanWindow(CCmdUI* ui) { UpdateAlways(ui, "Scan Window"); }
void COcxScan::OnUpdateBatchScan(CCmdUI* ui) { UpdateOnScanTab(ui, "Batch Scan", false, true); }
// The destinations are set by their value names ("Scan Data Destination
// ..."), which are values and never available: the commands are enabled
// and marked by the commands' own names.
void COcxScan::OnUpdateScanToFile(CCmdUI* ui) { UpdateOnScanTab(ui, "Scan to File", false, true); }
void COcxScan::OnUpdateScanToPrinter(CCmdUI* ui) { UpdateOnScanTab(ui, "Scan to Printer", false, true); }
void COcxScan::OnUpdateScanToViewer(CCmdUI* ui) { UpdateOnScanTab(ui, "Scan to Viewer", false, true); }
void COcxScan::OnUpdateRotateLeft(CCmdUI* ui) { UpdateRotation(ui, qiv::kRotationLeft); }
void COcxScan::OnUpdateRotateRight(CCmdUI* ui) { UpdateRotation(ui, qiv::kRotationRight); }
void COcxScan::OnUpdateRotate180(CCmdUI* ui) { UpdateRotation(ui, qiv::kRotation180); }

// Needs the Scan tab in front, the permission flag and a color scanner. The scanner is asked last,
// so the control is not queried on other tabs.
void COcxScan::OnUpdateScannerCalibration(CCmdUI* ui) {
  ui->Enable(ScanTabSelected() && m_bCalibAllowed && IsColorScanner());
  ui->SetCheck(0);
}

void COcxScan::OnUpdateFileOpen(CCmdUI* ui) {
  CMainFrame* frame = QivMainFrame();
  COcxView* image = frame ? frame->ImageView() : nullptr;
  int id = 0;
  // The id is what tells success here, since TranslateViewerMethod returns TRUE even for an
  // unknown name. The null test must stay first because the later tests use the image view.
  if (!image || !image->IsCreated() || !image->IsTabEnabled() || !image->TranslateViewerMethod("File open", &id) ||
      !id) {
    return OnUpdateDisabled(ui);
  }
  ui->Enable(image->IsViewerMethodAvailable(id));
  ui->SetCheck(image->IsViewerMethodActivated(id) ? 1 : 0);
}

// Serves both as the update handler of the File items this view does not offer and as the way out
// of the other update handlers when they have no id.
void COcxScan::OnUpdateDisabled(CCmdUI* ui) {
  ui->Enable(FALSE);
  ui->SetCheck(0);
}

// Pairs each command id with its handler and its update handler, so a new command needs one row
// here. kScanScanShow shares the update handler of kScanScan because both depend on the same
// control method.
void COcxScan::EnterCommands() {
  const struct {
    UINT id;
    void (COcxScan::*command)();
    void (COcxScan::*update)(CCmdUI*);
  } table[] = {
      {qiv::kScanScan, &COcxScan::OnScanScan, &COcxScan::OnUpdateScanScan},
      {qiv::kScanScanShow, &COcxScan::OnScanScanShow, &COcxScan::OnUpdateScanScan},
      {qiv::kScanBackward, &COcxScan::OnScanBackward, &COcxScan::OnUpdateScanBackward},
      {qiv::kScanForward, &COcxScan::OnScanForward, &COcxScan::OnUpdateScanForward},
      {qiv::kScanHalt, &COcxScan::OnScanHalt, &COcxScan::OnUpdateScanHalt},
      {qiv::kScanStop, &COcxScan::OnScanStop, &COcxScan::OnUpdateScanStop},
      {qiv::kScanEject, &COcxScan::OnScanEject, &COcxScan::OnUpdateScanEject},
      {qiv::kScannerSetup, &COcxScan::OnScannerSetup, &COcxScan::OnUpdateScannerSetup},
      {qiv::kBlackWhitePointSetup, &COcxScan::OnBwPointSetup, &COcxScan::OnUpdateBwPointSetup},
      {qiv::kApertureCardSetup, &COcxScan::OnApertureSetup, &COcxScan::OnUpdateApertureSetup},
      {qiv::kScanPreferences, &COcxScan::OnPreferences, &COcxScan::OnUpdatePreferences},
      {qiv::kFilterInvert, &COcxScan::OnFilterInvert, &COcxScan::OnUpdateFilterInvert},
      {qiv::kFilterMirror, &COcxScan::OnFilterMirror, &COcxScan::OnUpdateFilterMirror},
      {qiv::kFilterAlign, &COcxScan::OnFilterAlign, &COcxScan::OnUpdateFilterAlign},
      {qiv::kScanWindow, &COcxScan::OnScanWindow, &COcxScan::OnUpdateScanWindow},
      {qiv::kBatchScan, &COcxScan::OnBatchScan, &COcxScan::OnUpdateBatchScan},
      {qiv::kScanToFile, &COcxScan::OnScanToFile, &COcxScan::OnUpdateScanToFile},
      {qiv::kScanToPrinter, &COcxScan::OnScanToPrinter, &COcxScan::OnUpdateScanToPrinter},
      {qiv::kScanToViewer, &COcxScan::OnScanToViewer, &COcxScan::OnUpdateScanToViewer},
      {qiv::kRotateLeft, &COcxScan::OnRotateLeft, &COcxScan::OnUpdateRotateLeft},
      {qiv::kRotateRight, &COcxScan::OnRotateRight, &COcxScan::OnUpdateRotateRight},
      {qiv::kRotate180, &COcxScan::OnRotate180, &COcxScan::OnUpdateRotate180},
      {qiv::kScannerCalibration, &COcxScan::OnScannerCalibration, &COcxScan::OnUpdateScannerCalibration},
      {qiv::kFileOpen, &COcxScan::OnFileOpen, &COcxScan::OnUpdateFileOpen},
      {qiv::kFileClose, &COcxScan::OnNothing, &COcxScan::OnUpdateDisabled},
      {qiv::kFileSave, &COcxScan::OnNothing, &COcxScan::OnUpdateDisabled},
      {qiv::kFileSaveAs, &COcxScan::OnNothing, &COcxScan::OnUpdateDisabled},
      {qiv::kFilePrint, &COcxScan::OnNothing, &COcxScan::OnUpdateDisabled},
  };
  // The table is local and gone after this loop, so its ids and member pointers are passed on one
  // by one.
  for (const auto& entry : table) {
    HandleCommand(entry.id, entry.command);
    HandleUpdateCommandUI(entry.id, entry.update);
  }
}
