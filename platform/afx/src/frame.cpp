// Frame windows: creation from resources, the layout of bars and pane, the
// active view, command routing and updates, closing.
#include <algorithm>

#include "afx_internal.h"
#include "frame_internal.h"
#include "pf/afxframe.h"
#include "pf/menu.h"
#include "pf/module_resources.h"

using pf_afx::State;

// ---------------------------------------------------------------------------
// Menu access

PfFrameMenuAccess* PfWindowLayerMenuAccess();

namespace {
// The window layer's menus unless a caller installed another access.
PfFrameMenuAccess* g_menuAccess = PfWindowLayerMenuAccess();
}  // namespace

PfFrameMenuAccess::~PfFrameMenuAccess() = default;

PfFrameMenuAccess* PfSetFrameMenuAccess(PfFrameMenuAccess* access) {
  PfFrameMenuAccess* previous = g_menuAccess;
  g_menuAccess = access ? access : PfWindowLayerMenuAccess();
  return previous;
}

PfFrameMenuAccess* PfGetFrameMenuAccess() { return g_menuAccess; }

PfMenuCmdUI::PfMenuCmdUI(HMENU menu, int position, UINT id) : m_hMenu(menu) {
  m_nID = id;
  m_nIndex = static_cast<UINT>(position);
}

void PfMenuCmdUI::Enable(BOOL on) {
  if (g_menuAccess) g_menuAccess->Enable(m_hMenu, static_cast<int>(m_nIndex), on);
  m_bEnableChanged = TRUE;
}

void PfMenuCmdUI::SetCheck(int check) {
  if (g_menuAccess) g_menuAccess->Check(m_hMenu, static_cast<int>(m_nIndex), check);
}

void PfMenuCmdUI::SetRadio(BOOL on) { SetCheck(on ? 1 : 0); }

void PfMenuCmdUI::SetText(LPCSTR text) {
  if (g_menuAccess) g_menuAccess->SetText(m_hMenu, static_cast<int>(m_nIndex), text);
}

// ---------------------------------------------------------------------------
// Updates

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  if (!target) return FALSE;
  m_bEnableChanged = FALSE;
  const BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (!handled && disableIfNoHandler && !m_bEnableChanged) {
    // No update handler: the element is enabled when something on the
    // route would run the command.
    AFX_CMDHANDLERINFO info;
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}

// ---------------------------------------------------------------------------
// Family and layout of any window

CFrameWnd* CWnd::GetParentFrame() const {
  if (!m_hWnd) return nullptr;
  for (HWND parent = ::GetParent(m_hWnd); parent; parent = ::GetParent(parent)) {
    CWnd* wnd = CWnd::FromHandlePermanent(parent);
    if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(wnd);
  }
  // A frame's own lookups stay within its family, so that the walk to the
  // outermost frame ends.
  if (IsKindOf(RUNTIME_CLASS(CFrameWnd))) return nullptr;
  return PfAfxGetRoutingFrame();
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  CFrameWnd* frame = nullptr;
  if (IsKindOf(RUNTIME_CLASS(CFrameWnd))) frame = static_cast<CFrameWnd*>(const_cast<CWnd*>(this));
  for (CFrameWnd* up = GetParentFrame(); up; up = up->GetParentFrame()) frame = up;
  return frame;
}

void CWnd::RepositionBars(UINT first, UINT last, UINT leftOver, UINT flags, LPRECT param, LPCRECT client,
                          BOOL stretch) {
  if (!m_hWnd) return;
  AFX_SIZEPARENTPARAMS layout;
  layout.bStretch = stretch;
  if (client) {
    layout.rect = *client;
  } else {
    ::GetClientRect(m_hWnd, &layout.rect);
  }
  // A non-null hDWP tells the bars to move now; null only measures.
  layout.hDWP = (flags & reposQuery) ? nullptr : &layout;
  HWND pane = nullptr;
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  for (HWND child : children) {
    if (!::IsWindow(child)) continue;
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
    if (id == leftOver) {
      pane = child;
    } else if (id >= first && id <= last) {
      ::SendMessageA(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
  }
  if (flags & reposQuery) {
    if (param) {
      if (stretch) {
        *param = layout.rect;
      } else {
        param->left = param->top = 0;
        param->right = layout.sizeTotal.cx;
        param->bottom = layout.sizeTotal.cy;
      }
    }
    return;
  }
  if (flags & reposExtra && param) {
    layout.rect.left += param->left;
    layout.rect.top += param->top;
    layout.rect.right -= param->right;
    layout.rect.bottom -= param->bottom;
  }
  if (pane) {
    RECT& r = layout.rect;
    ::SetWindowPos(pane, nullptr, r.left, r.top, std::max(0, static_cast<int>(r.right - r.left)),
                   std::max(0, static_cast<int>(r.bottom - r.top)), SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// ---------------------------------------------------------------------------
// CFrameWnd

// Set while an outer frame routes a command through its active child.
thread_local int t_routingFromOuterFrame = 0;

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
  if (CWinThread* thread = AfxGetThread()) {
    if (thread->m_pMainWnd == this) thread->m_pMainWnd = nullptr;
    if (thread->m_pActiveWnd == this) thread->m_pActiveWnd = nullptr;
  }
}

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  if (!CWnd::PreCreateWindow(cs)) return FALSE;
  // The framework's own style bits are not the window's.
  cs.style &= ~static_cast<LONG>(FWS_ADDTOTITLE | FWS_PREFIXTITLE | FWS_SNAPTOBARS);
  return TRUE;
}

BOOL CFrameWnd::LoadFrameResources(UINT id) {
  CString text;
  if (PfAfxLoadString(id, &text, nullptr)) {
    // The title is the string's first part (up to a line break).
    const int end = text.Find('\n');
    m_strTitle = end >= 0 ? text.Left(end) : text;
  }
  if (g_menuAccess) {
    HINSTANCE menuModule = AfxFindResourceHandle(id, PF_RT_MENU);
    if (menuModule) m_hMenuDefault = g_menuAccess->Load(menuModule, id);
    HINSTANCE accelModule = AfxFindResourceHandle(id, PF_RT_ACCELERATOR);
    if (accelModule) m_hAccelTable = g_menuAccess->LoadAccelerators(accelModule, id);
  }
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = id;
  LoadFrameResources(id);
  if (!Create(nullptr, m_strTitle, style, rectDefault, parent, nullptr, 0, context)) return FALSE;
  if (g_menuAccess && m_hMenuDefault && !(style & WS_CHILD)) g_menuAccess->Attach(this, m_hMenuDefault);
  if (!context) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, LPCSTR,
                       DWORD exStyle, CCreateContext* context) {
  if (windowName) m_strTitle = windowName;
  // The default rectangle's left edge is CW_USEDEFAULT (the most negative
  // int): its width is not computed, it would overflow.
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT, cx = CW_USEDEFAULT, cy = CW_USEDEFAULT;
  if (rect.left != CW_USEDEFAULT) {
    x = rect.left;
    y = rect.top;
    cx = rect.right - rect.left;
    cy = rect.bottom - rect.top;
  }
  return CreateEx(exStyle, className, windowName, style, x, y, cx, cy, parent ? parent->m_hWnd : nullptr, nullptr,
                  context);
}

int CFrameWnd::OnCreate(LPCREATESTRUCTA cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // A top-level frame is shown by a main window; it is in place before any
  // child's widget is made in it.
  if (!(cs->style & WS_CHILD)) pf_afx::AttachMainWindow(m_hWnd);
  auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
  if (!OnCreateClient(cs, context)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCTA, CCreateContext* context) {
  if (context && context->m_pNewViewClass) {
    if (!CreateView(context, AFX_IDW_PANE_FIRST)) return FALSE;
  }
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
  if (!context || !context->m_pNewViewClass) return nullptr;
  CObject* object = context->m_pNewViewClass->CreateObject();
  auto* view = dynamic_cast<CWnd*>(object);
  if (!view) {
    delete object;
    return nullptr;
  }
  // The view is deleted with its window (PostNcDestroy).
  if (!view->CreateEx(0, nullptr, nullptr, AFX_WS_DEFAULT_VIEW & ~WS_BORDER, CRect(0, 0, 0, 0), this, id, context)) {
    return nullptr;
  }
  if (auto* asView = dynamic_cast<CView*>(view)) context->m_pLastView = asView;
  return view;
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible) {
  CView* first = GetActiveView();
  if (!first) {
    if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST)) first = dynamic_cast<CView*>(pane);
  }
  if (!first && document) {
    POSITION pos = document->GetFirstViewPosition();
    while (pos) {
      CView* view = document->GetNextView(pos);
      if (view->GetParentFrame() == this) {
        first = view;
        break;
      }
    }
  }
  SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  if (first && !GetActiveView()) SetActiveView(first, FALSE);
  if (makeVisible) ActivateFrame();
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int show) {
  if (show == -1) show = ::IsWindowVisible(m_hWnd) ? SW_SHOW : SW_SHOWNORMAL;
  ShowWindow(show);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  CDocument* document = GetActiveDocument();
  if (GetStyle() & WS_CHILD) {
    // A child frame shows its document's title.
    SetWindowText(document && !document->GetTitle().IsEmpty() ? document->GetTitle() : m_strTitle);
    return;
  }
  // A top-level frame: "title - document".
  CString title = m_strTitle;
  if (addToTitle && document && !document->GetTitle().IsEmpty()) title += CString(" - ") + document->GetTitle();
  SetWindowText(title);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU alternate) {
  if (!g_menuAccess || (GetStyle() & WS_CHILD)) return;
  HMENU menu = alternate ? alternate : m_hMenuDefault;
  if (menu) g_menuAccess->Attach(this, menu);
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (m_bInRecalcLayout || !m_hWnd) return;
  m_bInRecalcLayout = TRUE;
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
  m_bInRecalcLayout = FALSE;
}

void CFrameWnd::GetClientRectLeft(LPRECT rect) { RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, rect); }

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* old = m_pViewActive;
  if (view == old) return;
  // The old view hears of its deactivation before the new one is made
  // active.
  m_pViewActive = nullptr;
  if (notify && old) old->OnActivateView(FALSE, view, old);
  m_pViewActive = view;
  if (notify && view) view->OnActivateView(TRUE, view, old);
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

CDocument* CFrameWnd::GetActiveDocument() {
  CView* view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}

CWnd* CFrameWnd::GetMessageBar() { return GetDlgItem(AFX_IDW_STATUS_BAR); }

void CFrameWnd::SetMessageText(LPCSTR text) {
  if (CWnd* bar = GetMessageBar()) bar->SetWindowText(text);
}

void CFrameWnd::SetMessageText(UINT id) {
  CString text;
  GetMessageString(id, text);
  SetMessageText(text);
}

void CFrameWnd::GetMessageString(UINT id, CString& text) const {
  text.Empty();
  CString full;
  if (PfAfxLoadString(id, &full, nullptr)) {
    // The prompt is the part before the tooltip's line break.
    const int end = full.Find('\n');
    text = end >= 0 ? full.Left(end) : full;
  }
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, code, extra, info)) return TRUE;
  if (CWnd::OnCmdMsg(id, code, extra, info)) return TRUE;
  if (GetStyle() & WS_CHILD) {
    // A child frame routed to by its MDI frame goes back to it; asked
    // directly (a bar of the child), it passes the command on to the
    // outer frame, which tries its active child, itself, the application.
    if (t_routingFromOuterFrame) return FALSE;
    CFrameWnd* outer = GetTopLevelFrame();
    return outer && outer != this ? outer->OnCmdMsg(id, code, extra, info) : FALSE;
  }
  if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(id, code, extra, info)) return TRUE;
  return FALSE;
}

namespace {

// Asks a command's update handler whether the command is enabled, and
// changes nothing: no menu item, button or control is touched.
class CommandStateProbe : public CCmdUI {
 public:
  explicit CommandStateProbe(UINT id) { m_nID = id; }
  void Enable(BOOL on) override {
    enabled = on;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(LPCSTR) override {}
  // Without an update handler a command stays enabled.
  BOOL enabled = TRUE;
};

// The notification codes of a command from a menu and from an accelerator.
constexpr WORD kMenuCommand = 0;
constexpr WORD kAcceleratorCommand = 1;

}  // namespace

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (lParam == 0 && id != 0 && (code == kMenuCommand || code == kAcceleratorCommand)) {
    CommandStateProbe state(id);
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
    // A disabled command is taken as handled: it does nothing.
    if (!state.enabled) return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}

void CFrameWnd::OnInitMenu(HMENU) {}

void CFrameWnd::OnInitMenuPopup(HMENU popup, UINT, BOOL sysMenu) {
  if (sysMenu || !popup || !g_menuAccess) return;
  const int count = g_menuAccess->ItemCount(popup);
  for (int i = 0; i < count; ++i) {
    const UINT id = g_menuAccess->ItemId(popup, i);
    if (id == 0 || id == static_cast<UINT>(-1)) continue;  // separators and popups
    PfMenuCmdUI ui(popup, i, id);
    // The framework's own system range (window list) is not disabled for
    // want of a handler.
    ui.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
  }
}

BOOL CFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_INITMENU:
      // The window list is in place before the handlers see the menu.
      if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(this)) mdi->RefreshWindowList(reinterpret_cast<HMENU>(wParam));
      if (HasEntry(EntryKind::Message, message, 0)) break;
      OnInitMenu(reinterpret_cast<HMENU>(wParam));
      *result = 0;
      return TRUE;
    case WM_INITMENUPOPUP:
      if (HasEntry(EntryKind::Message, message, 0)) break;
      OnInitMenuPopup(reinterpret_cast<HMENU>(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)),
                      HIWORD(static_cast<DWORD_PTR>(lParam)));
      *result = 0;
      return TRUE;
    case WM_MENUSELECT: {
      if (HasEntry(EntryKind::Message, message, 0)) break;
      // Moving over a menu item shows its prompt; the menu closing brings
      // back the idle text.
      const UINT id = LOWORD(static_cast<DWORD_PTR>(wParam));
      const UINT flags = HIWORD(static_cast<DWORD_PTR>(wParam));
      constexpr UINT kPopup = 0x0010, kSeparator = 0x0800;
      if (flags == 0xFFFF && lParam == 0) {
        SetMessageText(AFX_IDS_IDLEMESSAGE);
      } else if (!(flags & (kPopup | kSeparator)) && id != 0) {
        SetMessageText(id);
      }
      *result = 0;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      if (HasEntry(EntryKind::Message, message, 0)) break;
      *result = Default();
      // A top-level frame's menu bar takes a strip above its client area.
      if (!(GetStyle() & WS_CHILD) && ::GetMenu(m_hWnd)) {
        RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        r->top = std::min(r->bottom, r->top + pf_afx::MenuBarHeight());
      }
      return TRUE;
    }
    case WM_SETMESSAGESTRING:
      if (HasEntry(EntryKind::Message, message, 0)) break;
      if (lParam) {
        SetMessageText(reinterpret_cast<LPCSTR>(lParam));
      } else {
        SetMessageText(static_cast<UINT>(wParam));
      }
      *result = 0;
      return TRUE;
    default: break;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, result);
}

namespace pf_afx {

BOOL TranslateFrameAccelerators(MSG* msg) {
  if (!msg || !msg->hwnd || !g_menuAccess || PfModalLoopDepth() > 0) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN && msg->message != WM_CHAR &&
      msg->message != WM_SYSCHAR) {
    return FALSE;
  }
  HWND top = ::GetAncestor(msg->hwnd, GA_ROOT);
  auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(top));
  if (!frame || !::IsWindowEnabled(top)) return FALSE;
  // The active child frame's table first (an MDI frame's), then the frame's.
  CFrameWnd* active = frame->GetActiveFrame();
  if (active && active != frame && active->m_hAccelTable &&
      g_menuAccess->TranslateAccelerator(top, active->m_hAccelTable, msg)) {
    return TRUE;
  }
  return frame->m_hAccelTable && g_menuAccess->TranslateAccelerator(top, frame->m_hAccelTable, msg);
}

}  // namespace pf_afx

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
  if (CWnd::PreTranslateMessage(msg)) return TRUE;
  // A modal loop runs no accelerator of a frame.
  if (PfModalLoopDepth() > 0) return FALSE;
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && g_menuAccess && m_hAccelTable) {
    // A frame's accelerators work while the focus is anywhere inside it.
    HWND top = m_hWnd;
    if (GetStyle() & WS_CHILD) {
      if (CFrameWnd* outer = GetTopLevelFrame()) top = outer->m_hWnd;
    }
    if (g_menuAccess->TranslateAccelerator(top, m_hAccelTable, msg)) return TRUE;
  }
  return FALSE;
}

void CFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    // The application's documents decide. A refusal keeps everything as
    // it was; an agreement closes them and this window, and the end of
    // the main window ends the message loop (OnDestroy).
    if (!app->SaveAllModified()) return;
    const HWND hwnd = m_hWnd;
    app->CloseAllDocuments(FALSE);
    if (!::IsWindow(hwnd)) return;
    DestroyWindow();
    return;
  }
  if (CDocument* document = GetActiveDocument()) {
    if (!document->CanCloseFrame(this)) return;
    document->PreCloseFrame(this);
  }
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  m_pViewActive = nullptr;
  CWnd::OnDestroy();
}

void CFrameWnd::OnNcDestroy() {
  // The main window stays the application's until its child windows are
  // gone (they go between its WM_DESTROY and this message), so that they
  // still reach it while they go; its end ends the message loop.
  if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd == this) {
    thread->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  CWnd::OnNcDestroy();
}

void CFrameWnd::PostNcDestroy() {
  // Frames are made on the heap and go with their window.
  delete this;
}
