// The viewer's property page (template 201): a user-mode combo box, which
// stays empty, and a hidden number field checked to 0..2. Nothing of the
// page is bound to a property of the viewer: applying it changes nothing.
#pragma once

#include "pf/afxctl.h"

class CBxlViewerPropPage : public COlePropertyPage {
 public:
  static CCmdTarget* PfCreateObject() { return new CBxlViewerPropPage; }
  CBxlViewerPropPage();
  void DoDataExchange(CDataExchange* dx) override;

  CComboBox m_userMode;
  int m_number = 0;
};
