/*
 * Lets the user span a rectangle with the mouse over one of several target windows. Callers add
 * targets, name the window to notify, and call Start, which captures the mouse for a hidden child
 * window. A press over a target moves that child into the target, dragging sizes it as the visible
 * band, and the release posts the done message, after which GetSelection can be read. Esc arrives
 * through a keyboard hook that walks a process-wide table of live selections and cancels them.
 */
#include "selection_wnd.h"

#include <algorithm>
#include <cstdint>

#include "pf/gdi.h"
#include "pf/thread.h"
#include "scan_views_resource.h"

namespace {

// The live selection windows of the process, all on the user-interface thread.
CSelectionWnd* g_liveSelections[kSelectionMaxLive] = {};
// Bit 31 of a key message's lParam: the key is going up.
constexpr std::uint64_t kKeyUpFlag = 1u << 31;

}  // namespace

// Takes the first free slot of the table. If there is none the window goes unrecorded, so
// LiveCount leaves it out and the Esc hook does not find it.
CSelectionWnd::CSelectionWnd(CWnd* parent) : m_parent(parent) {
  m_pen = ::CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  for (CSelectionWnd*& slot : g_liveSelections) {
    if (!slot) {
      slot = this;
      break;
    }
  }
}

// Destroying the window normally removes the hook in OnDestroy, which clears m_hook; the test
// after it covers a hook that is still set. Clearing the slot keeps the hook from calling a
// deleted object.
CSelectionWnd::~CSelectionWnd() {
  if (m_hWnd) DestroyWindow();
  if (m_hook) ::UnhookWindowsHookEx(m_hook);
  if (m_pen) ::DeleteObject(m_pen);
  for (CSelectionWnd*& slot : g_liveSelections)
    if (slot == this) slot = nullptr;
}

int CSelectionWnd::LiveCount() {
  return static_cast<int>(std::count_if(std::begin(g_liveSelections), std::end(g_liveSelections),
                                        [](const CSelectionWnd* w) { return w != nullptr; }));
}

// Only the pointer is kept, so a target must outlive its use here. A full list gives 0 and stays
// unchanged.
int CSelectionWnd::AddTarget(CWnd* target) {
  if (m_targetCount >= kSelectionMaxTargets) return 0;
  m_targets[m_targetCount++] = target;
  return 1;
}

void CSelectionWnd::SetNotify(CWnd* notify, UINT doneMessage, UINT cancelMessage) {
  m_notify = notify;
  m_doneMessage = doneMessage;
  m_cancelMessage = cancelMessage;
}

void CSelectionWnd::SetMoveReport(int report, CWnd* window, UINT message) {
  m_moveReport = report;
  m_reportWindow = window;
  m_reportMessage = message;
}

// May be called again with the window already there, which is then reused. The window is created
// without WS_VISIBLE and gets mouse messages through the capture alone, so it must exist before
// SetCapture.
int CSelectionWnd::Start(HCURSOR targetCursor) {
  m_targetCursor = targetCursor ? targetCursor
                                : ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(IDC_SCAN_SELECT_TARGET));
  m_elsewhereCursor = ::LoadCursorA(PfThisModule(), MAKEINTRESOURCEA(IDC_SCAN_SELECT_ELSEWHERE));
  if (!m_hWnd) CWnd::Create(nullptr, "SelectionWnd", WS_CHILD, CRect(0, 0, 1, 1), m_parent, kSelectionWndControlId);
  ::SetCapture(m_hWnd);
  ::SetCursor(m_targetCursor);
  return 1;
}

// The band's own window position is the stored selection, so this has to be called before the
// window is destroyed. The rectangle comes back in the client coordinates of the target; without a
// finished selection both outputs are emptied.
int CSelectionWnd::GetSelection(CRect* rect, CWnd** target) const {
  if (m_done && m_target >= 0 && m_hWnd) {
    CWnd* hit = m_targets[m_target];
    GetWindowRect(rect);
    hit->ScreenToClient(rect);
    *target = hit;
    return 1;
  }
  rect->SetRectEmpty();
  *target = nullptr;
  return 0;
}

// The capture is released only if this window holds it, so another window's capture survives. The
// message is posted, not sent, so this method returns before the receiver handles it.
void CSelectionWnd::Cancel() {
  if (m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
  m_dragging = 0;
  m_done = 0;
  if (m_notify) m_notify->PostMessage(m_cancelMessage, 0, 0);
}

int CSelectionWnd::HitTest(CPoint point) {
  CPoint screen = point;
  ::ClientToScreen(m_hWnd, &screen);
  // A band being spanned keeps its target, also where the mouse leaves it,
  // so that the band stops at the target's edges and the selection is kept.
  if (m_dragging) return m_target;
  // A target has to be the very window under the mouse; a child window lying on top of it does not
  // match. If a target was added twice, the later index is the one kept.
  HWND under = ::WindowFromPoint(screen);
  m_target = -1;
  for (int i = 0; i < m_targetCount; ++i)
    if (m_targets[i]->m_hWnd == under) m_target = i;
  return m_target;
}

// Valid only while m_target is a real index, so callers check HitTest first.
CPoint CSelectionWnd::ToTarget(CPoint point) const {
  ::MapWindowPoints(m_hWnd, m_targets[m_target]->m_hWnd, &point, 1);
  return point;
}

void CSelectionWnd::OnLButtonDown(UINT flags, CPoint point) {
  if (!m_done) {
    if (HitTest(point) < 0) {
      ::MessageBeep(0xFFFFFFFF);
    } else {
      ShowWindow(SW_SHOW);
      // Converted before SetParent, because changing the parent can move this window, and the same
      // point would then map to another place in the target.
      m_anchor = ToTarget(point);
      ::SetParent(m_hWnd, m_targets[m_target]->m_hWnd);
      m_dragging = 1;
    }
  }
  CWnd::OnLButtonDown(flags, point);
}

void CSelectionWnd::OnMouseMove(UINT flags, CPoint point) {
  if (!m_done) {
    if (HitTest(point) < 0) {
      ::SetCursor(m_elsewhereCursor);
    } else {
      ::SetCursor(m_targetCursor);
      if (m_dragging && (flags & MK_LBUTTON)) {
        const CPoint at = ToTarget(point);
        CPoint screen = point;  // taken before the window moves
        ::ClientToScreen(m_hWnd, &screen);
        CRect client;
        m_targets[m_target]->GetClientRect(&client);
        // Taking the smaller and larger coordinates lets the user drag in any direction: anchor
        // (80, 60) and mouse (30, 90) give (30, 60, 80, 90). The clamping that follows stops the
        // band at the target's edges; in a client area 100 wide, a right side of 130 becomes 100.
        CRect band(std::min(m_anchor.x, at.x), std::min(m_anchor.y, at.y), std::max(m_anchor.x, at.x),
                   std::max(m_anchor.y, at.y));
        band.left = std::max(band.left, LONG{0});
        band.top = std::max(band.top, LONG{0});
        band.right = std::min(band.right, client.right);
        band.bottom = std::min(band.bottom, client.bottom);
        MoveWindow(&band, TRUE);
        if (m_moveReport && m_reportWindow)
          m_reportWindow->PostMessage(m_reportMessage, flags, MAKELPARAM(screen.x, screen.y));
      }
    }
  }
  CWnd::OnMouseMove(flags, point);
}

void CSelectionWnd::OnLButtonUp(UINT flags, CPoint point) {
  // From m_done on, presses and moves are ignored, so the band stays put for GetSelection. A press
  // released without movement counts as finished too, with the band at the size it had.
  if (m_dragging) {
    ::ReleaseCapture();
    m_dragging = 0;
    m_done = 1;
    BuildRegion();
    if (m_notify) m_notify->PostMessage(m_doneMessage, 0, 0);
  }
  CWnd::OnLButtonUp(flags, point);
}

void CSelectionWnd::OnCancelMode() {
  CWnd::OnCancelMode();
  Cancel();
}

// Only the one-pixel outline belongs to the window.
void CSelectionWnd::BuildRegion(BOOL redraw) {
  CRect client;
  GetClientRect(&client);
  // So thin a band has no interior to cut out, so the region is left alone.
  if (client.Width() <= 1 || client.Height() <= 1) return;
  HRGN outer = ::CreateRectRgn(0, 0, client.right, client.bottom);
  HRGN inner = ::CreateRectRgn(1, 1, client.right - 1, client.bottom - 1);
  ::CombineRgn(outer, outer, inner, RGN_XOR);
  ::DeleteObject(inner);
  SetWindowRgn(outer, redraw);  // the window owns the region from here on
}

void CSelectionWnd::OnPaint() {
  // The region is brought up to date before BeginPaint clips to it. FALSE matters: asking for a
  // redraw here would cause a new paint from within each paint.
  BuildRegion(FALSE);
  CRect client;
  GetClientRect(&client);
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  HGDIOBJ old = ::SelectObject(dc, m_pen);
  // The client rectangle excludes its right and bottom sides, so a band 40 wide has its last
  // column at 39.
  const int right = client.right - 1;
  const int bottom = client.bottom - 1;
  ::MoveToEx(dc, 0, 0, nullptr);
  ::LineTo(dc, right, 0);
  ::LineTo(dc, right, bottom);
  ::LineTo(dc, 0, bottom);
  ::LineTo(dc, 0, 0);
  ::SelectObject(dc, old);
  ::EndPaint(m_hWnd, &paint);
}

int CSelectionWnd::OnCreate(LPCREATESTRUCTA cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // With a thread id and no module, the hook sees only the keys of the thread that creates the
  // window.
  m_hook = ::SetWindowsHookExA(WH_KEYBOARD, &CSelectionWnd::KeyboardHook, nullptr, ::GetCurrentThreadId());
  return 0;
}

void CSelectionWnd::OnDestroy() {
  SetWindowRgn(nullptr, FALSE);
  if (m_hook) ::UnhookWindowsHookEx(m_hook);
  m_hook = nullptr;
  CWnd::OnDestroy();
}

// Esc cancels every live selection window, once a press (on the key going
// down), and goes no further.
LRESULT CALLBACK CSelectionWnd::KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  // Returning 1 without calling the next hook swallows the key, both press and release, and also
  // keeps the hooks of other live windows from cancelling again. The HC_ACTION test passes over
  // messages that were merely peeked at and will come again.
  if (code >= 0 && wParam == VK_ESCAPE) {
    const bool keyGoesDown = (static_cast<std::uint64_t>(lParam) & kKeyUpFlag) == 0;
    if (code == HC_ACTION && keyGoesDown)
      for (CSelectionWnd* live : g_liveSelections)
        if (live) live->Cancel();
    return 1;
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}
