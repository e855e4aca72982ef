/*
 * Turns ordinary C++ calls into Automation calls on the viewer control. Three members read or
 * write properties through GetProperty and SetProperty; the rest go through InvokeHelper as
 * methods, with the result type and a VTS list describing the arguments. The compiler does not
 * check that list against the arguments, so DISPID, result type, list and argument order must be
 * changed together. Each result variable is zeroed first, so a call that never reaches a control
 * returns that zero. Only construction, Create and destruction deal with who owns the window.
 */
#include "askbox_viewer.h"

#include "pf/afxdisp.h"
#include "viewpane_ids.h"

// Creation through the runtime class uses the default constructor, so such a wrapper starts with
// no window and m_borrowed false.
IMPLEMENT_DYNCREATE(CBxlViewer, CWnd)

CBxlViewer::CBxlViewer(CWnd* viewer) : m_borrowed(true) {
  // The handle is used for the calls only: the window stays the host's
  // object, so it is not entered in the window map.
  m_hWnd = viewer ? viewer->GetSafeHwnd() : nullptr;
}

// Runs before the destructor of CWnd, which would destroy a window still held in m_hWnd.
CBxlViewer::~CBxlViewer() {
  // A borrowed handle is cleared first, so the base class finds nothing to destroy. An own control
  // is destroyed only while its window still exists: a parent that closed earlier has already
  // taken its child windows with it.
  if (m_borrowed)
    m_hWnd = nullptr;
  else if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
    DestroyWindow();
}

// The class name and the context are ignored, since the class id selects the control; callers may
// pass null for the name. Use it on a wrapper made empty: m_borrowed is not changed here, and the
// destructor destroys the control only when that flag is false.
BOOL CBxlViewer::Create(LPCSTR, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  return CreateControl(CLSID_BxlViewer, windowName, style, rect, parent, id);
}

// With the default null `persist` and FALSE `storage` this makes the same control as the other
// form. The two are told apart by the second argument, a text there and a style here.
BOOL CBxlViewer::Create(LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, CFile* persist,
                        BOOL storage) {
  return CreateControl(CLSID_BxlViewer, windowName, style, rect, parent, id, persist, storage);
}

LONG CBxlViewer::GetUiMode() {
  LONG mode = 0;
  // VT_I4 makes the helper write a 32-bit value, so the target has to be a LONG.
  GetProperty(viewer_dispid::kUiMode, VT_I4, &mode);
  return mode;
}

// Nothing is returned, so a caller that must know whether the mode was taken reads it back with
// GetUiMode. An id from TranslateMethod can serve as the mode.
void CBxlViewer::SetUiMode(LONG mode) { SetProperty(viewer_dispid::kUiMode, VT_I4, mode); }

CString CBxlViewer::GetFileName() {
  CString name;
  // For VT_BSTR the helper expects the address of a CString, not of a BSTR; it converts the text
  // and releases the BSTR itself.
  GetProperty(viewer_dispid::kFileName, VT_BSTR, &name);
  return name;
}

LONG CBxlViewer::GetHandle() {
  LONG id = 0;
  GetProperty(viewer_dispid::kHandle, VT_I4, &id);
  return id;
}

BOOL CBxlViewer::FlipImage(BOOL bFlipX, BOOL bFlipY) {
  BOOL result = FALSE;
  // The two VTS_BOOL literals join into one list of two arguments. VT_BOOL travels as a 16-bit
  // value in which true is -1; the helper turns it into a full BOOL, so `result` must not be a
  // narrower type.
  InvokeHelper(viewer_dispid::kFlipImage, DISPATCH_METHOD, VT_BOOL, &result, VTS_BOOL VTS_BOOL, bFlipX, bFlipY);
  return result;
}

BOOL CBxlViewer::ScaleExtents() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kScaleExtents, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::ScaleClear() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kScaleClear, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::ScalePlus() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kScalePlus, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::ScaleMinus() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kScaleMinus, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::Close() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kClose, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

// Calls a method of a control that already exists; the control itself is made by Create or by the
// host.
LONG CBxlViewer::BxlCreate(LONG nOption) {
  LONG result = 0;
  InvokeHelper(viewer_dispid::kBxlCreate, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nOption);
  return result;
}

LONG CBxlViewer::BxlActivate(LONG nOption) {
  LONG result = 0;
  InvokeHelper(viewer_dispid::kBxlActivate, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nOption);
  return result;
}

LONG CBxlViewer::BxlDeActivate(LONG nOption) {
  LONG result = 0;
  InvokeHelper(viewer_dispid::kBxlDeActivate, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nOption);
  return result;
}

LONG CBxlViewer::BxlFree(LONG nOption) {
  LONG result = 0;
  InvokeHelper(viewer_dispid::kBxlFree, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nOption);
  return result;
}

BOOL CBxlViewer::IsMethodAvailable(LONG nMethodId) {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kIsMethodAvailable, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4, nMethodId);
  return result;
}

BOOL CBxlViewer::IsMethodActivated(LONG nMethodId) {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kIsMethodActivated, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4, nMethodId);
  return result;
}

LONG CBxlViewer::TranslateMethod(LPCSTR lpszMethodName) {
  LONG result = 0;
  // VTS_BSTR takes the plain character string and builds the BSTR for the duration of the call, so
  // the caller allocates and frees nothing.
  InvokeHelper(viewer_dispid::kTranslateMethod, DISPATCH_METHOD, VT_I4, &result, VTS_BSTR, lpszMethodName);
  return result;
}

BOOL CBxlViewer::OpenFile(LPCSTR lpszFilename) {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kOpenFile, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR, lpszFilename);
  return result;
}

BOOL CBxlViewer::SetFlag(LONG nFlagId, BOOL bValue) {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kSetFlag, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4 VTS_BOOL, nFlagId, bValue);
  return result;
}

LONG CBxlViewer::BxlSetMainRegKey(LPCSTR lpszRegKey) {
  LONG result = 0;
  InvokeHelper(viewer_dispid::kBxlSetMainRegKey, DISPATCH_METHOD, VT_I4, &result, VTS_BSTR, lpszRegKey);
  return result;
}

LONG CBxlViewer::BxlSetLanguageFilename(LPCSTR lpszFilename) {
  LONG result = 0;
  InvokeHelper(viewer_dispid::kBxlSetLanguageFilename, DISPATCH_METHOD, VT_I4, &result, VTS_BSTR, lpszFilename);
  return result;
}

BOOL CBxlViewer::SaveFile(LPCSTR lpszFilename) {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kSaveFile, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR, lpszFilename);
  return result;
}

BOOL CBxlViewer::RotateLeft() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kRotateLeft, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::RotateRight() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kRotateRight, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::Rotate180() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kRotate180, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::BxlDlgCountColor() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kBxlDlgCountColor, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::BxlDlgBrightnessContrast() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kBxlDlgBrightnessContrast, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::BxlDlgHueSaturationValue() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kBxlDlgHueSaturationValue, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::BxlDlgRedGreenBlue() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kBxlDlgRedGreenBlue, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::SaveAs() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kSaveAs, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::BxlPrint() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kBxlPrint, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

// FALSE can mean a cleared flag or a call that reached no control; the result alone does not tell
// them apart.
BOOL CBxlViewer::GetFlag(LONG nFlagId) {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kGetFlag, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4, nFlagId);
  return result;
}

BOOL CBxlViewer::BxlCrop() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kBxlCrop, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::EnableGraytone(BOOL bEnable) {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kEnableGraytone, DISPATCH_METHOD, VT_BOOL, &result, VTS_BOOL, bEnable);
  return result;
}

BOOL CBxlViewer::BxlDlgThreshold() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kBxlDlgThreshold, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::EnableLut(BOOL enable) {
  BOOL done = FALSE;
  InvokeHelper(viewer_dispid::kEnableLut, DISPATCH_METHOD, VT_BOOL, &done, VTS_BOOL, enable);
  return done;
}

// Only the id crosses to the control, and the wrapper keeps no reference to the LUT object behind
// it.
BOOL CBxlViewer::SetLutHandle(LONG nLutId, BOOL bQuantisize) {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kSetLutHandle, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4 VTS_BOOL, nLutId, bQuantisize);
  return result;
}

LONG CBxlViewer::GetLutHandle() {
  LONG result = 0;
  InvokeHelper(viewer_dispid::kGetLutHandle, DISPATCH_METHOD, VT_I4, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::EnableInvertColor(BOOL bEnable) {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kEnableInvertColor, DISPATCH_METHOD, VT_BOOL, &result, VTS_BOOL, bEnable);
  return result;
}

// The answer is the BOOL alone; no view data comes back through this call.
BOOL CBxlViewer::GetNamedView(LPCSTR lpszName) {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kGetNamedView, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR, lpszName);
  return result;
}

BOOL CBxlViewer::CreateNamedView(LPCSTR lpszName) {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kCreateNamedView, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR, lpszName);
  return result;
}

BOOL CBxlViewer::SetNamedView(LPCSTR lpszName) {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kSetNamedView, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR, lpszName);
  return result;
}

BOOL CBxlViewer::IsNamedView(LPCSTR lpszName) {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kIsNamedView, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR, lpszName);
  return result;
}

// Only the address of the first element is passed, without a length, so `counts` must have room
// for all 256 values. Check the result before reading them: a call that is not made leaves the
// array as it was.
BOOL CBxlViewer::GetHistogram(LONG* counts) {
  BOOL done = FALSE;
  InvokeHelper(viewer_dispid::kGetHistogram, DISPATCH_METHOD, VT_BOOL, &done, VTS_PI4, counts);
  return done;
}

BOOL CBxlViewer::SetStretch(LONG nBlackPos, LONG nWhitePos) {
  BOOL done = FALSE;
  InvokeHelper(viewer_dispid::kSetStretch, DISPATCH_METHOD, VT_BOOL, &done, VTS_I4 VTS_I4, nBlackPos, nWhitePos);
  return done;
}

// Both positions come back through the pointers, black first. If the call is not made they keep
// their earlier values, so set them beforehand or test the result.
BOOL CBxlViewer::GetStretch(LONG* nBlackPos, LONG* nWhitePos) {
  BOOL done = FALSE;
  InvokeHelper(viewer_dispid::kGetStretch, DISPATCH_METHOD, VT_BOOL, &done, VTS_PI4 VTS_PI4, nBlackPos, nWhitePos);
  return done;
}

BOOL CBxlViewer::EnableStretch(BOOL enable) {
  BOOL done = FALSE;
  InvokeHelper(viewer_dispid::kEnableStretch, DISPATCH_METHOD, VT_BOOL, &done, VTS_BOOL, enable);
  return done;
}

// The double parameter matters because VTS_R8 reads eight bytes from the argument list: Scale(2,
// TRUE) is converted to 2.0 here, while a bare integer handed to InvokeHelper would be misread.
BOOL CBxlViewer::Scale(double dScale, BOOL bAbsolute) {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kScale, DISPATCH_METHOD, VT_BOOL, &result, VTS_R8 VTS_BOOL, dScale, bAbsolute);
  return result;
}

BOOL CBxlViewer::Outlook() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kOutlook, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

// Without a control this is FALSE too, so FALSE alone does not prove that an image is open and
// unchanged.
BOOL CBxlViewer::IsModified() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kIsModified, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::Align() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kAlign, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

// A method of the control, unlike GetHandle, which reads a property; the two need different
// helpers although both return an object id.
LONG CBxlViewer::GetTmpFileHandle() {
  LONG id = 0;
  InvokeHelper(viewer_dispid::kGetTmpFileHandle, DISPATCH_METHOD, VT_I4, &id, VTS_NONE);
  return id;
}

BOOL CBxlViewer::AddSpot() {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kAddSpot, DISPATCH_METHOD, VT_BOOL, &result, VTS_NONE);
  return result;
}

BOOL CBxlViewer::ApplySpots(BOOL bApply) {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kApplySpots, DISPATCH_METHOD, VT_BOOL, &result, VTS_BOOL, bApply);
  return result;
}

// Both arguments are VTS_I4, so swapping current and end would go unnoticed by the type list.
BOOL CBxlViewer::SendFilterProgress(LONG nCur, LONG nEnd) {
  BOOL done = FALSE;
  InvokeHelper(viewer_dispid::kSendFilterProgress, DISPATCH_METHOD, VT_BOOL, &done, VTS_I4 VTS_I4, nCur, nEnd);
  return done;
}

// Has a DISPID of its own beside EnableLut, and the second flag exists only in this call.
BOOL CBxlViewer::EnableLutEx(BOOL bEnable, BOOL bSkipModify) {
  BOOL result = FALSE;
  InvokeHelper(viewer_dispid::kEnableLutEx, DISPATCH_METHOD, VT_BOOL, &result, VTS_BOOL VTS_BOOL, bEnable, bSkipModify);
  return result;
}
