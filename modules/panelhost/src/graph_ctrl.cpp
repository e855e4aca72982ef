/*
 * Forwards the calls a container makes to one engine graph object, which the constructor creates
 * and the destructor destroys. Each call fetches the graph's method by name and passes the graph
 * as its first argument. The guide calls also invalidate the window when the graph accepts them.
 * Painting arrives through the base class, which hands DrawSurface a cleared memory surface.
 */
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
  // No graph exists yet, so mCreate is fetched from the class handle; later calls fetch their
  // methods from the graph itself.
  m_graph = ocMethodAs<OcGraphCreateFn>(cls, "mCreate")(cls);
  DispStockWindow();
  DispMethod<&BxlGraph::AddGuides>("AddGuides", kAddGuides);
  DispMethod<&BxlGraph::ClearGuides>("ClearGuides", kClearGuides);
  DispMethod<&BxlGraph::AddData>("AddData", kAddData);
  DispMethod<&BxlGraph::SetDataColor>("SetDataColor", kSetDataColor);
  DispMethod<&BxlGraph::SetRange>("SetRange", kSetRange);
  DispMethod<&BxlGraph::ReplaceData>("ReplaceData", kReplaceData);
  DispMethod<&BxlGraph::ShowData>("ShowData", kShowData);
  DispMethod<&BxlGraph::GetValue>("GetValue", kGetValue);
}

BxlGraph::~BxlGraph() {
  if (m_graph) ocDestroy(m_graph);
}

PfDispStatus BxlGraph::AddGuides(LONG position, LONG vertical) {
  if (!ocMethodAs<OcGraphAddGuidesFn>(m_graph, "mAddGuides")(m_graph, position, vertical)) return {false};
  // The handle is tested because InvalidateRect with a null window would repaint every window on
  // the desktop. A refused call returns earlier and causes no repaint.
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
  return {true};
}

PfDispStatus BxlGraph::ClearGuides() {
  if (!ocMethodAs<OcGraphClearGuidesFn>(m_graph, "mClearGuides")(m_graph)) return {false};
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
  return {true};
}

// The samples come by reference: the caller's array for this call only; the
// graph copies them.
PfDispStatus BxlGraph::AddData(LONG count, LONG* samples) {
  return Answer(ocMethodAs<OcGraphAddDataFn>(m_graph, "mAddData")(m_graph, count, samples));
}

PfDispStatus BxlGraph::SetDataColor(LONG set, LONG red, LONG green, LONG blue) {
  return Answer(ocMethodAs<OcGraphSetDataColorFn>(m_graph, "mSetDataColor")(m_graph, set, red, green, blue));
}

PfDispStatus BxlGraph::SetRange(LONG low, LONG high) {
  return Answer(ocMethodAs<OcGraphSetRangeFn>(m_graph, "mSetRange")(m_graph, low, high));
}

PfDispStatus BxlGraph::ReplaceData(LONG set, LONG* samples) {
  return Answer(ocMethodAs<OcGraphReplaceDataFn>(m_graph, "mReplaceData")(m_graph, set, samples));
}

PfDispStatus BxlGraph::ShowData(LONG set, LONG flag) {
  return Answer(ocMethodAs<OcGraphShowDataFn>(m_graph, "mShowData")(m_graph, set, flag));
}

// The graph's number is the result itself, so it does not pass through Answer.
LONG BxlGraph::GetValue(LONG set, LONG index) {
  return ocMethodAs<OcGraphGetValueFn>(m_graph, "mGetValue")(m_graph, set, index);
}

void BxlGraph::DrawSurface(HDC surface, const CRect& bounds, int width, int height) {
  // Place and size are handed over on each paint, before mDraw, so a resized window needs no
  // handling of its own.
  ocMethodAs<OcGraphSetWindowFn>(m_graph, "mSetWindow")(m_graph, bounds.left, bounds.top, width, height);
  ocMethodAs<OcGraphDrawFn>(m_graph, "mDraw")(m_graph, surface);
}
