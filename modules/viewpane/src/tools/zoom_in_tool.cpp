/*
 * Turns each click into a rectangle centred on the pointer and has the control zoom to it. One
 * flag decides which button enlarges, which lets a derived tool swap them through the protected
 * constructor.
 */
#include "tools/zoom_in_tool.h"

#include "method_vocabulary.h"
#include "viewer_ctrl.h"

CZoomInTool::CZoomInTool(CBxlViewerCtrl* control) : CZoomInTool(control, kToolsZoomIn, IDC_TOOL_ZOOM_IN, true) {}

CZoomInTool::CZoomInTool(CBxlViewerCtrl* control, std::int32_t methodId, int idleCursor, bool leftZoomsIn)
    : CViewerTool(control), m_methodId(methodId), m_idleCursor(idleCursor), m_leftZoomsIn(leftZoomsIn) {
  SetState(kIdle);
  m_points.Create(1);
  Activated(m_methodId, 1);
}

CZoomInTool::~CZoomInTool() {
  m_points.Destroy();
  Activated(m_methodId, 0);
  Invalidate(true);
}

void CZoomInTool::SetState(int state, int cursorId) {
  CViewerTool::SetState(state, cursorId ? cursorId : (state == kIdle ? m_idleCursor : kArrowCursorId));
}

// Zooming in at (100, 50) in an 800 x 600 client gives 400 x 300 from (-100, -100) to (300, 200);
// the rectangle may reach outside the client. Right and bottom are derived from the size, so
// truncation cannot change it.
RECT CZoomInTool::ZoomRect(SIZE client, int x, int y, bool zoomIn) {
  const int w = zoomIn ? client.cx / 2 : client.cx * 2;
  const int h = zoomIn ? client.cy / 2 : client.cy * 2;
  const int left = x - w / 2;
  const int top = y - h / 2;
  return RECT{left, top, left + w, top + h};
}

void CZoomInTool::ZoomAbout(int x, int y, bool zoomIn) {
  if (!m_control) return;
  const RECT r = ZoomRect(m_control->ClientSize(), x, y, zoomIn);
  m_control->ZoomToRect(r.left, r.top, r.right, r.bottom);
}

void CZoomInTool::OnLButtonDown(UINT, int x, int y) { ZoomAbout(x, y, m_leftZoomsIn); }

void CZoomInTool::OnRButtonDown(UINT, int x, int y) { ZoomAbout(x, y, !m_leftZoomsIn); }
