#include "tools/copy_move_tool.h"

#include "method_vocabulary.h"
#include "viewer_ctrl.h"

CCopyMoveTool::CCopyMoveTool(CBxlViewerCtrl* control) : CMoveTool(control, kCopyToolMove) {}

void CCopyMoveTool::OnLButtonDown(UINT, int x, int y) {
  if (m_state != kIdle) {
    SetState(kIdle);
    return;
  }
  SetAllPoints(x, y);
  SetState(kPressed);
}

void CCopyMoveTool::OnMouseMove(UINT, int x, int y) {
  if (m_state == kPressed) {
    m_points.SetPoint(1, x, y);
    if (m_points.Distance(0, 1) > kDragThreshold) SetState(kDragging);
  }
  // Point 0 still holds the press: the first pan catches up the whole way.
  if (m_state == kDragging) PanTo(x, y);
}

void CCopyMoveTool::OnLButtonUp(UINT, int x, int y) {
  if (m_state == kPressed) {
    // A click: the released point comes to the centre of the client.
    const SIZE client = m_control ? m_control->ClientSize() : SIZE{0, 0};
    if (m_control) m_control->MoveViewBy(x - client.cx / 2, y - client.cy / 2);
    SetState(kIdle);
  } else if (m_state == kDragging) {
    SetState(kIdle);
  }
}
