#include "speckle_filter_dlg.h"

#include "askbox_filters_resource.h"
#include "pf/controls.h"

CSpeckleFilterDlg::CSpeckleFilterDlg(CWnd* viewer) : CDialog(IDD_SPECKLE_FILTER, nullptr), m_viewer(viewer) {}

void CSpeckleFilterDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Check(dx, IDC_SPECKLE_HOLE_FILLING, m_holeFilling);
  DDX_Check(dx, IDC_SPECKLE_DESPECKLE, m_despeckle);
  DDX_Text(dx, IDC_SPECKLE_SIZE, m_size);
  DDV_MinMaxInt(dx, m_size, kSmallestSize, kLargestSize);
}

BOOL CSpeckleFilterDlg::OnInitDialog() {
  // The range first, so that the value the exchange then puts into the
  // buddy is not moved into the up-down control's old range.
  ::SendMessageA(::GetDlgItem(m_hWnd, IDC_SPECKLE_SIZE_SPIN), UDM_SETRANGE32, kSmallestSize, kLargestSize);
  return CDialog::OnInitDialog();
}
