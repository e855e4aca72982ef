// The real wait window: the control's wait dialog, made modeless.
#pragma once

#include "scan_seam_wait_window.h"
#include "wait_dlg.h"

class CScanWaitWindowDlg : public CScanWaitWindowSeam {
 public:
  explicit CScanWaitWindowDlg(CWnd* parent);
  // Destroys the window when it still exists.
  ~CScanWaitWindowDlg() override;

  BOOL Create() override;
  void CenterOverParentOf(CWnd* window) override;
  void SetText(UINT stringId) override;
  int OpenAnimation(UINT clipId) override;
  void ShowAnimation(int show) override;
  void Destroy() override;

  CWaitDlg& Dialog() { return m_dialog; }

 private:
  CWnd* m_pParent;
  CWaitDlg m_dialog;
};

// The factory of real wait windows.
ScanWaitWindowFactory MakeScanWaitWindowDlgFactory();
