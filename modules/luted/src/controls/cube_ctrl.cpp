#include "cube_ctrl.h"

#include "luted_controls_resource.h"
#include "luted_ids.h"
#include "plain_view_paint.h"

CCubeCtrl::CCubeCtrl() : CLutControlBase(LutViewKind::kCube, kLutViewCube, IDD_ABOUTBOX_CUBE, CLSID_CubePropPage) {}

void CCubeCtrl::OnDraw(CDC* dc, const CRect&, const CRect& invalid) { PaintViewBackground(dc, invalid, BackColor()); }

void CCubeCtrl::OnViewChanged(int) {
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CCubeCtrl::OnTakingLut(BOOL quantised) {
  if (!quantised) m_band.Full();
}

void CCubeCtrl::OnSetLevel(LONG maxLevel, LONG minLevel) {
  m_band.top = static_cast<int>(maxLevel);
  m_band.bottom = static_cast<int>(minLevel);
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}
