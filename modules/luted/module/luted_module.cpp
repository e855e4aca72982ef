// The control module: its application object, the class factories of the
// four controls and their four property pages, and the entry points.
#include "cube_ctrl.h"
#include "histogram_ctrl.h"
#include "lut_ctrl.h"
#include "luted_ids.h"
#include "luted_pages.h"
#include "luted_type_library.h"
#include "pyramid_ctrl.h"

namespace {

// Adds nothing to COleControlModule, so start-up and shutdown run as the base class does them.
class CLutedApp : public COleControlModule {};
// Constructed first among this file's objects, ahead of the type library hook, the registration
// records and the factories.
CLutedApp theApp;

// The type library LUTEDLib 1.0: registered before any class, removed after.
BOOL UpdateTypeLib(HINSTANCE instance, BOOL registering) {
  // The instance handle is used for registering alone. SUCCEEDED folds the HRESULT into a BOOL, so
  // S_FALSE counts as success too.
  const HRESULT result = registering ? RegisterLutedTypeLibrary(instance) : UnregisterLutedTypeLibrary();
  return SUCCEEDED(result) ? TRUE : FALSE;
}
// The constant exists for its initialiser: the comma expression stores the hook and then yields
// true, which makes the assignment run during static initialisation without a function to call it.
const bool typeLibNamed = (PfThisOleModule().typeLib = &UpdateTypeLib, true);

// Activate when visible, set client site first, inside out, no links
// inside, recompose on resize (0x20191).
constexpr DWORD kMiscStatus = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT |
                              OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;

// Fills the fields that the four controls share, so that they cannot drift apart: the control
// flag, the status bits and the type library id. The caller supplies what differs.
PfClassRegistration ControlRegistration(REFCLSID clsid, const char* progId, const char* typeName, UINT bitmap) {
  PfClassRegistration r;
  r.clsid = clsid;
  r.progId = progId;
  r.typeName = typeName;
  r.control = true;
  r.miscStatus = kMiscStatus;
  r.toolboxBitmapId = bitmap;
  r.typeLib = LIBID_LUTEDLib;
  return r;
}

// A page sets just its class id and type name. The ProgID, status bits, bitmap and type library
// keep the defaults of PfClassRegistration, as does the control flag.
PfClassRegistration PageRegistration(REFCLSID clsid, const char* typeName) {
  PfClassRegistration r;
  r.clsid = clsid;
  r.typeName = typeName;
  return r;
}

// Type names as the module's strings 1 to 8 hold them.
const PfClassRegistration kLutRegistration =
    ControlRegistration(CLSID_LutCtrl, kProgIdLutCtrl, "BXL Lut ｺﾝﾄﾛｰﾙ", IDB_LUT);
const PfClassRegistration kHistogramRegistration =
    ControlRegistration(CLSID_HistogramCtrl, kProgIdHistogramCtrl, "BXL ｶﾗｰ ﾋｽﾄｸﾞﾗﾑ 表示ｺﾝﾄﾛｰﾙ", IDB_HISTOGRAM);
const PfClassRegistration kCubeRegistration =
    ControlRegistration(CLSID_CubeCtrl, kProgIdCubeCtrl, "BXL ｶﾗｰｷｭｰﾌﾞ 表示ｺﾝﾄﾛｰﾙ", IDB_CUBE);
const PfClassRegistration kPyramidRegistration =
    ControlRegistration(CLSID_PyramidCtrl, kProgIdPyramidCtrl, "BXL HSV ﾋﾟﾗﾐｯﾄﾞ表示ｺﾝﾄﾛｰﾙ", IDB_PYRAMID);
const PfClassRegistration kLutPageRegistration = PageRegistration(CLSID_LutPropPage, "BXL Lut ﾌﾟﾛﾊﾟﾃｨ ﾍﾟｰｼﾞ");
const PfClassRegistration kHistogramPageRegistration =
    PageRegistration(CLSID_HistogramPropPage, "BXL ｶﾗｰ ﾋｽﾄｸﾞﾗﾑ 表示ﾌﾟﾛﾊﾟﾃｨ ﾍﾟｰｼﾞ");
const PfClassRegistration kCubePageRegistration =
    PageRegistration(CLSID_CubePropPage, "BXL ｶﾗｰｷｭｰﾌﾞ 表示ﾌﾟﾛﾊﾟﾃｨ ﾍﾟｰｼﾞ");
const PfClassRegistration kPyramidPageRegistration =
    PageRegistration(CLSID_PyramidPropPage, "BXL HSV ﾋﾟﾗﾐｯﾄﾞ表示ｺﾝﾄﾛｰﾙﾌﾟﾛﾊﾟﾃｨ ﾍﾟｰｼﾞ");

// The factories stand below the records because objects in one source file are initialised from
// top to bottom; a factory moved above its record would receive the address of a record not yet
// filled. The class id given here must match the one inside the record.
COleObjectFactory lutFactory(CLSID_LutCtrl, &CLutCtrl::PfCreateObject, &kLutRegistration);
COleObjectFactory histogramFactory(CLSID_HistogramCtrl, &CHistogramCtrl::PfCreateObject, &kHistogramRegistration);
COleObjectFactory cubeFactory(CLSID_CubeCtrl, &CCubeCtrl::PfCreateObject, &kCubeRegistration);
COleObjectFactory pyramidFactory(CLSID_PyramidCtrl, &CPyramidCtrl::PfCreateObject, &kPyramidRegistration);
// The four page factories pass a trailing true that the control factories leave out.
COleObjectFactory lutPageFactory(CLSID_LutPropPage, &CLutPropPage::PfCreateObject, &kLutPageRegistration, true);
COleObjectFactory histogramPageFactory(CLSID_HistogramPropPage, &CHistogramPropPage::PfCreateObject,
                                       &kHistogramPageRegistration, true);
COleObjectFactory cubePageFactory(CLSID_CubePropPage, &CCubePropPage::PfCreateObject, &kCubePageRegistration, true);
COleObjectFactory pyramidPageFactory(CLSID_PyramidPropPage, &CPyramidPropPage::PfCreateObject,
                                     &kPyramidPageRegistration, true);

}  // namespace

// Stands outside the unnamed namespace, whose names have internal linkage and could not serve as
// the module's exports.
PF_IMPLEMENT_CONTROL_MODULE()
