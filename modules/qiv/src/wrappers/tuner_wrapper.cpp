/*
 * Forwards three calls to the calibration control by the DISPIDs of tuner_dispid; each returns the
 * control's answer, or its start value 0 or FALSE if the call writes none.
 */
#include "wrappers/tuner_wrapper.h"

#include "tuner_ids.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CTuner, CControlWrapper)

const CLSID& CTuner::GetClsid() const { return CLSID_Tuner; }

LONG CTuner::BxlCreate(LONG nOption) {
  LONG result = 0;
  InvokeHelper(tuner_dispid::kBxlCreate, DISPATCH_METHOD, VT_I4, &result, VTS_I4, nOption);
  return result;
}

BOOL CTuner::BxlSetLanguageFilename(LPCSTR lpszFilename) {
  BOOL result = FALSE;
  InvokeHelper(tuner_dispid::kBxlSetLanguageFilename, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR, lpszFilename);
  return result;
}

BOOL CTuner::DoCalibration(LONG nOption) {
  BOOL result = FALSE;
  // FALSE does not show whether the control answered or was absent.
  InvokeHelper(tuner_dispid::kDoCalibration, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4, nOption);
  return result;
}

}  // namespace qiv
