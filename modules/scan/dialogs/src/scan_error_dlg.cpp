#include "scan_error_dlg.h"

#include "pf/controls.h"
#include "pf/ui.h"
#include "plexor_messages.h"
#include "scan_error_dlg_resource.h"
#include "scan_text.h"

namespace {

constexpr int kNoValue = -1;
constexpr int kLargestErrorKey = 0xFFFF;

bool IsErrorKind(int kind) { return kind == kScanErrorScsi || kind == kScanErrorAspi; }

bool IsWarningKind(int kind) {
  return kind == kScanWarningScsi || kind == kScanWarningAspi || kind == kScanWarningFile;
}

// SCSI and ASPI errors and warnings carry the scanner library's text.
bool HasScannerText(int kind) { return kind >= kScanErrorScsi && kind <= kScanWarningAspi; }

// The string with the default title of `kind`; 0 for a plain message.
UINT DefaultTitleId(int kind) {
  switch (kind) {
    case kScanErrorScsi: return IDS_SCAN_TITLE_SCSI_ERROR;
    case kScanWarningScsi: return IDS_SCAN_TITLE_SCSI_WARNING;
    case kScanErrorAspi: return IDS_SCAN_TITLE_ASPI_ERROR;
    case kScanWarningAspi: return IDS_SCAN_TITLE_ASPI_WARNING;
    case kScanWarningFile: return IDS_SCAN_TITLE_FILE_WARNING;
    default: return 0;
  }
}

}  // namespace

CScanErrorDlg::CScanErrorDlg(CWnd* parent) : CDialog(IDD_SCAN_ERROR, parent) {}

BOOL CScanErrorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowKindIcon();
  SetWindowText(TitleText());
  SetDlgItemText(IDC_SCAN_ERROR_TEXT, MessageText());
  return TRUE;
}

void CScanErrorDlg::ShowKindIcon() {
  LPCSTR icon = nullptr;
  if (IsErrorKind(m_nKind)) icon = IDI_HAND;
  if (IsWarningKind(m_nKind)) icon = IDI_EXCLAMATION;
  if (icon == nullptr) return;  // the template's own icon stays
  ::SendMessageA(::GetDlgItem(m_hWnd, IDC_SCAN_ERROR_ICON), STM_SETICON,
                 reinterpret_cast<WPARAM>(::LoadIconA(nullptr, icon)), 0);
}

CString CScanErrorDlg::TitleText() const {
  if (!m_strTitle.IsEmpty()) return m_strTitle;
  const UINT id = DefaultTitleId(m_nKind);
  return id == 0 ? CString() : CString(LoadScanText(id).c_str());
}

CString CScanErrorDlg::MessageText() const {
  if (m_nErrorCode == kNoValue) {
    // A message id the control has no string for would leave the box blank.
    CString text;
    if (m_nMessageId != kNoValue) text = CString(LoadScanText(static_cast<UINT>(m_nMessageId)).c_str());
    return text.IsEmpty() ? CString(LoadScanText(IDS_SCAN_UNDEFINED_ERROR).c_str()) : text;
  }
  if (!HasScannerText(m_nKind)) return CString();
  // A value outside the keys would name another key once narrowed.
  if (m_nErrorCode < 0 || m_nErrorCode > kLargestErrorKey)
    return CString(LoadScanText(IDS_SCAN_UNDEFINED_ERROR).c_str());
  CString text;
  GetPlexorErrorMessage(static_cast<unsigned short>(m_nErrorCode), &text);
  return text;
}
