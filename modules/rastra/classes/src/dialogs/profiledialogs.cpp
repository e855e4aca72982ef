// The control-language dialog and the new-profile dialog of the printer
// profile page.
#include "rastra_profiledialogs.h"

CIControlLanguageDialog::CIControlLanguageDialog(CWnd* parent) : CDialog(CI_DLG_CONTROL_LANGUAGE, parent) {}

void CIControlLanguageDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (int i = 0; i < kCount; ++i) DDX_Control(dx, kBoxIds[i], m_boxes[i]);
}

BOOL CIControlLanguageDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int i = 0; i < kCount; ++i) {
    CheckDlgButton(kBoxIds[i], m_checked[i] ? BST_CHECKED : BST_UNCHECKED);
    if (!m_enabled[i]) m_boxes[i].EnableWindow(FALSE);
  }
  return TRUE;
}

void CIControlLanguageDialog::OnOK() {
  // A disabled box still hands back the state it shows.
  for (int i = 0; i < kCount; ++i) m_checked[i] = ::IsDlgButtonChecked(m_hWnd, kBoxIds[i]) == BST_CHECKED ? 1 : 0;
  CDialog::OnOK();
}

CINewProfileDialog::CINewProfileDialog(CWnd* parent) : CDialog(CI_DLG_NEW_PROFILE, parent) {}

void CINewProfileDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, CI_IDC_NEW_PROFILE_NAME, m_name);
  DDV_MaxChars(dx, m_name, kMaxName);
}
