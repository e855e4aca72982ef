/*
 * Paints the whole client area in one colour; claiming the erase as done leaves OnPaint as the
 * only fill.
 */
#include "basekit_ctrlcolor.h"

CXCtrlColor::~CXCtrlColor() = default;

void CXCtrlColor::SetColor(COLORREF color) {
  m_color = color;
  if (m_hWnd) Invalidate();
}

BOOL CXCtrlColor::OnEraseBkgnd(CDC*) { return TRUE; }

void CXCtrlColor::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CBrush brush(m_color);
  dc.FillRect(&client, &brush);
}
