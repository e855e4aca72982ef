// The wrapper of the calibration wizard control (TUNER.TunerCtrl.1): creates
// the control in place as a child window and turns each member into one
// dispatch call by the DISPID of tuner_ids.h. Without its control every
// member answers 0, FALSE or an empty text.
#pragma once

#include "wrappers/control_wrapper.h"

namespace qiv {

class CTuner : public CControlWrapper {
  DECLARE_DYNCREATE(CTuner)

 public:
  using CControlWrapper::Create;
  const CLSID& GetClsid() const override;

  LONG BxlCreate(LONG nOption);
  BOOL BxlSetLanguageFilename(LPCSTR lpszFilename);
  BOOL DoCalibration(LONG nOption);
};

}  // namespace qiv
