// The commands that only the feature view handles (the others are in
// qiv_ids.h).
#pragma once

#include "pf/ui.h"

namespace qiv {

enum FeatureCommandId : UINT {
  kLutSortByCounts = 3076,
  kLutSortByIndex = 3077,
  kLutSortByHsv = 3078,
  kLutSortByRgb = 3079,
  kLutSpaceRgb = 3205,
  kLutSpaceHsv = 3206,
};

// The image commands of the View tab that stay disabled on the Feature tab.
inline constexpr UINT kFirstImageCommand = 3029;
inline constexpr UINT kLastImageCommand = 3040;

}  // namespace qiv
