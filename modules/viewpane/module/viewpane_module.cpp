// The control module: its application object, the viewer's class factory
// with its registration, the type library and the four entry points.
#include "dialogs/viewer_prop_page.h"
#include "pf/afxctl.h"
#include "viewer_ctrl.h"
#include "viewpane_ids.h"
#include "viewpane_resource.h"

namespace {

class CViewpaneApp : public COleControlModule {};
CViewpaneApp theApp;

// The type library, version 1.0: registered before the class, removed after.
BOOL UpdateTypeLib(HINSTANCE instance, BOOL registering) {
  if (!registering) return AfxOleUnregisterTypeLib(LIBID_VIEWPANELib);
  return AfxOleRegisterTypeLib(instance, LIBID_VIEWPANELib);
}
const bool typeLibNamed = (PfThisOleModule().typeLib = &UpdateTypeLib, true);

// Activate when visible, set client site first, inside out, no links
// inside, recompose on resize (0x20191).
constexpr DWORD kMiscStatus = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
                              OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;

const PfClassRegistration kViewerRegistration = [] {
  PfClassRegistration r;
  r.clsid = CLSID_BxlViewer;
  r.progId = kProgIdBxlViewer;
  r.typeName = "BxlViewer Control";
  r.control = true;
  r.insertable = false;
  r.miscStatus = kMiscStatus;
  r.toolboxBitmapId = 2;
  r.typeLib = LIBID_VIEWPANELib;
  return r;
}();
COleObjectFactory viewerFactory(CLSID_BxlViewer, &CBxlViewerCtrl::PfCreateObject, &kViewerRegistration);

// The viewer's property page, under the type name of the module's string 4;
// unregistration removes the class and its ProgID.
class CViewerPageFactory : public COleObjectFactory {
 public:
  using COleObjectFactory::COleObjectFactory;
  BOOL UpdateRegistry(BOOL registering, HINSTANCE instance) override {
    if (!registering) return COleObjectFactory::UpdateRegistry(FALSE, instance);
    return AfxOleRegisterPropertyPageClass(instance, CLSID_BxlViewerPropPage, IDS_VIEWPANE_PPG, 0);
  }
};
const PfClassRegistration kPageRegistration = [] {
  PfClassRegistration r;
  r.clsid = CLSID_BxlViewerPropPage;
  r.progId = kProgIdBxlViewerPage;
  return r;
}();
CViewerPageFactory pageFactory(CLSID_BxlViewerPropPage, &CBxlViewerPropPage::PfCreateObject, &kPageRegistration, true);

}  // namespace

PF_IMPLEMENT_CONTROL_MODULE()
