#include "lut_ctrl.h"

#include "luted_controls_resource.h"
#include "luted_ids.h"

CLutCtrl::CLutCtrl() {
  SetDispatchIID(DIID__Dlut);
  SetEventIID(DIID__DlutEvents);
  DispStockAboutBox();
}

void CLutCtrl::OnDraw(CDC* dc, const CRect& bounds, const CRect&) {
  HDC hdc = dc->GetSafeHdc();
  RECT r = bounds;
  ::FillRect(hdc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  // With the pen and brush the surface holds: a black outline on white
  // unless a caller selected others.
  ::Ellipse(hdc, bounds.left, bounds.top, bounds.right, bounds.bottom);
}

void CLutCtrl::DoPropExchange(CPropExchange* px) { ExchangeVersion(px, MAKELONG(0, 1)); }

void CLutCtrl::AboutBox() {
  CDialog about(IDD_ABOUTBOX_LUT, this);
  about.DoModal();
}

void CLutCtrl::GetPropPageIDs(std::vector<CLSID>& pages) { pages = {CLSID_LutPropPage}; }
