// The empty lut control: an ellipse filling its bounds on white.
#pragma once

#include "pf/afxctl.h"

class CLutCtrl : public COleControl {
 public:
  static CCmdTarget* PfCreateObject() { return new CLutCtrl; }
  CLutCtrl();

  void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
  void DoPropExchange(CPropExchange* px) override;
  void AboutBox() override;
  void GetPropPageIDs(std::vector<CLSID>& pages) override;
};
