// The sheet analysis: marks, geometry, then the measurement of the state.
#include "chart/sheet_analysis.h"

#include "cc_system.h"
#include "chart/it8_marks.h"
#include "chart/it8_measure.h"

std::int32_t pxCcAnalyseSheet(PXHANDLE object) {
  PxCCSystemData* data = pxCcDataOf(object);
  if (data == nullptr) return 0;
  if (!It8FindMarks(data)) {
    // It8FindMarks gets its error code here; It8VerifyMarks sets its own, so its failure below
    // passes through unchanged. The order matters: the check reads the marks that the search
    // stores.
    data->lastError = CCO_ERR_FINDMARKS;
    return 0;
  }
  if (!It8VerifyMarks(data)) return 0;
  switch (data->state) {
    case PX_CC_STATE_GREY_TONE: return It8MeasureGreyTone(object);
    case PX_CC_STATE_COLOUR: return It8MeasureColours(object);
    default: return 0;
  }
}
