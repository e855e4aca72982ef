/*
 * Reads a colour under the pointer or over a dragged area and fires it to the host. Hovering turns
 * into an area drag on a press; the release fires the reading and either keeps the area's band on
 * screen or goes back to hovering. Point 0 is the fixed corner and point 1 the dragged one, and a
 * timer steps the band for the tool's lifetime.
 */
#include "tools/pick_color_tool.h"

#include "method_vocabulary.h"
#include "tools/window_surface.h"
#include "viewer_ctrl.h"

namespace {
// An area is kept on screen when both its sides exceed this.
constexpr int kSmallestKeptSide = 3;
}  // namespace

int CPickColorTool::CursorOf(int state) {
  switch (state) {
    case kHovering: return IDC_TOOL_PIPETTE;
    case kDraggingArea: return IDC_TOOL_PIPETTE_AREA;
    default: return kArrowCursorId;
  }
}

CPickColorTool::CPickColorTool(CBxlViewerCtrl* control) : CAreaColourTool(control, kToolsPickColor, IDC_TOOL_PIPETTE) {
  StartBandTimer(kPickColorTimerId);
}

CPickColorTool::~CPickColorTool() { StopBandTimer(kPickColorTimerId); }

void CPickColorTool::SetState(int state, int cursorId) { CViewerTool::SetState(state, cursorId ? cursorId : CursorOf(state)); }

int CPickColorTool::ToPort() {
  const int result = CViewerTool::ToPort();
  const ToolIntPoint a = m_points.GetPointInt(0), b = m_points.GetPointInt(1);
  m_band.SetRect(a.x, a.y, b.x, b.y);
  return result;
}

int CPickColorTool::OnTimer(std::uintptr_t id) { return TickBandOnWindow(m_control, m_band, id, kPickColorTimerId); }

void CPickColorTool::OnLButtonDown(UINT, int x, int y) {
  if (m_state == kHovering) {
    StartArea(x, y);
    SetState(kDraggingArea);
  } else if (m_state == kAreaShown) {
    // This press just removes the kept area, but its release arrives in kHovering and so still
    // fires the colour at point 0.
    m_band.Enabled(0);
    Invalidate(false);
    SetState(kHovering);
  }
}

void CPickColorTool::OnMouseMove(UINT, int x, int y) {
  if (m_state == kHovering)
    Hover(x, y);
  else if (m_state == kDraggingArea)
    DragArea(x, y);
}

void CPickColorTool::OnLButtonUp(UINT, int x, int y) {
  ColourReading c;
  if (m_state == kDraggingArea) {
    WindowSurface surface(m_control);
    if (!surface) return;
    m_points.SetPoint(1, x, y);
    const ToolIntExtent e = m_points.GetExtentInt();
    // Sides of 10 to 13 give 3 and the area is dropped; 10 to 14 gives 4 and it stays.
    if (e.right - e.left > kSmallestKeptSide && e.bottom - e.top > kSmallestKeptSide) {
      SetState(kAreaShown);
    } else {
      SetState(kHovering);
      m_band.Enabled(0);
    }
    // The reading doesn't depend on the state chosen above, so an area too small to keep still
    // gives a colour.
    if (ReadArea(c)) FireColorPicked(c);
    MoveBand(surface.Get());
    Invalidate(true);
  } else if (m_state == kHovering) {
    // The first corner of the last area, or the last hover position.
    m_points.SetPoint(1, x, y);
    if (ReadPoint(0, c)) FireColorPicked(c);
    Invalidate(true);
  }
}
