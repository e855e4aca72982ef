// The status bar: panes side by side along the bottom of a frame, the
// stretching pane taking what the others leave.
#include <algorithm>
#include <cstring>

#include "pf/afxbars.h"
#include "pf/module_resources.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

constexpr int kPaneGap = 2;
// Used both for the window made in CreateEx and for the layout size, so the two agree.
constexpr int kBarHeight = 20;

// A command update of one status bar pane: a pane without the update
// disabled shows no text.
class CStatusCmdUI : public CCmdUI {
 public:
  explicit CStatusCmdUI(CStatusBar* bar) : m_bar(bar) {}
  // Changes one bit of the pane's style and writes the rest back. m_nIndex must already name the
  // pane; OnUpdateCmdUI sets it before each command is routed.
  void Enable(BOOL on) override {
    m_bEnableChanged = TRUE;
    UINT style = m_bar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_DISABLED;
    if (!on) style |= SBPS_DISABLED;
    m_bar->SetPaneStyle(static_cast<int>(m_nIndex), style);
  }
  // A checked pane is shown by a raised edge instead of a sunken one, see DoPaint. Any nonzero
  // check counts.
  void SetCheck(int check) override {
    UINT style = m_bar->GetPaneStyle(static_cast<int>(m_nIndex)) & ~SBPS_POPOUT;
    if (check) style |= SBPS_POPOUT;
    m_bar->SetPaneStyle(static_cast<int>(m_nIndex), style);
  }
  void SetRadio(BOOL on) override { SetCheck(on ? 1 : 0); }
  void SetText(LPCSTR text) override { m_bar->SetPaneText(static_cast<int>(m_nIndex), text); }

 private:
  CStatusBar* m_bar;
};

// Measures in the font that DoPaint draws with; a different font here would make panes too narrow
// or too wide. Without a DC the width is 0.
int TextWidth(HWND window, const char* text) {
  HDC dc = ::GetDC(window);
  SIZE size{0, 0};
  if (dc) {
    ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    ::GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
    ::ReleaseDC(window, dc);
  }
  return size.cx;
}

}  // namespace

CStatusBar::CStatusBar() {
  m_cxLeftBorder = 2;
  m_cxRightBorder = 2;
  m_cyTopBorder = 2;
  m_cyBottomBorder = 0;
}

CStatusBar::~CStatusBar() {
  if (m_hWnd) DestroyWindow();
}

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) { return CreateEx(parent, 0, style, id); }

BOOL CStatusBar::CreateEx(CWnd* parent, DWORD, DWORD style, UINT id) {
  if (!parent || !parent->m_hWnd) return FALSE;
  // The style is split: the bar's own bits stay in m_dwStyle, and the upper half goes to the
  // window below.
  m_dwStyle = style & CBRS_ALL;
  if (!(m_dwStyle & CBRS_ALIGN_ANY)) m_dwStyle |= CBRS_ALIGN_BOTTOM;
  CRect client;
  parent->GetClientRect(&client);
  // The gripper bit is removed because it would be read as a window style. WS_CHILD is added
  // whatever the caller passed.
  const DWORD windowStyle = (style & 0xFFFF0000u & ~CBRS_GRIPPER) | WS_CHILD;
  // Starts as a strip along the bottom: in a client area 300 high it runs from 280 to 300.
  return CWnd::CreateEx(0, AfxRegisterWndClass(0), "", windowStyle,
                        CRect(0, client.bottom - kBarHeight, client.right, client.bottom), parent, id);
}

// Replaces all panes. A negative count changes nothing; a null ids makes every pane a separator.
// FALSE can also mean that a string was not found, in which case the panes are still set.
BOOL CStatusBar::PfSetIndicators(const UINT* ids, int count, HINSTANCE fallback) {
  if (count < 0) return FALSE;
  m_panes.clear();
  BOOL all = TRUE;
  for (int i = 0; i < count; ++i) {
    Pane pane;
    pane.id = ids ? ids[i] : ID_SEPARATOR;
    if (pane.id != ID_SEPARATOR) {
      HINSTANCE module = AfxFindResourceHandle(pane.id, PF_RT_STRING, fallback);
      const char* text = PfFindResourceString(reinterpret_cast<HMODULE>(module), pane.id);
      if (text) {
        pane.text = text;
        // Room for the text inside the pane's edge.
        pane.width = TextWidth(m_hWnd, text) + 8;
      } else {
        // The pane is still added, without text and with its default width, so pane indexes keep
        // matching the positions in ids.
        all = FALSE;
      }
    }
    m_panes.push_back(pane);
  }
  // The first pane takes the free space and has no edge, even when its id is not a separator.
  if (!m_panes.empty()) m_panes[0].style |= SBPS_NOBORDERS | SBPS_STRETCH;
  if (m_hWnd) Invalidate();
  return all;
}

// The first match wins, which matters for ID_SEPARATOR, as several panes may carry it.
int CStatusBar::CommandToIndex(UINT id) const {
  for (std::size_t i = 0; i < m_panes.size(); ++i) {
    if (m_panes[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

UINT CStatusBar::GetItemID(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  return m_panes[static_cast<std::size_t>(index)].id;
}

void CStatusBar::GetItemRect(int index, LPRECT rect) const {
  *rect = RECT{0, 0, 0, 0};
  // The result has been zeroed already, so a bad index yields an empty rectangle. The pointer
  // itself must not be null.
  if (index < 0 || index >= GetCount()) return;
  CRect client;
  GetClientRect(&client);
  // The panes that do not stretch take their widths; the stretching ones
  // share what is left (at least nothing).
  int fixed = m_cxLeftBorder + m_cxRightBorder + kPaneGap * (GetCount() - 1);
  // All stretching panes are counted before any is placed, since the share of each depends on
  // their number.
  int stretching = 0;
  for (const Pane& pane : m_panes) {
    if (pane.style & SBPS_STRETCH) {
      ++stretching;
    } else {
      fixed += pane.width;
    }
  }
  // With a width of 300, borders of 2, a stretching pane and fixed panes of 50 and 60, fixed is 4
  // + 4 + 110 = 118 and spare is 182. The panes then span 2 to 184, 186 to 236 and 238 to 298.
  const int spare = std::max(0, client.Width() - fixed);
  int x = m_cxLeftBorder;
  int stretched = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const Pane& pane = m_panes[static_cast<std::size_t>(i)];
    int width = pane.width;
    if (pane.style & SBPS_STRETCH) {
      ++stretched;
      // The last stretching pane gets the remainder: a spare of 101 for two gives 50 and 51. The
      // divisor is at least 1 here, because this pane was counted.
      width = spare / stretching + (stretched == stretching ? spare % stretching : 0);
      // A stretching pane never falls below its own width, so in a narrow bar the panes after it
      // can run past the right edge.
      width = std::max(width, pane.width);
    }
    if (i == index) {
      *rect = RECT{x, client.top + m_cyTopBorder, x + width, client.bottom - m_cyBottomBorder};
      return;
    }
    x += width + kPaneGap;
  }
}

// The pane's text is kept. A new width shifts the neighbours, so the whole bar is redrawn.
void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || index >= GetCount()) return;
  Pane& pane = m_panes[static_cast<std::size_t>(index)];
  pane.id = id;
  pane.style = style;
  pane.width = std::max(0, width);
  if (m_hWnd) Invalidate();
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
  if (index < 0 || index >= GetCount()) {
    id = style = 0;
    width = 0;
    return;
  }
  const Pane& pane = m_panes[static_cast<std::size_t>(index)];
  id = pane.id;
  style = pane.style;
  width = pane.width;
}

UINT CStatusBar::GetPaneStyle(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  return m_panes[static_cast<std::size_t>(index)].style;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount()) return;
  Pane& pane = m_panes[static_cast<std::size_t>(index)];
  // Command updates set styles again and again; leaving early when nothing changed avoids needless
  // repainting.
  if (pane.style == style) return;
  pane.style = style;
  if (m_hWnd) {
    CRect rect;
    GetItemRect(index, &rect);
    ::InvalidateRect(m_hWnd, &rect, TRUE);
  }
}

// The text is copied, and null counts as empty. TRUE means the index was valid, even if the text
// was the same. The pane's width does not follow the text, and with update off the new text waits
// for the next repaint.
BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update) {
  if (index < 0 || index >= GetCount()) return FALSE;
  Pane& pane = m_panes[static_cast<std::size_t>(index)];
  const std::string now = text ? text : "";
  if (pane.text == now) return TRUE;
  pane.text = now;
  if (update && m_hWnd) {
    CRect rect;
    GetItemRect(index, &rect);
    ::InvalidateRect(m_hWnd, &rect, TRUE);
  }
  return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
  if (index < 0 || index >= GetCount()) return CString();
  return CString(m_panes[static_cast<std::size_t>(index)].text.c_str());
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL horz) {
  // The thickness goes on the axis across the bar: the height when horizontal, the width
  // otherwise.
  return horz ? CSize(32767, kBarHeight) : CSize(kBarHeight, 32767);
}

// One update object serves all panes. The target's handler calls back into it, and those calls
// reach the pane through m_nIndex.
void CStatusBar::OnUpdateCmdUI(CWnd* target, BOOL disableIfNoHandler) {
  CStatusCmdUI ui(this);
  for (int i = 0; i < GetCount(); ++i) {
    const UINT id = m_panes[static_cast<std::size_t>(i)].id;
    if (id == ID_SEPARATOR) continue;
    ui.m_nID = id;
    ui.m_nIndex = static_cast<UINT>(i);
    // A handled command leaves the pane as the handler set it. An unhandled one is disabled on
    // request, which hides its text.
    if (target->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) continue;
    if (disableIfNoHandler) ui.Enable(FALSE);
  }
}

void CStatusBar::DoPaint(CDC* dc) {
  // The base class paints first, so that the panes end up on top.
  CControlBar::DoPaint(dc);
  HDC hdc = dc->m_hDC;
  ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(hdc, TRANSPARENT);
  for (int i = 0; i < GetCount(); ++i) {
    const Pane& pane = m_panes[static_cast<std::size_t>(i)];
    CRect rect;
    GetItemRect(i, &rect);
    if (!(pane.style & SBPS_NOBORDERS)) {
      CRect edge = rect;
      dc->DrawEdge(&edge, (pane.style & SBPS_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    }
    // Comes after the edge, so a disabled pane keeps its frame and loses only the text.
    if (pane.style & SBPS_DISABLED) continue;
    CRect text = rect;
    // Takes 2 from each side. A pane made for text 40 wide is 48 wide, which leaves 44, so the
    // text fits without an ellipsis.
    text.DeflateRect(2, 0);
    ::SetTextColor(hdc, ::GetSysColor(COLOR_BTNTEXT));
    ::DrawTextA(hdc, pane.text.c_str(), static_cast<int>(pane.text.size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
}

// Setting the window's text fills the first pane instead. The message stops here and reports
// success even when there are no panes.
LRESULT CStatusBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) {
    if (GetCount() > 0) SetPaneText(0, reinterpret_cast<LPCSTR>(lParam));
    return TRUE;
  }
  return CControlBar::DefWindowProc(message, wParam, lParam);
}
