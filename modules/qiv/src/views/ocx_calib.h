// The view of the Calibration tab, which will host the calibration control.
// It enters itself as the main frame's calibration view while it exists.
#pragma once

#include "pf/afxframe.h"

class COcxCalib : public CView {
 public:
  COcxCalib();
  ~COcxCalib() override;
  DECLARE_DYNCREATE(COcxCalib)

  void OnDraw(CDC* dc) override;
  void OnDestroy() override;

  int m_bCreated = 0;
  int m_nTabIndex = -1;
  int m_nControlId = 100;
};
