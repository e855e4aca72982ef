// CXSimpleGraph: a static area that draws integer curves, each over a value
// rectangle of its own (values count from 0; only the rectangle's width and
// height scale the curve), with a grid per curve. Curves are numbered from 0
// in the order of adding; an unknown curve or value index changes nothing
// and reads as 0 (the calls return 0).
#pragma once

#include <memory>

#include "basekit_export.h"
#include "pf/afxwin.h"

namespace basekit {
class GraphCurves;
}

class BASEKIT_API CXSimpleGraph : public CStatic {
 public:
  CXSimpleGraph();
  ~CXSimpleGraph() override;

  // A curve of n values (0 each), black, hidden, with a hidden grey grid of
  // interval 100; its index goes to *index. 1.
  BOOL AddGraph(int* index, int n, CRect values);
  BOOL Show(int index, int shown);
  // Copies the curve's n values.
  BOOL InsertData(int index, int* values);
  BOOL InsertData(int index, unsigned char* values);
  int GetAt(int index, int i) const;
  BOOL SetAt(int index, int i, int value);
  BOOL SetColor(int index, int r, int g, int b);
  void SetBackgroundColor(int r, int g, int b);
  void GetBackgroundColor(int* r, int* g, int* b) const;
  BOOL SetGridInterval(int index, int interval);
  BOOL SetGridColor(int index, int r, int g, int b);
  BOOL ShowGrid(int index, int shown);
  // The window point of a value point of the curve, and back.
  BOOL FromGraphToWnd(int index, int x, int y, CPoint* point) const;
  BOOL FromWndToGraph(int index, int* x, int* y, CPoint point) const;

  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;

 private:
  void Repaint();
  // Repaints after a change; 1, or 0 when nothing changed.
  BOOL RepaintIf(bool changed);
  CRect Client() const;
  // Applies `change` to curve `index` and repaints; 0 for an unknown curve.
  template <typename Change>
  BOOL ChangeCurve(int index, Change change);

  std::unique_ptr<basekit::GraphCurves> m_curves;
  COLORREF m_background = 0xFFFFFF;
};
