// The view of the Scan tab. It enters itself as the main frame's scan view
// while it exists; until the scan control is hosted here every operation
// answers as it does without a control.
#pragma once

#include "pf/afxframe.h"

class COcxScan : public CView {
 public:
  COcxScan();
  ~COcxScan() override;
  DECLARE_DYNCREATE(COcxScan)

  void OnDraw(CDC* dc) override;
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  void OnDestroy() override;
  BOOL OnEraseBkgnd(CDC* dc) override;

  // Activation of the scan control through the application (option 0 at
  // start, 1 on tab changes); FALSE when there is no control.
  BOOL Activate(int option);
  BOOL Deactivate(int option);

  // 1 when the control was not created, else the control's CanClose
  // (virtual: a scan that cannot be left is played in the tests until the
  // view hosts its control).
  virtual int QueryClose();
  BOOL IsColorScanner();
  CString GetScannerInfoText(LPCSTR name);
  int GetScannerNumber(LPCSTR name);
  BOOL TranslateScanMethod(LPCSTR name, int* id);
  int SetScanUnit(int id);
  // The tab window's refusal of the disabled Scan tab (reason 6).
  int ShowDisabledNotice(int reason);

  int m_bCreated = 0;
  int m_bActive = 0;
  int m_bCalibAllowed = 0;
  int m_nTabIndex = -1;
  int m_nControlId = 130;
  BOOL m_isWindowsNT = TRUE;
  // The state words the application reads and writes for control id 130.
  int m_bShowPending = 0;
  int m_nScanState = 0;
  int m_bFileKnown = 0;
  CString m_strFilename;
  CString m_strFileToShow;
};
