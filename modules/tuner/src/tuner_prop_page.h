// The control's property page: one static text, no settings.
#pragma once

#include "pf/afxctl.h"
#include "tuner_resource.h"

class CTunerPropPage : public COlePropertyPage {
 public:
  static CCmdTarget* PfCreateObject() { return new CTunerPropPage; }
  CTunerPropPage() : COlePropertyPage(IDD_PROPPAGE_TUNER, IDS_TUNER_PPG_CAPTION) {}
};
