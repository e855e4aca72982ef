// MDI frames, their client and child frames, and the window list.
#include <algorithm>

#include "afx_internal.h"
#include "frame_internal.h"
#include "pf/afxframe.h"

namespace {

// The MDI client: the frame's pane; the child frames live in it. A
// maximised child fills it.
class MdiClient : public CWnd {
 public:
  explicit MdiClient(CMDIFrameWnd* frame) : m_frame(frame) {}
  void OnSize(UINT type, int cx, int cy) override {
    CWnd::OnSize(type, cx, cy);
    for (CMDIChildWnd* child : m_frame->m_children) {
      // Children that are not maximised keep their place and size when the client changes.
      if (child->IsMaximized() && child->m_hWnd) {
        ::SetWindowPos(child->m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
      }
    }
  }
  // The object deletes itself once its window is gone, so it must come from new and nobody may
  // delete it after a successful create.
  void PostNcDestroy() override { delete this; }

 private:
  CMDIFrameWnd* m_frame;
};

CString WindowListText(size_t index, CMDIChildWnd* child) {
  CString title;
  child->GetWindowText(title);
  CString text;
  // The ampersand makes the first digit the item's access key. Index 0 with the title Plan gives
  // "&1 Plan".
  text.Format("&%u %s", static_cast<unsigned>(index + 1), static_cast<LPCSTR>(title));
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// CMDIFrameWnd

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BOOL CMDIFrameWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context) {
  return CFrameWnd::LoadFrame(id, style, parent, context);
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCTA cs, CCreateContext*) { return CreateClient(cs, nullptr); }

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCTA, HMENU) {
  auto* client = new MdiClient(this);
  // Made with an empty rectangle under the pane's id, so its real size arrives later through the
  // frame's layout, and OnSize passes it on to maximised children.
  if (!client->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                        CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST)) {
    delete client;
    return FALSE;
  }
  // Child frames are created inside this window; CMDIChildWnd::Create fails while it is not set.
  m_hWndMDIClient = client->m_hWnd;
  return TRUE;
}

void CMDIFrameWnd::RecalcLayout(BOOL notify) { CFrameWnd::RecalcLayout(notify); }

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
  if (maximized) *maximized = m_pActiveChild ? m_pActiveChild->IsMaximized() : FALSE;
  return m_pActiveChild;
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
  auto* next = dynamic_cast<CMDIChildWnd*>(child);
  // Clicks in the active child come here too through OnMouseActivate, so activating it again must
  // do nothing.
  if (!next || next == m_pActiveChild) return;
  // Only a child registered by ChildCreated and not yet removed by ChildGone may become active,
  // which keeps m_pActiveChild either null or in the list.
  if (std::find(m_children.begin(), m_children.end(), next) == m_children.end()) return;
  CMDIChildWnd* old = m_pActiveChild;
  // Set before either view is told, so code run by the notifications already sees the new active
  // child. The old view hears first, then the new one.
  m_pActiveChild = next;
  if (old) {
    if (CView* view = old->GetActiveView()) view->OnActivateFrame(WA_INACTIVE, old);
  }
  ::SetWindowPos(next->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (CView* view = next->GetActiveView()) view->OnActivateFrame(WA_ACTIVE, next);
  next->OnUpdateFrameMenu(nullptr);
  // The frame's title names the active document.
  OnUpdateFrameTitle(TRUE);
}

void CMDIFrameWnd::MDIMaximize(CWnd* child) {
  if (auto* c = dynamic_cast<CMDIChildWnd*>(child)) c->MDIMaximize();
}

void CMDIFrameWnd::MDIRestore(CWnd* child) {
  if (auto* c = dynamic_cast<CMDIChildWnd*>(child)) c->MDIRestore();
}

void CMDIFrameWnd::MDINext() {
  if (m_children.size() < 2 || !m_pActiveChild) return;
  auto it = std::find(m_children.begin(), m_children.end(), m_pActiveChild);
  // The active child is in the list, so find does not return the end and the step is valid. With
  // children A, B and C and C active, the step reaches the end and A comes next.
  ++it;
  MDIActivate(it == m_children.end() ? m_children.front() : *it);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  return m_pActiveChild ? static_cast<CFrameWnd*>(m_pActiveChild) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  return m_pActiveChild ? m_pActiveChild->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU alternate) {
  HMENU menu = alternate;
  // The order of choice is the caller's menu, then the active child's, then null, which leaves the
  // choice to CFrameWnd.
  if (!menu && m_pActiveChild) menu = m_pActiveChild->m_hMenuShared;
  CFrameWnd::OnUpdateFrameMenu(menu);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
  if (m_pActiveChild) {
    // Raised only around the child's turn, so that the child does not send the command back up to
    // this frame. It is a counter, so nested routing on the same thread also works.
    ++t_routingFromOuterFrame;
    const BOOL handled = m_pActiveChild->OnCmdMsg(id, code, extra, info);
    --t_routingFromOuterFrame;
    if (handled) return TRUE;
  }
  return CFrameWnd::OnCmdMsg(id, code, extra, info);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // An lParam of 0 means a menu item or accelerator and not a control's notification. An id that
  // no child holds falls through to the normal handling.
  if (lParam == 0 && id >= AFX_IDM_FIRST_MDICHILD) {
    for (CMDIChildWnd* child : m_children) {
      if (child->m_nWindowListId == id) {
        MDIActivate(child);
        return TRUE;
      }
    }
  }
  return CFrameWnd::OnCommand(wParam, lParam);
}

void CMDIFrameWnd::RefreshWindowList(HMENU menu) {
  // The window list goes at the end of the menu's second-to-last popup,
  // after a separator, before the application sees the menu (so that it may
  // take the list off again).
  PfFrameMenuAccess* access = PfGetFrameMenuAccess();
  if (!access || !menu) return;
  const int popups = access->ItemCount(menu);
  if (popups < 2) return;
  // In a bar with File, Edit, Window and Help, popups is 4 and position 2 is Window.
  HMENU windowMenu = access->SubMenu(menu, popups - 2);
  if (!windowMenu) return;
  // Take off an earlier list and its separator.
  int count = access->ItemCount(windowMenu);
  int firstListItem = -1;
  // Runs from the end, so a removal does not shift the positions still to be visited. When done,
  // firstListItem is the lowest position removed, or -1 if there was no list.
  for (int i = count - 1; i >= 0; --i) {
    const UINT id = access->ItemId(windowMenu, i);
    // A popup reports its id as -1, which as an unsigned value lies above the first child id and
    // has to be kept out.
    if (id >= AFX_IDM_FIRST_MDICHILD && id != static_cast<UINT>(-1)) {
      access->RemoveItem(windowMenu, i);
      firstListItem = i;
    }
  }
  // With Cascade, a separator and two children, positions 3 and 2 are removed and firstListItem is
  // 2; position 1 has id 0 and goes too. Without this, separators would pile up with each refresh.
  if (firstListItem > 0 && access->ItemId(windowMenu, firstListItem - 1) == 0) {
    access->RemoveItem(windowMenu, firstListItem - 1);
  }
  if (m_children.empty()) return;
  access->AppendItem(windowMenu, 0, nullptr);
  NumberWindowList();
  for (size_t i = 0; i < m_children.size(); ++i) {
    CMDIChildWnd* child = m_children[i];
    access->AppendItem(windowMenu, child->m_nWindowListId, WindowListText(i, child));
    // The item was just appended, so it is the last one.
    if (child == m_pActiveChild) access->Check(windowMenu, access->ItemCount(windowMenu) - 1, 1);
  }
}

void CMDIFrameWnd::OnInitMenuPopup(HMENU popup, UINT index, BOOL sysMenu) {
  CFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
}

void CMDIFrameWnd::ChildCreated(CMDIChildWnd* child) {
  // Appending keeps the list in order of creation, which the numbering and MDINext follow.
  m_children.push_back(child);
  NumberWindowList();
}

void CMDIFrameWnd::NumberWindowList() {
  // The list's commands follow the children in the order they were made,
  // whether or not the menu was opened since the last change.
  for (size_t i = 0; i < m_children.size(); ++i) {
    m_children[i]->m_nWindowListId = AFX_IDM_FIRST_MDICHILD + static_cast<UINT>(i);
  }
}

void CMDIFrameWnd::ChildGone(CMDIChildWnd* child) {
  // Removing a child that is no longer in the list changes nothing.
  m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
  // Later children move up: when the first of three goes, the second takes over its command id.
  NumberWindowList();
  if (m_pActiveChild == child) {
    // Cleared before MDIActivate, which would otherwise treat the departing child as the old one
    // and notify its view.
    m_pActiveChild = nullptr;
    // The most recently made child that is left becomes active.
    if (!m_children.empty()) {
      MDIActivate(m_children.back());
    } else {
      OnUpdateFrameMenu(nullptr);
      // The frame's own window may already be gone, and then has no title to update.
      if (m_hWnd) OnUpdateFrameTitle(TRUE);
    }
  }
}

void CMDIFrameWnd::LayoutChildren() {
  if (!m_hWndMDIClient) return;
  RECT client{};
  ::GetClientRect(m_hWndMDIClient, &client);
  // A client rectangle starts at (0, 0), so its right and bottom are the width and height to fill.
  for (CMDIChildWnd* child : m_children) {
    if (child->IsMaximized() && child->m_hWnd) {
      ::SetWindowPos(child->m_hWnd, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

// ---------------------------------------------------------------------------
// CMDIChildWnd

CMDIChildWnd::CMDIChildWnd() = default;

CMDIChildWnd::~CMDIChildWnd() {
  // OnDestroy clears the link, so this acts only for a child still registered when its object
  // goes; the frame would otherwise keep a dangling pointer.
  if (m_pMDIFrame) m_pMDIFrame->ChildGone(this);
}

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  // Added after the base class has had its say, so the window is a child whatever style was chosen
  // there.
  cs.style |= WS_CHILD;
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = id;
  LoadFrameResources(id);
  auto* frame = dynamic_cast<CMDIFrameWnd*>(parent);
  // Without an MDI frame as parent, the application's main window is tried; if that is not one
  // either, the load fails.
  if (!frame) frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!frame) return FALSE;
  if (context && context->m_pNewDocTemplate) m_hMenuShared = context->m_pNewDocTemplate->m_hMenuShared;
  // A child frame shows the document's menu; its own resources are the
  // template's.
  if (m_hMenuDefault) {
    if (PfFrameMenuAccess* access = PfGetFrameMenuAccess()) access->Destroy(m_hMenuDefault);
    m_hMenuDefault = nullptr;
  }
  return Create(nullptr, m_strTitle, style | WS_CHILD, rectDefault, frame, context);
}

BOOL CMDIChildWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
                          CCreateContext* context) {
  if (!parent) parent = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!parent || !parent->m_hWndMDIClient) return FALSE;
  // Set before CreateEx because OnCreate runs inside it and uses this link to register the child.
  m_pMDIFrame = parent;
  if (windowName) m_strTitle = windowName;
  CRect client;
  ::GetClientRect(parent->m_hWndMDIClient, &client);
  CRect place(rect);
  if (rect.left == CW_USEDEFAULT) {
    // A cascade step per child, two thirds of the client.
    const int step = 24 * static_cast<int>(parent->m_children.size() % 8);
    place = CRect(step, step, step + std::max(200, client.Width() * 2 / 3),
                  step + std::max(150, client.Height() * 2 / 3));
  }
  // The child's control id is the resource id: two children may share it.
  const BOOL visible = (style & WS_VISIBLE) != 0;
  // Created hidden even if a visible window was asked for, and shown only after any maximising, so
  // it first appears at its final size.
  if (!CreateEx(0, className, windowName, (style | WS_CHILD) & ~WS_VISIBLE, place.left, place.top, place.Width(),
                place.Height(), parent->m_hWndMDIClient, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(m_nIDHelp)),
                context)) {
    return FALSE;
  }
  if ((style & WS_MAXIMIZE) || m_bMaximized) {
    // The MDI frame keeps the child maximised itself; the window layer is
    // not to restore it when it is shown.
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(GetStyle() & ~WS_MAXIMIZE));
    MDIMaximize();
  }
  if (visible) ShowWindow(SW_SHOW);
  // Must follow CreateEx: MDIActivate ignores a child that OnCreate has not registered.
  parent->MDIActivate(this);
  return TRUE;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCTA cs) {
  // Covers a child made without Create, which has no link yet; the frame is then found through the
  // parent windows.
  if (!m_pMDIFrame) {
    if (CFrameWnd* frame = GetParentFrame()) m_pMDIFrame = dynamic_cast<CMDIFrameWnd*>(frame);
  }
  // Registered before the base class's part, so whatever is made there already finds this child in
  // the frame's list.
  if (m_pMDIFrame) m_pMDIFrame->ChildCreated(this);
  // A child made maximised (its PreCreateWindow may ask for it) fills the
  // client once it exists.
  if (cs->style & WS_MAXIMIZE) m_bMaximized = TRUE;
  return CFrameWnd::OnCreate(cs);
}

void CMDIChildWnd::OnDestroy() {
  // The base class finishes while the child is still linked to its frame; only then does ChildGone
  // pick another active child.
  CFrameWnd::OnDestroy();
  if (m_pMDIFrame) {
    m_pMDIFrame->ChildGone(this);
    // Keeps the destructor from reporting the same child a second time.
    m_pMDIFrame = nullptr;
  }
}

void CMDIChildWnd::MDIActivate() {
  if (m_pMDIFrame) m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() {
  if (!m_pMDIFrame || !m_hWnd) return;
  // The flag comes first because LayoutChildren resizes only children that are marked maximised.
  m_bMaximized = TRUE;
  m_pMDIFrame->LayoutChildren();
}

void CMDIChildWnd::MDIRestore() { m_bMaximized = FALSE; }

void CMDIChildWnd::MDIDestroy() { DestroyWindow(); }

void CMDIChildWnd::ActivateFrame(int show) {
  if (show == SW_SHOWMAXIMIZED) {
    MDIMaximize();
    show = SW_SHOW;
  }
  // SW_SHOWNORMAL may restore a window's size, so it and the default -1 both become SW_SHOW, which
  // leaves size and place alone.
  if (show == -1 || show == SW_SHOWNORMAL) show = SW_SHOW;
  CFrameWnd::ActivateFrame(show);
  MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameMenu(HMENU alternate) {
  // The menu bar belongs to the MDI frame, so the child only names the menu to show there.
  if (m_pMDIFrame) m_pMDIFrame->OnUpdateFrameMenu(alternate ? alternate : m_hMenuShared);
}

void CMDIChildWnd::OnClose() {
  // WM_CLOSE to a child: its document may refuse, else the child goes.
  if (CDocument* document = GetActiveDocument()) {
    // A refusal leaves the window as it was. PreCloseFrame runs only after consent and while the
    // frame still exists.
    if (!document->CanCloseFrame(this)) return;
    document->PreCloseFrame(this);
  }
  DestroyWindow();
}

int CMDIChildWnd::OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message) {
  const int result = CFrameWnd::OnMouseActivate(topParent, hitTest, message);
  // Follows the base class's answer and does not alter it, so a click anywhere in the child makes
  // it the active one.
  MDIActivate();
  return result;
}
