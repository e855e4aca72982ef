// A drawing surface of the viewer control's window for the length of one
// call: the tools draw their overlays straight into the window with it.
#pragma once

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
