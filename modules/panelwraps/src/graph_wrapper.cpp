/*
 * Turns typed C++ calls into late-bound calls of the graph control through InvokeHelper. Create
 * must succeed first, since it makes the control that the other methods call. The overloads for
 * 64-bit counts convert them into a temporary vector and pass that to the LONG overload of the
 * same name.
 */
#include "panelhost_ids.h"
#include "panelwraps_graph.h"
#include "pf/afxdisp.h"
#include "pf/idtable.h"
#include "saturated_counts.h"

IMPLEMENT_DYNCREATE(CBxlGraph, CWnd)

BOOL CBxlGraph::Create(LPCSTR, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
  return CreateControl(CLSID_BxlGraph, windowName, style, rect, parent, id);
}

HWND CBxlGraph::GetWindow() {
  LONG id = 0;
  InvokeHelper(graph_dispid::kWindow, DISPATCH_PROPERTYGET, VT_I4, &id, VTS_NONE);
  return static_cast<HWND>(PfIdGet(PF_ID_WINDOW, static_cast<DWORD>(id)));
}

void CBxlGraph::AddGuides(LONG nAtPos, LONG bVertically) {
  InvokeHelper(graph_dispid::kAddGuides, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nAtPos, bVertically);
}

void CBxlGraph::ClearGuides() {
  InvokeHelper(graph_dispid::kClearGuides, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

void CBxlGraph::AddData(LONG nData, LONG* pData) {
  // The VTS_ strings join into one list that must match the arguments after it in number, order
  // and type; the compiler cannot check this.
  InvokeHelper(graph_dispid::kAddData, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_PI4, nData, pData);
}

void CBxlGraph::AddData(LONG nData, const std::int64_t* pData) {
  std::vector<LONG> samples = SaturatedCounts(pData, nData);
  // The data() of an empty vector need not be null, so null is passed explicitly.
  AddData(nData, samples.empty() ? nullptr : samples.data());
}

void CBxlGraph::SetDataColor(LONG nIndex, LONG nRed, LONG nGreen, LONG nBlue) {
  InvokeHelper(graph_dispid::kSetDataColor, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4 VTS_I4 VTS_I4, nIndex,
               nRed, nGreen, nBlue);
}

void CBxlGraph::SetRange(LONG nMin, LONG nMax) {
  InvokeHelper(graph_dispid::kSetRange, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nMin, nMax);
}

void CBxlGraph::ReplaceData(LONG nIndex, LONG* pData) {
  InvokeHelper(graph_dispid::kReplaceData, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_PI4, nIndex, pData);
}

void CBxlGraph::ReplaceData(LONG nIndex, LONG nData, const std::int64_t* pData) {
  // nData only says how many counts to convert; the control is not told it. It must equal the size
  // of set nIndex: for a set of 16 samples, pass 16.
  std::vector<LONG> samples = SaturatedCounts(pData, nData);
  ReplaceData(nIndex, samples.empty() ? nullptr : samples.data());
}

void CBxlGraph::ShowData(LONG nIndex, LONG bShow) {
  InvokeHelper(graph_dispid::kShowData, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_I4, nIndex, bShow);
}
