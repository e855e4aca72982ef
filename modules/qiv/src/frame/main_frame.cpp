#include "frame/main_frame.h"

#include "app/qiv_app.h"
#include "qiv_ids.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

CMainFrame* QivMainFrame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::ShowToolbarsFor(int controlId) {
  CQivApp* app = QivApp();
  int active = controlId;
  switch (controlId) {
    case qiv::kCubeControl:
    case qiv::kHistogramControl:
    case qiv::kFeatureTab:
    case qiv::kPyramidControl:
      active = qiv::kFeatureTab;
      break;
    case qiv::kCalibrationControl:
    case qiv::kScanControl:
    case qiv::kViewerControl:
      break;
    default:
      active = 0;
      break;
  }
  if (app && active != 0) app->m_activeControlId = active;
  return TRUE;
}

BOOL CMainFrame::ShowTab(int index) {
  const BOOL result = m_wndTabs.SelectTab(index);
  m_wndTabs.Redraw();
  return result;
}

BOOL CMainFrame::SwitchToTab(int index) {
  const BOOL result = m_wndTabs.SwitchTab(index);
  m_wndTabs.Redraw();
  return result;
}

BOOL CMainFrame::EnableTab(int index, BOOL state) { return m_wndTabs.SetTabEnabled(index, state); }

BOOL CMainFrame::RedrawTabs() { return m_wndTabs.Redraw(); }

BOOL CMainFrame::GetActiveTabId(int* id) {
  if (!id) return FALSE;
  return m_wndTabs.GetSelectedTabId(id);
}
