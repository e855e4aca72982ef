/*
 * Fixes the order of the pages' virtual steps when a scanner arrives, a window is made or OK is
 * pressed. UpdateControls must precede ReadFromScanner because it may reset the fields the read
 * fills.
 */
#include "scanner_setup_page_base.h"

void CScannerSetupPageBase::SetScanner(CSScannerInterface* scanner) {
  // A page not yet shown has no controls; OnInitDialog does the reading once its window exists.
  if (!m_hWnd) {
    m_pScanner = scanner;
    return;
  }
  if (m_pScanner) WriteToScanner();
  m_pScanner = scanner;
  if (!m_pScanner) return;
  UpdateControls();
  ReadFromScanner();
}

BOOL CScannerSetupPageBase::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (m_pScanner) {
    UpdateControls();
    ReadFromScanner();
  }
  return TRUE;
}

void CScannerSetupPageBase::OnOK() {
  if (m_pScanner) WriteToScanner();
  CPropertyPage::OnOK();
}

void CScannerSetupPageBase::EnableControls(std::initializer_list<int> ids, bool enable) {
  for (int id : ids) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(enable ? TRUE : FALSE);
  }
}

void CScannerSetupPageBase::ShowControls(std::initializer_list<int> ids, bool show) {
  for (int id : ids) {
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
  }
}
