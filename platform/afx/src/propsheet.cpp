// Property sheets and pages.
#include "afx_internal.h"
#include "pf/afxdlgs.h"
#include "pf/controls_framework.h"

using namespace pf_afx;

namespace {

// Shows a set of dialog pages behind one tab control. DoModal and Create both go through
// CreateSheetWindow, whose WM_INITDIALOG leads to OnInitDialog, which makes the tabs and buttons,
// calls Layout and shows the start page. The sheet does not own the pages in m_pages; their order
// is that of the tabs, and a page gets its window when ShowPage first needs it. Clicks, tab
// changes and keys arrive through OnCommand, OnNotify and PreTranslateMessage, which ask the page
// being left before they act. m_nActive is the index of the page shown, negative when there is
// none.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
// In order from left to right. Layout walks it backwards because it places the buttons from the
// right edge.
constexpr int kButtonIds[] = {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP};

}  // namespace

INT_PTR CALLBACK PfSheetDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    // Finds the sheet only if the window is already bound to its object at this point. The other
    // messages return FALSE, which leaves them to the default dialog handling.
    if (auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(hwnd))) return sheet->OnInitDialog();
    return TRUE;
  }
  return FALSE;
}

// ---------------------------------------------------------------------------
// Pages

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

void CPropertyPage::ConstructPage(LPCSTR templateName, UINT templateId, UINT captionId, HINSTANCE constructedIn) {
  m_lpszTemplateName = templateName ? templateName : (templateId ? MAKEINTRESOURCEA(templateId) : nullptr);
  m_nIDHelp = templateId;
  m_hConstructedIn = constructedIn;
  m_psp.pszTemplate = m_lpszTemplateName;
  if (captionId) {
    PfAfxLoadString(captionId, &m_strCaption, constructedIn);
    m_psp.dwFlags |= PSP_USETITLE;
    // Points into m_strCaption, so a later change of the caption needs this set again. PageTitle
    // uses it only with PSP_USETITLE set.
    m_psp.pszTitle = m_strCaption;
  }
}

CPropertyPage::~CPropertyPage() {
  // Page and sheet may go in either order: a page takes itself out here, and the sheet's
  // destructor clears m_pSheet in the pages that remain.
  if (m_pSheet) m_pSheet->RemovePage(this);
}

BOOL CPropertyPage::PreTranslateMessage(MSG* msg) {
  // The sheet handles the dialog keys of its pages.
  return CWnd::PreTranslateMessage(msg);
}

BOOL CPropertyPage::OnSetActive() {
  // Later activations copy the members to the controls again, so that changes made from other
  // pages show up. AddPage, RemovePage and DoModal set the flag anew.
  if (m_bFirstSetActive) {
    m_bFirstSetActive = FALSE;
  } else {
    UpdateData(FALSE);
  }
  return TRUE;
}

// Moves the control values into the members. A value that fails validation gives FALSE, which
// keeps this page in front.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

BOOL CPropertyPage::CreatePage(CPropertySheet* sheet) {
  HINSTANCE module = nullptr;
  const PfDialogResource* found = FindTemplate(&module);
  if (!found || !sheet->m_hWnd) return FALSE;
  // The page lives inside the sheet: a child dialog without a frame.
  PfDialogResource page = *found;
  // Changes a copy, so the template found stays as it was. Without WS_VISIBLE the page stays
  // hidden until ShowPage has placed it, and WS_EX_CONTROLPARENT lets the Tab key move into its
  // controls.
  page.style = (page.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | WS_THICKFRAME)) |
               WS_CHILD | DS_CONTROL;
  page.exStyle = (page.exStyle & ~WS_EX_DLGMODALFRAME) | WS_EX_CONTROLPARENT;
  page.x = page.y = 0;
  m_pSheet = sheet;
  ThreadState& state = State();
  CWnd* previous = state.creating;
  // Names the object that the window about to be created belongs to. If the value is still this
  // afterwards, nothing has claimed it and SubclassWindow binds the window here. The previous
  // value is restored because creations nest: the start page is created while CreateSheetWindow is
  // still inside its own call.
  state.creating = this;
  HWND hwnd = PfCreateDialogIndirect(module, &page, sheet->m_hWnd, &AfxDlgProc, 0);
  const bool unclaimed = state.creating == this;
  state.creating = previous;
  if (hwnd && unclaimed && !m_hWnd) SubclassWindow(hwnd);
  return hwnd != nullptr && m_hWnd == hwnd;
}

// ---------------------------------------------------------------------------
// Sheets

void CPropertySheet::ConstructSheet(LPCSTR caption, UINT captionId, CWnd* parent, UINT selectPage,
                                    HINSTANCE constructedIn) {
  m_pParentWnd = parent;
  m_hConstructedIn = constructedIn;
  m_psh.nStartPage = selectPage;
  if (captionId) {
    PfAfxLoadString(captionId, &m_strCaption, constructedIn);
  } else if (caption) {
    m_strCaption = caption;
  }
  m_psh.pszCaption = m_strCaption;
}

CPropertySheet::~CPropertySheet() {
  // The window goes first, while the pages are still linked. The pages are only unlinked and not
  // deleted, as the sheet does not own them.
  if (m_hWnd) DestroyWindow();
  for (CPropertyPage* page : m_pages) page->m_pSheet = nullptr;
}

int CPropertySheet::GetPageCount() const { return static_cast<int>(m_pages.size()); }

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const {
  for (int i = 0; i < GetPageCount(); ++i) {
    if (m_pages[static_cast<std::size_t>(i)] == page) return i;
  }
  return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(m_nActive); }

// Before the window exists, the answer is the page the sheet would open with.
int CPropertySheet::GetActiveIndex() const { return m_hWnd ? m_nActive : static_cast<int>(m_psh.nStartPage); }

CTabCtrl* CPropertySheet::GetTabControl() const { return m_tab.m_hWnd ? const_cast<CTabCtrl*>(&m_tab) : nullptr; }

namespace {

// The tab title of a page: its caption string, else its template's caption.
CString PageTitle(CPropertyPage* page, const PfDialogResource* t) {
  if ((page->m_psp.dwFlags & PSP_USETITLE) && page->m_psp.pszTitle) return page->m_psp.pszTitle;
  return t ? CString(t->caption) : CString();
}

}  // namespace

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  m_pages.push_back(page);
  page->m_pSheet = this;
  page->m_bFirstSetActive = TRUE;
  // Without a window the page only joins the list, and OnInitDialog makes its tab later.
  if (!m_hWnd) return;
  HINSTANCE module = nullptr;
  const PfDialogResource* t = page->FindTemplate(&module);
  // A shown sheet keeps its size and its tab's place (the caller may have
  // made room of its own); the new page takes the page area as it is.
  m_tab.InsertItem(GetPageCount() - 1, PageTitle(page, t));
  if (m_nActive < 0) ShowPage(0);
}

void CPropertySheet::RemovePage(CPropertyPage* page) {
  const int index = GetPageIndex(page);
  if (index >= 0) RemovePage(index);
}

void CPropertySheet::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  CPropertyPage* page = m_pages[static_cast<std::size_t>(index)];
  if (m_hWnd) {
    if (index == m_nActive) {
      // Another page takes its place, without asking the one that goes.
      const int next = index > 0 ? index - 1 : (GetPageCount() > 1 ? 1 : -1);
      // Cleared first, so that ShowPage sees no old page to hide or take the focus from. If the
      // next page refuses, the sheet is left with no active page instead of an index to the
      // removed one.
      m_nActive = -1;
      if (next >= 0) ShowPage(next);
    }
    if (page->m_hWnd) page->DestroyWindow();
    m_tab.DeleteItem(index);
  }
  m_pages.erase(m_pages.begin() + index);
  // ShowPage above still used the old numbering. Removing active page 0 of three shows page 1, and
  // after the erase that page is number 0. Removing active page 2 shows page 1, which keeps its
  // number.
  if (m_nActive > index) --m_nActive;
  if (m_hWnd && m_nActive >= 0) m_tab.SetCurSel(m_nActive);
  if (!m_hWnd && static_cast<int>(m_psh.nStartPage) >= GetPageCount()) m_psh.nStartPage = 0;
  page->m_pSheet = nullptr;
  // The page can be added to a sheet again and then starts like a new one.
  page->m_bFirstSetActive = TRUE;
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (!m_hWnd) {
    // Without a window no page can object, so the index is just kept for OnInitDialog.
    m_psh.nStartPage = static_cast<UINT>(index);
    return TRUE;
  }
  // Asks the page being left first.
  if (CPropertyPage* old = GetActivePage(); old && old->m_hWnd && index != m_nActive && !old->OnKillActive()) {
    return FALSE;
  }
  return ShowPage(index);
}

SIZE CPropertySheet::PageSize() const {
  // The smallest page area, also used when no page has a template.
  SIZE size{160, 80};
  for (CPropertyPage* page : m_pages) {
    HINSTANCE module = nullptr;
    const PfDialogResource* t = page->FindTemplate(&module);
    if (!t) continue;
    // Template sizes are in dialog units and are turned into pixels before comparing. Width and
    // height grow separately: pages of 200 by 100 and 150 by 180 pixels give an area of 200 by
    // 180.
    RECT r{0, 0, t->cx, t->cy};
    ::MapDialogRect(nullptr, &r);
    size.cx = std::max<LONG>(size.cx, r.right);
    size.cy = std::max<LONG>(size.cy, r.bottom);
  }
  return size;
}

void CPropertySheet::Layout() {
  if (!m_hWnd || !m_tab.m_hWnd) return;
  const SIZE page = PageSize();
  RECT tab{0, 0, page.cx, page.cy};
  // TRUE turns the page area into the tab window that surrounds it, which moves left and top below
  // zero. With -4 and -24, the offsets are 7 + 4 = 11 and 7 + 24 = 31, which puts the corner at
  // the margin of 7.
  m_tab.AdjustRect(TRUE, &tab);
  OffsetRect(&tab, kMargin - tab.left, kMargin - tab.top);
  m_tab.MoveWindow(&tab);
  int clientHeight = tab.bottom + kMargin;
  // The buttons on a row under the tabs, flush right.
  int x = tab.right;
  for (auto it = std::rbegin(kButtonIds); it != std::rend(kButtonIds); ++it) {
    HWND button = ::GetDlgItem(m_hWnd, *it);
    if (!button) continue;
    // With tab.right at 400 and no Help button, Apply starts at 325, Cancel at 325 - 6 - 75 = 244
    // and OK at 163. A button that does not exist leaves no gap.
    x -= kButtonWidth;
    ::MoveWindow(button, x, tab.bottom + kMargin, kButtonWidth, kButtonHeight, TRUE);
    x -= kButtonGap;
    // The height includes a button row only if at least one button exists.
    clientHeight = tab.bottom + kMargin + kButtonHeight + kMargin;
  }
  RECT frame{0, 0, tab.right + kMargin, clientHeight};
  // The rectangle holds the wanted client size, while SetWindowPos takes the outer size, so
  // borders and caption are added here.
  AdjustWindowRectEx(&frame, GetStyle(), FALSE, GetExStyle());
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (CPropertyPage* active = GetActivePage(); active && active->m_hWnd) {
    RECT area = tab;
    m_tab.AdjustRect(FALSE, &area);
    active->SetWindowPos(&wndTop, area.left, area.top, area.right - area.left, area.bottom - area.top,
                         SWP_NOACTIVATE);
  }
}

// Does not ask the old page whether it may be left; SetActivePage and OnNotify do that before they
// call this.
BOOL CPropertySheet::ShowPage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  CPropertyPage* page = m_pages[static_cast<std::size_t>(index)];
  CPropertyPage* old = GetActivePage();
  if (old == page && page->m_hWnd) {
    m_tab.SetCurSel(index);
    return TRUE;
  }
  if (!page->m_hWnd && !page->CreatePage(this)) return FALSE;
  if (!page->OnSetActive()) {
    // After a click the tab control already marks the new tab, so a page that refuses activation
    // needs the mark put back.
    if (m_nActive >= 0) m_tab.SetCurSel(m_nActive);
    return FALSE;
  }
  RECT area;
  m_tab.GetWindowRect(&area);
  ScreenToClient(&area);
  m_tab.AdjustRect(FALSE, &area);
  // Read before the old page is hidden, because hiding it can move the focus away.
  const bool focusInOld = old && old->m_hWnd && ::IsChild(old->m_hWnd, ::GetFocus());
  page->SetWindowPos(&wndTop, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (old && old != page && old->m_hWnd) old->ShowWindow(SW_HIDE);
  m_nActive = index;
  m_tab.SetCurSel(index);
  if (focusInOld) {
    if (HWND first = ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE)) ::SetFocus(first);
  }
  return TRUE;
}

BOOL CPropertySheet::OnInitDialog() {
  // A modeless or child sheet gets no buttons of its own.
  const bool buttons = !m_bModeless && !m_bChild;
  // Layout gives the tab control its real place once the buttons exist.
  RECT none{0, 0, 0, 0};
  m_tab.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, none, this, AFX_IDC_TAB_CONTROL);
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  m_tab.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (int i = 0; i < GetPageCount(); ++i) {
    HINSTANCE module = nullptr;
    CPropertyPage* page = m_pages[static_cast<std::size_t>(i)];
    m_tab.InsertItem(i, PageTitle(page, page->FindTemplate(&module)));
  }
  if (buttons) {
    struct ButtonSpec {
      int id;
      const char* text;
      bool wanted;
    };
    const ButtonSpec specs[] = {{IDOK, "OK", true},
                                {IDCANCEL, "Cancel", true},
                                {ID_APPLY_NOW, "&Apply", !(m_psh.dwFlags & PSH_NOAPPLYNOW)},
                                {IDHELP, "Help", (m_psh.dwFlags & PSH_HASHELP) != 0}};
    for (const ButtonSpec& spec : specs) {
      if (!spec.wanted) continue;
      const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (spec.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      HWND button = ::CreateWindowExA(0, WC_BUTTONA, spec.text, style, 0, 0, kButtonWidth, kButtonHeight, m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), nullptr, nullptr);
      if (button) SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
      // Apply starts out disabled, and the Apply method disables it again once the pages have
      // accepted.
      if (button && spec.id == ID_APPLY_NOW) ::EnableWindow(button, FALSE);
    }
    SendMessage(DM_SETDEFID, IDOK);
  }
  // Has to follow the buttons, since it measures those that exist, and precede ShowPage, which
  // takes the page area from the tab window.
  Layout();
  if (!m_bChild) CenterWindow();
  int start = static_cast<int>(m_psh.nStartPage);
  // A start page beyond the list, or one that turns negative in the cast, falls back to the first
  // page.
  if (start < 0 || start >= GetPageCount()) start = 0;
  if (GetPageCount() > 0) ShowPage(start);
  return TRUE;
}

BOOL CPropertySheet::CreateSheetWindow(HWND parent, DWORD style, DWORD exStyle) {
  // A sheet has no template resource, so an empty one is filled in here and OnInitDialog adds the
  // controls.
  m_template = PfDialogResource{};
  // Visibility is held back until the end of this method, so the window does not appear before its
  // layout is done.
  m_template.style = (style & ~WS_VISIBLE) | DS_SETFONT | DS_3DLOOK;
  if (style & WS_CHILD) m_template.style |= DS_CONTROL;
  m_template.exStyle = exStyle;
  m_template.caption = m_strCaption;
  m_template.className = "";
  m_template.pointSize = 8;
  m_template.faceName = "MS Sans Serif";
  ThreadState& state = State();
  CWnd* previous = state.creating;
  state.creating = this;
  HWND hwnd = PfCreateDialogIndirect(m_hConstructedIn, &m_template, parent, &PfSheetDlgProc, 0);
  const bool unclaimed = state.creating == this;
  state.creating = previous;
  if (hwnd && unclaimed && !m_hWnd) SubclassWindow(hwnd);
  if (!hwnd || m_hWnd != hwnd) return FALSE;
  if (style & WS_VISIBLE) ShowWindow(SW_SHOW);
  return TRUE;
}

INT_PTR CPropertySheet::DoModal() {
  if (m_hWnd) return -1;
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  HWND owner = parent ? parent->m_hWnd : ::GetActiveWindow();
  if (owner) owner = GetAncestor(owner, GA_ROOT);
  // Only an owner that was enabled is disabled and later enabled again. One that something else
  // had already disabled stays that way.
  const bool disableOwner = owner && IsWindow(owner) && ::IsWindowEnabled(owner);
  if (disableOwner) ::EnableWindow(owner, FALSE);
  m_bModeless = FALSE;
  m_bChild = FALSE;
  m_nModalResult = -1;
  // Set before the window is created, so that an EndDialog call during OnInitDialog is noticed and
  // the loop below is not entered.
  m_nFlags |= WF_CONTINUEMODAL;
  HWND hwnd = nullptr;
  if (CreateSheetWindow(owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_DLGMODALFRAME)) {
    hwnd = m_hWnd;
    INT_PTR ended = 0;
    if (PfIsDialogEnded(hwnd, &ended)) {
      m_nModalResult = static_cast<int>(ended);
    } else if (m_nFlags & WF_CONTINUEMODAL) {
      RunModalLoop(MLF_SHOWONIDLE);
    }
  }
  // The owner must be enabled before the sheet is destroyed, or the system would pass activation
  // to some other window.
  if (disableOwner && IsWindow(owner)) ::EnableWindow(owner, TRUE);
  if (owner && IsWindow(owner) && hwnd && ::GetActiveWindow() == hwnd) ::SetActiveWindow(owner);
  if (m_hWnd) DestroyWindow();
  m_nFlags &= ~WF_CONTINUEMODAL;
  // The page windows went with the sheet. Resetting this and the first-activation flags lets the
  // same object run DoModal again.
  m_nActive = -1;
  for (CPropertyPage* page : m_pages) page->m_bFirstSetActive = TRUE;
  return m_nModalResult;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle) {
  if (m_hWnd) return FALSE;
  // A style of -1 asks for the default, a visible popup with a caption.
  if (style == static_cast<DWORD>(-1)) style = WS_SYSMENU | WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE;
  m_bModeless = TRUE;
  m_bChild = (style & WS_CHILD) != 0;
  if (m_bChild) exStyle |= WS_EX_CONTROLPARENT;
  CWnd* owner = parent ? parent : (m_bChild ? nullptr : AfxGetMainWnd());
  return CreateSheetWindow(owner ? owner->m_hWnd : nullptr, style, exStyle);
}

void CPropertySheet::EndDialog(int result) {
  m_nModalResult = result;
  if (m_bModeless) {
    DestroyWindow();
    return;
  }
  // Ends the loop if one runs or is about to. The EndDialog call after it marks the window as
  // ended, which DoModal checks for an end during creation.
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(result);
  ::EndDialog(m_hWnd, result);
}

BOOL CPropertySheet::Apply(BOOL close) {
  // The page in front has not been left yet, so its controls are validated and read here; the
  // other pages went through this when they were left.
  if (CPropertyPage* active = GetActivePage(); active && active->m_hWnd && !active->OnKillActive()) return FALSE;
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = m_pages[static_cast<std::size_t>(i)];
    // A page that was never shown has no window and so nothing to apply.
    if (!page->m_hWnd) continue;
    if (!page->OnApply()) {
      // Brings the refusing page to the front. Pages before it have already applied and are not
      // undone.
      ShowPage(i);
      return FALSE;
    }
  }
  if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, FALSE);
  return TRUE;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == BN_CLICKED && (id == IDOK || id == IDCANCEL || id == ID_APPLY_NOW)) {
    if (m_bChild) {
      // A sheet inside another window leaves OK and Cancel to that window.
      if (HWND parent = ::GetParent(m_hWnd)) return static_cast<BOOL>(SendMessageA(parent, WM_COMMAND, wParam, lParam));
      return TRUE;
    }
    if (id == IDOK) {
      if (Apply(TRUE)) EndDialog(IDOK);
    } else if (id == ID_APPLY_NOW) {
      Apply(FALSE);
    } else {
      // Only the page in front can stop a cancel. After that, each page that has a window is
      // reset.
      if (CPropertyPage* active = GetActivePage(); active && active->m_hWnd && !active->OnQueryCancel()) return TRUE;
      for (CPropertyPage* page : m_pages) {
        if (page->m_hWnd) page->OnReset();
      }
      EndDialog(IDCANCEL);
    }
    return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && m_tab.m_hWnd && header->hwndFrom == m_tab.m_hWnd) {
    if (header->code == TCN_SELCHANGING) {
      // A TRUE in result makes the tab control keep the old tab, so no TCN_SELCHANGE follows. That
      // is why the branch below can show the new page without asking again.
      CPropertyPage* active = GetActivePage();
      *result = (active && active->m_hWnd && !active->OnKillActive()) ? TRUE : FALSE;
      return TRUE;
    }
    if (header->code == TCN_SELCHANGE) {
      ShowPage(m_tab.GetCurSel());
      *result = 0;
      return TRUE;
    }
  }
  return CWnd::OnNotify(wParam, lParam, result);
}

void CPropertySheet::OnClose() {
  if (m_bChild) return;
  // Closing takes the same path as the Cancel button, so OnQueryCancel and OnReset apply here too.
  OnCommand(MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* msg) {
  if (CWnd::PreTranslateMessage(msg)) return TRUE;
  if (!m_hWnd) return FALSE;
  // Ctrl+Tab and Ctrl+PgDn go to the next page, with Shift or Ctrl+PgUp to
  // the one before.
  if (msg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 &&
      (msg->wParam == VK_TAB || msg->wParam == VK_PRIOR || msg->wParam == VK_NEXT) && GetPageCount() > 1) {
    const bool back = msg->wParam == VK_PRIOR || (msg->wParam == VK_TAB && GetKeyState(VK_SHIFT) < 0);
    const int count = GetPageCount();
    // Adding count - 1 steps back without a negative remainder: with three pages, back from 0
    // gives (0 + 2) % 3 = 2 and forward from 2 gives (2 + 1) % 3 = 0. The key is used up even if
    // the current page refuses to be left.
    SetActivePage((m_nActive + (back ? count - 1 : 1)) % count);
    return TRUE;
  }
  const bool input = (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
                     (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
  // Only keyboard and mouse messages are offered to the dialog handling. Others, such as timers
  // and painting, go on to the normal dispatch.
  return input ? IsDialogMessage(msg) : FALSE;
}
