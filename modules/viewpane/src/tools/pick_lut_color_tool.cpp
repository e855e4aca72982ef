/*
 * Turns a click into the current LUT entry, using the colour at point 0. The LUT selection is
 * cleared when the tool starts and again when it goes, so a picked entry does not outlast the
 * tool.
 */
#include "tools/pick_lut_color_tool.h"

#include "huekit_lut.h"
#include "method_vocabulary.h"

CPickLutColorTool::CPickLutColorTool(CBxlViewerCtrl* control)
    : CColourTool(control, kToolsPickLutColor, IDC_TOOL_PIPETTE) {
  LutClearSelection(Lut());
  RefreshLut(true, true);
}

CPickLutColorTool::~CPickLutColorTool() {
  LutClearSelection(Lut());
  RefreshLut(true, true);
}

void CPickLutColorTool::OnSetFocus() { Invalidate(false); }

void CPickLutColorTool::OnKillFocus() { RefreshLut(false, true); }

void CPickLutColorTool::OnLButtonDown(UINT, int x, int y) {
  m_points.SetPoint(1, x, y);
  // The colour of the last hover position.
  ColourReading c;
  // A failed reading leaves the selection as it was and fires nothing.
  if (!ReadPoint(0, c)) return;
  FireColorPicked(c);
  LutSetCurSelectedIndex(Lut(), LutIndexOf(c));
  RefreshLut(true, true);
}

void CPickLutColorTool::OnMouseMove(UINT, int x, int y) { Hover(x, y); }
