// The scan control's dispatch table: every method entered with the DISPID
// scan_ctrl_ids.h gives it, and the members that exist for the host alone.
#include "scan_ctrl.h"
#include "scan_ctrl_ids.h"

// Binds the names and DISPIDs a host calls to member functions of the control or its base, or to a
// constant answer where no member runs. The one-line members below adapt the control's own calls
// to that table: two add m_conditions to the question, one asks m_methods, one makes a string of a
// text and one gives a fixed success value.
void CScanCtrl::BuildDispatchTable() {
  using C = CScanCtrl;
  using namespace scan_dispid;
  DispMethod<&C::DoScan>("DoScan", kDoScan);
  DispMethod<&C::BxlCreate>("BxlCreate", kBxlCreate);
  DispMethod<&C::BxlActivate>("BxlActivate", kBxlActivate);
  DispMethod<&C::BxlDeActivate>("BxlDeActivate", kBxlDeActivate);
  // The host gets 1 for any argument; no member function runs.
  DispConstant<LONG(LONG)>("BxlFree", 1, kBxlFree);
  DispMethod<&C::InvokeScannerSetup>("InvokeScannerSetup", kInvokeScannerSetup);
  DispMethod<&C::IsMethodAvailable>("IsMethodAvailable", kIsMethodAvailable);
  DispMethod<&C::IsMethodActivated>("IsMethodActivated", kIsMethodActivated);
  DispMethod<&C::TranslateMethod>("TranslateMethod", kTranslateMethod);
  DispMethod<&C::BxlSetMainRegKey>("BxlSetMainRegKey", kBxlSetMainRegKey);
  DispConstant<LONG(const char*)>("BxlSetLanguageFilename", 0, kBxlSetLanguageFilename);
  DispConstant<LONG(LONG)>("BxlDumpLanguage", 0, kBxlDumpLanguage);
  DispMethod<&C::IsFilenameValid>("IsFilenameValid", kIsFilenameValid);
  DispMethod<&C::BxlShowTooltips>("BxlShowTooltips", kBxlShowTooltips);
  DispMethod<&C::GetFilename>("GetFilename", kGetFilename);
  DispMethod<&C::SetUnit>("SetUnit", kSetUnit);
  DispMethod<&C::IsPhysicalScannerPresent>("IsPhysicalScannerPresent", kIsPhysicalScannerPresent);
  DispMethod<&C::SetFilterMirror>("SetFilterMirror", kSetFilterMirror);
  DispMethod<&C::SetFilterInvert>("SetFilterInvert", kSetFilterInvert);
  DispMethod<&C::RescanScsiBus>("RescanScsiBus", kRescanScsiBus);
  DispMethod<&C::InvokeBlackAndWhitePointSetup>("InvokeBlackAndWhitePointSetup", kInvokeBlackAndWhitePointSetup);
  DispMethod<&C::GetScannerInfo>("GetScannerInfo", kGetScannerInfo);
  // The host's name and the member's name differ here: GetScannerType is answered by
  // GetScannerNumber.
  DispMethod<&C::GetScannerNumber, C>("GetScannerType", kGetScannerType);
  DispMethod<&C::SetScanDestination>("SetScanDestination", kSetScanDestination);
  DispMethod<&C::BxlSetAppShortname>("BxlSetAppShortname", kBxlSetAppShortname);
  DispMethod<&C::BxlSetAppLongname>("BxlSetAppLongname", kBxlSetAppLongname);
  DispMethod<&CScanMachine::GetRotation, C>("GetRotation", kGetRotation);
  DispMethod<&C::SetRotation>("SetRotation", kSetRotation);
  DispMethod<&C::SetFilterAlign>("SetFilterAlign", kSetFilterAlign);
  DispMethod<&C::InvokePreferences>("InvokePreferences", kInvokePreferences);
  // The host's SetScanWindow enters the Flag method, which also starts or destroys the selection
  // tracker.
  DispMethod<&C::SetScanWindowFlag>("SetScanWindow", kSetScanWindow);
  DispMethod<&C::SetBatchScanFlag>("SetBatchScan", kSetBatchScan);
  DispMethod<&C::GetScannerHandle, C>("GetScannerHandle", kGetScannerHandle);
  DispMethod<&C::CanClose>("CanClose", kCanClose);
  DispMethod<&C::GetStatusBarText>("GetStatusBarText", kGetStatusBarText);
  DispMethod<&C::InvokeApertureCardSetup>("InvokeApertureCardSetup", kInvokeApertureCardSetup);
  DispStockAboutBox();
}

// The comparison with FALSE turns any nonzero table answer into true. The unqualified name would
// find this one-argument member instead.
bool CScanCtrl::IsMethodAvailable(int id) { return CScanMethodTable::IsMethodAvailable(id, m_conditions) != FALSE; }

bool CScanCtrl::IsMethodActivated(int id) { return CScanMethodTable::IsMethodActivated(id, m_conditions) != FALSE; }

int CScanCtrl::TranslateMethod(const char* name) const { return m_methods.Translate(name); }

std::string CScanCtrl::GetScannerInfo(int id) const { return std::string(GetScannerInfoText(id)); }

// The answer is 1 for any rotation, not the previous value as with the filter switches. The class
// name before the call matters: without it the method would call itself without end.
int CScanCtrl::SetRotation(int rotation) {
  CScanMachine::SetRotation(rotation);
  return 1;
}
