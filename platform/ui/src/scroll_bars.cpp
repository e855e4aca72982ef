// The scroll bars of a window (SB_HORZ, SB_VERT) and the forwarding of the
// same calls to a scroll-bar control (SB_CTL).
#include <algorithm>
#include <cstdint>

#include "ui_internal.h"

using namespace pf_ui;

namespace {

// The range counts both ends and is taken in 64 bits, since max - min + 1 can overflow an int.
// With 0..99, a page of 100 covers all 100 positions and leaves nothing to scroll, while a page of
// 99 still does. A page of 0 means no page size, so max > min is enough.
bool IsScrollable(const ScrollBar& bar) {
  const std::int64_t range = static_cast<std::int64_t>(bar.max) - bar.min + 1;
  return bar.max > bar.min && (bar.page == 0 || range > static_cast<std::int64_t>(bar.page));
}

// The steps depend on each other: max is raised to min first, so that the range is at least 1,
// then the page is cut to the range, and only then is the last position worked out from both. With
// 0..100 and a page of 20, pos stops at 100 - 20 + 1 = 81, where the page ends exactly at max. A
// page of 0 counts as 1 here, so pos may reach 100.
void Normalise(ScrollBar& bar) {
  if (bar.max < bar.min) bar.max = bar.min;
  const std::int64_t range = static_cast<std::int64_t>(bar.max) - bar.min + 1;
  if (bar.page > range) bar.page = static_cast<UINT>(range);
  const std::int64_t top = bar.max - static_cast<std::int64_t>(std::max<UINT>(bar.page, 1)) + 1;
  bar.pos = static_cast<int>(std::clamp<std::int64_t>(bar.pos, bar.min, std::max<std::int64_t>(top, bar.min)));
}

// Shows or hides a window scroll bar (its style bit) and recomputes the
// client area when that changes.
void ShowBar(HWND window, int bar, bool show) {
  bool changed = false;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(window);
    if (!w) return;
    const DWORD bit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    const bool shown = (w->style & bit) != 0;
    if (shown != show) {
      changed = true;
      if (show) {
        w->style |= bit;
      } else {
        w->style &= ~bit;
      }
    }
  }
  // The lock is released by now because a frame change runs the window procedure (WM_NCCALCSIZE),
  // which must not happen under the registry lock. An unchanged style bit skips that work.
  if (changed) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

}  // namespace

// Returns the position after Normalise has fitted it to the range, which may differ from the nPos
// asked for. A control (SB_CTL) keeps its own state and gets the call as a message.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!info) return 0;
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(window, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  // Besides refusing other values, this keeps `bar` a valid index into the two-element `scroll`
  // array.
  if (bar != SB_HORZ && bar != SB_VERT) return 0;
  auto w = Find(window);
  if (!w) return 0;
  bool show;
  int pos;
  bool keep = (info->fMask & SIF_DISABLENOSCROLL) != 0;
  {
    Lock lock(Registry().mutex);
    ScrollBar& b = w->scroll[bar];
    if (info->fMask & SIF_RANGE) {
      b.min = info->nMin;
      b.max = info->nMax;
    }
    if (info->fMask & SIF_PAGE) b.page = info->nPage;
    if (info->fMask & SIF_POS) b.pos = info->nPos;
    // Runs whatever the mask holds, as a new range or page alone can push the old position out of
    // bounds.
    Normalise(b);
    pos = b.pos;
    show = IsScrollable(b);
    b.enabled = show;
    // SIF_DISABLENOSCROLL keeps a bar that is already there but does not bring up a hidden one.
    // `enabled` was set before this, so a kept bar with nothing to scroll is shown disabled.
    if (keep) show = show || ((w->style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0);
  }
  if (info->fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) ShowBar(window, bar, show);
  RequestSync(window);
  return pos;
}

// Changes only the style bits, not the range or position, so a later SetScrollInfo with a range or
// page decides the visibility again.
BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  if (!IsWindow(window)) return FALSE;
  switch (bar) {
    case SB_CTL: ShowWindow(window, show ? SW_SHOW : SW_HIDE); return TRUE;
    case SB_HORZ:
    case SB_VERT: ShowBar(window, bar, show != FALSE); break;
    case SB_BOTH:
      ShowBar(window, SB_HORZ, show != FALSE);
      ShowBar(window, SB_VERT, show != FALSE);
      break;
    default: return FALSE;
  }
  RequestSync(window);
  return TRUE;
}

// For a window's bars, TRUE means that some arrow state changed, so repeating the same call
// returns FALSE.
BOOL EnableScrollBar(HWND window, UINT bars, UINT arrows) {
  if (bars == SB_CTL) return SendMessageA(window, SBM_ENABLE_ARROWS, arrows, 0) ? TRUE : FALSE;
  if (bars != SB_HORZ && bars != SB_VERT && bars != SB_BOTH) return FALSE;
  auto w = Find(window);
  if (!w) return FALSE;
  bool changed = false;
  {
    Lock lock(Registry().mutex);
    for (int bar : {SB_HORZ, SB_VERT}) {
      if (bars != SB_BOTH && static_cast<int>(bars) != bar) continue;
      UINT& disabled = w->scroll[bar].disabledArrows;
      // Compared before the overwrite below, and accumulated so that with SB_BOTH a change to
      // either bar counts.
      changed = changed || disabled != (arrows & ESB_DISABLE_BOTH);
      disabled = arrows & ESB_DISABLE_BOTH;
    }
  }
  if (changed) RequestSync(window);
  return changed ? TRUE : FALSE;
}

// Fills only the fields that fMask names and leaves the others as the caller set them.
BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  if (!info) return FALSE;
  if (bar == SB_CTL) return SendMessageA(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
  if (bar != SB_HORZ && bar != SB_VERT) return FALSE;
  auto w = Find(window);
  if (!w) return FALSE;
  Lock lock(Registry().mutex);
  const ScrollBar& b = w->scroll[bar];
  if (info->fMask & SIF_RANGE) {
    info->nMin = b.min;
    info->nMax = b.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = b.page;
  if (info->fMask & SIF_POS) info->nPos = b.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b.trackPos;
  return TRUE;
}

// Returns the previous position, unlike SetScrollInfo, which returns the new one. The stored value
// is clamped: 95 in 0..100 with a page of 20 becomes 81.
int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(window, SBM_SETPOS, static_cast<WPARAM>(position), redraw));
  auto w = Find(window);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  int old;
  {
    Lock lock(Registry().mutex);
    ScrollBar& b = w->scroll[bar];
    old = b.pos;
    b.pos = position;
    Normalise(b);
  }
  RequestSync(window);
  return old;
}

// 0 stands for a bad window or bar as well as for a real position of 0.
int GetScrollPos(HWND window, int bar) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(window, SBM_GETPOS, 0, 0));
  auto w = Find(window);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  Lock lock(Registry().mutex);
  return w->scroll[bar].pos;
}
