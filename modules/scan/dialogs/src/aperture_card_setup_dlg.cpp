/*
 * Runs the setup dialog for naming aperture-card files. Opening it fills the format list and a
 * parallel vector of enumeration indexes, through which the selected entry is turned back into a
 * format. A change of format rewrites the template's extension, and choosing a folder rewrites its
 * path; both read the controls first and write them back afterwards. OK checks the template,
 * applies the extension once more and only then closes.
 */
#include "aperture_card_setup_dlg.h"

#include <string>

#include "aperture_card_file_name.h"
#include "aperture_card_setup_resource.h"
#include "pf/commdlg.h"
#include "pf/controls.h"
#include "rastra_cfimageformat.h"
#include "rastra_facade.h"

namespace {

// A format's file pattern is "*." and the extension.
constexpr int kPatternPrefix = 2;

std::string Text(const CString& text) { return std::string(static_cast<const char*>(text), text.GetLength()); }

UINT FaultMessage(CardTemplateFault fault) {
  switch (fault) {
    case CardTemplateFault::kEmpty: return IDS_CARD_ENTER_FILE_NAME;
    case CardTemplateFault::kNoFileName: return IDS_CARD_BAD_FILE_NAME;
    case CardTemplateFault::kBadColumn: return IDS_CARD_BAD_COLUMN;
    case CardTemplateFault::kColumnZero: return IDS_CARD_COLUMN_RANGE;
    case CardTemplateFault::kNone: break;
  }
  return 0;
}

}  // namespace

CApertureCardSetupDlg::CApertureCardSetupDlg(int dataType, CWnd* parent)
    : CDialog(IDD_APERTURE_CARD_SETUP, parent), m_nDataType(dataType) {}

CApertureCardSetupDlg::~CApertureCardSetupDlg() = default;

void CApertureCardSetupDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_CARD_FORMAT, m_formatList);
  DDX_Text(dx, IDC_CARD_TEMPLATE, m_strTemplate);
  DDV_MaxChars(dx, m_strTemplate, kLongestTemplate);
  // DDX_Radio counts the buttons of the group from 0 and uses -1 for none checked, so the
  // CardGeneration values must follow the order of the buttons.
  DDX_Radio(dx, IDC_CARD_ODD_GENERATION, m_nGeneration);
}

BOOL CApertureCardSetupDlg::OnInitDialog() {
  // The base call runs the data exchange that attaches m_formatList, so it must come before the
  // list is filled.
  CDialog::OnInitDialog();
  m_formatIndexes.clear();
  // Stays 0, the first entry, when no offered format has the number in m_nFormat.
  int selected = 0;
  for (int index = 0;; ++index) {
    const std::unique_ptr<CFImageFormat> format(rastra::GetImageFormat(index, static_cast<unsigned>(m_nDataType)));
    if (!format) break;
    const int entry = m_formatList.AddString(format->GetDescription());
    if (entry < 0) continue;
    // AddString returns the position the entry got, which in a sorted list need not be the end;
    // inserting the index at the same place keeps vector and list in step.
    m_formatIndexes.insert(m_formatIndexes.begin() + entry, index);
    if (format->GetFormat() == m_nFormat) selected = entry;
  }
  if (m_formatIndexes.empty()) {
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    GetDlgItem(IDC_CARD_FORMAT_SETTINGS)->EnableWindow(FALSE);
  } else {
    m_formatList.SetCurSel(selected);
    OnFormatChanged();
  }
  return TRUE;
}

BOOL CApertureCardSetupDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == IDC_CARD_FORMAT && code == CBN_SELCHANGE) {
    OnFormatChanged();
    return TRUE;
  }
  if (id == IDC_CARD_FORMAT_SETTINGS && code == BN_CLICKED) {
    OnFormatSettings();
    return TRUE;
  }
  if (id == IDC_CARD_CHOOSE_FOLDER && code == BN_CLICKED) {
    OnChooseFolder();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

std::unique_ptr<CFImageFormat> CApertureCardSetupDlg::SelectedFormat() const {
  const int entry = m_formatList.GetCurSel();
  // GetCurSel gives a negative value when nothing is selected, which must not reach the vector as
  // an index.
  if (entry < 0 || entry >= static_cast<int>(m_formatIndexes.size())) return nullptr;
  return std::unique_ptr<CFImageFormat>(
      rastra::GetImageFormat(m_formatIndexes[static_cast<size_t>(entry)], static_cast<unsigned>(m_nDataType)));
}

void CApertureCardSetupDlg::OnFormatChanged() {
  const std::unique_ptr<CFImageFormat> format = SelectedFormat();
  GetDlgItem(IDC_CARD_FORMAT_SETTINGS)->EnableWindow(format && format->HasOptionsDialog());
  ApplyExtension();
}

void CApertureCardSetupDlg::ApplyExtension() {
  // Text typed since the last exchange is fetched first; otherwise UpdateData(FALSE) below would
  // overwrite it with the old template.
  UpdateData(TRUE);
  const std::unique_ptr<CFImageFormat> format = SelectedFormat();
  if (!format) return;
  m_nFormat = format->GetFormat();
  const std::string pattern = format->GetPattern() ? format->GetPattern() : "";
  // "*.tif" has 5 characters and gives "tif"; a missing pattern or a bare "*." gives an empty
  // extension.
  const std::string extension = pattern.size() > kPatternPrefix ? pattern.substr(kPatternPrefix) : std::string();
  m_strExtension = CString(extension);
  // A format without an extension leaves the name as it is.
  if (!extension.empty()) m_strTemplate = CString(WithCardExtension(Text(m_strTemplate), extension));
  UpdateData(FALSE);
}

void CApertureCardSetupDlg::OnFormatSettings() {
  const std::unique_ptr<CFImageFormat> format = SelectedFormat();
  if (format) format->InvokeOptionsDialog(static_cast<int>(format->DataType()));
}

void CApertureCardSetupDlg::OnChooseFolder() {
  UpdateData(TRUE);
  CString title;
  title.LoadString(IDS_CARD_CHOOSE_FOLDER);
  char name[MAX_PATH] = {};
  BROWSEINFOA info;
  info.hwndOwner = m_hWnd;
  info.pszDisplayName = name;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST item = SHBrowseForFolderA(&info);
  // The chooser returns null when the operator cancels; the template then stays as it was.
  if (item == nullptr) return;
  char folder[MAX_PATH] = {};
  const BOOL hasPath = SHGetPathFromIDListA(item, folder);
  // The item list belongs to the caller, so it is freed before the result is tested, which covers
  // the failing path too.
  PfShellFree(item);
  if (!hasPath || folder[0] == '\0') return;
  m_strTemplate = CString(InCardFolder(Text(m_strTemplate), folder));
  UpdateData(FALSE);
}

void CApertureCardSetupDlg::RefuseTemplate(UINT messageId, bool selectTemplate) {
  if (selectTemplate) {
    CWnd* edit = GetDlgItem(IDC_CARD_TEMPLATE);
    // 0 to -1 selects the whole text, so that typing replaces it. This and the focus come before
    // the message box, which blocks until it is answered.
    edit->SendMessage(EM_SETSEL, 0, static_cast<LPARAM>(-1));
    edit->SetFocus();
  }
  AfxMessageBox(messageId, MB_OK);
}

void CApertureCardSetupDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The check must precede ApplyExtension: "cards\" would become "cards\.tif", which no longer
  // ends in a separator, and an empty template would become ".tif", so both faults would go
  // unnoticed.
  const CardTemplateFault fault = CheckCardTemplate(Text(m_strTemplate));
  if (fault != CardTemplateFault::kNone) {
    RefuseTemplate(FaultMessage(fault), fault == CardTemplateFault::kBadColumn);
    return;
  }
  // The operator may have edited the extension since the format was chosen; this restores it and
  // refreshes m_nFormat and m_strExtension for the caller.
  ApplyExtension();
  EndDialog(IDOK);
}
