/*
 * Forwards calls on the scan control to its dispatch interface: a method passes a constant of
 * scan_dispid, the result type and the argument types to InvokeHelper and returns what the control
 * wrote, if it has a result. CScan derives directly from CControlWrapper, so the DISPIDs are fixed
 * here and no LutViewDispids table is involved. Several names also occur in CLutViewWrapper, some
 * with another result type, and take their numbers from another namespace there. A result starts
 * at 0, FALSE or empty and keeps that value if the call writes nothing.
 */
#include "wrappers/scan_wrapper.h"

#include "scan_ctrl_ids.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CScan, CControlWrapper)

const CLSID& CScan::GetClsid() const { return CLSID_Scan; }

LONG CScan::DoScan(LONG nScanMethod) {
  LONG result = 0;
  // The result type VT_I4 must agree with the LONG that &result points to, since InvokeHelper
  // writes through an untyped pointer.
  InvokeHelper(scan_dispid::kDoScan, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nScanMethod);
  return result;
}

LONG CScan::BxlCreate(LONG nOption) {
  LONG result = 0;
  InvokeHelper(scan_dispid::kBxlCreate, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nOption);
  return result;
}

LONG CScan::BxlActivate(LONG nOption) {
  LONG result = 0;
  InvokeHelper(scan_dispid::kBxlActivate, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nOption);
  return result;
}

LONG CScan::BxlDeActivate(LONG nOption) {
  LONG result = 0;
  InvokeHelper(scan_dispid::kBxlDeActivate, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nOption);
  return result;
}

LONG CScan::BxlFree(LONG nOption) {
  LONG result = 0;
  InvokeHelper(scan_dispid::kBxlFree, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nOption);
  return result;
}

void CScan::InvokeScannerSetup() {
  InvokeHelper(scan_dispid::kInvokeScannerSetup, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// BOOL here, while CLutViewWrapper::IsMethodAvailable returns a LONG; VT_BOOL and the BOOL local
// have to change together.
BOOL CScan::IsMethodAvailable(LONG nMethodId) {
  BOOL result = FALSE;
  InvokeHelper(scan_dispid::kIsMethodAvailable, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4, nMethodId);
  return result;
}

BOOL CScan::IsMethodActivated(LONG nMethodId) {
  BOOL result = FALSE;
  InvokeHelper(scan_dispid::kIsMethodActivated, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4, nMethodId);
  return result;
}

LONG CScan::TranslateMethod(LPCSTR lpszMethodName) {
  LONG result = 0;
  // An answer of 0 may also mean that no control was there to translate the name.
  InvokeHelper(scan_dispid::kTranslateMethod, DISPATCH_METHOD, VT_I4, &result, VTS_BSTR, lpszMethodName);
  return result;
}

// Returns a LONG, as the call asks for VT_I4; the LUT view member of this name returns a BOOL.
LONG CScan::BxlSetMainRegKey(LPCSTR lpszRegKey) {
  LONG result = 0;
  InvokeHelper(scan_dispid::kBxlSetMainRegKey, DISPATCH_METHOD, VT_I4, &result, VTS_BSTR, lpszRegKey);
  return result;
}

LONG CScan::BxlSetLanguageFilename(LPCSTR lpszFilename) {
  LONG result = 0;
  InvokeHelper(scan_dispid::kBxlSetLanguageFilename, DISPATCH_METHOD, VT_I4, &result, VTS_BSTR, lpszFilename);
  return result;
}

// Takes an option and returns a LONG, unlike CPyramid::BxlDumpLanguage, which takes nothing and
// returns a BOOL.
LONG CScan::BxlDumpLanguage(LONG nOption) {
  LONG result = 0;
  InvokeHelper(scan_dispid::kBxlDumpLanguage, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nOption);
  return result;
}

BOOL CScan::IsFilenameValid() {
  BOOL result = FALSE;
  InvokeHelper(scan_dispid::kIsFilenameValid, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

LONG CScan::BxlShowTooltips(BOOL bShow) {
  LONG result = 0;
  // The flag goes out as VT_BOOL while the answer comes back as VT_I4.
  InvokeHelper(scan_dispid::kBxlShowTooltips, DISPATCH_METHOD, VT_I4, &result, VTS_BOOL, bShow);
  return result;
}

CString CScan::GetFilename() {
  CString result;
  // InvokeHelper needs a CString for VT_BSTR; the text stays empty without a control.
  InvokeHelper(scan_dispid::kGetFilename, DISPATCH_METHOD, VT_BSTR, &result, VTS_NONE);
  return result;
}

LONG CScan::SetUnit(LONG nUnit) {
  LONG result = 0;
  InvokeHelper(scan_dispid::kSetUnit, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nUnit);
  return result;
}

BOOL CScan::IsPhysicalScannerPresent() {
  BOOL result = FALSE;
  InvokeHelper(scan_dispid::kIsPhysicalScannerPresent, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CScan::SetFilterMirror(BOOL bOn) {
  BOOL result = FALSE;
  // InvokeHelper turns a nonzero BOOL into VARIANT_TRUE (-1), so 1 and 5 arrive alike.
  InvokeHelper(scan_dispid::kSetFilterMirror, DISPATCH_METHOD, VT_BOOL, &result, VTS_BOOL, bOn);
  return result;
}

BOOL CScan::SetFilterInvert(BOOL bOn) {
  BOOL result = FALSE;
  InvokeHelper(scan_dispid::kSetFilterInvert, DISPATCH_METHOD, VT_BOOL, &result, VTS_BOOL, bOn);
  return result;
}

LONG CScan::RescanScsiBus(LONG nOption) {
  LONG result = 0;
  InvokeHelper(scan_dispid::kRescanScsiBus, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nOption);
  return result;
}

void CScan::InvokeBlackAndWhitePointSetup() {
  InvokeHelper(scan_dispid::kInvokeBlackAndWhitePointSetup, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

CString CScan::GetScannerInfo(LONG nInfoId) {
  CString result;
  // GetScannerType also takes an nInfoId, but there the answer is a number and here a text.
  InvokeHelper(scan_dispid::kGetScannerInfo, DISPATCH_METHOD, VT_BSTR, &result, VTS_I4, nInfoId);
  return result;
}

LONG CScan::GetScannerType(LONG nInfoId) {
  LONG result = 0;
  InvokeHelper(scan_dispid::kGetScannerType, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nInfoId);
  return result;
}

LONG CScan::SetScanDestination(LONG nDestination) {
  LONG result = 0;
  InvokeHelper(scan_dispid::kSetScanDestination, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nDestination);
  return result;
}

LONG CScan::BxlSetAppShortname(LPCSTR lpszName) {
  LONG result = 0;
  InvokeHelper(scan_dispid::kBxlSetAppShortname, DISPATCH_METHOD, VT_I4, &result, VTS_BSTR, lpszName);
  return result;
}

LONG CScan::BxlSetAppLongname(LPCSTR lpszName) {
  LONG result = 0;
  InvokeHelper(scan_dispid::kBxlSetAppLongname, DISPATCH_METHOD, VT_I4, &result, VTS_BSTR, lpszName);
  return result;
}

LONG CScan::GetRotation() {
  LONG result = 0;
  InvokeHelper(scan_dispid::kGetRotation, DISPATCH_METHOD, VT_I4, &result, VTS_NONE);
  return result;
}

LONG CScan::SetRotation(LONG nRotation) {
  LONG result = 0;
  // nRotation is passed on as given; its unit and range are the control's matter.
  InvokeHelper(scan_dispid::kSetRotation, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nRotation);
  return result;
}

BOOL CScan::SetFilterAlign(BOOL bOn) {
  BOOL result = FALSE;
  InvokeHelper(scan_dispid::kSetFilterAlign, DISPATCH_METHOD, VT_BOOL, &result, VTS_BOOL, bOn);
  return result;
}

void CScan::InvokePreferences() {
  InvokeHelper(scan_dispid::kInvokePreferences, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

BOOL CScan::SetScanWindow(BOOL bOn) {
  BOOL result = FALSE;
  InvokeHelper(scan_dispid::kSetScanWindow, DISPATCH_METHOD, VT_BOOL, &result, VTS_BOOL, bOn);
  return result;
}

BOOL CScan::SetBatchScan(BOOL bOn) {
  BOOL result = FALSE;
  InvokeHelper(scan_dispid::kSetBatchScan, DISPATCH_METHOD, VT_BOOL, &result, VTS_BOOL, bOn);
  return result;
}

LONG CScan::GetScannerHandle() {
  LONG result = 0;
  // The handle comes back as a 32-bit LONG, and 0 is also the answer without a control.
  InvokeHelper(scan_dispid::kGetScannerHandle, DISPATCH_METHOD, VT_I4, &result, VTS_NONE);
  return result;
}

// Without a control this answers FALSE, the same as a refusal, so a caller that waits for TRUE
// must know that the control exists.
BOOL CScan::CanClose() {
  BOOL result = FALSE;
  InvokeHelper(scan_dispid::kCanClose, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

CString CScan::GetStatusBarText(short nPane) {
  CString result;
  // nPane is widened to int as a variadic argument and narrowed again by VTS_I2.
  InvokeHelper(scan_dispid::kGetStatusBarText, DISPATCH_METHOD, VT_BSTR, &result, VTS_I2, nPane);
  return result;
}

void CScan::InvokeApertureCardSetup() {
  InvokeHelper(scan_dispid::kInvokeApertureCardSetup, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

// The DISPID comes from scan_dispid, whereas CPyramid::AboutBox uses kLutDispidAboutBox.
void CScan::AboutBox() { InvokeHelper(scan_dispid::kAboutBox, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE); }

}  // namespace qiv
