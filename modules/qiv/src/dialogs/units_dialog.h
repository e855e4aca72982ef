// The display unit dialog (template 2014): inch or millimetre.
#pragma once

#include "dialogs/radio_value_dialog.h"
#include "qiv_ids.h"

namespace qiv {

class CUnitsDlg : public CRadioValueDlg {
 public:
  explicit CUnitsDlg(CWnd* parent = nullptr);

  // A DisplayUnit: 1 inch, 2 millimetre. Scanner units (3), or any other
  // value, show as millimetre, and OK then gives 2.
  int m_nUnit = kUnitMillimetre;
};

}  // namespace qiv
