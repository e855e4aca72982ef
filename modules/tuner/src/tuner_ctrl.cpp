/*
 * Sets up the control's dispatch table in its constructor and answers the host from it. Members
 * entered through DispConstant yield a fixed value and run no method of the class, while Setup and
 * DoCalibration are bound to methods here. DoCalibration gives a newly made engine to a wizard on
 * its own stack and blocks until the dialog closes, so each call starts with a fresh engine.
 */
#include "tuner_ctrl.h"

#include "calib_engine.h"
#include "dlg_calib_beg.h"
#include "tuner_ids.h"
#include "tuner_resource.h"

CTunerCtrl::CTunerCtrl() {
  SetDispatchIID(DIID__DTuner);
  SetEventIID(DIID__DTunerEvents);
  using namespace tuner_dispid;
  DispConstant<LONG(LONG)>("BxlCreate", 0, kBxlCreate);
  DispConstant<LONG(LONG)>("BxlFree", 0, kBxlFree);
  DispConstant<LONG(LONG)>("BxlActivate", 0, kBxlActivate);
  DispConstant<LONG(LONG)>("BxlDeActivate", 0, kBxlDeActivate);
  DispConstant<bool()>("BxlDumpLanguage", true, kBxlDumpLanguage);
  DispConstant<bool(LONG)>("BxlPrint", true, kBxlPrint);
  DispConstant<bool(const char*)>("BxlSetLanguageFilename", true, kBxlSetLanguageFilename);
  DispConstant<bool(const char*)>("BxlSetMainRegKey", true, kBxlSetMainRegKey);
  DispConstant<bool(LONG)>("BxlSetUnit", true, kBxlSetUnit);
  DispConstant<bool(bool)>("BxlShowToolTips", true, kBxlShowToolTips);
  DispMethod<&CTunerCtrl::Setup>("Setup", kSetup);
  DispMethod<&CTunerCtrl::DoCalibration>("DoCalibration", kDoCalibration);
  DispStockAboutBox();
}

bool CTunerCtrl::Setup(LONG opt) { return opt == 0 || opt == 1; }

bool CTunerCtrl::DoCalibration(LONG) {
  CDlgCalibBeg wizard(MakePixtoolEngine());
  wizard.DoModal();
  return true;
}

void CTunerCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&) {
  RECT r = bounds;
  ::FillRect(dc->GetSafeHdc(), &r, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
}

// MAKELONG(0, 1) puts 1 in the high word, giving 0x00010000: major version 1, minor version 0.
void CTunerCtrl::DoPropExchange(CPropExchange* px) { ExchangeVersion(px, MAKELONG(0, 1)); }

DWORD CTunerCtrl::GetControlFlags() { return COleControl::GetControlFlags() | noFlickerActivate | canOptimizeDraw; }

void CTunerCtrl::AboutBox() {
  CDialog about(IDD_ABOUTBOX_TUNER, this);
  about.DoModal();
}

void CTunerCtrl::GetPropPageIDs(std::vector<CLSID>& pages) { pages = {CLSID_TunerPropPage}; }
