/*
 * Runs an on-screen measuring line as a state machine over mouse events. Points 0 and 1 are the
 * ends in window coordinates, and point 2 is where the line was grabbed. Moves classify the
 * pointer's place, and the press that follows acts on the state they left. Dragging changes the
 * points and ends in Report, which maps them to world coordinates and back, sends the result and
 * moves the band to match.
 */
#include "tools/measure_tool.h"

#include <cmath>

#include "method_vocabulary.h"
#include "tools/window_surface.h"
#include "vengine_view.h"
#include "viewer_ctrl.h"

namespace {
// "View align" needs a line longer than this, in window pixels.
constexpr double kShortestAlignedLine = 5.0;
// The tolerance of a press on the line, in pixels.
constexpr int kLineTolerance = 5;
constexpr double kMillimetresPerInch = 25.4;
}  // namespace

int CMeasureTool::CursorOf(int state) {
  switch (state) {
    case kNoLine: return IDC_TOOL_MEASURE;
    case kDraggingEnd:
    case kNearEnd0:
    case kNearEnd1: return IDC_TOOL_DRAG_HANDLE;
    case kNearLine:
    case kReadyToPan: return IDC_TOOL_MOVE_READY;
    case kMovingLineRight:
    case kMovingLine: return IDC_TOOL_DRAG;
    case kZooming:
    case kReadyToZoom: return IDC_TOOL_ZOOM_SELECT;
    default: return kArrowCursorId;
  }
}

CMeasureTool::CMeasureTool(CBxlViewerCtrl* control)
    : CMeasureTool(control, Kind{kToolsMeasure, 3, kMeasureTimerId, 7, kDefaultMarkCursorId, kDefaultMarkCursorId}) {}

CMeasureTool::CMeasureTool(CBxlViewerCtrl* control, const Kind& kind) : CViewerTool(control), m_kind(kind) {
  // Virtual calls in a constructor stay at this class, so a derived tool with its own cursors has
  // to set its state again.
  SetState(kNoLine);
  m_points.Create(m_kind.pointCount);
  Activated(m_kind.ownId, 1);
  Available(kViewAlign, 0);
  StartBandTimer(m_kind.timer);
}

CMeasureTool::~CMeasureTool() {
  m_points.Destroy();
  Invalidate(true);
  Activated(m_kind.ownId, 0);
  Available(kViewAlign, 0);
  StopBandTimer(m_kind.timer);
}

void CMeasureTool::SetState(int state, int cursorId) { CViewerTool::SetState(state, cursorId ? cursorId : CursorFor(state)); }

int CMeasureTool::ToPort() {
  const int result = CViewerTool::ToPort();
  const ToolIntPoint a = m_points.GetPointInt(0), b = m_points.GetPointInt(1);
  // The mapped points give the band new ends, and the pixels saved at the old place are dropped.
  m_band.SetFresh(a.x, a.y, b.x, b.y);
  return result;
}

int CMeasureTool::Cancel() {
  // A gesture handed away ends with the line.
  EndSubTool();
  // Draw paints nothing with the band off, so the repaint asked for below shows no line.
  m_band.Enabled(0);
  SetState(kNoLine);
  Invalidate(false);
  return 1;
}

int CMeasureTool::OnTimer(std::uintptr_t id) { return TickBandOnWindow(m_control, m_band, id, m_kind.timer); }

void CMeasureTool::Draw(HDC dc) {
  if (!m_band.Enabled(-1)) return;
  // The window was painted again: the band keeps the new pixels under it,
  // so that its next move puts them back.
  m_band.Save(dc);
  // Drawing before Save would store the dashes as if they were the image.
  m_band.Draw(dc);
  const ToolIntPoint a = m_points.GetPointInt(0), b = m_points.GetPointInt(1);
  DrawMark(a.x, a.y, m_kind.mark0);
  DrawMark(b.x, b.y, m_kind.mark1);
}

void CMeasureTool::UpdateAlignAvailability() {
  Available(kViewAlign, m_points.Distance(1, 0) > kShortestAlignedLine ? 1 : 0);
}

void CMeasureTool::MoveBandToLine() {
  WindowSurface surface(m_control);
  if (!surface) return;
  const ToolIntPoint a = m_points.GetPointInt(0), b = m_points.GetPointInt(1);
  m_band.Move(surface.Get(), a.x, a.y, b.x, b.y);
}

void CMeasureTool::Report() {
  if (!m_control) return;
  m_control->SnapToPixelCentres(m_points, 0, 3);
  UpdateAlignAvailability();
  // The base's mapping: the band keeps the pixels it saved until it moves.
  CViewerTool::ToWorld();
  ToolPoint end;
  m_points.GetPoint(1, end);
  // End, length and angle are taken between ToWorld and ToPort, so they are in world coordinates,
  // while the align check above used window pixels.
  const double length = m_points.Distance(1, 0);
  const double angle = m_points.AngleDegrees(0, 1);
  m_control->FireMeasure(end.x, end.y, length, angle, kMillimetresPerInch / m_control->GetImageResolution());
  CViewerTool::ToPort();
  MoveBandToLine();
}

// DragEnd moves end 1 and Report sends it, so a grabbed end 0 has to become end 1 first.
void CMeasureTool::SwapEnds() {
  ToolPoint p0, p1;
  m_points.GetPoint(0, p0);
  m_points.GetPoint(1, p1);
  m_points.SetPoint(0, p1.x, p1.y, p1.z);
  m_points.SetPoint(1, p0.x, p0.y, p0.z);
}

void CMeasureTool::CenterOnEnd(int i) {
  const ToolIntPoint p = m_points.GetPointInt(i);
  if (m_control) m_control->CenterViewOn(p.x, p.y);
}

bool CMeasureTool::ShiftInside(int i, int& dx, int& dy) const {
  double left = 0, top = 0, right = 0, bottom = 0;
  ocMethodAs<OcViewGetExtentFn>(m_engine, "mGetExtent")(m_engine, &left, &top, &right, &bottom);
  ToolPoint p;
  m_points.GetPoint(i, p);
  double sx = 0, sy = 0;
  if (p.x < left) sx = left - p.x;
  if (p.y < top) sy = top - p.y;
  if (p.x > right) sx = right - p.x;
  if (p.y > bottom) sy = bottom - p.y;
  // The shift is cut to whole pixels toward zero: x = 103.7 with right = 100 gives -3, and an
  // overshoot below 1 gives 0, which counts as inside.
  dx = static_cast<int>(std::trunc(sx));
  dy = static_cast<int>(std::trunc(sy));
  return dx != 0 || dy != 0;
}

// Offset shifts the whole line with the grab point, so length and angle stay; KeepEndInside moves
// one point and can change them.
void CMeasureTool::KeepLineInside(int i) {
  int dx = 0, dy = 0;
  if (ShiftInside(i, dx, dy)) m_points.Offset(dx, dy);
}

void CMeasureTool::KeepEndInside(int i) {
  int dx = 0, dy = 0;
  if (!ShiftInside(i, dx, dy)) return;
  ToolPoint p;
  m_points.GetPoint(i, p);
  m_points.SetPoint(i, p.x + dx, p.y + dy, p.z);
}

void CMeasureTool::StartLine(int x, int y, bool keepInside) {
  // A line still shown goes before the new one starts.
  if (m_band.Enabled(-1)) {
    WindowSurface surface(m_control);
    // Restore needs the old ends and saved pixels, which SetFresh below drops.
    if (surface) m_band.Restore(surface.Get());
  }
  for (int i = 0; i < 3; ++i) m_points.SetPoint(i, x, y);
  if (keepInside) KeepLineInside(0);
  const ToolIntPoint a = m_points.GetPointInt(0), b = m_points.GetPointInt(1);
  m_band.SetFresh(a.x, a.y, b.x, b.y);
  m_band.Enabled(1);
  SetState(kDraggingEnd);
}

void CMeasureTool::DragEnd(int x, int y, bool keepInside) {
  m_points.SetPoint(1, x, y);
  if (keepInside) KeepEndInside(1);
  Report();
}

void CMeasureTool::DragLine(int x, int y, bool keepInside) {
  const ToolIntPoint grab = m_points.GetPointInt(2);
  // Point 2 moves along: a grab at (10, 10) with the pointer at (14, 12) shifts everything by (4,
  // 2), and the next move counts from there.
  m_points.Offset(x - grab.x, y - grab.y);
  if (keepInside) {
    KeepLineInside(0);
    KeepLineInside(1);
  }
  Report();
}

bool CMeasureTool::NearEnd(int x, int y, int& state) const {
  const ToolIntPoint a = m_points.GetPointInt(0), b = m_points.GetPointInt(1);
  // The ends are tested before the line, as they lie on it, and end 0 wins where both are near.
  if (IsNearPoint(x, y, a.x, a.y, m_kind.handleRadius))
    state = kNearEnd0;
  else if (IsNearPoint(x, y, b.x, b.y, m_kind.handleRadius))
    state = kNearEnd1;
  else if (IsNearLine(a.x, a.y, b.x, b.y, x, y, kLineTolerance))
    state = kNearLine;
  else
    return false;
  return true;
}

void CMeasureTool::OnLButtonDown(UINT flags, int x, int y) {
  switch (m_state) {
    case kNoLine:
      StartLine(x, y, true);
      break;
    case kNearEnd0:
      SwapEnds();
      SetState(kDraggingEnd);
      break;
    case kNearEnd1:
      SetState(kDraggingEnd);
      break;
    case kNearLine:
      m_points.SetPoint(2, x, y);
      SetState(kMovingLine);
      break;
    case kReadyToZoom:
      StartGesture(kToolsZoomSelect, kZooming, flags, x, y);
      break;
    case kReadyToPan:
      StartGesture(kToolsMove, kPanning, flags, x, y);
      break;
    default:
      // A press in kLineShown, before any move, lands here; the next press starts a new line and
      // takes the old band away.
      SetState(kNoLine);
      break;
  }
}

void CMeasureTool::OnMouseMove(UINT flags, int x, int y) {
  switch (m_state) {
    case kDraggingEnd:
      DragEnd(x, y, true);
      break;
    case kNearEnd0:
    case kNearEnd1:
    case kNearLine:
    case kLineShown:
    case kReadyToZoom:
    case kReadyToPan: {
      int state = 0;
      // Away from the line the Ctrl key picks the gesture for the next press: pan when held, zoom
      // otherwise.
      if (!NearEnd(x, y, state)) state = (flags & MK_CONTROL) ? kReadyToPan : kReadyToZoom;
      SetState(state);
      break;
    }
    case kMovingLineRight:
    case kMovingLine:
      DragLine(x, y, true);
      break;
    case kZooming:
    case kPanning:
      if (m_subTool) m_subTool->OnMouseMove(flags, x, y);
      break;
    default:
      break;
  }
}

void CMeasureTool::OnLButtonUp(UINT flags, int x, int y) {
  if (m_state == kDraggingEnd || m_state == kMovingLine) {
    if (flags & MK_RBUTTON) {
      SetState(m_state == kDraggingEnd ? kMovingLine : kDraggingEnd);
    } else {
      SetState(kLineShown);
      // Dragging redraws only the band; the end marks are painted in Draw, so a repaint is needed
      // to show them at the new ends.
      Invalidate(false);
    }
  } else if (Delegating(m_state)) {
    EndGesture(kLineShown, flags, x, y);
  }
}

void CMeasureTool::OnRButtonDown(UINT flags, int x, int y) {
  if (m_state == kDraggingEnd) {
    m_points.SetPoint(2, x, y);
    SetState(kMovingLineRight);
  } else if (m_state == kNearEnd0) {
    // The view goes to the other end and the state names that end, so a second right click without
    // a move returns to the first.
    CenterOnEnd(1);
    SetState(kNearEnd1);
  } else if (m_state == kNearEnd1) {
    CenterOnEnd(0);
    SetState(kNearEnd0);
  } else if (Delegating(m_state) && m_subTool) {
    m_subTool->OnRButtonDown(flags, x, y);
  }
}

void CMeasureTool::OnRButtonUp(UINT flags, int x, int y) {
  if (m_state == kMovingLineRight) {
    // With the left button still down, the interrupted drag of the end goes on.
    if (flags & MK_LBUTTON) {
      SetState(kDraggingEnd);
    } else {
      SetState(kLineShown);
      Invalidate(false);
    }
  } else if (Delegating(m_state) && m_subTool) {
    m_subTool->OnRButtonUp(flags, x, y);
  }
}
