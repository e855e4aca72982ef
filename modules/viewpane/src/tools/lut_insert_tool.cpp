/*
 * Picks a colour from a dragged area: a press starts the area, moves resize it and the release
 * sends the final average as the picked colour. Between gestures, moves report the pixel under the
 * pointer.
 */
#include "tools/lut_insert_tool.h"

#include "method_vocabulary.h"
#include "tools/window_surface.h"

int CLutInsertTool::CursorOf(int state) {
  switch (state) {
    case kHovering: return IDC_TOOL_PIPETTE;
    case kDraggingArea: return IDC_TOOL_SELECT_SIZE;
    default: return kArrowCursorId;
  }
}

CLutInsertTool::CLutInsertTool(CBxlViewerCtrl* control) : CAreaColourTool(control, kToolsLutInsert, IDC_TOOL_PIPETTE) {}

// A cursor id of 0 stands for the state's own cursor.
void CLutInsertTool::SetState(int state, int cursorId) { CViewerTool::SetState(state, cursorId ? cursorId : CursorOf(state)); }

void CLutInsertTool::OnLButtonDown(UINT, int x, int y) {
  if (m_state != kHovering) return;
  StartArea(x, y);
  SetState(kDraggingArea);
}

void CLutInsertTool::OnMouseMove(UINT, int x, int y) {
  if (m_state == kHovering)
    Hover(x, y);
  else if (m_state == kDraggingArea)
    DragArea(x, y);
}

void CLutInsertTool::OnLButtonUp(UINT, int x, int y) {
  ColourReading c;
  if (m_state == kDraggingArea) {
    {
      WindowSurface surface(m_control);
      if (surface) {
        m_points.SetPoint(1, x, y);
        // After a click without movement points 0 and 1 are equal, and the area counts as one
        // pixel.
        if (ReadArea(c)) FireColorPicked(c);
        RefreshLut(false, false);
        MoveBand(surface.Get());
      }
    }
    // The area ends also without a drawing surface.
    m_band.Enabled(0);
    SetState(kHovering);
    Invalidate(false);
  } else if (m_state == kHovering) {
    m_points.SetPoint(1, x, y);
    if (ReadPoint(0, c)) FireColorPicked(c);
    RefreshLut(false, false);
  }
}
