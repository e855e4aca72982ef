// RedrawWindow: invalidation and validation of a window's client area and
// frame, for the window alone or with its descendants, and painting at once.
#include "pf/gdi_qt.h"
#include "ui_internal.h"

namespace pf_ui {

namespace {

// Applies the flags to one window and, with RDW_ALLCHILDREN, to the
// descendants that `region` (client coordinates) reaches; lists the windows
// touched (registry lock held).
void MarkForRedrawLocked(Window& w, const QRegion& region, UINT flags, std::vector<HWND>* touched) {
  touched->push_back(w.hwnd);
  if (flags & RDW_INVALIDATE) {
    InvalidateLocked(w, region, (flags & RDW_ERASE) != 0);
    if ((flags & RDW_FRAME) && !w.insets.isNull()) w.framePending = true;
  } else if (flags & RDW_VALIDATE) {
    ValidateLocked(w, region);
    if (flags & RDW_NOERASE) w.erase = false;
    if (flags & RDW_NOFRAME) w.framePending = false;
  }
  RefreshPaintState(w);
  if (!(flags & RDW_ALLCHILDREN) || (flags & RDW_NOCHILDREN)) return;
  for (HWND child : w.children) {
    auto c = FindLocked(child);
    if (!c || (region & c->rect).isEmpty()) continue;
    const QPoint clientOrigin = c->rect.topLeft() + QPoint(c->insets.left(), c->insets.top());
    MarkForRedrawLocked(*c, region.translated(-clientOrigin) & c->ClientRect(), flags, touched);
  }
}

}  // namespace

}  // namespace pf_ui

using namespace pf_ui;

BOOL RedrawWindow(HWND window, const RECT* updateRect, HRGN updateRegion, UINT flags) {
  if (!window || window == GetDesktopWindow()) {
    std::vector<HWND> tops;
    {
      Lock lock(Registry().mutex);
      tops = Registry().topLevels;
    }
    for (HWND top : tops) RedrawWindow(top, nullptr, nullptr, flags);
    return TRUE;
  }
  auto w = Find(window);
  if (!w) return FALSE;
  std::vector<HWND> touched;
  {
    Lock lock(Registry().mutex);
    QRegion region = QRegion(w->ClientRect());
    if (updateRegion) {
      region = PfQRegion(updateRegion);
    } else if (updateRect) {
      region = QRegion(PfQRect(*updateRect).normalized());
    }
    MarkForRedrawLocked(*w, region, flags, &touched);
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    for (HWND each : touched) {
      bool pending = false;
      {
        Lock lock(Registry().mutex);
        if (auto t = FindLocked(each)) pending = t->framePending;
      }
      if (pending) SendFramePaint(each);
    }
  }
  if (flags & RDW_UPDATENOW) {
    for (HWND each : touched) UpdateWindow(each);
  }
  return TRUE;
}
