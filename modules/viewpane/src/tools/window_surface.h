// A drawing surface of the viewer control's window for the length of one
// call: the tools draw their overlays straight into the window with it.
#pragma once

#include <cstdint>

#include "pf/gdi.h"
#include "pf/ui.h"

class CBxlViewerCtrl;

class WindowSurface {
 public:
  explicit WindowSurface(CBxlViewerCtrl* control);
  ~WindowSurface();
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  // Null when the control has no window or the window gave no surface.
  HDC Get() const { return m_dc; }
  explicit operator bool() const { return m_dc != nullptr; }

 private:
  HWND m_window = nullptr;
  HDC m_dc = nullptr;
};

// One dash step of `band` on the control's window for the timer `id` when it
// is the tool's own timer `own`: 1 for that timer (drawn or, without a
// window, not), 0 for any other.
template <class Band>
int TickBandOnWindow(CBxlViewerCtrl* control, Band& band, std::uintptr_t id, std::uintptr_t own) {
  if (id != own) return 0;
  WindowSurface surface(control);
  if (surface) band.Draw(surface.Get());
  return 1;
}
