/*
 * Binds the inherited LUT view calls to the pyramid control through its CLSID and kPyramidDispids,
 * and adds calls that CLutViewWrapper does not offer. These take their DISPIDs from three places:
 * lut_view_dispid, pyramid_dispid and, for the About box, kLutDispidAboutBox.
 */
#include "wrappers/pyramid_wrapper.h"

#include "luted_ids.h"

namespace qiv {

// Lets MFC create the class at run time, which needs its default constructor.
IMPLEMENT_DYNCREATE(CPyramid, CLutViewWrapper)

const CLSID& CPyramid::GetClsid() const { return CLSID_PyramidCtrl; }

const LutViewDispids& CPyramid::Dispids() const { return kPyramidDispids; }

BOOL CPyramid::BxlDumpLanguage() {
  BOOL result = FALSE;
  // This number comes from lut_view_dispid and not through Dispids(), as LutViewDispids has no
  // field for it.
  InvokeHelper(lut_view_dispid::kBxlDumpLanguage, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CPyramid::BxlShowToolTips(BOOL bShow) {
  BOOL result = FALSE;
  InvokeHelper(lut_view_dispid::kBxlShowToolTips, DISPATCH_METHOD, VT_BOOL, &result, VTS_BOOL, bShow);
  return result;
}

BOOL CPyramid::BxlSetUnit(LONG nUnit) {
  BOOL result = FALSE;
  InvokeHelper(lut_view_dispid::kBxlSetUnit, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4, nUnit);
  return result;
}

BOOL CPyramid::BxlPrint(LONG nOption) {
  BOOL result = FALSE;
  InvokeHelper(lut_view_dispid::kBxlPrint, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4, nOption);
  return result;
}

BOOL CPyramid::SetFilename(LPCSTR lpszFilename) {
  BOOL result = FALSE;
  InvokeHelper(lut_view_dispid::kSetFilename, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR, lpszFilename);
  return result;
}

void CPyramid::Setup() { InvokeHelper(pyramid_dispid::kSetup, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE); }

BOOL CPyramid::IsSelected(LONG nRed, LONG nGreen, LONG nBlue) {
  BOOL result = FALSE;
  // The three VT_I4 values go in the order red, green, blue; a swap would compile and ask about
  // another colour.
  InvokeHelper(pyramid_dispid::kIsSelected, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4 VTS_I4 VTS_I4, nRed, nGreen,
               nBlue);
  return result;
}

BOOL CPyramid::IsProtected(LONG nRed, LONG nGreen, LONG nBlue) {
  BOOL result = FALSE;
  InvokeHelper(pyramid_dispid::kIsProtected, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4 VTS_I4 VTS_I4, nRed, nGreen,
               nBlue);
  return result;
}

BOOL CPyramid::BxlIsLoaded(LONG nOption) {
  BOOL result = FALSE;
  InvokeHelper(pyramid_dispid::kBxlIsLoaded, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4, nOption);
  return result;
}

void CPyramid::AboutBox() { InvokeHelper(kLutDispidAboutBox, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE); }

}  // namespace qiv
