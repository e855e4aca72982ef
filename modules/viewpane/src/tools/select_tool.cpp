/*
 * Runs a selection rectangle as a state machine: once a rectangle exists, OnMouseMove classifies
 * the pointer, and the next press acts on the state this left. During a drag m_points and the band
 * change first, then the control's selection is set from m_points. Presses away from the rectangle
 * start a gesture whose mouse events go to m_subTool until the left button comes up.
 */
#include "tools/select_tool.h"

#include <iterator>

#include "method_vocabulary.h"
#include "tools/rect_corners.h"
#include "viewer_ctrl.h"

namespace {

// The cursor of each state, kSelectNone to kSelectPanReady.
constexpr int kSelectCursors[] = {
    IDC_TOOL_SELECT,      IDC_TOOL_SELECT_SIZE, IDC_TOOL_SELECT_SIZE,   IDC_TOOL_SELECT_SIZE, IDC_TOOL_SELECT_SIZE,
    IDC_TOOL_SELECT_SIZE, IDC_TOOL_MOVE_RECT,   IDC_TOOL_MOVE_RECT,     IDC_TOOL_MOVE_RECT,   kArrowCursorId,
    IDC_TOOL_ZOOM_SELECT, IDC_TOOL_ZOOM_SELECT, kArrowCursorId,         IDC_TOOL_MOVE_READY,
};
// The table is indexed by state, so its order must follow SelectState; the assert checks the
// length alone.
static_assert(std::size(kSelectCursors) == kSelectPanReady + 1);

}  // namespace

CSelectTool::CSelectTool(CBxlViewerCtrl* control) : CRectBandTool(control) {
  SetState(kSelectNone);
  m_points.Create(3);
  Available(kFlagSelect, 1);
  Activated(kToolsSelect, 1);
  StartBandTimer(kSelectTimerId);
  m_band.Enabled(0);
}

CSelectTool::~CSelectTool() {
  m_points.Destroy();
  Invalidate(true);
  StopBandTimer(kSelectTimerId);
  Activated(kToolsSelect, 0);
  Available(kLutAddSpot, 0);
  Available(kFlagSelect, 0);
  Activated(kFlagSelect, 0);
}

// A non-zero `cursorId` wins over the table. The range check keeps an unlisted state from reading
// outside the table and gives it the arrow.
void CSelectTool::SetState(int state, int cursorId) {
  const bool known = state >= 0 && state < static_cast<int>(std::size(kSelectCursors));
  CViewerTool::SetState(state, cursorId ? cursorId : known ? kSelectCursors[state] : kArrowCursorId);
}

int CSelectTool::ToPort() {
  const int result = CViewerTool::ToPort();
  FollowViewChange();
  return result;
}

int CSelectTool::OnTimer(std::uintptr_t id) { return TickBand(id, kSelectTimerId); }

void CSelectTool::EndDrag(UINT flags, UINT otherButton, int otherState) {
  if (flags & otherButton) {
    SetState(otherState);
    return;
  }
  SetState(kSelectShown);
  Invalidate(false);
}

void CSelectTool::OnLButtonDown(UINT flags, int x, int y) {
  switch (m_state) {
    case kSelectNone:
      StartRect(x, y);
      SetState(kSelectSizing);
      break;
    case kSelectNearA:
    case kSelectNearB:
    case kSelectNearC:
    case kSelectNearD:
      // The near-corner states are consecutive, so subtraction yields the corner: kSelectNearC (4)
      // minus kSelectNearA (2) is 2. The rest of the drag is plain sizing.
      TakeCorner(m_points, static_cast<RectCorner>(m_state - kSelectNearA));
      SetState(kSelectSizing);
      break;
    case kSelectOnBorder:
      m_points.SetPoint(2, x, y);
      SetState(kSelectMovingLeft);
      break;
    case kSelectZoomReady:
      StartGesture(kToolsZoomSelect, kSelectZooming, flags, x, y);
      break;
    case kSelectPanReady:
      StartGesture(kToolsMove, kSelectPanning, flags, x, y);
      break;
    default:
      // A press in kSelectShown, before a move has classified the pointer, ends here; the press
      // after it starts a new rectangle.
      SetState(kSelectNone);
      break;
  }
}

// Corners are tested before the border because they lie on it and would otherwise never be found.
// A negative corner means none is near; corner 1 gives kSelectNearB. Ctrl matters only away from
// both.
void CSelectTool::ClassifyPointer(UINT flags, int x, int y) {
  const int corner = CornerNear(x, y);
  if (corner >= 0)
    SetState(kSelectNearA + corner);
  else if (IsOnBandBorder(x, y))
    SetState(kSelectOnBorder);
  else
    SetState(flags & kToolCtrl ? kSelectPanReady : kSelectZoomReady);
}

void CSelectTool::OnMouseMove(UINT flags, int x, int y) {
  switch (m_state) {
    case kSelectSizing: {
      m_points.SetPoint(1, x, y);
      // Point 2 follows too, since OnLButtonUp can switch from sizing to moving without a press
      // that would set it.
      m_points.SetPoint(2, x, y);
      // Evaluated on every step, so a rectangle dragged small again withdraws the three functions.
      const bool usable = SpansTwoPixels();
      Available(kViewCrop, usable);
      Available(kLutAddSpot, usable);
      Activated(kFlagSelect, usable);
      MoveBandToPoints();
      if (m_control) m_control->SetSelectionFromLine(m_points);
      break;
    }
    case kSelectNearA:
    case kSelectNearB:
    case kSelectNearC:
    case kSelectNearD:
    case kSelectOnBorder:
    case kSelectShown:
    case kSelectZoomReady:
    case kSelectPanReady:
      ClassifyPointer(flags, x, y);
      break;
    case kSelectMovingRight:
    case kSelectMovingLeft:
      DragRect(x, y);
      if (m_control) m_control->SetSelectionFromLine(m_points);
      break;
    case kSelectZooming:
    case kSelectPanning:
      if (m_subTool) m_subTool->OnMouseMove(flags, x, y);
      break;
    default:
      break;
  }
}

void CSelectTool::OnLButtonUp(UINT flags, int x, int y) {
  switch (m_state) {
    case kSelectSizing:
    case kSelectMovingLeft:
      // The left button came up with the right one perhaps still down: sizing then becomes moving
      // and moving becomes sizing. The choice is made from m_state before EndDrag changes it.
      EndDrag(flags, kToolRightButton, m_state == kSelectSizing ? kSelectMovingLeft : kSelectSizing);
      break;
    case kSelectZooming:
    case kSelectPanning:
      EndGesture(kSelectShown, flags, x, y);
      break;
    default:
      break;
  }
}

void CSelectTool::OnRButtonDown(UINT flags, int x, int y) {
  switch (m_state) {
    case kSelectSizing:
      m_points.SetPoint(2, x, y);
      SetState(kSelectMovingRight);
      break;
    case kSelectNearA:
    case kSelectNearB:
    case kSelectNearC:
    case kSelectNearD: {
      // A right click at a corner centres the view on a neighbouring one, with Shift choosing the
      // direction. The state moves to that corner as well, so repeated clicks walk on around the
      // rectangle.
      const RectCorner next = NextCorner(static_cast<RectCorner>(m_state - kSelectNearA), (flags & kToolShift) != 0);
      const ToolIntPoint target = RectCornersOf(m_points)[next];
      if (m_control) m_control->CenterViewOn(target.x, target.y);
      SetState(static_cast<int>(kSelectNearA) + next);
      break;
    }
    default:
      if (Delegating() && m_subTool) m_subTool->OnRButtonDown(flags, x, y);
      break;
  }
}

void CSelectTool::OnRButtonUp(UINT flags, int x, int y) {
  switch (m_state) {
    case kSelectMovingRight:
      EndDrag(flags, kToolLeftButton, kSelectSizing);
      break;
    default:
      if (Delegating() && m_subTool) m_subTool->OnRButtonUp(flags, x, y);
      break;
  }
}

void CSelectTool::Draw(HDC dc) { DrawBandAndCorners(dc); }
