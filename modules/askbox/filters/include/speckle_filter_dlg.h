// The speckle filter dialog (132): the size of the specks (0 to 255, with
// an up-down control that wraps) and whether dark specks are removed and
// light holes filled.
#pragma once

#include "pf/afxwin.h"

class CSpeckleFilterDlg : public CDialog {
 public:
  static constexpr int kSmallestSize = 0;
  static constexpr int kLargestSize = 255;

  explicit CSpeckleFilterDlg(CWnd* viewer = nullptr);
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

  int m_holeFilling = 0;
  int m_despeckle = 0;
  int m_size = 0;
  // The viewer whose image the values are for; not the dialog's parent.
  CWnd* m_viewer = nullptr;
};
