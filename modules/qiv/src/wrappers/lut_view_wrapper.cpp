/*
 * Forwards calls on a LUT view to its control through InvokeHelper, which takes a DISPID, the
 * result type and a list of argument types. Members that the three controls number alike use a
 * constant of lut_view_dispid; the others ask the derived class for its table through Dispids(),
 * so GetLutHandle on a CHistogram uses histogram_dispid::kGetLutHandle and on a CPyramid
 * pyramid_dispid::kGetLutHandle. Results come back through a local that starts at 0, FALSE or
 * empty, which the caller gets if the call writes nothing.
 */
#include "wrappers/lut_view_wrapper.h"

#include "luted_ids.h"

namespace qiv {

// DYNAMIC and not DYNCREATE, because Dispids() is pure virtual and the class cannot be
// instantiated.
IMPLEMENT_DYNAMIC(CLutViewWrapper, CControlWrapper)

void CLutViewWrapper::PickColor(BOOL bOn) {
  // InvokeHelper reads the values after the type list as C variadic arguments, so the compiler
  // does not check them: their number, order and types must match the VTS_ list.
  InvokeHelper(lut_view_dispid::kPickColor, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, bOn);
}

void CLutViewWrapper::ProtectColor(BOOL bOn) {
  InvokeHelper(lut_view_dispid::kProtectColor, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, bOn);
}

BOOL CLutViewWrapper::MergeColor(BOOL bOn) {
  BOOL result = FALSE;
  // For VT_BOOL InvokeHelper stores a four-byte BOOL, not the two-byte VARIANT_BOOL, so the result
  // must be declared BOOL.
  InvokeHelper(lut_view_dispid::kMergeColor, DISPATCH_METHOD, VT_BOOL, &result, VTS_BOOL, bOn);
  return result;
}

BOOL CLutViewWrapper::MergeSimilarColors(BOOL bOn) {
  BOOL result = FALSE;
  InvokeHelper(lut_view_dispid::kMergeSimilarColors, DISPATCH_METHOD, VT_BOOL, &result, VTS_BOOL, bOn);
  return result;
}

BOOL CLutViewWrapper::RemoveSimilarColors(BOOL bOn) {
  BOOL result = FALSE;
  InvokeHelper(lut_view_dispid::kRemoveSimilarColors, DISPATCH_METHOD, VT_BOOL, &result, VTS_BOOL, bOn);
  return result;
}

void CLutViewWrapper::RemoveMinorColors(BOOL bOn) {
  InvokeHelper(lut_view_dispid::kRemoveMinorColors, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, bOn);
}

BOOL CLutViewWrapper::ExplodeColor(BOOL bOn) {
  BOOL result = FALSE;
  InvokeHelper(lut_view_dispid::kExplodeColor, DISPATCH_METHOD, VT_BOOL, &result, VTS_BOOL, bOn);
  return result;
}

void CLutViewWrapper::InsertColor(BOOL bOn) {
  InvokeHelper(lut_view_dispid::kInsertColor, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, bOn);
}

void CLutViewWrapper::ColorToInsert(LONG nRed, LONG nGreen, LONG nBlue) {
  // The VTS_ constants are string literals that the compiler joins, so three of them with no comma
  // between describe three LONG arguments.
  InvokeHelper(lut_view_dispid::kColorToInsert, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, nRed, nGreen,
               nBlue);
}

void CLutViewWrapper::RemoveColor(BOOL bOn) {
  InvokeHelper(lut_view_dispid::kRemoveColor, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, bOn);
}

// Uses the shared DISPID and is a different call from Create(LONG), which goes through the
// control's own table.
LONG CLutViewWrapper::BxlCreate(LONG nOption) {
  LONG result = 0;
  InvokeHelper(lut_view_dispid::kBxlCreate, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nOption);
  return result;
}

LONG CLutViewWrapper::BxlActivate(LONG nOption) {
  LONG result = 0;
  InvokeHelper(lut_view_dispid::kBxlActivate, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nOption);
  return result;
}

LONG CLutViewWrapper::BxlDeActivate(LONG nOption) {
  LONG result = 0;
  InvokeHelper(lut_view_dispid::kBxlDeActivate, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nOption);
  return result;
}

LONG CLutViewWrapper::TranslateMethod(LPCSTR lpszMethodName) {
  LONG result = 0;
  // VTS_BSTR takes the C string; InvokeHelper makes the BSTR for the call and frees it afterwards.
  InvokeHelper(lut_view_dispid::kTranslateMethod, DISPATCH_METHOD, VT_I4, &result, VTS_BSTR, lpszMethodName);
  return result;
}

LONG CLutViewWrapper::IsMethodActivated(LONG nMethodId) {
  LONG result = 0;
  InvokeHelper(lut_view_dispid::kIsMethodActivated, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nMethodId);
  return result;
}

LONG CLutViewWrapper::GetLutHandle() {
  LONG result = 0;
  // Dispids() is virtual, so the number is looked up by the object's class at the time of the
  // call.
  InvokeHelper(Dispids().getLutHandle, DISPATCH_METHOD, VT_I4, &result, VTS_NONE);
  return result;
}

// Shares its name with the window creation of the base class. The using declarations in the
// headers keep both visible, and the arguments choose between them.
LONG CLutViewWrapper::Create(LONG nOption) {
  LONG result = 0;
  InvokeHelper(Dispids().create, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nOption);
  return result;
}

BOOL CLutViewWrapper::BxlIsModified(LONG nOption) {
  BOOL result = FALSE;
  InvokeHelper(Dispids().bxlIsModified, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4, nOption);
  return result;
}

void CLutViewWrapper::SetLutHandle(LONG nLutId, BOOL bQuantisize) {
  InvokeHelper(Dispids().setLutHandle, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_BOOL, nLutId, bQuantisize);
}

BOOL CLutViewWrapper::DoSelect(LONG nRed, LONG nGreen, LONG nBlue) {
  BOOL result = FALSE;
  InvokeHelper(Dispids().doSelect, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4 VTS_I4 VTS_I4, nRed, nGreen, nBlue);
  return result;
}

void CLutViewWrapper::DoProtect(LONG nRed, LONG nGreen, LONG nBlue) {
  InvokeHelper(Dispids().doProtect, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, nRed, nGreen, nBlue);
}

void CLutViewWrapper::SetRgbSpace() {
  InvokeHelper(Dispids().setRgbSpace, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CLutViewWrapper::SetHsvSpace() {
  InvokeHelper(Dispids().setHsvSpace, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

BOOL CLutViewWrapper::Close() {
  BOOL result = FALSE;
  // Sends the control its own Close; this body does not destroy the window.
  InvokeHelper(Dispids().close, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

void CLutViewWrapper::Undo(short nTimes) {
  // A short is widened to int when passed as a variadic argument; VTS_I2 makes InvokeHelper narrow
  // it back to 16 bits.
  InvokeHelper(lut_view_dispid::kUndo, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2, nTimes);
}

void CLutViewWrapper::ApplyFunction(BOOL bApply) {
  InvokeHelper(lut_view_dispid::kApplyFunction, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BOOL, bApply);
}

LONG CLutViewWrapper::BxlFree(LONG nOption) {
  LONG result = 0;
  InvokeHelper(lut_view_dispid::kBxlFree, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nOption);
  return result;
}

BOOL CLutViewWrapper::BxlSetLanguageFilename(LPCSTR lpszFilename) {
  BOOL result = FALSE;
  InvokeHelper(lut_view_dispid::kBxlSetLanguageFilename, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR, lpszFilename);
  return result;
}

BOOL CLutViewWrapper::BxlSetMainRegKey(LPCSTR lpszRegKey) {
  BOOL result = FALSE;
  InvokeHelper(lut_view_dispid::kBxlSetMainRegKey, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR, lpszRegKey);
  return result;
}

LONG CLutViewWrapper::IsMethodAvailable(LONG nMethodId) {
  LONG result = 0;
  InvokeHelper(lut_view_dispid::kIsMethodAvailable, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nMethodId);
  return result;
}

CString CLutViewWrapper::GetFilename() {
  CString result;
  // For VT_BSTR the result pointer must point to a CString, which InvokeHelper fills before it
  // frees the returned BSTR.
  InvokeHelper(lut_view_dispid::kGetFilename, DISPATCH_METHOD, VT_BSTR, &result, VTS_NONE);
  return result;
}

BOOL CLutViewWrapper::IsFilenameValid() {
  BOOL result = FALSE;
  InvokeHelper(lut_view_dispid::kIsFilenameValid, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CLutViewWrapper::SetAppShortname(LPCSTR lpszName) {
  BOOL result = FALSE;
  InvokeHelper(lut_view_dispid::kSetAppShortname, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR, lpszName);
  return result;
}

BOOL CLutViewWrapper::SetAppLongname(LPCSTR lpszName) {
  BOOL result = FALSE;
  InvokeHelper(lut_view_dispid::kSetAppLongname, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR, lpszName);
  return result;
}

// Passes three colour values at the control's own DISPID, whereas PickColor passes an on/off flag
// at a shared one.
void CLutViewWrapper::SetPickColor(LONG nRed, LONG nGreen, LONG nBlue) {
  InvokeHelper(Dispids().setPickColor, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4, nRed, nGreen, nBlue);
}

void CLutViewWrapper::ImportColor() {
  InvokeHelper(Dispids().importColor, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

BOOL CLutViewWrapper::Save(LPCSTR lpszFilename) {
  BOOL result = FALSE;
  // FALSE can be the control's answer or the untouched start value; the caller cannot tell the two
  // apart.
  InvokeHelper(Dispids().save, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR, lpszFilename);
  return result;
}

BOOL CLutViewWrapper::Open(LPCSTR lpszFilename) {
  BOOL result = FALSE;
  InvokeHelper(Dispids().open, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR, lpszFilename);
  return result;
}

// Has neither argument nor result, unlike MergeColor, so the caller learns nothing of the outcome
// here.
void CLutViewWrapper::DoMerge() { InvokeHelper(Dispids().doMerge, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE); }

void CLutViewWrapper::DoRemove() { InvokeHelper(Dispids().doRemove, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE); }

void CLutViewWrapper::DoExplode() { InvokeHelper(Dispids().doExplode, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE); }

BOOL CLutViewWrapper::BxlIsValid(LONG nOption) {
  BOOL result = FALSE;
  InvokeHelper(Dispids().bxlIsValid, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4, nOption);
  return result;
}

// Asked with an option like BxlIsModified and BxlIsValid, each at its own field of the table.
BOOL CLutViewWrapper::BxlIsNew(LONG nOption) {
  BOOL result = FALSE;
  InvokeHelper(Dispids().bxlIsNew, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4, nOption);
  return result;
}

}  // namespace qiv
