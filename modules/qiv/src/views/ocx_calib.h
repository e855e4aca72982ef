// The view of the Calibration tab. It hosts the calibration control
// (control id 100) through its wrapper, filling the view, and gives it only
// the language file; the calibration runs inside the control. It enters
// itself as the main frame's calibration view while it exists. The scan
// view's calibration command also makes one without a window, only for its
// wrapper.
#pragma once

#include "pf/afxframe.h"
#include "qiv_ids.h"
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

  // The tab window made this view's tab `tabIndex` for control `controlId`.
  void MarkCreated(int tabIndex, qiv::ControlId controlId);
  bool IsCreated() const { return m_bCreated; }
  int TabIndex() const { return m_nTabIndex; }
  // The hosted calibration control.
  qiv::CTuner& Tuner() { return m_wndTuner; }

  // The tests' view of the state below; defined by the tests alone.
  struct TestAccess;

 private:
  qiv::CTuner m_wndTuner;
  bool m_bCreated = false;
  int m_nTabIndex = -1;
  qiv::ControlId m_nControlId = qiv::kCalibrationControl;
  // The application lock taken when the control was made, released when
  // the view goes.
  BOOL m_oleLocked = FALSE;
};
