/*
 * Passes mouse moves and double clicks to the owner first, then to the base graph.
 */
#include "gamma_curve_graph.h"

void CGammaCurveGraph::OnMouseMove(UINT flags, CPoint point) {
  m_owner->OnGraphMouseMove(point);
  CXSimpleGraph::OnMouseMove(flags, point);
}

void CGammaCurveGraph::OnLButtonDblClk(UINT flags, CPoint point) {
  m_owner->OnGraphDoubleClick(point);
  CXSimpleGraph::OnLButtonDblClk(flags, point);
}
