// The scan control's property page: one page with a description and no
// settings; it exchanges no property.
#pragma once

#include "pf/afxctl.h"

class CScanPropPage : public COlePropertyPage {
 public:
  static CCmdTarget* PfCreateObject() { return new CScanPropPage; }
  CScanPropPage();
};
