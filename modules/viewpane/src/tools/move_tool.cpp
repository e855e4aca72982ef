/*
 * Pans the view with the left button. A press puts the points at the pointer, each move passes the
 * step from point 0 to the control, and the release returns to idle. The method id stays activated
 * from construction to destruction.
 */
#include "tools/move_tool.h"

#include "method_vocabulary.h"
#include "viewer_ctrl.h"

CMoveTool::CMoveTool(CBxlViewerCtrl* control) : CMoveTool(control, kToolsMove) {}

CMoveTool::CMoveTool(CBxlViewerCtrl* control, std::int32_t methodId) : CViewerTool(control), m_methodId(methodId) {
  SetState(kIdle);
  m_points.Create(kPointCount);
  Activated(m_methodId, 1);
}

CMoveTool::~CMoveTool() {
  m_points.Destroy();
  Activated(m_methodId, 0);
  Invalidate(true);
}

void CMoveTool::SetState(int state, int cursorId) {
  int cursor = kArrowCursorId;
  if (state == kIdle) cursor = IDC_TOOL_MOVE_READY;
  if (state == kDragging) cursor = IDC_TOOL_DRAG;
  CViewerTool::SetState(state, cursorId ? cursorId : cursor);
}

void CMoveTool::SetAllPoints(int x, int y) {
  for (int i = 0; i < kPointCount; ++i) m_points.SetPoint(i, x, y);
}

void CMoveTool::PanTo(int x, int y) {
  // Point 0 is the last pointer position: from (100, 50) to (110, 45) the view moves by (-10, 5),
  // and the next step is measured from (110, 45).
  const ToolIntPoint p0 = m_points.GetPointInt(0);
  if (m_control) m_control->MoveViewBy(p0.x - x, p0.y - y);
  m_points.SetPoint(0, x, y);
}

void CMoveTool::OnLButtonDown(UINT, int x, int y) {
  // A press during a drag ends it rather than starting another.
  if (m_state != kIdle) {
    SetState(kIdle);
    return;
  }
  SetAllPoints(x, y);
  SetState(kDragging);
}

void CMoveTool::OnMouseMove(UINT, int x, int y) {
  if (m_state == kDragging) PanTo(x, y);
}

void CMoveTool::OnLButtonUp(UINT, int, int) {
  if (m_state == kDragging) SetState(kIdle);
}
