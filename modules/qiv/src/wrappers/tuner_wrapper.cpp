#include "wrappers/tuner_wrapper.h"

#include "wrappers/tuner_members.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CTuner, CControlWrapper)

const CLSID& CTuner::GetClsid() const { return CLSID_TunerControl; }

LONG CTuner::BxlCreate(LONG a1) {
  return CallMember<LONG>(kTunerMembers, kTunerBxlCreate, a1);
}

BOOL CTuner::BxlSetLanguageFilename(LPCSTR a1) {
  return CallMember<BOOL>(kTunerMembers, kTunerBxlSetLanguageFilename, a1);
}

BOOL CTuner::DoCalibration(LONG a1) {
  return CallMember<BOOL>(kTunerMembers, kTunerDoCalibration, a1);
}

}  // namespace qiv
