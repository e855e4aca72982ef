/*
 * Runs the dialog that sets up a batch scan: how the output files are named, their image format
 * and where the log goes. The constructor copies the batch settings out of the preferences, the
 * handlers work on those copies and on the controls, and OnOK checks the copies before it puts
 * them back and ends the dialog. The log options sheet is the exception: its result is written at
 * once, so cancelling this dialog afterwards does not undo it.
 */
#include "batch_scan_dlg.h"

#include <memory>
#include <string>
#include <vector>

#include "paper_format_list.h"
#include "paper_position.h"
#include "pf/controls.h"
#include "plexor_genericscanner.h"
#include "plexor_vocabulary.h"
#include "preferences_resource.h"
#include "progress_and_batch_resource.h"
#include "rastra_facade.h"

namespace {

constexpr char kLogFileFilter[] = "Log Files (*.log)|*.log|All Files (*.*)|*.*||";
constexpr char kLogFileInitialName[] = "*.log";
constexpr char kLogFileTitle[] = "Log File";

bool IsCardScanner(const CSGenericScanner* scanner) {
  return scanner != nullptr && scanner->GetAttribute(naType) == kApertureCardScanner;
}

// The folder part of a path (either separator ends it); empty when the path
// names no folder. A file right below the root keeps the root.
std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return {};
  // With C:\logs\a.log the cut is at 7 and C:\logs remains; with \a.log it is at 0 and the one
  // separator is kept.
  return path.substr(0, cut == 0 ? 1 : cut);
}

}  // namespace

// The preferences are read in the initialiser list, so they must not be null. The scanner may be,
// and then counts as one that reads no cards.
CBatchScanDlg::CBatchScanDlg(CSOPreferences* preferences, CSGenericScanner* scanner, int dataType, CWnd* parent)
    : CDialog(IDD_BATCH_SCAN, parent),
      m_preferences(preferences),
      m_scanner(scanner),
      m_nDataType(dataType),
      m_bHollerithPossible(IsCardScanner(scanner)),
      m_nFirstNumber(preferences->m_nBatchFileCountFrom),
      m_nNaming(preferences->m_nBatchFileNamingMethod),
      m_nLogToFile(preferences->m_nLogToFile),
      m_nOverwrite(preferences->m_nOverwriteExistingFiles),
      m_strScanFile(preferences->m_strBatchFileName),
      m_strLogFile(preferences->m_strLogFile),
      m_nImageFormat(preferences->m_nBatchFileImageFormat) {}

void CBatchScanDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // DDX_Radio trades the zero-based index of the checked button in the group that starts here, so
  // the button order in the template has to match the naming constants.
  DDX_Radio(dx, IDC_BATCH_BY_COUNTER, m_nNaming);
  DDX_Text(dx, IDC_BATCH_FIRST_NUMBER, m_nFirstNumber);
  // The range check follows its DDX_Text directly because a failed check returns the focus to the
  // control exchanged last.
  DDV_MinMaxInt(dx, m_nFirstNumber, kFirstNumberMinimum, kFirstNumberMaximum);
  DDX_Text(dx, IDC_BATCH_SCAN_FILE, m_strScanFile);
  DDV_MaxChars(dx, m_strScanFile, kLongestText);
  DDX_Check(dx, IDC_BATCH_OVERWRITE, m_nOverwrite);
  DDX_Check(dx, IDC_BATCH_LOG_TO_FILE, m_nLogToFile);
  DDX_Text(dx, IDC_BATCH_LOG_FILE, m_strLogFile);
  DDV_MaxChars(dx, m_strLogFile, kLongestText);
}

BOOL CBatchScanDlg::OnInitDialog() {
  // Stored card naming means nothing to a scanner that reads no cards.
  if (!m_bHollerithPossible || m_nNaming != kBatchNamingByHollerithCode) m_nNaming = kBatchNamingByCounter;
  // The base call fills the controls from the members through DoDataExchange. The naming therefore
  // has to be settled before it, and ApplyNamingState, which reads the button, has to come after
  // it.
  CDialog::OnInitDialog();
  ::SendMessageA(::GetDlgItem(m_hWnd, IDC_BATCH_FIRST_NUMBER_SPIN), UDM_SETRANGE32, kFirstNumberMinimum,
                        kFirstNumberMaximum);
  GetDlgItem(IDC_BATCH_BY_HOLLERITH)->EnableWindow(m_bHollerithPossible);
  ApplyNamingState();
  return TRUE;
}

void CBatchScanDlg::ApplyNamingState() {
  // The button is asked, not m_nNaming: a click does not reach the member until OnOK calls
  // UpdateData.
  const BOOL byCounter = ::IsDlgButtonChecked(m_hWnd, IDC_BATCH_BY_COUNTER) == BST_CHECKED;
  for (int id : {IDC_BATCH_FIRST_NUMBER, IDC_BATCH_FIRST_NUMBER_SPIN, IDC_BATCH_SCAN_FILE, IDC_BATCH_CHOOSE_SCAN_FILE}) {
    GetDlgItem(id)->EnableWindow(byCounter);
  }
}

BOOL CBatchScanDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
  switch (LOWORD(wParam)) {
    case IDC_BATCH_BY_COUNTER:
    case IDC_BATCH_BY_HOLLERITH: ApplyNamingState(); return TRUE;
    case IDC_BATCH_CHOOSE_SCAN_FILE: OnChooseScanFile(); return TRUE;
    case IDC_BATCH_CHOOSE_LOG_FILE: OnChooseLogFile(); return TRUE;
    case IDC_BATCH_LOG_OPTIONS: OnLogOptions(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

void CBatchScanDlg::OnChooseScanFile() {
  // Reads this one edit instead of calling UpdateData, which would also validate the other fields
  // and could stop the user here.
  GetDlgItemText(IDC_BATCH_SCAN_FILE, m_strScanFile);
  // The selector takes a writable name; none when the dialog has none.
  const char* name = m_strScanFile;
  std::vector<char> proposal(name, name + m_strScanFile.GetLength() + 1);
  const std::unique_ptr<CFOutputSelector> selector(
      rastra::CreateOutputFileSelector(m_nDataType, m_strScanFile.IsEmpty() ? nullptr : proposal.data()));
  if (!selector || !selector->Select(m_hWnd)) return;
  // The dialog keeps the chosen name and format only: the output device the
  // selection made is the caller's to delete, and the scan makes its own.
  delete selector->GetSelection();
  // Name and format are taken over together, since OnOK tests this format against the data type.
  m_strScanFile = selector->GetSelectionTitle();
  m_nImageFormat = selector->GetFormat();
  SetDlgItemText(IDC_BATCH_SCAN_FILE, m_strScanFile);
}

void CBatchScanDlg::OnChooseLogFile() {
  GetDlgItemText(IDC_BATCH_LOG_FILE, m_strLogFile);
  CFileDialog chooser(TRUE, nullptr, kLogFileInitialName, OFN_HIDEREADONLY, kLogFileFilter, this);
  // lpstrInitialDir only points into this string, so the string must outlive the run of the
  // chooser below.
  const std::string folder = FolderOf(static_cast<const char*>(m_strLogFile));
  if (!folder.empty()) {
    chooser.m_ofn.lpstrInitialDir = folder.c_str();
    chooser.m_ofn.lpstrTitle = kLogFileTitle;
  }
  if (RunLogFileDialog(chooser) != IDOK) return;
  m_strLogFile = chooser.GetPathName();
  SetDlgItemText(IDC_BATCH_LOG_FILE, m_strLogFile);
}

void CBatchScanDlg::OnLogOptions() {
  CSOPreferencesDlg sheet(m_preferences, m_scanner, IDS_SCAN_SETTINGS_CAPTION, this, kLogOptionsPage);
  if (RunPreferencesSheet(sheet) != IDOK) return;
  // The sheet stores back before the preferences are written and before the paper position is read
  // from them further down.
  sheet.StoreBack();
  m_preferences->Write();
  m_bPreferencesStored = true;
  // The scanner takes the paper where it fixes it, else where the
  // preference puts it.
  if (m_scanner != nullptr) {
    const PaperPosition position = LoadedPaperPosition(PaperPositionModeOf(m_scanner), m_preferences->m_nPaperPosition);
    m_scanner->SetPaperLoadCentered(position == kPaperCentre ? 1 : 0);
  }
}

INT_PTR CBatchScanDlg::RunLogFileDialog(CFileDialog& chooser) { return chooser.DoModal(); }

INT_PTR CBatchScanDlg::RunPreferencesSheet(CSOPreferencesDlg& sheet) { return sheet.DoModal(); }

void CBatchScanDlg::Refuse(UINT messageId) { AfxMessageBox(messageId, MB_OK | MB_ICONEXCLAMATION); }

// Nothing reaches the preferences until the checks have passed; a refusal leaves the dialog open
// with the user's input.
void CBatchScanDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_nNaming == kBatchNamingByCounter && m_strScanFile.IsEmpty()) {
    Refuse(IDS_BATCH_ENTER_SCAN_FILE);
    return;
  }
  if (m_nLogToFile != 0 && m_strLogFile.IsEmpty()) {
    Refuse(IDS_BATCH_ENTER_LOG_FILE);
    return;
  }
  if (!rastra::IsDataTypeSupported(m_nImageFormat, m_nDataType)) {
    Refuse(IDS_BATCH_FORMAT_NOT_SUPPORTED);
    return;
  }
  // The copies date from construction or from the user's input, so a value that changed in these
  // fields meanwhile is overwritten.
  CSOPreferences& p = *m_preferences;
  p.m_nLogToFile = m_nLogToFile;
  p.m_strLogFile = m_strLogFile;
  p.m_nOverwriteExistingFiles = m_nOverwrite;
  p.m_nBatchFileNamingMethod = m_nNaming;
  p.m_nBatchFileCountFrom = m_nFirstNumber;
  p.m_strBatchFileName = m_strScanFile;
  p.m_nBatchFileImageFormat = m_nImageFormat;
  p.Write();
  EndDialog(IDOK);
}
