#include "pyramid_ctrl.h"

#include "luted_controls_resource.h"
#include "luted_ids.h"
#include "plain_view_paint.h"

CPyramidCtrl::CPyramidCtrl()
    : CLutControlBase(LutViewKind::kPyramid, kLutViewPyramid, IDD_ABOUTBOX_PYRAMID, CLSID_PyramidPropPage) {}

void CPyramidCtrl::OnDraw(CDC* dc, const CRect&, const CRect& invalid) {
  PaintViewBackground(dc, invalid, BackColor());
}

void CPyramidCtrl::OnViewChanged(int) {
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CPyramidCtrl::OnTakingLut(BOOL quantised) {
  if (!quantised) m_band.Full();
}
