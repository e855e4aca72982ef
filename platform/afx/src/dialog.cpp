// Dialog objects: modal and modeless dialogs from templates, OK and Cancel,
// the dialog keys through the framework's pre-translation.
#include "afx_internal.h"
#include "pf/controls_framework.h"

using namespace pf_afx;

// Runs dialogs built from resource templates, modeless through Create and modal through DoModal.
// Both find the template with FindTemplate, publish the object in the thread state's creating slot
// while the window is made, and subclass the window themselves if the slot was not taken. On
// WM_INITDIALOG the procedure looks the object up by its handle and lets OnInitDialog load the
// fields. OnOK and OnCancel end in EndDialog, which stores the result and stops the modal loop.
INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd))) return dialog->OnInitDialog();
    return TRUE;
  }
  return FALSE;
}

// A name wins over the numeric id; with neither, the name stays null and FindTemplate can only use
// a template set by CreateIndirect.
void CDialog::Construct(LPCSTR templateName, UINT templateId, CWnd* parent, HINSTANCE constructedIn) {
  m_lpszTemplateName = templateName ? templateName : (templateId ? MAKEINTRESOURCEA(templateId) : nullptr);
  m_nIDHelp = templateId;
  m_pParentWnd = parent;
  m_hConstructedIn = constructedIn;
}

CDialog::~CDialog() {
  if (m_hWnd) DestroyWindow();
}

IMPLEMENT_DYNAMIC(CDialog, CWnd)

const PfDialogResource* CDialog::FindTemplate(HINSTANCE* module) const {
  // A template in memory is used before any name. A module is still worked out, falling back to
  // the one the dialog was constructed in.
  if (m_lpDialogTemplate) {
    *module = AfxFindResourceHandle(0, PF_RT_DIALOG, m_hConstructedIn);
    if (!*module) *module = m_hConstructedIn;
    return m_lpDialogTemplate;
  }
  // Only names that are numeric ids are looked up; a string name yields null, so Create returns
  // FALSE and DoModal -1.
  if (!m_lpszTemplateName || !IS_INTRESOURCE(m_lpszTemplateName)) return nullptr;
  const auto id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(m_lpszTemplateName));
  *module = AfxFindResourceHandle(id, PF_RT_DIALOG, m_hConstructedIn);
  if (!*module) return nullptr;
  return static_cast<const PfDialogResource*>(PfFindResource(*module, PF_RT_DIALOG, id));
}

BOOL CDialog::CreateIndirect(const PfDialogResource* dialogTemplate, CWnd* parent) {
  m_lpDialogTemplate = dialogTemplate;
  return Create(static_cast<LPCSTR>(nullptr), parent);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) { return Create(MAKEINTRESOURCEA(templateId), parent); }

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent) {
  if (m_hWnd) return FALSE;
  if (templateName) {
    m_lpszTemplateName = templateName;
    if (IS_INTRESOURCE(templateName)) m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(templateName));
  }
  // A null parent keeps the one given to Construct.
  if (parent) m_pParentWnd = parent;
  HINSTANCE module = nullptr;
  const PfDialogResource* t = FindTemplate(&module);
  if (!t) return FALSE;
  CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  ThreadState& state = State();
  // The slot is saved and put back so that a dialog created while another window is being created
  // does not lose the outer object.
  CWnd* previous = state.creating;
  state.creating = this;
  HWND hwnd = PfCreateDialogIndirect(module, t, owner ? owner->m_hWnd : nullptr, &AfxDlgProc, 0);
  const bool unclaimed = state.creating == this;
  state.creating = previous;
  if (hwnd && unclaimed && !m_hWnd) SubclassWindow(hwnd);
  return hwnd != nullptr && m_hWnd == hwnd;
}

HWND CDialog::PreModal() {
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  HWND owner = parent ? parent->m_hWnd : ::GetActiveWindow();
  // The owner is the top-level window, because disabling a child would leave the rest of its frame
  // open to input.
  if (owner) owner = GetAncestor(owner, GA_ROOT);
  return owner;
}

void CDialog::PostModal() {}

INT_PTR CDialog::DoModal() {
  HINSTANCE module = nullptr;
  const PfDialogResource* t = FindTemplate(&module);
  if (!t) return -1;
  HWND owner = PreModal();
  // Only an owner that was enabled is disabled here and enabled again later; one already disabled
  // by an outer modal dialog stays disabled.
  const bool disableOwner = owner && IsWindow(owner) && ::IsWindowEnabled(owner);
  if (disableOwner) ::EnableWindow(owner, FALSE);
  m_nModalResult = -1;
  // Set before the window exists, so an EndDialog called from OnInitDialog already takes the modal
  // path.
  m_nFlags |= WF_CONTINUEMODAL;

  ThreadState& state = State();
  CWnd* previous = state.creating;
  state.creating = this;
  HWND hwnd = PfCreateDialogIndirect(module, t, owner, &AfxDlgProc, 0);
  const bool unclaimed = state.creating == this;
  state.creating = previous;
  if (hwnd && unclaimed && !m_hWnd) SubclassWindow(hwnd);

  if (hwnd && m_hWnd == hwnd) {
    INT_PTR ended = 0;
    // A dialog ended during its creation never enters the loop; its result is taken over directly.
    if (PfIsDialogEnded(hwnd, &ended)) {
      m_nModalResult = static_cast<int>(ended);
      m_nFlags &= ~WF_CONTINUEMODAL;
    } else if (m_nFlags & WF_CONTINUEMODAL) {
      RunModalLoop(MLF_SHOWONIDLE);
    }
    if (m_hWnd) {
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
  }
  // The owner is enabled before the dialog is destroyed; otherwise Windows would pass activation
  // to some other window.
  if (disableOwner && IsWindow(owner)) ::EnableWindow(owner, TRUE);
  if (owner && IsWindow(owner) && hwnd && ::GetActiveWindow() == hwnd) ::SetActiveWindow(owner);
  if (m_hWnd) DestroyWindow();
  PostModal();
  m_nFlags &= ~WF_CONTINUEMODAL;
  return m_nModalResult;
}

void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(result);
  ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed read or check keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnSetFont(CFont*) { Default(); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (CWnd::PreTranslateMessage(msg)) return TRUE;
  // Keyboard and mouse input of the dialog goes through the dialog keys.
  const bool input = (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
                     (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
  if (!input || !m_hWnd) return FALSE;
  return IsDialogMessage(msg);
}

BOOL CDialog::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
  if (code != CN_COMMAND && code != static_cast<int>(BN_CLICKED)) return FALSE;
  if (id != IDOK && id != IDCANCEL) return FALSE;
  // A non-null info asks only who would handle the command, so nothing is run.
  if (info) {
    info->pTarget = this;
    return TRUE;
  }
  if (id == IDOK) {
    OnOK();
  } else {
    OnCancel();
  }
  return TRUE;
}
