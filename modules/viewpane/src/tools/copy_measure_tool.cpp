#include "tools/copy_measure_tool.h"

#include "method_vocabulary.h"
#include "tool_holder.h"
#include "viewer_ctrl.h"

namespace {
// A press away from the line pans once the pointer is further than this.
constexpr double kClickSlack = 10.0;
// The line starts a fifth of the client's width in from either side.
constexpr int kStartInset = 5;
}  // namespace

int CCopyMeasureTool::CopyCursorOf(int state) {
  return state == kLineShown || state == kCopyPanning ? kArrowCursorId : IDC_TOOL_CROSS;
}

CCopyMeasureTool::CCopyMeasureTool(CBxlViewerCtrl* control)
    : CMeasureTool(control, Kind{kCopyToolMeasure, 4, kCopyMeasureTimerId, 12, IDC_TOOL_FIRST_END,
                                 IDC_TOOL_SECOND_END}) {
  const SIZE client = m_control ? m_control->ClientSize() : SIZE{0, 0};
  const int width = client.cx, inset = width / kStartInset, y = client.cy / 2;
  m_points.SetPoint(0, width - inset, y);
  m_points.SetPoint(1, inset, y);
  m_band.SetFresh(width - inset, y, inset, y);
  m_band.Enabled(1);
  SetState(kLineShown);
  Invalidate(false);
}

int CCopyMeasureTool::ActivateNextPickHandle() {
  SwapEnds();
  Invalidate(false);
  return 1;
}

int CCopyMeasureTool::CenterActivePickHandle() {
  CenterOnEnd(1);
  return 1;
}

void CCopyMeasureTool::OnLButtonDown(UINT flags, int x, int y) {
  switch (m_state) {
    case kNoLine:
      StartLine(x, y, false);
      break;
    case kNearEnd0:
    case kNearEnd1:
    case kNearLine:
      CMeasureTool::OnLButtonDown(flags, x, y);
      break;
    case kAwayFromLine:
      SetState(kPressedAway);
      m_points.SetPoint(2, x, y);
      m_points.SetPoint(3, x, y);
      break;
    default:
      SetState(kNoLine);
      break;
  }
}

void CCopyMeasureTool::OnMouseMove(UINT flags, int x, int y) {
  switch (m_state) {
    case kDraggingEnd:
      DragEnd(x, y, false);
      break;
    case kNearEnd0:
    case kNearEnd1:
    case kNearLine:
    case kLineShown:
    case kAwayFromLine: {
      int state = 0;
      SetState(NearEnd(x, y, state) ? state : kAwayFromLine);
      break;
    }
    case kMovingLineRight:
    case kMovingLine:
      DragLine(x, y, false);
      break;
    case kPressedAway: {
      // Measured from the press to where the pointer is now, so that one
      // long move pans too; the pan then starts at the press.
      m_points.SetPoint(3, x, y);
      if (m_points.Distance(2, 3) <= kClickSlack) break;
      const ToolIntPoint press = m_points.GetPointInt(2);
      DelegateTo(CToolHolder::MakeTool(m_control, kCopyToolMove));
      if (m_subTool) {
        m_subTool->OnLButtonDown(flags, press.x, press.y);
        m_subTool->OnMouseMove(flags, x, y);
      }
      SetState(kCopyPanning);
      break;
    }
    case kCopyPanning:
      if (m_subTool) m_subTool->OnMouseMove(flags, x, y);
      break;
    default:
      break;
  }
}

void CCopyMeasureTool::OnLButtonUp(UINT flags, int x, int y) {
  if (m_state == kPressedAway) {
    // A click away from the line: end 1 goes there, without a report.
    if (m_control) m_control->SnapToPixelCentres(m_points, 0, 3);
    m_points.SetPoint(1, x, y);
    UpdateAlignAvailability();
    MoveBandToLine();
    Invalidate(false);
    SetState(kLineShown);
    return;
  }
  CMeasureTool::OnLButtonUp(flags, x, y);
}
