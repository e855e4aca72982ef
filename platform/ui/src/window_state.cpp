// The show state of windows: visible or hidden, minimized, maximized or
// normal, the placement that remembers the normal rectangle, and the
// enabled state.
#include <cstdint>
#include <cstdlib>

#include "pf/gdi_qt.h"
#include "pf/win_errors.h"
#include "placement_screens.h"
#include "ui_internal.h"

namespace pf_ui {

// Moves windows between hidden, normal, minimized and maximized, and keeps the rectangle to return
// to. ShowInternal does the work for ShowWindow, window creation and SetWindowPos: it picks the
// new state under the lock, sends WM_SHOWWINDOW without it, then stores style and state before the
// geometry, painting and activation follow. showState and normalRect are shared with
// ApplyGeometry, which relies on the state being set first. A window counts as visible only if it
// and its ancestors up to the top-level window have WS_VISIBLE, so a child of a hidden parent is
// not visible; callers of this check hold the registry lock.
bool IsVisibleLocked(const Window& w) {
  if (!(w.style & WS_VISIBLE) || w.messageOnly) return false;
  if (!w.IsChild()) return true;
  auto parent = FindLocked(w.parent);
  return parent && IsVisibleLocked(*parent);
}

// Returns whether the window's own WS_VISIBLE was set before, not whether the call succeeded.
BOOL ShowInternal(HWND hwnd, int command) {
  bool wasVisible = false, show = false, activate = false;
  int newState = SW_SHOWNORMAL;
  bool topLevel = false;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    if (!w) return FALSE;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    topLevel = !w->IsChild();
    // Commands that name no state, such as SW_SHOW and SW_SHOWNA, keep this one, so a maximized
    // window that was hidden comes back maximized.
    newState = w->showState;
    switch (command) {
      case SW_HIDE: show = false; break;
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
      case SW_FORCEMINIMIZE:
        show = true;
        newState = SW_SHOWMINIMIZED;
        break;
      case SW_SHOWMAXIMIZED:
        show = true;
        newState = SW_SHOWMAXIMIZED;
        activate = true;
        break;
      case SW_SHOWNORMAL:
        show = true;
        // A window made maximised opens maximised when first shown normally.
        newState = w->madeMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
        activate = true;
        break;
      case SW_RESTORE:
        show = true;
        newState = SW_SHOWNORMAL;
        activate = true;
        break;
      case SW_SHOW:
      case SW_SHOWDEFAULT:
        show = true;
        activate = true;
        break;
      case SW_SHOWNA:
      case SW_SHOWNOACTIVATE:
        show = true;
        break;
      default: show = true; break;
    }
    if (w->messageOnly) show = false;
  }
  // Sent only on a real change and before the style changes, so the handler still finds the old
  // visibility.
  if (show != wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  bool stateChanged = false;
  QRect target;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    // The handler may have destroyed the window; the earlier visibility is still a valid answer.
    if (!w) return wasVisible ? TRUE : FALSE;
    if (show) {
      w->style |= WS_VISIBLE;
      // Counts for the first showing only; a later SW_SHOWNORMAL really restores the window.
      w->madeMaximized = false;
    } else {
      w->style &= ~WS_VISIBLE;
    }
    if (show && newState != w->showState) {
      stateChanged = true;
      // Saved before the state changes, as this is the rectangle SW_RESTORE brings back.
      if (w->showState == SW_SHOWNORMAL) w->normalRect = w->rect;
      w->showState = newState;
      w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
      if (newState == SW_SHOWMINIMIZED) w->style |= WS_MINIMIZE;
      if (newState == SW_SHOWMAXIMIZED) w->style |= WS_MAXIMIZE;
      if (newState == SW_SHOWMAXIMIZED && topLevel) {
        target = WorkArea();
      } else if (newState == SW_SHOWMAXIMIZED) {
        auto parent = FindLocked(w->parent);
        // A maximized child fills its parent's client area, in the parent's coordinates, where a
        // top-level window takes the work area.
        target = parent ? parent->ClientRect() : w->rect;
      } else if (newState == SW_SHOWNORMAL) {
        target = w->normalRect.isNull() ? w->rect : w->normalRect;
      } else {
        // Minimizing keeps the rectangle: ApplyGeometry is skipped below, and the change shows
        // only in the state and the messages.
        target = w->rect;
      }
    }
    if (show && !wasVisible) InvalidateLocked(*w, QRegion(w->ClientRect()), true);
    // A hidden child leaves its area to the parent, which has to paint over it.
    if (!show && wasVisible && w->IsChild()) {
      if (auto parent = FindLocked(w->parent)) InvalidateLocked(*parent, QRegion(w->rect), true);
    }
    RefreshPaintStateTree(*w);
  }
  if (stateChanged) {
    if (newState == SW_SHOWNORMAL || newState == SW_SHOWMAXIMIZED) {
      ApplyGeometry(hwnd, target, true, false);
      Lock lock(Registry().mutex);
      if (auto w = FindLocked(hwnd)) {
        if (newState == SW_SHOWMAXIMIZED) w->showState = SW_SHOWMAXIMIZED;
      }
    }
    // Comes after ApplyGeometry so that WM_SIZE and WM_MOVE report the new client area.
    SendSizeAndMove(hwnd);
  }
  RequestSync(hwnd);
  // A window that appears has its frame drawn, and so have its descendants
  // that appear with it.
  if (show && !wasVisible) SendFramePaintTree(hwnd);
  // A window that was already visible is not activated again, even by a command that activates.
  if (show && activate && topLevel && !wasVisible) {
    // A window that was made active while hidden (a dialog gives a control
    // the focus before it shows) asks the desktop for the activation now.
    if (GetActiveWindow() == hwnd) {
      ActivateWidget(hwnd);
    } else {
      SetActiveWindow(hwnd);
    }
  }
  if (!show && wasVisible) {
    // Focus inside a hidden window goes away; a hidden active window hands
    // the activation to its owner when that can take it.
    HWND focus = GetFocus();
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
    HWND owner = topLevel ? GetWindow(hwnd, GW_OWNER) : nullptr;
    // An owner that is hidden or disabled is passed over, and no other window is chosen here.
    if (owner && GetActiveWindow() == hwnd && IsWindowVisible(owner) && IsWindowEnabled(owner)) {
      SetActiveWindow(owner);
    }
  }
  return wasVisible ? TRUE : FALSE;
}

}  // namespace pf_ui

using namespace pf_ui;

BOOL ShowWindow(HWND window, int command) {
  // Find sets the last error for an unknown handle, which ShowInternal does not do by itself.
  if (!Find(window)) return FALSE;
  return ShowInternal(window, command);
}

BOOL IsWindowVisible(HWND window) {
  if (window == kDesktop) return TRUE;
  Lock lock(Registry().mutex);
  auto w = FindLocked(window);
  return w && IsVisibleLocked(*w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
  Lock lock(Registry().mutex);
  auto w = FindLocked(window);
  return w && w->showState == SW_SHOWMINIMIZED ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
  Lock lock(Registry().mutex);
  auto w = FindLocked(window);
  return w && w->showState == SW_SHOWMAXIMIZED ? TRUE : FALSE;
}

// Returns TRUE when the window was disabled before the call, whatever the new state.
BOOL EnableWindow(HWND window, BOOL enable) {
  auto w = Find(window);
  if (!w) return FALSE;
  bool wasDisabled;
  {
    Lock lock(Registry().mutex);
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // Already in the state asked for: disabled with enable FALSE, or enabled with enable TRUE. No
    // WM_ENABLE is sent then.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) {
      w->style &= ~WS_DISABLED;
    } else {
      w->style |= WS_DISABLED;
    }
  }
  // A disabled window gives up the focus, also when a descendant holds it, before it hears
  // WM_ENABLE. Capture is released only when the window itself holds it.
  if (!enable) {
    HWND focus = GetFocus();
    if (focus && (focus == window || IsChild(window, focus))) SetFocus(nullptr);
    if (GetCapture() == window) ReleaseCapture();
  }
  SendMessageA(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  RequestSync(window);
  return wasDisabled ? TRUE : FALSE;
}

// Looks at the window's own flag only; a disabled parent does not make its child report disabled.
BOOL IsWindowEnabled(HWND window) {
  Lock lock(Registry().mutex);
  auto w = FindLocked(window);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  auto w = Find(window);
  if (!w || !placement) return FALSE;
  Lock lock(Registry().mutex);
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = 0;
  // A hidden window reports the state kept for its next showing, since SW_HIDE leaves showState
  // alone.
  placement->showCmd = static_cast<UINT>(w->showState);
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // While the window is normal its current rect is the normal one; in other states the saved
  // rectangle is.
  const QRect normal = w->showState == SW_SHOWNORMAL ? w->rect : w->normalRect;
  placement->rcNormalPosition = PfRect(normal);
  return TRUE;
}

// The caller must set length to the structure size. Any failed check, an unknown handle included,
// ends with ERROR_INVALID_PARAMETER.
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
  auto w = Find(window);
  if (!w || !placement || placement->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    // The placement's show command is the one that counts.
    Lock lock(Registry().mutex);
    w->madeMaximized = false;
  }
  const RECT& r = placement->rcNormalPosition;
  // Widened to 64 bits because extreme stored edges would overflow: a right of 2147483647 and a
  // left of -1 differ by 2147483648.
  const std::int64_t width = static_cast<std::int64_t>(r.right) - r.left;
  const std::int64_t height = static_cast<std::int64_t>(r.bottom) - r.top;
  // A stored placement may be damaged: a rectangle without area or beyond
  // any screen keeps the window where it is.
  const bool sane = width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
                    std::abs(static_cast<std::int64_t>(r.left)) <= kMaxSide &&
                    std::abs(static_cast<std::int64_t>(r.top)) <= kMaxSide;
  if (sane) {
    // A top-level window stored on a screen that is gone comes back on one
    // that is present.
    const QRect normal = (w->style & WS_CHILD) ? PfQRect(r) : OntoAPresentScreen(PfQRect(r));
    bool normalNow;
    {
      Lock lock(Registry().mutex);
      // Stored even while minimized or maximized, so that a later restore goes to the new
      // rectangle.
      w->normalRect = normal;
      normalNow = w->showState == SW_SHOWNORMAL;
    }
    // Only a normal window moves at once. The lock is released by now, as SetWindowPos sends
    // messages.
    if (normalNow) {
      SetWindowPos(window, nullptr, normal.x(), normal.y(), normal.width(), normal.height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // Applied after the rectangle, so a window that is maximized here keeps the placement's normal
  // rectangle to return to. A command not listed shows the window as normal.
  switch (placement->showCmd) {
    case SW_HIDE: ShowWindow(window, SW_HIDE); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: ShowWindow(window, SW_SHOWMINIMIZED); break;
    case SW_SHOWMAXIMIZED: ShowWindow(window, SW_SHOWMAXIMIZED); break;
    default: ShowWindow(window, SW_SHOWNORMAL); break;
  }
  return TRUE;
}
