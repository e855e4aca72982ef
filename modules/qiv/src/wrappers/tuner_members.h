// The dispatch members of the calibration wizard control (TUNER.TunerCtrl.1) that qiv's wrapper
// CTuner calls: one row per member, in DISPID order. The wrapper takes
// DISPID, kind and types from here, and the tests check its calls against it.
#pragma once

#include "wrappers/dispatch_member.h"

namespace qiv {

enum TunerDispid : DISPID {
  kTunerBxlCreate = 1,
  kTunerBxlSetLanguageFilename = 7,
  kTunerDoCalibration = 12,
};

inline constexpr DispMember kTunerMembers[] = {
    {kTunerBxlCreate, "BxlCreate", DispKind::kMethod, VT_I4, VTS_I4},
    {kTunerBxlSetLanguageFilename, "BxlSetLanguageFilename", DispKind::kMethod, VT_BOOL, VTS_BSTR},
    {kTunerDoCalibration, "DoCalibration", DispKind::kMethod, VT_BOOL, VTS_I4},
};

}  // namespace qiv
