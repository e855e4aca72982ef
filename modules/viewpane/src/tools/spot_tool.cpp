/*
 * Draws a rectangle that becomes a spot on release, and drags the corners of spots that exist. The
 * spot set comes from the engine in the constructor and is not destroyed here. Its outlines are
 * converted to window coordinates by the constructor and ToPort, and back by ToWorld and the
 * destructor, so picking and dragging can pass mouse positions straight to the set. Drawing a
 * rectangle keeps the control's selection in step, ready for AddSpot.
 */
#include "tools/spot_tool.h"

#include <iterator>

#include "method_vocabulary.h"
#include "tools/rect_corners.h"
#include "tools/window_surface.h"
#include "vengine_geometry.h"
#include "vengine_spots.h"
#include "vengine_view.h"
#include "viewer_ctrl.h"

namespace {

// The cursor of each state, kSpotStart to kSpotIdle (state 6 and 8 unused).
constexpr int kSpotCursors[] = {
    IDC_TOOL_MEASURE,     IDC_TOOL_SELECT_SIZE, IDC_TOOL_MEASURE, IDC_TOOL_SELECT_SIZE, IDC_TOOL_SELECT_SIZE,
    IDC_TOOL_MOVE_RECT,   kArrowCursorId,       IDC_TOOL_MOVE_RECT, kArrowCursorId,     kArrowCursorId,
};
// The assert checks the length alone; the entries for the unused states 6 and 8 keep the later
// ones at their index.
static_assert(std::size(kSpotCursors) == kSpotIdle + 1);

}  // namespace

CSpotTool::CSpotTool(CBxlViewerCtrl* control) : CRectBandTool(control) {
  SetState(kSpotIdle);
  m_points.Create(5);
  Activated(kToolsSpot, 1);
  StartBandTimer(kSpotTimerId);
  Invalidate(false);
  // The set is read before its outlines are brought to the window.
  if (m_engine) m_spots = ocMethodAs<OcViewGetObjectFn>(m_engine, "mGetSpot")(m_engine);
  MapSpots("mMapPolyPointToPort");
}

// The engine handle kept here is used only if the control still reports the same one; with another
// engine or none, the outlines are left untouched.
CSpotTool::~CSpotTool() {
  m_points.Destroy();
  Invalidate(true);
  Activated(kToolsSpot, 0);
  Available(kLutAddSpot, 0);
  StopBandTimer(kSpotTimerId);
  // The outlines go back to image coordinates while the engine lives: a
  // control that is going away destroys its engine before its tool.
  if (m_control && m_control->GetViewEngine() == m_engine) MapSpots("mMapPolyPointToWorld");
}

void CSpotTool::SetState(int state, int cursorId) {
  const bool known = state >= 0 && state < static_cast<int>(std::size(kSpotCursors));
  CViewerTool::SetState(state, cursorId ? cursorId : known ? kSpotCursors[state] : kArrowCursorId);
}

// Enumeration starts from null, continues from the spot last returned and ends at null. The
// outlines are converted in place, so two calls in the same direction without the opposite one
// between them would convert them twice.
void CSpotTool::MapSpots(const char* method) {
  if (!m_engine || !m_spots) return;
  auto map = ocMethodAs<OcViewMapFn>(m_engine, method);
  auto next = ocMethodAs<OcSpotEnumFn>(m_spots, "mEnum");
  for (OCHANDLE spot = next(m_spots, nullptr); spot; spot = next(m_spots, spot)) {
    if (OCHANDLE outline = ocMethodAs<OcSpotPointsFn>(spot, "mPoints")(spot)) map(m_engine, outline);
  }
}

// Reads the first four outline points, rounded by ToInt, and drops z. A failed read may leave
// `corners` partly filled, so callers use them only after true.
bool CSpotTool::PickedCorners(POINT corners[4]) const {
  if (!m_spots) return false;
  OCHANDLE outline = ocMethodAs<OcSpotPointsFn>(m_spots, "mPickPoints")(m_spots);
  if (!outline) return false;
  auto get = ocMethodAs<OcVPolyGetValueFn>(outline, "mGetValue");
  for (int i = 0; i < 4; ++i) {
    double x = 0, y = 0, z = 0;
    if (!get(outline, i, &x, &y, &z)) return false;
    corners[i] = POINT{CToolPolyline::ToInt(x), CToolPolyline::ToInt(y)};
  }
  return true;
}

void CSpotTool::CopySelection() {
  if (m_control) m_control->SetSelectionFromLine(m_points);
}

int CSpotTool::ToWorld() {
  const int result = CViewerTool::ToWorld();
  MapSpots("mMapPolyPointToWorld");
  return result;
}

// The band and the selection are set in window coordinates after every
// view change, with or without spots.
int CSpotTool::ToPort() {
  const int result = CViewerTool::ToPort();
  MapSpots("mMapPolyPointToPort");
  FollowViewChange();
  return result;
}

void CSpotTool::OnLButtonDown(UINT, int x, int y) {
  switch (m_state) {
    case kSpotStart:
    case kSpotFree:
      StartRect(x, y);
      SetState(kSpotDrawing);
      break;
    case kSpotOverHandle: {
      // Collapses the tool's own rectangle to the press point; from here the band shows the picked
      // spot instead.
      for (int i = 0; i < 3; ++i) m_points.SetPoint(i, x, y);
      // The drag starts from the picked spot's own outline: nothing saved
      // under an earlier rectangle is written back anywhere.
      POINT corners[4];
      m_band.Reset();
      if (PickedCorners(corners)) {
        m_band.SetQuad(corners[0], corners[1], corners[2], corners[3]);
        m_band.Enabled(1);
      }
      SetState(kSpotDragging);
      break;
    }
    case kSpotOnBorder:
      m_points.SetPoint(2, x, y);
      SetState(kSpotMoving);
      break;
    // A press in kSpotIdle arrives here when no move has followed the last release, as it is
    // OnMouseMove that leaves idle.
    default:
      SetState(kSpotIdle);
      break;
  }
}

void CSpotTool::OnMouseMove(UINT, int x, int y) {
  switch (m_state) {
    case kSpotDrawing: {
      m_points.SetPoint(1, x, y);
      m_points.SetPoint(2, x, y);
      // OnLButtonUp reads this flag back to decide whether the rectangle becomes a spot.
      Available(kLutAddSpot, SpansTwoPixels());
      CopySelection();
      MoveBandToPoints();
      break;
    }
    case kSpotFree:
    case kSpotOverHandle:
    case kSpotOnBorder:
    case kSpotIdle:
      // Spot handles are asked first, so a handle lying on the rectangle's border is dragged
      // rather than the rectangle.
      if (m_spots && ocMethodAs<OcSpotPickHandleFn>(m_spots, "mPickHandle")(m_spots, x, y))
        SetState(kSpotOverHandle);
      else if (IsOnBandBorder(x, y))
        SetState(kSpotOnBorder);
      else
        SetState(kSpotFree);
      break;
    case kSpotDragging: {
      m_points.SetPoint(1, x, y);
      m_points.SetPoint(2, x, y);
      if (!m_spots) break;
      // The set moves the handle first and the corners are then read back, so the band shows the
      // outline the set really has, not one worked out from the pointer.
      ocMethodAs<OcSpotMoveHandleFn>(m_spots, "mMoveHandle")(m_spots, x, y);
      POINT corners[4];
      if (!PickedCorners(corners)) break;
      WindowSurface surface(m_control);
      if (surface) m_band.MoveQuad(surface.Get(), corners[0], corners[1], corners[2], corners[3]);
      break;
    }
    case kSpotMoving:
      DragRect(x, y);
      CopySelection();
      break;
    default:
      break;
  }
}

void CSpotTool::OnLButtonUp(UINT flags, int, int) {
  // With the right button still down the drag goes on, drawing and moving changing places, and no
  // spot is added yet.
  if ((m_state == kSpotDrawing || m_state == kSpotMoving) && (flags & kToolRightButton)) {
    SetState(m_state == kSpotDrawing ? kSpotMoving : kSpotDrawing);
    return;
  }
  // Only a release while drawing adds a spot; ending a move or a handle drag does not. AddSpot
  // comes after CopySelection has given the control the rectangle.
  if (m_state == kSpotDrawing && Available(kLutAddSpot) && m_control) m_control->AddSpot();
  SetState(kSpotIdle);
  Invalidate(false);
}

// The spots are painted even while the band is off. With a spot set, the marks go to the picked
// spot or nowhere; the tool's own rectangle is marked and its band drawn here only without a set.
void CSpotTool::Draw(HDC dc) {
  if (m_spots) ocMethodAs<OcSpotPaintFn>(m_spots, "mPaint")(m_spots, dc);
  if (!m_band.Enabled(-1)) return;
  m_band.Reset();
  if (m_spots) {
    POINT corners[4];
    if (PickedCorners(corners))
      for (const POINT& corner : corners) DrawMark(corner.x, corner.y);
    return;
  }
  for (const ToolIntPoint& corner : RectCornersOf(m_points)) DrawMark(corner.x, corner.y);
  m_band.Draw(dc);
}
