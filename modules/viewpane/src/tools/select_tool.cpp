#include "tools/select_tool.h"

#include <cstdlib>
#include <new>

#include "method_vocabulary.h"
#include "pf/afxwin.h"
#include "tool_holder.h"
#include "viewer_ctrl.h"

namespace {

constexpr int kSelectCursors[] = {229, 231, 231, 231, 231, 231, 209, 209, 209, 104, 206, 206, 104, 232};

// A rectangle below 2 pixels either way selects nothing.
bool IsBelowTwoPixels(const CToolPolyline& points) {
  const ToolIntPoint a = points.GetPointInt(0);
  const ToolIntPoint b = points.GetPointInt(1);
  return std::abs(b.x - a.x) < 2 || std::abs(b.y - a.y) < 2;
}

}  // namespace

CSelectTool::CSelectTool(CBxlViewerCtrl* control) : CViewerTool(control) {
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

void CSelectTool::SetState(int state, int cursorId) {
  const bool known = state >= 0 && state < static_cast<int>(std::size(kSelectCursors));
  CViewerTool::SetState(state, cursorId ? cursorId : known ? kSelectCursors[state] : kArrowCursorId);
}

int CSelectTool::ToPort() {
  const int result = CViewerTool::ToPort();
  const ToolIntPoint a = m_points.GetPointInt(0);
  const ToolIntPoint b = m_points.GetPointInt(1);
  m_band.SetRect(a.x, a.y, b.x, b.y);
  if (m_control) m_control->SetSelectionFromLine(m_points);
  return result;
}

int CSelectTool::OnTimer(std::uintptr_t id) {
  if (id != kSelectTimerId) return 0;
  if (m_control && m_control->m_hWnd) {
    CClientDC dc(m_control);
    m_band.Draw(dc.GetSafeHdc());
  }
  return 1;
}

void CSelectTool::MoveBandToPoints() {
  if (!m_control || !m_control->m_hWnd) return;
  const ToolIntPoint a = m_points.GetPointInt(0);
  const ToolIntPoint b = m_points.GetPointInt(1);
  CClientDC dc(m_control);
  if (HDC hdc = dc.GetSafeHdc()) m_band.MoveRect(hdc, a.x, a.y, b.x, b.y);
}

void CSelectTool::StartGesture(std::int32_t mode, int state, UINT flags, int x, int y) {
  DelegateTo(CToolHolder::MakeTool(m_control, mode));
  SetState(state);
  if (m_subTool) m_subTool->OnLButtonDown(flags, x, y);
}

void CSelectTool::EndGesture(UINT flags, int x, int y) {
  if (!m_subTool) return;
  m_subTool->OnLButtonUp(flags, x, y);
  EndSubTool();
  SetState(kSelectShown);
}

void CSelectTool::OnLButtonDown(UINT flags, int x, int y) {
  switch (m_state) {
    case kSelectNone: {
      for (int i = 0; i < 3; ++i) m_points.SetPoint(i, x, y);
      m_band.SetRect(x, y, x, y);
      m_band.Enabled(1);
      SetState(kSelectSizing);
      break;
    }
    case kSelectNearA:
    case kSelectNearB:
    case kSelectNearC:
    case kSelectNearD:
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
      SetState(kSelectNone);
      break;
  }
}

void CSelectTool::ClassifyPointer(UINT flags, int x, int y) {
  const std::array<ToolIntPoint, 4> corners = RectCornersOf(m_points);
  for (int corner = kCornerA; corner <= kCornerD; ++corner) {
    if (IsNearPoint(x, y, corners[corner].x, corners[corner].y, 7)) {
      SetState(kSelectNearA + corner);
      return;
    }
  }
  if (IsOnBandBorder(x, y))
    SetState(kSelectOnBorder);
  else
    SetState(flags & kToolCtrl ? kSelectPanReady : kSelectZoomReady);
}

void CSelectTool::OnMouseMove(UINT flags, int x, int y) {
  switch (m_state) {
    case kSelectSizing: {
      m_points.SetPoint(1, x, y);
      m_points.SetPoint(2, x, y);
      const bool usable = !IsBelowTwoPixels(m_points);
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
    case kSelectMovingLeft: {
      const ToolIntPoint grab = m_points.GetPointInt(2);
      m_points.Offset(x - grab.x, y - grab.y);
      MoveBandToPoints();
      if (m_control) m_control->SetSelectionFromLine(m_points);
      break;
    }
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
      if (flags & kToolRightButton) {
        SetState(m_state == kSelectSizing ? kSelectMovingLeft : kSelectSizing);
      } else {
        SetState(kSelectShown);
        Invalidate(false);
      }
      break;
    case kSelectZooming:
    case kSelectPanning:
      EndGesture(flags, x, y);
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
      const RectCorner next = NextCorner(static_cast<RectCorner>(m_state - kSelectNearA), (flags & kToolShift) != 0);
      const ToolIntPoint target = RectCornersOf(m_points)[next];
      if (m_control) m_control->CenterViewOn(target.x, target.y);
      SetState(static_cast<int>(kSelectNearA) + next);
      break;
    }
    case kSelectZooming:
    case kSelectPanning:
      if (m_subTool) m_subTool->OnRButtonDown(flags, x, y);
      break;
    default:
      break;
  }
}

void CSelectTool::OnRButtonUp(UINT flags, int x, int y) {
  switch (m_state) {
    case kSelectMovingRight:
      if (flags & kToolLeftButton) {
        SetState(kSelectSizing);
      } else {
        SetState(kSelectShown);
        Invalidate(false);
      }
      break;
    case kSelectZooming:
    case kSelectPanning:
      if (m_subTool) m_subTool->OnRButtonUp(flags, x, y);
      break;
    default:
      break;
  }
}

void CSelectTool::Draw(HDC dc) {
  if (!m_band.Enabled(-1)) return;
  m_band.Reset();
  m_band.Draw(dc);
  for (const ToolIntPoint& corner : RectCornersOf(m_points)) DrawMark(corner.x, corner.y);
}
