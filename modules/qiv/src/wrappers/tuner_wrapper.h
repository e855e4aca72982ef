// The wrapper of the calibration wizard control (TUNER.TunerCtrl.1): creates the control in
// place as a child window and turns each member into one dispatch call by
// DISPID (table in tuner_members.h). Without its control every member
// answers 0, FALSE or an empty text.
#pragma once

#include "wrappers/control_wrapper.h"

namespace qiv {

class CTuner : public CControlWrapper {
  DECLARE_DYNCREATE(CTuner)

 public:
  using CControlWrapper::Create;
  const CLSID& GetClsid() const override;
  const DispMember* FindMember(DISPID dispid) const override;

  LONG BxlCreate(LONG a1);
  BOOL BxlSetLanguageFilename(LPCSTR a1);
  BOOL DoCalibration(LONG a1);
};

}  // namespace qiv
