/*
 * Edits a private copy of the adaptive settings, which the caller reads back through Settings()
 * after OK. The values take two paths: a radio click writes the colour space or the mode into
 * m_settings at once, while the two numbers pass through DoDataExchange when a number field loses
 * the focus or the framework exchanges data. The mode flag also decides which number field and
 * spin button accept input.
 */
#include "dialogs/lut_adaptive_dlg.h"

#include "dialogs/luted_dialog_resource.h"
#include "pf/controls.h"

CLutAdaptiveDlg::CLutAdaptiveDlg(const LutAdaptiveSettings& settings, CWnd* parent)
    : CDialog(IDD_LUT_ADAPTIVE, parent), m_settings(settings) {}

// Each range check directly follows the transfer of its own field, because the framework returns
// the focus to the field transferred last when a check fails.
void CLutAdaptiveDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_ADAPTIVE_DISTANCE, m_settings.distancePercent);
  DDV_MinMaxInt(dx, m_settings.distancePercent, kMinDistance, kMaxDistance);
  DDX_Text(dx, IDC_ADAPTIVE_COUNT, m_settings.adaptiveColors);
  DDV_MinMaxInt(dx, m_settings.adaptiveColors, kMinColors, kMaxColors);
}

BOOL CLutAdaptiveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SendMessageA(::GetDlgItem(m_hWnd, IDC_ADAPTIVE_DISTANCE_SPIN), UDM_SETRANGE32, kMinDistance, kMaxDistance);
  ::SendMessageA(::GetDlgItem(m_hWnd, IDC_ADAPTIVE_COUNT_SPIN), UDM_SETRANGE32, kMinColors, kMaxColors);
  // A colour space other than 1 shows as RGB.
  CheckRadioButton(IDC_SPACE_RGB, IDC_SPACE_HSV, m_settings.colorSpace == 1 ? IDC_SPACE_HSV : IDC_SPACE_RGB);
  CheckDlgButton(IDC_ADAPTIVE_USE_DISTANCE, m_settings.useDistance > 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_ADAPTIVE_USE_COUNT, m_settings.useDistance > 0 ? BST_UNCHECKED : BST_CHECKED);
  EnableByMode();
  return TRUE;
}

// Runs at start and after each mode click. The number of the disabled pair is still exchanged, so
// its range check applies too.
void CLutAdaptiveDlg::EnableByMode() {
  const BOOL distance = m_settings.useDistance ? TRUE : FALSE;
  for (int id : {IDC_ADAPTIVE_DISTANCE, IDC_ADAPTIVE_DISTANCE_SPIN}) {
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(distance);
  }
  for (int id : {IDC_ADAPTIVE_COUNT, IDC_ADAPTIVE_COUNT_SPIN}) {
    if (CWnd* item = GetDlgItem(id)) item->EnableWindow(!distance);
  }
  for (int id : {IDC_ADAPTIVE_DISTANCE_SPIN, IDC_ADAPTIVE_COUNT_SPIN}) {
    if (CWnd* item = GetDlgItem(id)) item->Invalidate();
  }
}

void CLutAdaptiveDlg::OnCancel() {
  // Set before the base call, since closing the dialog can take the focus from a number field and
  // OnCommand must already see the flag then.
  m_cancelling = true;
  CDialog::OnCancel();
}

BOOL CLutAdaptiveDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (lParam && code == BN_CLICKED) {
    switch (id) {
      case IDC_SPACE_RGB: m_settings.colorSpace = 0; return TRUE;
      case IDC_SPACE_HSV: m_settings.colorSpace = 1; return TRUE;
      case IDC_ADAPTIVE_USE_DISTANCE:
        m_settings.useDistance = 1;
        EnableByMode();
        return TRUE;
      case IDC_ADAPTIVE_USE_COUNT:
        m_settings.useDistance = 0;
        EnableByMode();
        return TRUE;
      default: break;
    }
  }
  // Leaving either number checks both ranges with the framework's message.
  // Not while the dialog is being cancelled: the focus leaving a field of a
  // closing dialog is no reason for a range message.
  if (lParam && code == EN_KILLFOCUS && (id == IDC_ADAPTIVE_DISTANCE || id == IDC_ADAPTIVE_COUNT)) {
    if (m_cancelling) return TRUE;
    UpdateData(TRUE);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
