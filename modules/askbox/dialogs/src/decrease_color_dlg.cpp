/*
 * Lets the user reduce colours to a chosen count or to a palette file, and leaves the outcome in
 * the dialog's members for the caller. Each click on a radio button enables the matching controls
 * and reads the whole dialog back, so m_nRadio is current when OnOK decides between the two. For a
 * custom palette OnOK reads the file into the caller's histogram, and the dialog closes only when
 * that works.
 */
#include "decrease_color_dlg.h"

#include <filesystem>
#include <system_error>

#include "askbox_dialogs_ids.h"
#include "basekit_lutfile.h"
#include "pf/commdlg.h"
#include "pf/path.h"

namespace {

constexpr char kPaletteFilter[] = "Palette Files(*.lut;*.pal)|*.lut;*.pal||";

// The error code keeps the check from throwing; an empty path, a folder or a missing file all
// answer false.
bool IsExistingFile(const CString& path) {
  std::error_code error;
  return !path.IsEmpty() && std::filesystem::is_regular_file(PfPathToPosix(path), error);
}

// A new colour histogram from the file, or null when `File` does not accept it.
template <class File>
ColorHist* ReadPaletteFile(const CString& path) {
  ColorHist* read = nullptr;
  try {
    File file(path, CFile::modeRead);
    if (!file.Read(read)) read = nullptr;
  } catch (const CFileException&) {
    read = nullptr;
  }
  return read;
}

}  // namespace

CDecreaseColorDlg::CDecreaseColorDlg(ColorHist* lutCopy) : CDialog(IDD_DECREASE_COLOR), m_lutCopy(lutCopy) {}

void CDecreaseColorDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Radio(dx, IDC_COLOR_ADAPTIVE, m_nRadio);
  DDX_Text(dx, IDC_COLOR_COUNT, m_nColors);
  DDV_MinMaxInt(dx, m_nColors, kFewestColors, kMostColors);
}

BOOL CDecreaseColorDlg::OnInitDialog() {
  // The base class moves the members into the controls first, so the right radio button is checked
  // before the enabling below.
  CDialog::OnInitDialog();
  ::SendMessageA(::GetDlgItem(m_hWnd, IDC_COLOR_COUNT_SPIN), UDM_SETRANGE32, kFewestColors, kMostColors);
  if (m_nRadio == kCustomPalette) {
    ShowCustomState();
  } else {
    ShowAdaptiveState();
  }
  return TRUE;
}

BOOL CDecreaseColorDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDC_COLOR_ADAPTIVE:
        ShowAdaptiveState();
        return TRUE;
      case IDC_COLOR_CUSTOM:
        ShowCustomState();
        return TRUE;
      case IDC_COLOR_BROWSE:
        OnBrowse();
        return TRUE;
      default:
        break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CDecreaseColorDlg::EnableChoiceControls(bool custom) {
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_COLOR_PATH), custom);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_COLOR_COUNT), !custom);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_COLOR_BROWSE), custom);
}

void CDecreaseColorDlg::ShowAdaptiveState() {
  EnableChoiceControls(false);
  // Reading back here keeps m_nRadio in step with the button. OnOK tests it before the base class
  // does its own exchange.
  UpdateData(TRUE);
}

void CDecreaseColorDlg::ShowCustomState() {
  EnableChoiceControls(true);
  UpdateData(TRUE);
}

void CDecreaseColorDlg::OnBrowse() {
  CFileDialog chooser(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kPaletteFilter, this);
  if (chooser.DoModal() == IDOK) ::SetDlgItemTextA(m_hWnd, IDC_COLOR_PATH, chooser.GetPathName());
  UpdateData(TRUE);
}

bool CDecreaseColorDlg::LoadPalette(const CString& path) {
  if (!IsExistingFile(path)) return false;
  // The contents decide, not the extension: the LUT reader tries first and the palette reader only
  // after it fails.
  ColorHist* read = ReadPaletteFile<CXLutFile>(path);
  if (!read) read = ReadPaletteFile<CXPalFile>(path);
  if (!read) return false;
  // Without a histogram to fill the file is still checked, so OK accepts or refuses it just the
  // same.
  if (m_lutCopy) ColorHistDuplicatePalette(m_lutCopy, read);
  ColorHistDestroy(read);
  return true;
}

void CDecreaseColorDlg::RefusePath() {
  MessageBeep(0xFFFFFFFF);
  HWND edit = ::GetDlgItem(m_hWnd, IDC_COLOR_PATH);
  ::SetFocus(edit);
  ::SendMessageA(edit, EM_SETSEL, 0, -1);
  ::SendMessageA(edit, EM_SCROLLCARET, 0, 0);
}

void CDecreaseColorDlg::OnOK() {
  if (m_nRadio == kAdaptivePalette) {
    // The base class reads the count here, and its range check can still keep the dialog open.
    CDialog::OnOK();
    return;
  }
  CString path;
  GetDlgItemText(IDC_COLOR_PATH, path);
  if (!LoadPalette(path)) {
    RefusePath();
    return;
  }
  CDialog::OnOK();
}
