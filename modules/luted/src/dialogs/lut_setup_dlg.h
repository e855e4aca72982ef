// The LUT edit setup dialog: the colour-distance space and the method that
// the LUT editor keeps for its setup. It only carries the two values; the
// editor hands them in and takes them back after OK.
#pragma once

#include "basekit_dialog.h"

class CLutSetupDlg : public CXDialog {
 public:
  explicit CLutSetupDlg(CWnd* parent = nullptr);

  int m_distanceSpace = 0;  // 0 RGB, 1 HSV
  int m_method = 0;         // 0 photo, 1 map, 2 (and any other) linear

  // Creates the dialog modeless on its template.
  BOOL CreateModeless(CWnd* parent);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
