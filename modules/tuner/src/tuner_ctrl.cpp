#include "tuner_ctrl.h"

#include "calib_engine.h"
#include "dlg_calib_beg.h"
#include "tuner_ids.h"
#include "tuner_resource.h"

CTunerCtrl::CTunerCtrl() {
  SetDispatchIID(DIID__DTuner);
  SetEventIID(DIID__DTunerEvents);
  using namespace tuner_dispid;
  DispFunction("BxlCreate", VT_I4, {VT_I4}, &CTunerCtrl::AnswerZero, kBxlCreate);
  DispFunction("BxlFree", VT_I4, {VT_I4}, &CTunerCtrl::AnswerZero, kBxlFree);
  DispFunction("BxlActivate", VT_I4, {VT_I4}, &CTunerCtrl::AnswerZero, kBxlActivate);
  DispFunction("BxlDeActivate", VT_I4, {VT_I4}, &CTunerCtrl::AnswerZero, kBxlDeActivate);
  DispFunction("BxlDumpLanguage", VT_BOOL, {}, &CTunerCtrl::AnswerTrue, kBxlDumpLanguage);
  DispFunction("BxlPrint", VT_BOOL, {VT_I4}, &CTunerCtrl::AnswerTrue, kBxlPrint);
  DispFunction("BxlSetLanguageFilename", VT_BOOL, {VT_BSTR}, &CTunerCtrl::AnswerTrue, kBxlSetLanguageFilename);
  DispFunction("BxlSetMainRegKey", VT_BOOL, {VT_BSTR}, &CTunerCtrl::AnswerTrue, kBxlSetMainRegKey);
  DispFunction("BxlSetUnit", VT_BOOL, {VT_I4}, &CTunerCtrl::AnswerTrue, kBxlSetUnit);
  DispFunction("BxlShowToolTips", VT_BOOL, {VT_BOOL}, &CTunerCtrl::AnswerTrue, kBxlShowToolTips);
  DispFunction("Setup", VT_BOOL, {VT_I4}, &CTunerCtrl::Setup, kSetup);
  DispFunction("DoCalibration", VT_BOOL, {VT_I4}, &CTunerCtrl::DoCalibrationCall, kDoCalibration);
  DispStockAboutBox();
}

HRESULT CTunerCtrl::AnswerZero(PfDispCall& call) {
  call.ReturnI4(0);
  return S_OK;
}

HRESULT CTunerCtrl::AnswerTrue(PfDispCall& call) {
  call.ReturnBool(true);
  return S_OK;
}

HRESULT CTunerCtrl::Setup(PfDispCall& call) {
  const LONG opt = call.I4(0);
  call.ReturnBool(opt == 0 || opt == 1);
  return S_OK;
}

HRESULT CTunerCtrl::DoCalibrationCall(PfDispCall& call) {
  call.ReturnBool(DoCalibration(call.I4(0)) != FALSE);
  return S_OK;
}

BOOL CTunerCtrl::DoCalibration(LONG) {
  CDlgCalibBeg wizard(MakePixtoolEngine());
  wizard.DoModal();
  return TRUE;
}

void CTunerCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&) {
  RECT r = bounds;
  ::FillRect(dc->GetSafeHdc(), &r, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
}

void CTunerCtrl::DoPropExchange(CPropExchange* px) { ExchangeVersion(px, MAKELONG(0, 1)); }

DWORD CTunerCtrl::GetControlFlags() { return COleControl::GetControlFlags() | noFlickerActivate | canOptimizeDraw; }

void CTunerCtrl::AboutBox() {
  CDialog about(IDD_ABOUTBOX_TUNER, this);
  about.DoModal();
}

void CTunerCtrl::GetPropPageIDs(std::vector<CLSID>& pages) { pages = {CLSID_TunerPropPage}; }
