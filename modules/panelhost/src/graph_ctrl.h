// The graph control: curves of integer samples with guide lines in a small
// window. A thin window over one graph object of vengine, which keeps the
// curves, colours, visibility, guides and range and draws them; the control
// paints through a memory surface and offers the graph's calls by DISPID.
#pragma once

#include "pf/atlctl.h"
#include "vengine_core.h"

class BxlGraph : public CPfAtlControl {
 public:
  static CCmdTarget* PfCreateObject() { return new BxlGraph; }
  BxlGraph();
  ~BxlGraph() override;

  void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  OCHANDLE Graph() const { return m_graph; }

 private:
  HRESULT AddGuides(PfDispCall& call);
  HRESULT ClearGuides(PfDispCall& call);
  HRESULT AddData(PfDispCall& call);
  HRESULT SetDataColor(PfDispCall& call);
  HRESULT SetRange(PfDispCall& call);
  HRESULT ReplaceData(PfDispCall& call);
  HRESULT ShowData(PfDispCall& call);
  HRESULT GetValue(PfDispCall& call);

  OCHANDLE m_graph = nullptr;
};
