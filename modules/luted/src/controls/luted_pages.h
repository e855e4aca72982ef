// The property pages of the four controls: each a dialog with a single
// placeholder text, exchanging no properties.
#pragma once

#include "pf/afxctl.h"

template <UINT Dialog, UINT Caption>
class CLutedPropPage : public COlePropertyPage {
 public:
  static CCmdTarget* PfCreateObject() { return new CLutedPropPage; }
  CLutedPropPage() : COlePropertyPage(Dialog, Caption) {}
};

#include "luted_controls_resource.h"

using CLutPropPage = CLutedPropPage<IDD_PROPPAGE_LUT, IDS_LUT_PPG_CAPTION>;
using CHistogramPropPage = CLutedPropPage<IDD_PROPPAGE_HISTOGRAM, IDS_HISTOGRAM_PPG_CAPTION>;
using CCubePropPage = CLutedPropPage<IDD_PROPPAGE_CUBE, IDS_CUBE_PPG_CAPTION>;
using CPyramidPropPage = CLutedPropPage<IDD_PROPPAGE_PYRAMID, IDS_PYRAMID_PPG_CAPTION>;
