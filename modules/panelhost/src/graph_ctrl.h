// The graph control: curves of integer samples with guide lines in a small
// window. A thin window over one graph object of vengine, which keeps the
// curves, colours, visibility, guides and range and draws them; the control
// paints through a memory surface (BxlBufferedControl) and offers the
// graph's calls by DISPID.
#pragma once

#include "buffered_ctrl.h"
#include "vengine_core.h"

class BxlGraph : public BxlBufferedControl {
 public:
  static CCmdTarget* PfCreateObject() { return new BxlGraph; }
  BxlGraph();
  ~BxlGraph() override;

  OCHANDLE Graph() const { return m_graph; }

 protected:
  void DrawSurface(HDC surface, const CRect& bounds, int width, int height) override;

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
