#include "graph_ctrl.h"

#include "panelhost_ids.h"
#include "vengine_graph.h"

namespace {
constexpr const char* kWindowClass = "BxlGraphClass";
}  // namespace

BxlGraph::BxlGraph() : BxlBufferedControl(kWindowClass) {
  using namespace graph_dispid;
  SetDispatchIID(IID_IBxlGraph);
  SetEventIID(DIID__IBxlGraphEvents);
  OCHANDLE cls = ocInitGraphClass();
  m_graph = ocMethodAs<OcGraphCreateFn>(cls, "mCreate")(cls);
  DispStockWindow();
  const VARTYPE pi4 = static_cast<VARTYPE>(VT_BYREF | VT_I4);
  DispFunction("AddGuides", VT_EMPTY, {VT_I4, VT_I4}, &BxlGraph::AddGuides, kAddGuides);
  DispFunction("ClearGuides", VT_EMPTY, {}, &BxlGraph::ClearGuides, kClearGuides);
  DispFunction("AddData", VT_EMPTY, {VT_I4, pi4}, &BxlGraph::AddData, kAddData);
  DispFunction("SetDataColor", VT_EMPTY, {VT_I4, VT_I4, VT_I4, VT_I4}, &BxlGraph::SetDataColor, kSetDataColor);
  DispFunction("SetRange", VT_EMPTY, {VT_I4, VT_I4}, &BxlGraph::SetRange, kSetRange);
  DispFunction("ReplaceData", VT_EMPTY, {VT_I4, pi4}, &BxlGraph::ReplaceData, kReplaceData);
  DispFunction("ShowData", VT_EMPTY, {VT_I4, VT_I4}, &BxlGraph::ShowData, kShowData);
  DispFunction("GetValue", VT_I4, {VT_I4, VT_I4}, &BxlGraph::GetValue, kGetValue);
}

BxlGraph::~BxlGraph() {
  if (m_graph) ocDestroy(m_graph);
}

HRESULT BxlGraph::AddGuides(PfDispCall& call) {
  if (!ocMethodAs<OcGraphAddGuidesFn>(m_graph, "mAddGuides")(m_graph, call.I4(0), call.I4(1))) return S_FALSE;
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
  return S_OK;
}

HRESULT BxlGraph::ClearGuides(PfDispCall&) {
  if (!ocMethodAs<OcGraphClearGuidesFn>(m_graph, "mClearGuides")(m_graph)) return S_FALSE;
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
  return S_OK;
}

// The samples come by reference: the caller's array for this call only; the
// graph copies them.
HRESULT BxlGraph::AddData(PfDispCall& call) {
  const LONG* samples = call.I4Ref(1);
  return Answer(ocMethodAs<OcGraphAddDataFn>(m_graph, "mAddData")(m_graph, call.I4(0), samples));
}

HRESULT BxlGraph::SetDataColor(PfDispCall& call) {
  return Answer(ocMethodAs<OcGraphSetDataColorFn>(m_graph, "mSetDataColor")(m_graph, call.I4(0), call.I4(1),
                                                                            call.I4(2), call.I4(3)));
}

HRESULT BxlGraph::SetRange(PfDispCall& call) {
  return Answer(ocMethodAs<OcGraphSetRangeFn>(m_graph, "mSetRange")(m_graph, call.I4(0), call.I4(1)));
}

HRESULT BxlGraph::ReplaceData(PfDispCall& call) {
  const LONG* samples = call.I4Ref(1);
  return Answer(ocMethodAs<OcGraphReplaceDataFn>(m_graph, "mReplaceData")(m_graph, call.I4(0), samples));
}

HRESULT BxlGraph::ShowData(PfDispCall& call) {
  return Answer(ocMethodAs<OcGraphShowDataFn>(m_graph, "mShowData")(m_graph, call.I4(0), call.I4(1)));
}

HRESULT BxlGraph::GetValue(PfDispCall& call) {
  call.ReturnI4(ocMethodAs<OcGraphGetValueFn>(m_graph, "mGetValue")(m_graph, call.I4(0), call.I4(1)));
  return S_OK;
}

void BxlGraph::DrawSurface(HDC surface, const CRect& bounds, int width, int height) {
  ocMethodAs<OcGraphSetWindowFn>(m_graph, "mSetWindow")(m_graph, bounds.left, bounds.top, width, height);
  ocMethodAs<OcGraphDrawFn>(m_graph, "mDraw")(m_graph, surface);
}
