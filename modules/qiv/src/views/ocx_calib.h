// The view of the Calibration tab. It hosts the calibration control
// (control id 100) through its wrapper, filling the view, and gives it only
// the language file; the calibration runs inside the control. It enters
// itself as the main frame's calibration view while it exists. The scan
// view's calibration command also makes one without a window, only for its
// wrapper.
#pragma once

#include "pf/afxframe.h"
#include "wrappers/tuner_wrapper.h"

class COcxCalib : public CView {
 public:
  COcxCalib();
  ~COcxCalib() override;
  DECLARE_DYNCREATE(COcxCalib)

  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  int OnCreate(LPCREATESTRUCTA cs) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnSetFocus(CWnd* old) override;
  void OnDestroy() override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  void OnDraw(CDC* dc) override;

  qiv::CTuner m_wndTuner;
  int m_bCreated = 0;
  int m_nTabIndex = -1;
  int m_nControlId = 100;

 private:
  // The application lock taken when the control was made, released when
  // the view goes.
  BOOL m_oleLocked = FALSE;
};
