/*
 * Marks LUT entries by clicks: the clicked pixel is reported and its entry's selection flipped,
 * starting from and leaving behind a cleared selection.
 */
#include "tools/lut_merge_tool.h"

#include "method_vocabulary.h"

CLutMergeTool::CLutMergeTool(CBxlViewerCtrl* control) : CColourTool(control, kToolsLutMerge, IDC_TOOL_LUT_MERGE) {
  ClearLutSelection();
}

CLutMergeTool::~CLutMergeTool() {
  ClearLutSelection();
}

void CLutMergeTool::OnLButtonDown(UINT, int x, int y) {
  if (m_state != 0) return;
  SetPoints(0, 1, x, y);
  ColourReading c;
  if (!ReadPoint(0, c)) return;
  FireColorHit(c, FALSE);
  ToggleLutEntry(c);
}
