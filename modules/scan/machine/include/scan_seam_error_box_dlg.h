// The real error box: the control's error dialog without a parent window.
#pragma once

#include "scan_error_dlg.h"
#include "scan_seam_error_box.h"

class CScanErrorBoxDlg : public CScanErrorBoxSeam {
 public:
  CScanErrorBoxDlg() : m_dialog(nullptr) {}

  void SetErrorKind(int kind) override { m_dialog.SetErrorKind(kind); }
  void SetErrorCode(int code) override { m_dialog.SetErrorCode(code); }
  void SetTitle(const CString& title) override { m_dialog.SetTitle(title); }
  INT_PTR DoModal() override { return m_dialog.DoModal(); }

 private:
  CScanErrorDlg m_dialog;
};

// The factory of real error boxes.
ScanErrorBoxFactory MakeScanErrorBoxDlgFactory();
