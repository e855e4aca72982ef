/*
 * Shows two radio groups and writes a click on one of their buttons straight into the public
 * members, with no data exchange of its own. The members therefore hold the clicked values even
 * after Cancel, so the caller may take them only after OK.
 */
#include "dialogs/lut_setup_dlg.h"

#include "dialogs/luted_dialog_resource.h"
#include "pf/controls.h"

CLutSetupDlg::CLutSetupDlg(CWnd* parent) : CXDialog(IDD_LUT_SETUP, parent) {}

BOOL CLutSetupDlg::CreateModeless(CWnd* parent) { return Create(IDD_LUT_SETUP, parent); }

BOOL CLutSetupDlg::OnInitDialog() {
  CXDialog::OnInitDialog();
  CheckRadioButton(IDC_SPACE_RGB, IDC_SPACE_HSV, m_distanceSpace == 1 ? IDC_SPACE_HSV : IDC_SPACE_RGB);
  const int methodRadio = m_method == 0 ? IDC_SETUP_PHOTO : m_method == 1 ? IDC_SETUP_MAP : IDC_SETUP_LINEAR;
  // CheckRadioButton clears the other buttons from the first id to the last, here 217 to 219, so
  // the group's ids must stay consecutive.
  CheckRadioButton(IDC_SETUP_PHOTO, IDC_SETUP_LINEAR, methodRadio);
  return TRUE;
}

BOOL CLutSetupDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam && HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_SPACE_RGB: m_distanceSpace = 0; return TRUE;
      case IDC_SPACE_HSV: m_distanceSpace = 1; return TRUE;
      case IDC_SETUP_PHOTO: m_method = 0; return TRUE;
      case IDC_SETUP_MAP: m_method = 1; return TRUE;
      case IDC_SETUP_LINEAR: m_method = 2; return TRUE;
      default: break;
    }
  }
  return CXDialog::OnCommand(wParam, lParam);
}
