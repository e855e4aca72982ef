// The resize dialog (133): the scale of the image in percent, 1 to 1000,
// with an up-down control.
#pragma once

#include "pf/afxwin.h"

class CResizeImageDlg : public CDialog {
 public:
  static constexpr int kSmallestPercent = 1;
  static constexpr int kLargestPercent = 1000;

  CResizeImageDlg();
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;

  int m_percent = 100;
};
