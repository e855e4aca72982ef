// The display unit dialog (template 2014): inch or millimetre.
#pragma once

#include "dialogs/radio_value_dialog.h"
#include "qiv_ids.h"

namespace qiv {

class CUnitsDlg : public CRadioValueDlg {
 public:
  explicit CUnitsDlg(CWnd* parent = nullptr);

  // The unit shown, and after OK the operator's choice: scanner units (3),
  // or any other value, show as millimetre, and OK then gives millimetre.
  void SetUnit(DisplayUnit unit) { m_nUnit = unit; }
  DisplayUnit Unit() const { return static_cast<DisplayUnit>(m_nUnit); }

 private:
  int m_nUnit = kUnitMillimetre;
};

}  // namespace qiv
