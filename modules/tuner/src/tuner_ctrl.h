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
  // object; TRUE whatever the wizard's result.
  BOOL DoCalibration(LONG opt);

 private:
  HRESULT AnswerZero(PfDispCall& call);
  HRESULT AnswerTrue(PfDispCall& call);
  HRESULT Setup(PfDispCall& call);
  HRESULT DoCalibrationCall(PfDispCall& call);
};
