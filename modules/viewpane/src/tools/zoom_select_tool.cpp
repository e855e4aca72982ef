/*
 * Sizes a band with the left button and zooms to it on release, or pans when Ctrl was down before
 * the press. Points 0 and 1 span the band, while point 2 holds the pointer position from which a
 * move or pan goes on.
 */
#include "tools/zoom_select_tool.h"

#include "method_vocabulary.h"
#include "viewer_ctrl.h"

CZoomSelectTool::CZoomSelectTool(CBxlViewerCtrl* control) : CRectBandTool(control) {
  SetState(kIdle);
  m_points.Create(kPointCount);
  Activated(kToolsZoomSelect, 1);
}

CZoomSelectTool::~CZoomSelectTool() {
  m_points.Destroy();
  Activated(kToolsZoomSelect, 0);
}

void CZoomSelectTool::SetState(int state, int cursorId) {
  int cursor = kArrowCursorId;
  switch (state) {
    case kIdle:
    case kSizing:
      cursor = IDC_TOOL_ZOOM_SELECT;
      break;
    case kMovingBand:
      cursor = IDC_TOOL_MOVE_RECT;
      break;
    case kCtrlReady:
      cursor = IDC_TOOL_MOVE_READY;
      break;
    case kPanning:
      cursor = IDC_TOOL_DRAG;
      break;
    default:
      break;
  }
  CViewerTool::SetState(state, cursorId ? cursorId : cursor);
}

// Ctrl counts only in kIdle, so pressing it during a drag does not turn the drag into a pan.
void CZoomSelectTool::OnCtrlDown() {
  if (m_state == kIdle) SetState(kCtrlReady);
}

void CZoomSelectTool::OnCtrlUp() {
  if (m_state == kCtrlReady) SetState(kIdle);
}

int CZoomSelectTool::Cancel() {
  m_band.Enabled(0);
  SetState(kIdle);
  Invalidate(false);
  return 1;
}

void CZoomSelectTool::OnLButtonDown(UINT, int x, int y) {
  switch (m_state) {
    case kIdle:
      StartRect(x, y);
      SetState(kSizing);
      break;
    case kCtrlReady:
      m_points.SetPoint(2, x, y);
      SetState(kPanning);
      break;
    default:
      SetState(kIdle);
      break;
  }
}

void CZoomSelectTool::OnMouseMove(UINT, int x, int y) {
  switch (m_state) {
    case kSizing:
      m_points.SetPoint(1, x, y);
      MoveBandToPoints(true);
      break;
    case kMovingBand:
    case kMovingBandAlt:
      DragRect(x, y, true);
      break;
    case kPanning: {
      const ToolIntPoint p2 = m_points.GetPointInt(2);
      // From (100, 100) to (90, 105) the view moves by (10, -5). Point 2 then takes the new
      // position, so the next step counts only the movement since this one.
      if (m_control) m_control->MoveViewBy(p2.x - x, p2.y - y);
      m_points.SetPoint(2, x, y);
      break;
    }
    default:
      break;
  }
}

void CZoomSelectTool::OnLButtonUp(UINT flags, int, int) {
  if (m_state == kSizing || m_state == kMovingBand || m_state == kMovingBandAlt) {
    // The zoom must come before Cancel, which ends the band. A right button still down is ignored
    // when it comes up, because the state is kIdle by then.
    ZoomToPoints();
    Cancel();
  } else if (m_state == kPanning) {
    // OnCtrlUp does nothing while panning, so the flags of the release tell whether Ctrl is still
    // held.
    SetState((flags & kToolCtrl) ? kCtrlReady : kIdle);
  }
}

void CZoomSelectTool::OnRButtonDown(UINT, int x, int y) {
  if (m_state != kSizing) return;
  m_points.SetPoint(2, x, y);
  SetState(kMovingBand);
}

void CZoomSelectTool::OnRButtonUp(UINT flags, int, int) {
  if (m_state != kMovingBand) return;
  if (flags & kToolLeftButton) {
    SetState(kSizing);
    return;
  }
  ZoomToPoints();
  Cancel();
}

void CZoomSelectTool::Draw(HDC dc) {
  m_band.Reset();
  m_band.Draw(dc);
}
