// The control module: its application object, the class factories of the
// two framework classes (the histogram control and its page), the class list
// of the three ATL-style classes (the mini scroll, its page and the graph)
// with their registration, and the four entry points over both kinds.
#include "graph_ctrl.h"
#include "histogram_ctrl.h"
#include "miniscroll_ctrl.h"
#include "panelhost_ids.h"
#include "pf/atlctl.h"

namespace {

class CPanelhostApp : public COleControlModule {};
CPanelhostApp theApp;

// The type library, version 1.0: registered before any class, removed after.
BOOL UpdateTypeLib(HINSTANCE instance, BOOL registering) {
  if (!registering) return AfxOleUnregisterTypeLib(LIBID_PANELHOSTLib);
  return AfxOleRegisterTypeLib(instance, LIBID_PANELHOSTLib);
}
const bool typeLibNamed = (PfThisOleModule().typeLib = &UpdateTypeLib, true);

// Status of the three controls: set client site first, activate when
// visible, inside out, no links inside, recompose on resize (131473).
constexpr DWORD kMiscStatus = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
                              OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;

PfClassRegistration ControlRegistration(REFCLSID clsid, const char* progId, const char* typeName, bool insertable,
                                        UINT bitmap) {
  PfClassRegistration r;
  r.clsid = clsid;
  r.progId = progId;
  r.typeName = typeName;
  r.control = true;
  r.insertable = insertable;
  r.miscStatus = kMiscStatus;
  r.toolboxBitmapId = bitmap;
  r.typeLib = LIBID_PANELHOSTLib;
  return r;
}

// Framework classes, each under the type name of the module's strings 1 and
// 2. The histogram is not insertable; its page registers as a page.
const PfClassRegistration kHistogramRegistration =
    ControlRegistration(CLSID_BxlGtHistogram, kProgIdGtHistogram, "BxlGtHistogram Control", false, 1);
COleObjectFactory histogramFactory(CLSID_BxlGtHistogram, &CBxlGtHistogramCtrl::PfCreateObject,
                                   &kHistogramRegistration);
const PfClassRegistration kHistogramPageRegistration = [] {
  PfClassRegistration r;
  r.clsid = CLSID_BxlGtHistogramPropPage;
  r.typeName = "BxlGtHistogram Property Page";
  return r;
}();
COleObjectFactory histogramPageFactory(CLSID_BxlGtHistogramPropPage, &CBxlGtHistogramPropPage::PfCreateObject,
                                       &kHistogramPageRegistration, true);

// ATL-style classes, registered in this order.
const PfClassRegistration kMiniScrollRegistration =
    ControlRegistration(CLSID_BxlMiniScroll, kProgIdMiniScroll, "BxlMiniScroll Class", true, 114);
const PfClassRegistration kMiniScrollPropRegistration = [] {
  PfClassRegistration r;
  r.clsid = CLSID_BxlMiniScrollProp;
  r.progId = kProgIdMiniScrollProp;
  r.typeName = "BxlMiniScrollProp Class";
  r.programmable = true;
  return r;
}();
const PfClassRegistration kGraphRegistration =
    ControlRegistration(CLSID_BxlGraph, kProgIdGraph, "BxlGraph Class", true, 116);

const PfAtlClassEntry kAtlClasses[] = {
    {CLSID_BxlMiniScroll, &BxlMiniScroll::PfCreateObject, &kMiniScrollRegistration},
    {CLSID_BxlMiniScrollProp, &BxlMiniScrollProp::PfCreateObject, &kMiniScrollPropRegistration},
    {CLSID_BxlGraph, &BxlGraph::PfCreateObject, &kGraphRegistration},
};

}  // namespace

PF_IMPLEMENT_CONTROL_MODULE_WITH_ATL(kAtlClasses)
