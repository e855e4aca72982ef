// The control module: its application object, the class factories of the
// scan control and its property page with their registration, the type
// library, and the four entry points.
#include "pf/afxctl.h"
#include "pf/afxdisp.h"
#include "scan_ctrl.h"
#include "scan_ctrl_ids.h"
#include "scan_prop_page.h"

namespace {

// Control containment is on, so the module can host the panelhost controls.
class CScanApp : public COleControlModule {
 public:
  BOOL InitInstance() override {
    if (!COleControlModule::InitInstance()) return FALSE;
    AfxEnableControlContainer();
    return TRUE;
  }
};
CScanApp theApp;

// The type library SCANLib, version 1.0: registered before any class,
// removed after.
BOOL UpdateTypeLib(HINSTANCE instance, BOOL registering) {
  if (!registering) return AfxOleUnregisterTypeLib(LIBID_SCANLib);
  return AfxOleRegisterTypeLib(instance, LIBID_SCANLib);
}
const bool typeLibNamed = (PfThisOleModule().typeLib = &UpdateTypeLib, true);

const PfClassRegistration kScanCtrlRegistration = [] {
  PfClassRegistration r;
  r.clsid = CLSID_Scan;
  r.progId = kProgIdScanCtrl;
  r.typeName = "Scan Control";
  r.control = true;
  r.insertable = (kScanCtrlRegFlags & 1) != 0;
  r.miscStatus = kScanCtrlMiscStatus;
  r.toolboxBitmapId = kScanCtrlBitmap;
  r.typeLib = LIBID_SCANLib;
  r.versionMajor = kScanLibMajor;
  r.versionMinor = kScanLibMinor;
  return r;
}();
static_assert(kScanCtrlMiscStatus == (OLEMISC_IGNOREACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST |
                                      OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE |
                                      OLEMISC_RECOMPOSEONRESIZE));
COleObjectFactory scanFactory(CLSID_Scan, &CScanCtrl::PfCreateObject, &kScanCtrlRegistration);

const PfClassRegistration kScanPageRegistration = [] {
  PfClassRegistration r;
  r.clsid = CLSID_ScanPropPage;
  r.progId = kProgIdScanPropPage;
  r.typeName = "Scan Property Page";
  return r;
}();
COleObjectFactory scanPageFactory(CLSID_ScanPropPage, &CScanPropPage::PfCreateObject, &kScanPageRegistration, true);

}  // namespace

PF_IMPLEMENT_CONTROL_MODULE()
