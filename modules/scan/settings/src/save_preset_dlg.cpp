#include "save_preset_dlg.h"

#include <cstring>

#include "pf/controls.h"
#include "save_preset_resource.h"

namespace {

// The idle count at which OK follows the edit, and the count up to which
// more idle time is asked for.
constexpr LPARAM kIdleCountToEnable = 1;
constexpr LPARAM kIdleCountsWanted = 3;

bool SameName(const CString& a, const CString& b) { return std::strcmp(a, b) == 0; }

}  // namespace

CSOSavePresetDlg::CSOSavePresetDlg(CWnd* parent) : CDialog(IDD_SAVE_PRESET, parent) {}

CSOSavePresetDlg::~CSOSavePresetDlg() = default;

int CSOSavePresetDlg::SelectForRename(int id) {
  for (const auto& [name, presetId] : m_presets) {
    if (presetId != id) continue;
    m_strName = name;
    m_nTargetId = id;
    if (m_hWnd) UpdateData(FALSE);
    return 1;
  }
  return 0;
}

void CSOSavePresetDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_PRESET_NAME, m_strName);
  DDV_MaxChars(dx, m_strName, kLongestName);
}

BOOL CSOSavePresetDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_nTargetId != kNewPreset) {
    CString title;
    title.LoadString(IDS_PRESET_RENAME_TITLE);
    SetWindowText(title);
    CString label;
    label.LoadString(IDS_PRESET_RENAME_LABEL);
    SetDlgItemText(IDC_PRESET_NAME_LABEL, label);
  }
  // The window layer's modal loop sends no idle messages: OK starts out
  // following the edit, and follows its changes (see OnCommand).
  EnableOkByName();
  return TRUE;
}

LRESULT CSOSavePresetDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KICKIDLE) return OnKickIdle(lParam);
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CSOSavePresetDlg::OnKickIdle(LPARAM idleCount) {
  if (idleCount == kIdleCountToEnable) EnableOkByName();
  return idleCount < kIdleCountsWanted;
}

BOOL CSOSavePresetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_PRESET_NAME && HIWORD(wParam) == EN_CHANGE) {
    EnableOkByName();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CSOSavePresetDlg::EnableOkByName() {
  CWnd* ok = GetDlgItem(IDOK);
  CWnd* edit = GetDlgItem(IDC_PRESET_NAME);
  if (ok && edit) ok->EnableWindow(edit->GetWindowTextLength() > 0);
}

void CSOSavePresetDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // OK is disabled without a name; Enter does not get round that.
  if (m_strName.IsEmpty()) return;
  for (const auto& [name, id] : m_presets) {
    if (!SameName(name, m_strName)) continue;
    // The first preset of that name decides.
    if (id == m_nTargetId) break;
    if (AfxMessageBox(IDS_PRESET_OVERWRITE, MB_YESNO) != IDYES) return;
    m_nTargetId = id;
    break;
  }
  EndDialog(IDOK);
}
