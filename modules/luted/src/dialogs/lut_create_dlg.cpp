/*
 * Collects how a new LUT is to be made in public members that are set before DoModal and read
 * after OK. At start the size list is filled from string resources and the controls are set from
 * the members. From then on radio clicks, list selections and the nested settings dialog write to
 * their members directly, while the file name and the selected-area box arrive only with the data
 * exchange. The chosen method indexes both tables below, so their order must follow
 * LutCreateMethod.
 */
#include "dialogs/lut_create_dlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dialogs/luted_dialog_resource.h"
#include "dialogs/open_file_name.h"
#include "pf/controls.h"

namespace {

// Radio buttons of the methods, in method order.
constexpr int kMethodRadios[] = {IDC_CREATE_PHOTO, IDC_CREATE_MAP, IDC_CREATE_LINEAR, IDC_CREATE_LOAD};

// Which controls each method enables.
struct MethodEnabling {
  bool fileAndBrowse;
  bool sizes;
  bool photoSettings;
  bool mapSettings;
};
constexpr MethodEnabling kEnabling[] = {
    {false, false, true, false},
    {false, false, false, true},
    {false, true, false, false},
    {true, false, false, false},
};

}  // namespace

CLutCreateDlg::CLutCreateDlg(CWnd* parent) : CDialog(IDD_LUT_CREATE, parent) {}

void CLutCreateDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_CREATE_LINEAR_COUNT, m_sizes);
  DDX_Text(dx, IDC_CREATE_FILE, m_fileName);
  DDX_Check(dx, IDC_CREATE_SELECTED_AREA, m_selectedArea);
}

BOOL CLutCreateDlg::OnInitDialog() {
  // The base call runs the first data exchange, which attaches m_sizes to its control; FillSizes
  // needs that.
  CDialog::OnInitDialog();
  FillSizes();
  // With the default 252 this picks the first item that begins with "252"; without a match the
  // result is -1, which leaves the list with no selection.
  m_sizes.SetCurSel(FirstItemStartingWith(m_sizes, m_linearCount));
  if (m_method >= kLutCreatePhoto && m_method <= kLutCreateLoad) {
    CheckRadioButton(IDC_CREATE_PHOTO, IDC_CREATE_LOAD, kMethodRadios[m_method]);
  }
  // The box can only be taken back, never offered when the call gave none.
  if (CWnd* box = GetDlgItem(IDC_CREATE_SELECTED_AREA)) box->EnableWindow(m_selectedArea ? TRUE : FALSE);
  EnableByMethod();
  return TRUE;
}

// The resource holds one size per line: "64\n\n252\n" would add two items, 64 and 252, each
// followed by a space and the suffix.
void CLutCreateDlg::FillSizes() {
  CString sizes;
  sizes.LoadString(IDS_LINEAR_SIZES);
  CString suffix;
  suffix.LoadString(IDS_COLOURS_SUFFIX);
  const char* text = sizes;
  // A size counts only when a line feed ends it and it is not empty.
  while (const char* end = std::strchr(text, '\n')) {
    if (end > text) {
      CString item(text, static_cast<int>(end - text));
      item += " ";
      item += suffix;
      m_sizes.AddString(item);
    }
    text = end + 1;
  }
}

int CLutCreateDlg::LeadingNumber(const char* text) { return text ? std::atoi(text) : 0; }

int CLutCreateDlg::FirstItemStartingWith(CComboBox& combo, int count) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", count);
  const std::size_t length = std::strlen(digits);
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString item;
    combo.GetLBText(i, item);
    if (std::strncmp(item, digits, length) == 0) return i;
  }
  return -1;
}

void CLutCreateDlg::EnableByMethod() {
  // Another value would index outside the table, so the controls then stay as they are.
  if (m_method < kLutCreatePhoto || m_method > kLutCreateLoad) return;
  const MethodEnabling& on = kEnabling[m_method];
  const struct {
    int id;
    bool enable;
  } rows[] = {{IDC_CREATE_FILE, on.fileAndBrowse},
              {IDC_CREATE_BROWSE, on.fileAndBrowse},
              {IDC_CREATE_LINEAR_COUNT, on.sizes},
              {IDC_CREATE_PHOTO_SETTINGS, on.photoSettings},
              {IDC_CREATE_MAP_SETTINGS, on.mapSettings}};
  for (const auto& row : rows) {
    if (CWnd* item = GetDlgItem(row.id)) item->EnableWindow(row.enable ? TRUE : FALSE);
  }
}

bool CLutCreateDlg::AskLutFileName(CString& path) {
  return AskOpenFileName(m_hWnd, "LUT Files (*.lut)\0*.lut\0\0", "*.lut", path);
}

bool CLutCreateDlg::RunAdaptiveSettings(LutAdaptiveSettings& settings) {
  CLutAdaptiveDlg dialog(settings, this);
  if (dialog.DoModal() != IDOK) return false;
  settings = dialog.Settings();
  return true;
}

BOOL CLutCreateDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (!lParam) return CDialog::OnCommand(wParam, lParam);
  if (code == BN_CLICKED) {
    for (int method = kLutCreatePhoto; method <= kLutCreateLoad; ++method) {
      if (id == kMethodRadios[method]) {
        m_method = method;
        EnableByMethod();
        return TRUE;
      }
    }
    if (id == IDC_CREATE_BROWSE) {
      CString path;
      // The path comes from the control because m_fileName is not updated until the next data
      // exchange.
      GetDlgItemText(IDC_CREATE_FILE, path);
      if (AskLutFileName(path)) SetDlgItemText(IDC_CREATE_FILE, path);
      return TRUE;
    }
    if (id == IDC_CREATE_PHOTO_SETTINGS || id == IDC_CREATE_MAP_SETTINGS) {
      // A copy, so that m_adaptive stays unchanged whatever RunAdaptiveSettings does to its
      // argument before returning false.
      LutAdaptiveSettings settings = m_adaptive;
      if (RunAdaptiveSettings(settings)) m_adaptive = settings;
      return TRUE;
    }
  }
  if (id == IDC_CREATE_LINEAR_COUNT && code == CBN_SELCHANGE) {
    const int selected = m_sizes.GetCurSel();
    // Without a selection the index is negative, and the previous count is kept.
    if (selected >= 0) {
      CString item;
      m_sizes.GetLBText(selected, item);
      // The number is read back from the item text, so "252" followed by the suffix gives 252.
      m_linearCount = LeadingNumber(item);
    }
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
