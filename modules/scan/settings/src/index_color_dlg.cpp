// The index colour dialog.
#include "index_color_dlg.h"

#include <iterator>
#include <string>

#include "index_color_resource.h"
#include "pf/controls.h"

CSOIndexColorDlg::CSOIndexColorDlg(CWnd* parent) : CDialog(IDD_INDEX_COLOR, parent) {}

// Chooses the list or the count field by the method. A linear count that is not in kColorCounts
// leaves the list index as it was.
void CSOIndexColorDlg::SetValues(int method, int colors) {
  m_nMethod = method;
  m_nColors = colors;
  m_bListMode = method == kIndexLinear;
  if (!m_bListMode) return;
  for (int index = 0; index < static_cast<int>(std::size(kColorCounts)); ++index) {
    if (kColorCounts[index] == colors) m_nListIndex = index;
  }
}

BOOL CSOIndexColorDlg::OnInitDialog() {
  // The list is filled before the base class call, because that call runs DoDataExchange, which
  // selects an entry that must already exist.
  HWND list = ::GetDlgItem(m_hWnd, IDC_INDEX_COLOR_LIST);
  for (int count : kColorCounts) {
    const std::string text = std::to_string(count);
    ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  CDialog::OnInitDialog();
  ::SendMessageA(::GetDlgItem(m_hWnd, IDC_INDEX_COLOR_SPIN), UDM_SETRANGE32, kFewestColors, kMostColors);
  ShowList(m_bListMode);
  return TRUE;
}

void CSOIndexColorDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // The method is transferred first, since the test further down decides by the new value whether
  // the count field is checked.
  DDX_Radio(dx, IDC_INDEX_LINEAR, m_nMethod);
  HWND list = dx->PrepareCtrl(IDC_INDEX_COLOR_LIST);
  if (dx->m_bSaveAndValidate) {
    // CB_GETCURSEL gives -1 when nothing is selected; OnOK turns that into the first entry.
    m_nListIndex = static_cast<int>(::SendMessageA(list, CB_GETCURSEL, 0, 0));
  } else {
    ::SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(m_nListIndex), 0);
  }
  // The count field is hidden under the linear method and cannot hold the
  // dialog open then.
  if (!dx->m_bSaveAndValidate || m_nMethod != kIndexLinear) {
    DDX_Text(dx, IDC_INDEX_COLOR_COUNT, m_nColors);
    DDV_MinMaxInt(dx, m_nColors, kFewestColors, kMostColors);
  }
}

BOOL CSOIndexColorDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && (id == IDC_INDEX_LINEAR || id == IDC_INDEX_PHOTOGRAPHS || id == IDC_INDEX_MAPS)) {
    // Only the visible controls change here; m_nMethod follows at the next data exchange.
    ShowList(id == IDC_INDEX_LINEAR);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// A failed validation keeps the dialog open. Under the linear method the count comes from the
// list, with the index limited to the table: -1 takes the first entry, one past the end the last.
void CSOIndexColorDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_nMethod == kIndexLinear) {
    const int last = static_cast<int>(std::size(kColorCounts)) - 1;
    m_nColors = kColorCounts[m_nListIndex < 0 ? 0 : (m_nListIndex > last ? last : m_nListIndex)];
  }
  EndDialog(IDOK);
}

void CSOIndexColorDlg::ShowList(bool list) {
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_INDEX_COLOR_LIST), list ? SW_SHOW : SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_INDEX_COLOR_COUNT), list ? SW_HIDE : SW_SHOW);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_INDEX_COLOR_SPIN), list ? SW_HIDE : SW_SHOW);
}
