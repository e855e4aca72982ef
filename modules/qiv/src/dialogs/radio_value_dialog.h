// A modal dialog that shows one value of a small set as a group of radio
// buttons and takes the operator's choice back on OK.
#pragma once

#include <vector>

#include "pf/afxwin.h"

namespace qiv {

// One value and the radio button that stands for it.
struct RadioChoice {
  int value;
  int button;
};

class CRadioValueDlg : public CDialog {
 public:
  // `value` is the derived dialog's member that holds the value; a value
  // that no choice names selects `otherButton` (0: no button at all).
  CRadioValueDlg(UINT templateId, std::vector<RadioChoice> choices, int otherButton, int* value,
                 CWnd* parent = nullptr);

 protected:
  // Both directions: the button of the current value is checked and takes
  // the focus, so that the dialog always opens showing the stored value.
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  // The value of the first checked button; with none checked the value
  // stays as it was.
  void OnOK() override;

 private:
  int ButtonOf(int value) const;

  std::vector<RadioChoice> m_choices;
  int m_otherButton;
  int* m_value;
  bool m_focused = false;
};

}  // namespace qiv
