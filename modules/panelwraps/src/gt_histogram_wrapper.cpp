/*
 * Forwards typed C++ calls to the histogram control by DISPID through InvokeHelper, once Create
 * has made the control. Methods with a BOOL result start from FALSE and return what the call
 * stored there, so a call that stores nothing reads as a refusal.
 */
#include "panelhost_ids.h"
#include "panelwraps_gt_histogram.h"
#include "pf/afxdisp.h"

IMPLEMENT_DYNCREATE(CBxlGtHistogram, CWnd)

BOOL CBxlGtHistogram::Create(LPCSTR, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                             void*) {
  // The class name and the context of the CWnd signature are ignored: the class id alone decides
  // what is created.
  return CreateControl(CLSID_BxlGtHistogram, windowName, style, rect, parent, id);
}

BOOL CBxlGtHistogram::GetClientEdge() {
  BOOL edge = FALSE;
  InvokeHelper(gt_histogram_dispid::kClientEdge, DISPATCH_PROPERTYGET, VT_BOOL, &edge, VTS_NONE);
  return edge;
}

void CBxlGtHistogram::SetClientEdge(BOOL edge) {
  // The same DISPID as in GetClientEdge; the PROPERTYPUT flag makes it a write, with the new value
  // as the only argument.
  InvokeHelper(gt_histogram_dispid::kClientEdge, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, edge);
}

BOOL CBxlGtHistogram::InsertData(LONG nCount, LONG* pHistogram) {
  BOOL done = FALSE;
  InvokeHelper(gt_histogram_dispid::kInsertData, DISPATCH_METHOD, VT_BOOL, &done, VTS_I4 VTS_PI4, nCount, pHistogram);
  return done;
}

BOOL CBxlGtHistogram::SetPositions(LONG nWhitePos, LONG nBlackPos) {
  BOOL done = FALSE;
  // White goes before black, and both are plain VTS_I4, so a swap would compile and go unnoticed
  // here.
  InvokeHelper(gt_histogram_dispid::kSetPositions, DISPATCH_METHOD, VT_BOOL, &done, VTS_I4 VTS_I4, nWhitePos,
               nBlackPos);
  return done;
}

BOOL CBxlGtHistogram::InsertDataEx(LONG nSet, BOOL bUse, LONG nData, LONG* pData) {
  BOOL done = FALSE;
  // VTS_BOOL stands second because bUse does; the type list has to follow the argument order
  // exactly.
  InvokeHelper(gt_histogram_dispid::kInsertDataEx, DISPATCH_METHOD, VT_BOOL, &done, VTS_I4 VTS_BOOL VTS_I4 VTS_PI4,
               nSet, bUse, nData, pData);
  return done;
}

BOOL CBxlGtHistogram::SetColor(LONG nSet, LONG nRed, LONG nGreen, LONG nBlue) {
  BOOL done = FALSE;
  InvokeHelper(gt_histogram_dispid::kSetColor, DISPATCH_METHOD, VT_BOOL, &done, VTS_I4 VTS_I4 VTS_I4 VTS_I4, nSet,
               nRed, nGreen, nBlue);
  return done;
}

BOOL CBxlGtHistogram::SetOneSliderMode() {
  BOOL done = FALSE;
  InvokeHelper(gt_histogram_dispid::kSetOneSliderMode, DISPATCH_METHOD, VT_BOOL, &done, VTS_NONE);
  return done;
}

BOOL CBxlGtHistogram::SetTwoSliderMode() {
  BOOL done = FALSE;
  InvokeHelper(gt_histogram_dispid::kSetTwoSliderMode, DISPATCH_METHOD, VT_BOOL, &done, VTS_NONE);
  return done;
}

void CBxlGtHistogram::AboutBox() {
  InvokeHelper(gt_histogram_dispid::kAboutBox, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}
