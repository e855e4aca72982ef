// A frame window's bars: its docking calls go to the frame's dock site.
#include "pf/afxbars.h"

// Hands a frame's docking calls to the PfDockSite behind m_pDockState. Calls that dock, float or
// show a bar reach it through PfDockSite::In, while looking up a bar and saving or loading bar
// state use a site only if m_pDockState is already set, and otherwise do without.
void CFrameWnd::EnableDocking(DWORD dockStyle) { PfDockSite::In(this, m_pDockState)->EnableDocking(dockStyle); }

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, LPCRECT) {
  PfDockSite::In(this, m_pDockState)->DockControlBar(bar, dockBarId);
}

void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint point, DWORD) {
  PfDockSite::In(this, m_pDockState)->FloatControlBar(bar, point);
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay) {
  PfDockSite::In(this, m_pDockState)->ShowControlBar(bar, show, delay);
}

CControlBar* CFrameWnd::GetControlBar(UINT id) {
  if (m_pDockState) {
    if (CControlBar* bar = static_cast<PfDockSite*>(m_pDockState)->GetControlBar(id)) return bar;
  }
  // Reached when the site has no such bar or there is no site. A bar without a window is passed
  // over, as it has no control id to compare.
  for (CControlBar* bar : m_listControlBars) {
    if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == id) return bar;
  }
  return nullptr;
}

void CFrameWnd::SaveBarState(LPCSTR profileName) const {
  if (m_pDockState) static_cast<PfDockSite*>(m_pDockState)->SaveBarState(profileName);
}

void CFrameWnd::LoadBarState(LPCSTR profileName) {
  if (m_pDockState) static_cast<PfDockSite*>(m_pDockState)->LoadBarState(profileName);
}
