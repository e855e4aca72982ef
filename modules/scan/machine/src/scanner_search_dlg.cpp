/*
 * Shows an animation and a text while scanners are searched for, then an error icon and another
 * text if none was found.
 */
#include "scanner_search_dlg.h"

#include "scan_widgets_resource.h"

BOOL CScannerSearchDlg::Create() { return CWaitDlg::Create(IDD_SCAN_WAIT, m_pParentWnd); }

BOOL CScannerSearchDlg::OnInitDialog() {
  CWaitDlg::OnInitDialog();
  SetText(IDS_SCAN_SEARCHING);
  OpenAnimation(IDR_SCAN_SEARCH_CLIP);
  ShowAnimation(1);
  return TRUE;
}

void CScannerSearchDlg::ShowNotFound() {
  SetText(IDS_SCAN_NONE_FOUND);
  SetSystemIcon(IDI_ERROR);
  ShowIcon(1);
  RedrawWindow();
}
