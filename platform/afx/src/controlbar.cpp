// Control bars: the common part of toolbars and status bars (styles,
// painting of the background and borders, command updates at idle time,
// taking a share of the parent's client area).
#include "pf/afxbars.h"

#include <algorithm>

// Gives bars their painting, their link to the frame and their place in its layout. While its
// window exists, a bar created directly on a frame is in that frame's m_listControlBars. For
// layout, WM_SIZEPARENT carries a rectangle that bars cut their height from in turn, so the order
// in which they get it decides who lies outermost. Commands and idle updates both go to the window
// CommandTarget finds. The functions at the end reach a frame's status bar from its window alone.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;
// A derived bar's part is already gone here, so messages sent during DestroyWindow reach this
// class's overrides and not the derived ones.
CControlBar::~CControlBar() {
  if (m_hWnd) DestroyWindow();
}

void CControlBar::SetBarStyle(DWORD style) {
  if (m_dwStyle == style) return;
  m_dwStyle = style;
  if (m_hWnd) Invalidate();
}

void CControlBar::EnableDocking(DWORD dockStyle) { m_dwDockStyle = dockStyle; }

BOOL CControlBar::IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }

BOOL CControlBar::IsVisible() const { return m_hWnd && (GetStyle() & WS_VISIBLE) != 0; }

// The dock site takes precedence over the parent window, so a bar that has one finds its frame
// whatever window holds it at the moment.
CWnd* CControlBar::GetDockingFrame() const {
  if (m_pDockSite) return m_pDockSite->GetFrame();
  return GetParent();
}

CWnd* CControlBar::CommandTarget() const { return GetDockingFrame(); }

void CControlBar::SendCommand(UINT id) {
  CWnd* target = CommandTarget();
  if (target && target->m_hWnd) {
    // Looks like a button click from a control whose handle is the bar's. Being sent, it is
    // handled before SendCommand returns.
    target->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                        reinterpret_cast<LPARAM>(m_hWnd));
  }
}

BOOL CControlBar::SetDlgCtrlID(int id) {
  if (!m_hWnd) return FALSE;
  ::SetWindowLongPtrA(m_hWnd, GWLP_ID, id);
  return TRUE;
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL horz) {
  const int across = m_cyTopBorder + m_cyBottomBorder;
  // 32767 means as long as there is room; OnWndMsg uses only the height. Borders of 2 and 2 give a
  // horizontal bar 32767 by 4.
  return horz ? CSize(32767, across) : CSize(across, 32767);
}

BOOL CControlBar::PreCreateWindow(CREATESTRUCTA& cs) {
  cs.style |= WS_CHILD | WS_CLIPSIBLINGS;
  return TRUE;
}

// Moves `rect` inward past each edge drawn, leaving the caller the inside. Top and bottom go
// first, so the side lines fit between them: with both set, a height of 0 to 30 shrinks to 2 to
// 29.
void CControlBar::DrawBorders(CDC* dc, CRect& rect) {
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  if (m_dwStyle & CBRS_BORDER_TOP) {
    dc->FillSolidRect(CRect(rect.left, rect.top, rect.right, rect.top + 1), shadow);
    dc->FillSolidRect(CRect(rect.left, rect.top + 1, rect.right, rect.top + 2), light);
    rect.top += 2;
  }
  if (m_dwStyle & CBRS_BORDER_BOTTOM) {
    dc->FillSolidRect(CRect(rect.left, rect.bottom - 1, rect.right, rect.bottom), shadow);
    rect.bottom -= 1;
  }
  if (m_dwStyle & CBRS_BORDER_LEFT) {
    dc->FillSolidRect(CRect(rect.left, rect.top, rect.left + 1, rect.bottom), light);
    rect.left += 1;
  }
  if (m_dwStyle & CBRS_BORDER_RIGHT) {
    dc->FillSolidRect(CRect(rect.right - 1, rect.top, rect.right, rect.bottom), shadow);
    rect.right -= 1;
  }
}

void CControlBar::DoPaint(CDC* dc) {
  CRect rect;
  GetClientRect(&rect);
  dc->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
  DrawBorders(dc, rect);
}

void CControlBar::OnPaint() {
  CPaintDC dc(this);
  DoPaint(&dc);
}

// DoPaint fills the whole client area, so erasing first would only add flicker.
BOOL CControlBar::OnEraseBkgnd(CDC*) { return TRUE; }

int CControlBar::OnCreate(LPCREATESTRUCTA cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // Only a frame with a permanent object can list the bar. Its handle is remembered, not looked up
  // again in OnDestroy, because the bar may have another parent by then.
  if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)))) {
    frame->m_listControlBars.push_back(this);
    m_hWndListedIn = frame->m_hWnd;
  }
  return 0;
}

void CControlBar::OnDestroy() {
  // The frame object lives while its window does.
  if (m_hWndListedIn && ::IsWindow(m_hWndListedIn)) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(m_hWndListedIn))) {
      auto& bars = frame->m_listControlBars;
      bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
    }
  }
  m_hWndListedIn = nullptr;
  CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy() {
  if (m_pDockSite) m_pDockSite->Forget(this);
  CWnd::PostNcDestroy();
}

BOOL CControlBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_IDLEUPDATECMDUI) {
    // The framework's idle pass: only bars on view update their items.
    if (IsVisible()) {
      if (CWnd* target = CommandTarget()) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    }
    *result = 0;
    return TRUE;
  }
  // Bars inside a dock bar skip this branch and the message goes on to CWnd.
  if (message == WM_SIZEPARENT && !m_pDockBar) {
    // A bar placed on its parent directly (a status bar) takes its height
    // from the top or bottom of what is left.
    auto* params = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // A hidden or vertical bar takes no space, yet the message still counts as handled.
    if (params && IsVisible() && (m_dwStyle & CBRS_ORIENT_HORZ)) {
      CRect left(params->rect);
      const CSize size = CalcFixedLayout(params->bStretch, TRUE);
      // Limited to what is left, so the rectangle can't turn inside out. For a bottom bar 20 high
      // and a rectangle from 0 to 400, the bar gets 380 to 400 and the next bar sees 0 to 380.
      const int height = std::min(size.cy, left.Height());
      CRect place = left;
      if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
        place.top = left.bottom - height;
        params->rect.bottom -= height;
      } else {
        place.bottom = left.top + height;
        params->rect.top += height;
      }
      params->sizeTotal.cy += height;
      // Query mode (no position list) only measures.
      if (params->hDWP) MoveWindow(&place);
    }
    *result = 0;
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, result);
}

// ---------------------------------------------------------------------------
// The status bar of a frame

CStatusBar* PfAfxGetMessageBar(CWnd* frame) {
  if (!frame || !frame->m_hWnd) return nullptr;
  struct Search {
    CStatusBar* found = nullptr;
  } search;
  ::EnumChildWindows(
      frame->m_hWnd,
      [](HWND child, LPARAM data) -> BOOL {
        // The enumeration also visits children of children, so the id alone isn't enough; the
        // class is checked before the cast. Returning FALSE ends the search at the first match.
        if (::GetDlgCtrlID(child) != static_cast<int>(AFX_IDW_STATUS_BAR)) return TRUE;
        CWnd* wnd = CWnd::FromHandlePermanent(child);
        if (!wnd || !wnd->IsKindOf(RUNTIME_CLASS(CStatusBar))) return TRUE;
        reinterpret_cast<Search*>(data)->found = static_cast<CStatusBar*>(wnd);
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

BOOL PfAfxSetMessageText(CWnd* frame, LPCSTR text) {
  CStatusBar* bar = PfAfxGetMessageBar(frame);
  // Messages go to pane 0, so a bar without panes is refused. Null text clears the pane.
  if (!bar || bar->GetCount() == 0) return FALSE;
  return bar->SetPaneText(0, text ? text : "");
}
