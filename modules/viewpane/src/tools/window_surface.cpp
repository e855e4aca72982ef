/*
 * Takes the window's device context on construction and releases it on destruction, if obtained.
 */
#include "tools/window_surface.h"

#include "viewer_ctrl.h"

WindowSurface::WindowSurface(CBxlViewerCtrl* control) : m_window(control ? control->m_hWnd : nullptr) {
  if (m_window) m_dc = ::GetDC(m_window);
}

WindowSurface::~WindowSurface() {
  if (m_dc) ::ReleaseDC(m_window, m_dc);
}
