#include "resize_image_dlg.h"

#include "askbox_filters_resource.h"
#include "pf/controls.h"

CResizeImageDlg::CResizeImageDlg() : CDialog(IDD_RESIZE_IMAGE, nullptr) {}

void CResizeImageDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_RESIZE_PERCENT, m_percent);
  DDV_MinMaxInt(dx, m_percent, kSmallestPercent, kLargestPercent);
}

BOOL CResizeImageDlg::OnInitDialog() {
  // The range first, so that the value the exchange then puts into the
  // buddy is not moved into the up-down control's old range.
  ::SendMessageA(::GetDlgItem(m_hWnd, IDC_RESIZE_PERCENT_SPIN), UDM_SETRANGE32, kSmallestPercent, kLargestPercent);
  return CDialog::OnInitDialog();
}
