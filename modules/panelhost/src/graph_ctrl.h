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
  // The graph's calls; each answers S_FALSE where the graph refuses.
  PfDispStatus AddGuides(LONG position, LONG vertical);
  PfDispStatus ClearGuides();
  PfDispStatus AddData(LONG count, LONG* samples);
  PfDispStatus SetDataColor(LONG set, LONG red, LONG green, LONG blue);
  PfDispStatus SetRange(LONG low, LONG high);
  PfDispStatus ReplaceData(LONG set, LONG* samples);
  PfDispStatus ShowData(LONG set, LONG flag);
  LONG GetValue(LONG set, LONG index);

  OCHANDLE m_graph = nullptr;
};
