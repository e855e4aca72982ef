// The result log of the batch runs.
#include "rastra_logdialog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "pf/commdlg.h"
#include "pf/controls.h"

// Collects the messages of a run and shows them in a list, first in a modeless window while the
// caller works and then in a modal one that waits for the user. Write and WriteLine add text to
// m_lines, which outlives both windows and from which the list is rebuilt and the file saved.
// DoModal replaces the first window with the second and can run only once; afterwards writing
// returns -1. The button flags are kept in members too, so they can be set at any time and reach
// whichever window is open.
CILogDialog::CILogDialog(CWnd* parent) : CDialog(static_cast<UINT>(CI_DLG_LOG), parent) {
  // Shown at once, with no parent window, while the caller works.
  if (Create(static_cast<UINT>(CI_DLG_LOG), nullptr)) ShowWindow(SW_SHOW);
}

CILogDialog::~CILogDialog() {
  // Applies when the modeless window is still open, for instance because DoModal was never called.
  if (GetSafeHwnd()) DestroyWindow();
}

int CILogDialog::Write(const char* text) { return Append(text, false); }

int CILogDialog::WriteLine(const char* text) { return Append(text, true); }

// Returns the index of the line that took the text. Write("a"), then WriteLine("b") give one line
// "ab" at index 0, and the next call starts index 1. Null text counts as empty.
int CILogDialog::Append(const char* text, bool endLine) {
  // After the modal phase the window is gone: nothing to write into.
  if (m_phase == Phase::Done) return -1;
  const std::string piece = text ? text : "";
  // The test for an empty vector also protects the back() call below.
  if (m_lineComplete || m_lines.empty()) {
    m_lines.push_back(piece);
  } else {
    m_lines.back() += piece;
  }
  m_lineComplete = endLine;
  const int index = static_cast<int>(m_lines.size()) - 1;
  if (HWND list = GetSafeHwnd() ? ::GetDlgItem(GetSafeHwnd(), CI_IDC_LOG_LIST) : nullptr) {
    // A new line at index 1 finds a count of 1 and is just added; a grown line at index 0 finds a
    // count of 1, so entry 0 is deleted and added again. This needs an unsorted list box, where
    // LB_ADDSTRING appends at the end.
    const int count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    // The list mirrors the lines: the last entry is replaced when it grew.
    if (count > index) ::SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
    ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_lines.back().c_str()));
  }
  return index;
}

void CILogDialog::ApplyButtons() {
  HWND window = GetSafeHwnd();
  if (!window) return;
  ::ShowWindow(::GetDlgItem(window, IDOK), m_showClose ? SW_SHOW : SW_HIDE);
  ::ShowWindow(::GetDlgItem(window, IDCANCEL), m_showAbort ? SW_SHOW : SW_HIDE);
  ::ShowWindow(::GetDlgItem(window, CI_IDC_LOG_SAVE), m_showSave ? SW_SHOW : SW_HIDE);
}

void CILogDialog::EnableClose(int enable) {
  m_showClose = enable;
  ApplyButtons();
}

void CILogDialog::EnableAbort(int enable) {
  m_showAbort = enable;
  ApplyButtons();
}

void CILogDialog::EnableSave(int enable) {
  m_showSave = enable;
  ApplyButtons();
}

INT_PTR CILogDialog::DoModal() {
  if (m_phase != Phase::Modeless) return -1;
  m_placementValid = false;
  if (HWND window = GetSafeHwnd()) {
    // Windows requires the length to be set before the call. The placement must be read before the
    // window is destroyed.
    m_placement.length = sizeof m_placement;
    m_placementValid = ::GetWindowPlacement(window, &m_placement) != FALSE;
    DestroyWindow();
  }
  // Set before the base call, because OnInitDialog and OnOK run inside it and test the phase.
  m_phase = Phase::Modal;
  const INT_PTR result = CDialog::DoModal();
  m_phase = Phase::Done;
  return result;
}

// Runs for both windows. In the modal phase it brings back the lines, buttons and position of the
// first window.
BOOL CILogDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  ApplyButtons();
  if (HWND list = ::GetDlgItem(GetSafeHwnd(), CI_IDC_LOG_LIST)) {
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& line : m_lines) ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  if (m_phase == Phase::Modal && m_placementValid) ::SetWindowPlacement(GetSafeHwnd(), &m_placement);
  return result;
}

void CILogDialog::OnOK() {
  // Close ends the modal phase only; Enter in the modeless window does nothing.
  if (m_phase == Phase::Modal) CDialog::OnOK();
}

// The base handler is not called, since it would end the dialog.
void CILogDialog::OnCancel() {
  // Abort (and Escape) only sets the flag; the caller decides when to stop.
  m_aborted = 1;
}

BOOL CILogDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == CI_IDC_LOG_SAVE && HIWORD(wParam) == BN_CLICKED) {
    OnSaveButton();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CILogDialog::OnSaveButton() {
  CFileDialog dialog(FALSE, "txt", "log.txt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, this);
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  SaveTo(static_cast<LPCSTR>(path));
}

bool CILogDialog::SaveTo(const char* path) {
  const std::string name = path ? path : "";
  const char* failed = nullptr;
  int error = 0;
  FILE* file = name.empty() ? nullptr : std::fopen(name.c_str(), "w");
  if (!file) {
    // An empty name never reaches fopen, so errno would say nothing about it and ENOENT is used.
    // In the other cases errno is copied at once, before a later call can change it.
    error = name.empty() ? ENOENT : errno;
    failed = "cannot be created";
  } else {
    for (const std::string& line : m_lines) {
      if (std::fprintf(file, "%s\n", line.c_str()) < 0) {
        error = errno;
        failed = "cannot be written";
        // Leaves only the loop; the file is still closed below, and the first error is the one
        // reported.
        break;
      }
    }
    // The close flushes what is buffered: a full disk shows here.
    if (std::fclose(file) != 0 && !failed) {
      error = errno;
      failed = "cannot be written";
    }
  }
  if (!failed) return true;
  const std::string text = "The log file " + name + " " + failed + ":\n" + std::strerror(error);
  ::MessageBoxA(GetSafeHwnd(), text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
  return false;
}
