// The framework's file dialog: its object is the child dialog of the common
// dialog's frame, bound when the hook sees WM_INITDIALOG.
#include <cstring>

#include "commdlg_internal.h"
#include "pf/path.h"

namespace {

// The object whose dialog is about to open on this thread. DoModal sets it and the hook takes it,
// since the hook's first message has to be matched to an object before any window is attached.
thread_local CFileDialog* t_starting = nullptr;

// Attaches the object before calling OnInitDialog, so that the handler already has a window. Other
// messages return 0, which leaves them to the normal handling.
UINT_PTR CALLBACK FileDialogHook(HWND child, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return 0;
  CFileDialog* dialog = t_starting;
  if (!dialog) return TRUE;
  // Cleared at once, so that a dialog opened from OnInitDialog does not bind to this object again.
  t_starting = nullptr;
  dialog->SubclassWindow(child);
  return dialog->OnInitDialog();
}

// The length is bounded by nMaxFile in case the buffer has no zero. The text ends at the first
// zero, so for a multiple selection this is just the first part of the buffer.
std::string ResultPath(const OPENFILENAMEA& ofn) {
  if (!ofn.lpstrFile) return {};
  return std::string(ofn.lpstrFile, strnlen(ofn.lpstrFile, ofn.nMaxFile));
}

}  // namespace

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL openFileDialog, LPCSTR defExt, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parentWnd)
    : m_bOpenFileDialog(openFileDialog) {
  m_pParentWnd = parentWnd;
  m_ofn.lStructSize = sizeof(OPENFILENAMEA);
  // The record points into this object's own buffers, so the object must stay in place while m_ofn
  // is used. The default extension below is kept as the caller's pointer and must outlive the
  // dialog.
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = MAX_PATH;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
  m_ofn.Flags = flags | OFN_ENABLEHOOK | OFN_EXPLORER;
  m_ofn.lpfnHook = &FileDialogHook;
  m_ofn.lpstrDefExt = defExt;
  if (fileName) {
    std::strncpy(m_szFileName, fileName, sizeof m_szFileName - 1);
    m_szFileName[sizeof m_szFileName - 1] = '\0';
  }
  if (filter) {
    // "Text (*.txt)|*.txt|All (*.*)|*.*||": the separators become NULs.
    m_strFilter = filter;
    for (char& c : m_strFilter) {
      if (c == '|') c = '\0';
    }
    // The list must end in two zeros even when the caller leaves out the closing bars:
    // "Text|*.txt" becomes Text, zero, *.txt, zero, zero. The pointer is taken after these
    // additions because they may move the text.
    m_strFilter.push_back('\0');
    m_strFilter.push_back('\0');
    m_ofn.lpstrFilter = m_strFilter.c_str();
  }
}

CFileDialog::~CFileDialog() = default;

// Runs the open or save dialog on m_ofn. IDCANCEL is returned for a failure as well as for a
// cancel.
INT_PTR CFileDialog::DoModal() {
  // The hook binds this object; a caller's own hook is not kept.
  m_ofn.Flags |= OFN_ENABLEHOOK | OFN_EXPLORER;
  m_ofn.lpfnHook = &FileDialogHook;
  if (!m_ofn.hwndOwner) {
    HWND owner = PreModal();
    m_ofn.hwndOwner = owner;
  }
  if (m_ofn.Flags & OFN_ENABLETEMPLATE) {
    if (!m_ofn.hInstance) m_ofn.hInstance = AfxFindResourceHandle(
        static_cast<UINT>(reinterpret_cast<ULONG_PTR>(m_ofn.lpTemplateName)), PF_RT_DIALOG, m_hConstructedIn);
    if (!m_ofn.hInstance) m_ofn.hInstance = m_hConstructedIn;
  }
  CFileDialog* previous = t_starting;
  t_starting = this;
  m_nModalResult = -1;
  const BOOL ok = m_bOpenFileDialog ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
  // Also needed when the dialog failed before its hook ran; otherwise the next dialog on this
  // thread could bind to this object.
  t_starting = previous;
  // With the window detached, the getters below read the results in m_ofn instead of asking a
  // frame that is gone.
  if (m_hWnd) Detach();
  return ok ? IDOK : IDCANCEL;
}

// Maps the common dialog's notifications to the virtual methods. The dialog reads its answer from
// *result, while TRUE just says that the notification was handled.
BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header) return FALSE;
  switch (header->code) {
    case CDN_INITDONE: OnInitDone(); *result = 0; return TRUE;
    case CDN_SELCHANGE: OnFileNameChange(); *result = 0; return TRUE;
    case CDN_FOLDERCHANGE: OnFolderChange(); *result = 0; return TRUE;
    case CDN_TYPECHANGE: OnTypeChange(); *result = 0; return TRUE;
    // A nonzero result keeps the dialog open, so an override of OnFileNameOK returns TRUE to
    // reject the file.
    case CDN_FILEOK: *result = OnFileNameOK() ? 1 : 0; return TRUE;
    case CDN_SHAREVIOLATION: {
      const auto* n = reinterpret_cast<const OFNOTIFYA*>(lParam);
      *result = OnShareViolation(n->pszFile);
      return TRUE;
    }
    default: return CDialog::OnNotify(wParam, lParam, result);
  }
}

BOOL CFileDialog::OnFileNameOK() { return FALSE; }
// Zero is OFN_SHAREWARN, which asks for the dialog's standard warning.
UINT CFileDialog::OnShareViolation(LPCSTR) { return 0; }
void CFileDialog::OnInitDone() {}
void CFileDialog::OnFileNameChange() {}
void CFileDialog::OnFolderChange() {}
void CFileDialog::OnTypeChange() {}

// Enter and Esc in the child dialog act on the common dialog.
void CFileDialog::OnOK() {
  // The child is not the modal window, so the command goes to the frame, which then does its usual
  // checks and closing.
  if (HWND frame = ::GetParent(m_hWnd)) ::PostMessageA(frame, WM_COMMAND, IDOK, 0);
}

void CFileDialog::OnCancel() {
  if (HWND frame = ::GetParent(m_hWnd)) ::PostMessageA(frame, WM_COMMAND, IDCANCEL, 0);
}

namespace {

// Asks twice: with no buffer to learn the size, then with one of that size. The size counts the
// terminating zero, so "a.txt" reports 6 and the text is cut back to 5 characters. An error or an
// empty answer gives an empty text.
std::string AskFrame(HWND child, UINT message) {
  HWND frame = ::GetParent(child);
  const auto size = ::SendMessageA(frame, message, 0, 0);
  if (size <= 0) return {};
  std::string text(static_cast<size_t>(size), '\0');
  ::SendMessageA(frame, message, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace

CString CFileDialog::GetPathName() const {
  // While the dialog is open the frame knows the current choice; after it closes the record holds
  // the result. The getters below choose their source the same way.
  if (m_hWnd) return AskFrame(m_hWnd, CDM_GETFILEPATH).c_str();
  return ResultPath(m_ofn).c_str();
}

CString CFileDialog::GetFileName() const {
  const std::string path = m_hWnd ? AskFrame(m_hWnd, CDM_GETSPEC) : ResultPath(m_ofn);
  return PfPathFileName(path.c_str()).c_str();
}

CString CFileDialog::GetFileExt() const {
  const std::string path = m_hWnd ? AskFrame(m_hWnd, CDM_GETSPEC) : ResultPath(m_ofn);
  return PfPathExtension(path.c_str()).c_str();
}

CString CFileDialog::GetFileTitle() const {
  const std::string path = m_hWnd ? AskFrame(m_hWnd, CDM_GETSPEC) : ResultPath(m_ofn);
  return PfPathFileTitle(path.c_str()).c_str();
}

CString CFileDialog::GetFolderPath() const {
  if (m_hWnd) return AskFrame(m_hWnd, CDM_GETFOLDERPATH).c_str();
  return PfPathFolder(ResultPath(m_ofn).c_str()).c_str();
}

BOOL CFileDialog::GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) ? TRUE : FALSE; }

// A position is the 1-based number of the next path.
POSITION CFileDialog::GetStartPosition() const {
  if (!m_ofn.lpstrFile || !m_ofn.lpstrFile[0]) return nullptr;
  return reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(1));
}

// Returns the path at pos and moves pos on. With three names, positions 1, 2 and 3 give names[0],
// names[1] and names[2], and the third call leaves pos null.
CString CFileDialog::GetNextPathName(POSITION& pos) const {
  const auto index = static_cast<size_t>(reinterpret_cast<ULONG_PTR>(pos));
  // Cleared first, so that each early return also ends the caller's loop.
  pos = nullptr;
  PfMultiSelection selection;
  if (index == 0 || !PfParseMultiSelection(m_ofn.lpstrFile, m_ofn.nMaxFile, &selection)) {
    // A single path without its second NUL.
    if (index == 1 && m_ofn.lpstrFile) return ResultPath(m_ofn).c_str();
    return CString();
  }
  if (index > selection.names.size()) return CString();
  if (index < selection.names.size()) pos = reinterpret_cast<POSITION>(static_cast<ULONG_PTR>(index + 1));
  const std::string& name = selection.names[index - 1];
  // Without a common folder the name is returned as it stands.
  if (selection.folder.empty()) return name.c_str();
  return PfPathJoin(selection.folder.c_str(), name.c_str()).c_str();
}

// The controls belong to the frame, not to the child this object is attached to, so the request
// goes to the parent. Before the dialog opens or after it closes, the call does nothing.
void CFileDialog::SetControlText(int id, LPCSTR text) {
  if (m_hWnd) ::SendMessageA(::GetParent(m_hWnd), CDM_SETCONTROLTEXT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(text));
}

void CFileDialog::HideControl(int id) {
  if (m_hWnd) ::SendMessageA(::GetParent(m_hWnd), CDM_HIDECONTROL, static_cast<WPARAM>(id), 0);
}

void CFileDialog::SetDefExt(LPCSTR ext) {
  if (m_hWnd) ::SendMessageA(::GetParent(m_hWnd), CDM_SETDEFEXT, 0, reinterpret_cast<LPARAM>(ext));
}
