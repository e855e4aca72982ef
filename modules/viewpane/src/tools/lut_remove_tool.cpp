/*
 * Marks LUT entries for removal by clicks, reading the colour at point 0, which Hover keeps under
 * the pointer. The constructor and destructor both clear the selection and refresh the viewer.
 */
#include "tools/lut_remove_tool.h"

#include "method_vocabulary.h"

CLutRemoveTool::CLutRemoveTool(CBxlViewerCtrl* control) : CColourTool(control, kToolsLutRemove, IDC_TOOL_LUT_REMOVE) {
  ClearLutSelection();
  RefreshLut(true, true);
}

CLutRemoveTool::~CLutRemoveTool() {
  ClearLutSelection();
  RefreshLut(true, true);
}

void CLutRemoveTool::OnLButtonDown(UINT, int x, int y) {
  if (m_state != 0) return;
  m_points.SetPoint(1, x, y);
  // The colour of the last hover position.
  ColourReading c;
  if (!ReadPoint(0, c)) return;
  FireColorPicked(c);
  ToggleLutEntry(c);
}

void CLutRemoveTool::OnMouseMove(UINT, int x, int y) { Hover(x, y); }
