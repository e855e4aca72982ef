// The scan control's dispatch table: every method entered with the DISPID
// scan_ctrl_ids.h gives it, and the members that turn a call's arguments
// into the control's own calls and its answer into the result.
#include "scan_ctrl.h"
#include "scan_ctrl_ids.h"

void CScanCtrl::BuildDispatchTable() {
  using C = CScanCtrl;
  using namespace scan_dispid;
  const VARTYPE I2 = VT_I2, I4 = VT_I4, S = VT_BSTR, B = VT_BOOL, none = VT_EMPTY;
  DispFunction("DoScan", I4, {I4}, &C::DoScanMember, kDoScan);
  DispFunction("BxlCreate", I4, {I4}, &C::BxlCreateMember, kBxlCreate);
  DispFunction("BxlActivate", I4, {I4}, &C::BxlActivateMember, kBxlActivate);
  DispFunction("BxlDeActivate", I4, {I4}, &C::BxlDeActivateMember, kBxlDeActivate);
  DispFunction("BxlFree", I4, {I4}, &C::AnswerOneMember, kBxlFree);
  DispFunction("InvokeScannerSetup", none, {}, &C::InvokeScannerSetupMember, kInvokeScannerSetup);
  DispFunction("IsMethodAvailable", B, {I4}, &C::IsMethodAvailableMember, kIsMethodAvailable);
  DispFunction("IsMethodActivated", B, {I4}, &C::IsMethodActivatedMember, kIsMethodActivated);
  DispFunction("TranslateMethod", I4, {S}, &C::TranslateMethodMember, kTranslateMethod);
  DispFunction("BxlSetMainRegKey", I4, {S}, &C::BxlSetMainRegKeyMember, kBxlSetMainRegKey);
  DispFunction("BxlSetLanguageFilename", I4, {S}, &C::AnswerZeroMember, kBxlSetLanguageFilename);
  DispFunction("BxlDumpLanguage", I4, {I4}, &C::AnswerZeroMember, kBxlDumpLanguage);
  DispFunction("IsFilenameValid", B, {}, &C::IsFilenameValidMember, kIsFilenameValid);
  DispFunction("BxlShowTooltips", I4, {B}, &C::BxlShowTooltipsMember, kBxlShowTooltips);
  DispFunction("GetFilename", S, {}, &C::GetFilenameMember, kGetFilename);
  DispFunction("SetUnit", I4, {I4}, &C::SetUnitMember, kSetUnit);
  DispFunction("IsPhysicalScannerPresent", B, {}, &C::IsPhysicalScannerPresentMember, kIsPhysicalScannerPresent);
  DispFunction("SetFilterMirror", B, {B}, &C::SetFilterMirrorMember, kSetFilterMirror);
  DispFunction("SetFilterInvert", B, {B}, &C::SetFilterInvertMember, kSetFilterInvert);
  DispFunction("RescanScsiBus", I4, {I4}, &C::RescanScsiBusMember, kRescanScsiBus);
  DispFunction("InvokeBlackAndWhitePointSetup", none, {}, &C::InvokeBlackAndWhitePointSetupMember,
               kInvokeBlackAndWhitePointSetup);
  DispFunction("GetScannerInfo", S, {I4}, &C::GetScannerInfoMember, kGetScannerInfo);
  DispFunction("GetScannerType", I4, {I4}, &C::GetScannerTypeMember, kGetScannerType);
  DispFunction("SetScanDestination", I4, {I4}, &C::SetScanDestinationMember, kSetScanDestination);
  DispFunction("BxlSetAppShortname", I4, {S}, &C::BxlSetAppShortnameMember, kBxlSetAppShortname);
  DispFunction("BxlSetAppLongname", I4, {S}, &C::BxlSetAppLongnameMember, kBxlSetAppLongname);
  DispFunction("GetRotation", I4, {}, &C::GetRotationMember, kGetRotation);
  DispFunction("SetRotation", I4, {I4}, &C::SetRotationMember, kSetRotation);
  DispFunction("SetFilterAlign", B, {B}, &C::SetFilterAlignMember, kSetFilterAlign);
  DispFunction("InvokePreferences", none, {}, &C::InvokePreferencesMember, kInvokePreferences);
  DispFunction("SetScanWindow", B, {B}, &C::SetScanWindowMember, kSetScanWindow);
  DispFunction("SetBatchScan", B, {B}, &C::SetBatchScanMember, kSetBatchScan);
  DispFunction("GetScannerHandle", I4, {}, &C::GetScannerHandleMember, kGetScannerHandle);
  DispFunction("CanClose", B, {}, &C::CanCloseMember, kCanClose);
  DispFunction("GetStatusBarText", S, {I2}, &C::GetStatusBarTextMember, kGetStatusBarText);
  DispFunction("InvokeApertureCardSetup", none, {}, &C::InvokeApertureCardSetupMember, kInvokeApertureCardSetup);
  DispStockAboutBox();
}

// ---------------------------------------------------------------------------
// Members answering in form only

HRESULT CScanCtrl::AnswerZeroMember(PfDispCall& call) {
  call.ReturnI4(0);
  return S_OK;
}

HRESULT CScanCtrl::AnswerOneMember(PfDispCall& call) {
  call.ReturnI4(1);
  return S_OK;
}

// ---------------------------------------------------------------------------
// The host protocol

HRESULT CScanCtrl::DoScanMember(PfDispCall& call) {
  call.ReturnI4(DoScan(call.I4(0)));
  return S_OK;
}

HRESULT CScanCtrl::BxlCreateMember(PfDispCall& call) {
  call.ReturnI4(BxlCreate(call.I4(0)));
  return S_OK;
}

HRESULT CScanCtrl::BxlActivateMember(PfDispCall& call) {
  call.ReturnI4(BxlActivate(call.I4(0)));
  return S_OK;
}

HRESULT CScanCtrl::BxlDeActivateMember(PfDispCall& call) {
  call.ReturnI4(BxlDeActivate(call.I4(0)));
  return S_OK;
}

HRESULT CScanCtrl::IsMethodAvailableMember(PfDispCall& call) {
  call.ReturnBool(CScanMethodTable::IsMethodAvailable(call.I4(0), m_conditions) != FALSE);
  return S_OK;
}

HRESULT CScanCtrl::IsMethodActivatedMember(PfDispCall& call) {
  call.ReturnBool(CScanMethodTable::IsMethodActivated(call.I4(0), m_conditions) != FALSE);
  return S_OK;
}

HRESULT CScanCtrl::TranslateMethodMember(PfDispCall& call) {
  call.ReturnI4(m_methods.Translate(call.Str(0)));
  return S_OK;
}

HRESULT CScanCtrl::BxlSetMainRegKeyMember(PfDispCall& call) {
  call.ReturnI4(BxlSetMainRegKey(call.Str(0)));
  return S_OK;
}

HRESULT CScanCtrl::BxlShowTooltipsMember(PfDispCall& call) {
  call.ReturnI4(BxlShowTooltips(call.Bool(0)));
  return S_OK;
}

HRESULT CScanCtrl::BxlSetAppShortnameMember(PfDispCall& call) {
  call.ReturnI4(BxlSetAppShortname(call.Str(0)));
  return S_OK;
}

HRESULT CScanCtrl::BxlSetAppLongnameMember(PfDispCall& call) {
  call.ReturnI4(BxlSetAppLongname(call.Str(0)));
  return S_OK;
}

HRESULT CScanCtrl::CanCloseMember(PfDispCall& call) {
  call.ReturnBool(CanClose() != 0);
  return S_OK;
}

HRESULT CScanCtrl::GetStatusBarTextMember(PfDispCall& call) {
  call.ReturnStr(GetStatusBarText(call.I2(0)).c_str());
  return S_OK;
}

// ---------------------------------------------------------------------------
// The output file and the unit

HRESULT CScanCtrl::IsFilenameValidMember(PfDispCall& call) {
  call.ReturnBool(IsFilenameValid());
  return S_OK;
}

HRESULT CScanCtrl::GetFilenameMember(PfDispCall& call) {
  call.ReturnStr(GetFilename().c_str());
  return S_OK;
}

HRESULT CScanCtrl::SetUnitMember(PfDispCall& call) {
  call.ReturnI4(SetUnit(call.I4(0)));
  return S_OK;
}

HRESULT CScanCtrl::SetScanDestinationMember(PfDispCall& call) {
  call.ReturnI4(SetScanDestination(call.I4(0)));
  return S_OK;
}

// ---------------------------------------------------------------------------
// Scanners

HRESULT CScanCtrl::IsPhysicalScannerPresentMember(PfDispCall& call) {
  call.ReturnBool(HasRealScanner() != 0);
  return S_OK;
}

HRESULT CScanCtrl::RescanScsiBusMember(PfDispCall& call) {
  call.ReturnI4(RescanScsiBus(call.I4(0)));
  return S_OK;
}

HRESULT CScanCtrl::GetScannerInfoMember(PfDispCall& call) {
  const CString text = GetScannerInfoText(call.I4(0));
  call.ReturnStr(text);
  return S_OK;
}

HRESULT CScanCtrl::GetScannerTypeMember(PfDispCall& call) {
  call.ReturnI4(GetScannerNumber(call.I4(0)));
  return S_OK;
}

HRESULT CScanCtrl::GetScannerHandleMember(PfDispCall& call) {
  call.ReturnI4(GetScannerHandle());
  return S_OK;
}

// ---------------------------------------------------------------------------
// Switches and rotation: each answers the flag it had before

HRESULT CScanCtrl::SetFilterMirrorMember(PfDispCall& call) {
  call.ReturnBool(SetFilterMirror(call.Bool(0)));
  return S_OK;
}

HRESULT CScanCtrl::SetFilterInvertMember(PfDispCall& call) {
  call.ReturnBool(SetFilterInvert(call.Bool(0)));
  return S_OK;
}

HRESULT CScanCtrl::SetFilterAlignMember(PfDispCall& call) {
  call.ReturnBool(SetFilterAlign(call.Bool(0)));
  return S_OK;
}

HRESULT CScanCtrl::SetScanWindowMember(PfDispCall& call) {
  call.ReturnBool(SetScanWindowFlag(call.Bool(0)));
  return S_OK;
}

HRESULT CScanCtrl::SetBatchScanMember(PfDispCall& call) {
  call.ReturnBool(SetBatchScanFlag(call.Bool(0)));
  return S_OK;
}

HRESULT CScanCtrl::GetRotationMember(PfDispCall& call) {
  call.ReturnI4(CScanMachine::GetRotation());
  return S_OK;
}

HRESULT CScanCtrl::SetRotationMember(PfDispCall& call) {
  CScanMachine::SetRotation(call.I4(0));
  call.ReturnI4(1);
  return S_OK;
}

// ---------------------------------------------------------------------------
// The control's dialogs

HRESULT CScanCtrl::InvokeScannerSetupMember(PfDispCall&) {
  InvokeScannerSetup();
  return S_OK;
}

HRESULT CScanCtrl::InvokeBlackAndWhitePointSetupMember(PfDispCall&) {
  InvokeBlackAndWhitePointSetup();
  return S_OK;
}

HRESULT CScanCtrl::InvokePreferencesMember(PfDispCall&) {
  InvokePreferences();
  return S_OK;
}

HRESULT CScanCtrl::InvokeApertureCardSetupMember(PfDispCall&) {
  InvokeApertureCardSetup();
  return S_OK;
}
