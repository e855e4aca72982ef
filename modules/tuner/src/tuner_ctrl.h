// The calibration control: its one real operation, DoCalibration, runs the
// modal scanner calibration wizard; the rest of the host protocol answers
// in form only. No properties; five events declared and never fired.
#pragma once

#include "pf/afxctl.h"

class CTunerCtrl : public COleControl {
 public:
  static CCmdTarget* PfCreateObject() { return new CTunerCtrl; }
  CTunerCtrl();

  void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
  void DoPropExchange(CPropExchange* px) override;
  DWORD GetControlFlags() override;
  void AboutBox() override;
  void GetPropPageIDs(std::vector<CLSID>& pages) override;

  // Runs the calibration wizard modally over pixtool's calibration
  // object; true whatever the wizard's result.
  bool DoCalibration(LONG opt);
  // Whether `opt` is a setup option the control knows (0 or 1).
  bool Setup(LONG opt);
};
