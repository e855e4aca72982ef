// The control module: its application object, the class factories of the
// calibration control and its property page, and the entry points.
#include "tuner_ctrl.h"
#include "tuner_ids.h"
#include "tuner_prop_page.h"

namespace {

class CTunerApp : public COleControlModule {};
CTunerApp theApp;

// The type library TUNERLib 1.0 with its help file: registered before any
// class, removed after.
BOOL UpdateTypeLib(HINSTANCE instance, BOOL registering) {
  if (!registering) return AfxOleUnregisterTypeLib(LIBID_TUNERLib);
  return AfxOleRegisterTypeLib(instance, LIBID_TUNERLib, nullptr, kTunerHelpFile);
}
const bool typeLibNamed = (PfThisOleModule().typeLib = &UpdateTypeLib, true);

// Activate when visible, set client site first, inside out, no links
// inside, recompose on resize (0x20191).
constexpr DWORD kMiscStatus = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT |
                              OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;

// Type names as the module's strings 2000 and 2001 hold them.
const PfClassRegistration kTunerRegistration = [] {
  PfClassRegistration r;
  r.clsid = CLSID_Tuner;
  r.progId = kProgIdTunerCtrl;
  r.typeName = "Tuner ｺﾝﾄﾛｰﾙ";
  r.control = true;
  r.insertable = true;
  r.miscStatus = kMiscStatus;
  r.toolboxBitmapId = IDB_TUNER;
  r.typeLib = LIBID_TUNERLib;
  return r;
}();
const PfClassRegistration kTunerPageRegistration = [] {
  PfClassRegistration r;
  r.clsid = CLSID_TunerPropPage;
  r.progId = kProgIdTunerPropPage;
  r.typeName = "Tuner ﾌﾟﾛﾊﾟﾃｨ ﾍﾟｰｼﾞ";
  return r;
}();

COleObjectFactory tunerFactory(CLSID_Tuner, &CTunerCtrl::PfCreateObject, &kTunerRegistration);
COleObjectFactory tunerPageFactory(CLSID_TunerPropPage, &CTunerPropPage::PfCreateObject, &kTunerPageRegistration,
                                   true);

}  // namespace

PF_IMPLEMENT_CONTROL_MODULE()
