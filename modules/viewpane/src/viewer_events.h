// The viewer's event table: each event's DISPID (its position) and the
// parameter types it is fired with. Position 3 is in the table and never
// fired; SaveInProgress is fired at 5 with three parameters.
#pragma once

#include "pf/afxctl.h"
#include "viewpane_ids.h"

namespace viewer_event_params {
#define VIEWER_PROGRESS_PARAMS VTS_I4 VTS_I4 VTS_PBOOL
inline const BYTE* const kLoadInProgress = EVENT_PARAM(VIEWER_PROGRESS_PARAMS);
inline const BYTE* const kMeasure = EVENT_PARAM(VTS_R8 VTS_R8 VTS_R8 VTS_R8 VTS_R8);
inline const BYTE* const kColorHit = EVENT_PARAM(VTS_R8 VTS_R8 VTS_R8 VTS_R8 VTS_BOOL);
inline const BYTE* const kSaveInProgress = EVENT_PARAM(VIEWER_PROGRESS_PARAMS);
inline const BYTE* const kScaleChange = EVENT_PARAM(VTS_R8);
inline const BYTE* const kLutChanged = EVENT_PARAM(VTS_I4 VTS_BOOL);
inline const BYTE* const kColorPicked = EVENT_PARAM(VTS_R8 VTS_R8 VTS_R8);
inline const BYTE* const kFilterInProgress = EVENT_PARAM(VIEWER_PROGRESS_PARAMS);
#undef VIEWER_PROGRESS_PARAMS
}  // namespace viewer_event_params
