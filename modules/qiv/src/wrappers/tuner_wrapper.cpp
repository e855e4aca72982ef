#include "wrappers/tuner_wrapper.h"

#include "wrappers/tuner_members.h"

namespace qiv {

IMPLEMENT_DYNCREATE(CTuner, CControlWrapper)

const CLSID& CTuner::GetClsid() const { return CLSID_TunerControl; }

const DispMember* CTuner::FindMember(DISPID dispid) const { return FindDispMember(kTunerMembers, dispid); }

LONG CTuner::BxlCreate(LONG a1) {
  return CallMember<LONG>(kTunerBxlCreate, a1);
}

BOOL CTuner::BxlSetLanguageFilename(LPCSTR a1) {
  return CallMember<BOOL>(kTunerBxlSetLanguageFilename, a1);
}

BOOL CTuner::DoCalibration(LONG a1) {
  return CallMember<BOOL>(kTunerDoCalibration, a1);
}

}  // namespace qiv
