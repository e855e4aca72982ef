#include "tools/outlook_tool.h"

#include <new>

#include "engine_name.h"
#include "method_vocabulary.h"
#include "tool_holder.h"
#include "tools/rect_corners.h"
#include "vengine_sys.h"
#include "vengine_viewport.h"
#include "viewer_ctrl.h"

namespace {

// The view saved under the outlook's name.
OCHANDLE NamedView(OCHANDLE engine) {
  EngineName name(COutlookTool::kSavedViewName);
  return ocMethodAs<OcViewObjectQueryFn>(engine, "mGetNamedView")(engine, name.Object());
}

OCHANDLE CurrentView(OCHANDLE engine) { return ocMethodAs<OcViewGetObjectFn>(engine, "mGetView")(engine); }

void CopyView(OCHANDLE to, OCHANDLE from) {
  if (to && from) ocMethodAs<OcVPortFillHandleFn>(to, "mFillHandle")(to, from);
}

}  // namespace

COutlookTool::COutlookTool(CBxlViewerCtrl* control, CToolHolder* holder) : CRectBandTool(control) {
  SetState(kStarted);
  m_points.Create(kPointCount);
  SaveView();
  // The window's rectangle, mapped into the whole image shown at once.
  double width = 0, height = 0;
  if (m_engine) ocMethodAs<OcViewGetPairFn>(m_engine, "mGetPort")(m_engine, &width, &height);
  m_points.SetPoint(0, 0.0, 0.0, 0.0);
  m_points.SetPoint(1, width, height, 0.0);
  CViewerTool::ToWorld();
  if (m_control) m_control->ScaleExtents();
  CViewerTool::ToPort();
  const ToolIntPoint a = m_points.GetPointInt(0);
  const ToolIntPoint b = m_points.GetPointInt(1);
  m_band.SetRect(a.x, a.y, b.x, b.y);
  m_band.Enabled(1);
  Invalidate(false);
  // The view operations wait for the end of the overview.
  Activated(kViewOutlook, 1);
  Available(kViewOutlook, 0);
  Available(kImageShown, 0);
  CViewerTool* previous = holder ? holder->SwapTool(this) : nullptr;
  DelegateTo(previous ? previous : new (std::nothrow) CDefaultTool(control));
  StartBandTimer(kOutlookTimerId);
}

COutlookTool::~COutlookTool() {
  if (!m_ended) {
    // Destroyed during an overview (with its holder): the previous tool
    // has no holder to go back to and goes with this one (the base), and
    // the control's flags lose the overview. The engine may be gone
    // already: it is not touched.
    StopBandTimer(kOutlookTimerId);
    Activated(kViewOutlook, 0);
    const std::int32_t imageShown = m_control && m_control->GetViewEngine() ? 1 : 0;
    Available(kViewOutlook, imageShown);
    Available(kImageShown, imageShown);
  }
  m_points.Destroy();
}

void COutlookTool::SetState(int state, int cursorId) {
  int cursor = kArrowCursorId;
  switch (state) {
    case kPressedAway:
    case kSizing:
    case kOutside:
      cursor = IDC_TOOL_ZOOM_SELECT;
      break;
    case kNearA:
    case kNearB:
    case kNearC:
    case kNearD:
      cursor = IDC_TOOL_DRAG_HANDLE;
      break;
    case kInside:
      cursor = IDC_TOOL_MOVE_READY;
      break;
    case kMovingRight:
    case kMovingLeft:
      cursor = IDC_TOOL_MOVE_RECT;
      break;
    default:
      break;
  }
  CViewerTool::SetState(state, cursorId ? cursorId : cursor);
}

void COutlookTool::SaveView() {
  if (!m_engine) return;
  EngineName name(COutlookTool::kSavedViewName);
  ocMethodAs<OcViewObjectFn>(m_engine, "mAddNamedView")(m_engine, name.Object());
  CopyView(ocMethodAs<OcViewObjectQueryFn>(m_engine, "mGetNamedView")(m_engine, name.Object()), CurrentView(m_engine));
}

void COutlookTool::EndOverview(Ending ending) {
  if (m_ended || !Activated(kViewOutlook)) return;
  if (m_engine) {
    OCHANDLE saved = NamedView(m_engine);
    if (ending == Ending::kReturn && saved && m_control) {
      // A change of the view like any other: the tools' points follow it.
      m_control->BeginViewChange();
      CopyView(CurrentView(m_engine), saved);
      m_control->EndViewChange();
      m_control->UpdateZoomAvailability();
    }
    // Destroying the named view removes its name.
    ocDestroy(saved);
  }
  Activated(kViewOutlook, 0);
  const std::int32_t imageShown = m_engine ? 1 : 0;
  Available(kViewOutlook, imageShown);
  Available(kImageShown, imageShown);
  m_band.Enabled(0);
  Invalidate(false);
  m_points.Destroy();
  SetState(kStarted);
  StopBandTimer(kOutlookTimerId);
  m_ended = true;
  // The previous tool goes back into the holder, which destroys this tool
  // once the call that ended the overview has returned.
  CToolHolder* holder = m_control ? m_control->ToolHolder() : nullptr;
  if (holder && holder->Tool() == this) holder->ReplaceTool(TakeSubTool());
}

int COutlookTool::ToWorld() {
  if (!Activated(kViewOutlook)) return 1;
  return CViewerTool::ToWorld();
}

int COutlookTool::ToPort() {
  if (!Activated(kViewOutlook)) return 1;
  // The own points first and the previous tool last, so that a selection
  // the previous tool copies into the control is the one that stays.
  CViewerTool* previous = m_subTool;
  m_subTool = nullptr;
  const int result = CViewerTool::ToPort();
  m_subTool = previous;
  FollowViewChange();
  if (m_subTool) m_subTool->ToPort();
  return result;
}

int COutlookTool::Cancel() {
  EndOverview(Ending::kReturn);
  return 1;
}

int COutlookTool::OnTimer(std::uintptr_t id) { return TickBand(id, kOutlookTimerId); }

int COutlookTool::HoverState(int x, int y) {
  const int corner = CornerNear(x, y);
  if (corner >= 0) return kNearA + corner;
  return IsInBandRect(x, y) ? kInside : kOutside;
}

void COutlookTool::OnLButtonDown(UINT, int x, int y) {
  switch (m_state) {
    case kNearA:
    case kNearB:
    case kNearC:
    case kNearD:
      TakeCorner(m_points, static_cast<RectCorner>(m_state - kNearA));
      SetState(kSizing);
      break;
    case kInside:
      m_points.SetPoint(2, x, y);
      SetState(kMovingLeft);
      break;
    case kOutside:
      StartRect(x, y);
      SetState(kSizing);
      break;
    default:
      SetState(kPressedAway);
      break;
  }
}

void COutlookTool::OnMouseMove(UINT, int x, int y) {
  switch (m_state) {
    case kSizing:
      m_points.SetPoint(1, x, y);
      MoveBandToPoints(true);
      break;
    case kNearA:
    case kNearB:
    case kNearC:
    case kNearD:
    case kInside:
    case kStarted:
    case kOutside:
      SetState(HoverState(x, y));
      break;
    case kMovingRight:
    case kMovingLeft:
      DragRect(x, y, true);
      break;
    default:
      break;
  }
}

void COutlookTool::OnLButtonUp(UINT, int, int) {
  if (m_state != kSizing && m_state != kMovingRight && m_state != kMovingLeft) return;
  ZoomToPoints();
  EndOverview(Ending::kKeepView);
}

void COutlookTool::OnRButtonDown(UINT, int x, int y) {
  if (m_state != kSizing) return;
  m_points.SetPoint(2, x, y);
  SetState(kMovingRight);
}

void COutlookTool::OnRButtonUp(UINT flags, int, int) {
  if (m_state != kMovingRight) return;
  if (flags & kToolLeftButton) {
    SetState(kSizing);
    return;
  }
  ZoomToPoints();
  EndOverview(Ending::kReturn);
}

void COutlookTool::Draw(HDC dc) {
  // The previous tool's overlay stays visible under the rectangle.
  if (m_subTool) m_subTool->Draw(dc);
  DrawBandAndCorners(dc);
}
