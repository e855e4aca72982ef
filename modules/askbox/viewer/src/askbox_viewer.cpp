#include "askbox_viewer.h"

#include "pf/afxdisp.h"
#include "viewpane_ids.h"

IMPLEMENT_DYNCREATE(CBxlViewer, CWnd)

CBxlViewer::CBxlViewer(CWnd* viewer) : m_borrowed(true) {
  // The handle is used for the calls only: the window stays the host's
  // object, so it is not entered in the window map.
  m_hWnd = viewer ? viewer->GetSafeHwnd() : nullptr;
}

CBxlViewer::~CBxlViewer() {
  if (m_borrowed) m_hWnd = nullptr;
}

BOOL CBxlViewer::Create(LPCSTR, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  return CreateControl(CLSID_BxlViewer, windowName, style, rect, parent, id);
}

LONG CBxlViewer::GetUiMode() {
  LONG mode = 0;
  GetProperty(viewer_dispid::kUiMode, VT_I4, &mode);
  return mode;
}

void CBxlViewer::SetUiMode(LONG mode) { SetProperty(viewer_dispid::kUiMode, VT_I4, mode); }

CString CBxlViewer::GetFileName() {
  CString name;
  GetProperty(viewer_dispid::kFileName, VT_BSTR, &name);
  return name;
}

LONG CBxlViewer::GetHandle() {
  LONG id = 0;
  GetProperty(viewer_dispid::kHandle, VT_I4, &id);
  return id;
}

BOOL CBxlViewer::IsMethodActivated(LONG methodId) {
  BOOL active = FALSE;
  InvokeHelper(viewer_dispid::kIsMethodActivated, DISPATCH_METHOD, VT_BOOL, &active, VTS_I4, methodId);
  return active;
}

LONG CBxlViewer::TranslateMethod(LPCSTR methodName) {
  LONG id = 0;
  InvokeHelper(viewer_dispid::kTranslateMethod, DISPATCH_METHOD, VT_I4, &id, VTS_BSTR, methodName);
  return id;
}

BOOL CBxlViewer::EnableLut(BOOL enable) {
  BOOL done = FALSE;
  InvokeHelper(viewer_dispid::kEnableLut, DISPATCH_METHOD, VT_BOOL, &done, VTS_BOOL, enable);
  return done;
}

BOOL CBxlViewer::SetLutHandle(LONG lutId, BOOL bQuantisize) {
  BOOL done = FALSE;
  InvokeHelper(viewer_dispid::kSetLutHandle, DISPATCH_METHOD, VT_BOOL, &done, VTS_I4 VTS_BOOL, lutId, bQuantisize);
  return done;
}

LONG CBxlViewer::GetLutHandle() {
  LONG id = 0;
  InvokeHelper(viewer_dispid::kGetLutHandle, DISPATCH_METHOD, VT_I4, &id, VTS_NONE);
  return id;
}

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

BOOL CBxlViewer::Scale(double factor, BOOL bAbsolute) {
  BOOL done = FALSE;
  InvokeHelper(viewer_dispid::kScale, DISPATCH_METHOD, VT_BOOL, &done, VTS_R8 VTS_BOOL, factor, bAbsolute);
  return done;
}

LONG CBxlViewer::GetTmpFileHandle() {
  LONG id = 0;
  InvokeHelper(viewer_dispid::kGetTmpFileHandle, DISPATCH_METHOD, VT_I4, &id, VTS_NONE);
  return id;
}

BOOL CBxlViewer::ApplySpots(BOOL apply) {
  BOOL done = FALSE;
  InvokeHelper(viewer_dispid::kApplySpots, DISPATCH_METHOD, VT_BOOL, &done, VTS_BOOL, apply);
  return done;
}

BOOL CBxlViewer::SendFilterProgress(LONG nCur, LONG nEnd) {
  BOOL done = FALSE;
  InvokeHelper(viewer_dispid::kSendFilterProgress, DISPATCH_METHOD, VT_BOOL, &done, VTS_I4 VTS_I4, nCur, nEnd);
  return done;
}
