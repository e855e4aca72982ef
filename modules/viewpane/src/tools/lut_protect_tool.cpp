/*
 * Edits the protected flags of the LUT entries by clicks while the viewer has the focus. StartEdit
 * takes two copies of the viewer's LUT and turns protection into selection in one of them; a click
 * changes both copies; EndEdit writes the flags back, refreshes the viewer and destroys the
 * copies. Both copies exist whenever m_editActive is true.
 */
#include "tools/lut_protect_tool.h"

#include "huekit_lut.h"
#include "method_vocabulary.h"
#include "viewer_ctrl.h"

CLutProtectTool::CLutProtectTool(CBxlViewerCtrl* control)
    : CColourTool(control, kToolsLutProtect, IDC_TOOL_LUT_PROTECT) {
  // A window that already has the focus gets no new focus message, so the edit starts here.
  if (m_control && m_control->m_hWnd && ::GetFocus() == m_control->m_hWnd) StartEdit();
}

CLutProtectTool::~CLutProtectTool() {
  if (m_editActive) EndEdit();
}

void CLutProtectTool::OnSetFocus() { StartEdit(); }

void CLutProtectTool::OnKillFocus() {
  if (m_editActive) EndEdit();
}

void CLutProtectTool::StartEdit() {
  if (m_editActive) return;
  m_viewLut = ColorHistCopyHandle(Lut());
  m_protectLut = ColorHistCopyHandle(Lut());
  if (!m_viewLut || !m_protectLut) {
    // Without both copies there is nothing to edit.
    ColorHistDestroy(m_viewLut);
    ColorHistDestroy(m_protectLut);
    m_viewLut = m_protectLut = nullptr;
    return;
  }
  m_editActive = true;
  LutClearSelection(m_viewLut);
  for (int i = 0; i < kEditedEntries; ++i)
    LutSetSelectedColor(m_viewLut, i, LutProtectIndex(m_protectLut, i, -1) != 0 ? 1 : 0);
  LutSetCurSelectedIndex(m_viewLut, -1);
  ShowLut(m_viewLut);
}

void CLutProtectTool::OnLButtonDown(UINT, int x, int y) {
  if (m_state != 0) return;
  SetPoints(0, 1, x, y);
  ColourReading c;
  if (!ReadPoint(0, c)) return;
  FireColorHit(c, FALSE);
  const int i = LutIndexOf(c);
  // Outside the edit, and for an entry the edit does not cover, a click
  // changes no flag.
  if (!m_editActive || i < 0 || i >= kEditedEntries) return;
  const int flag = LutProtectIndex(m_protectLut, i, -1) == 0 ? 1 : 0;
  // Both copies take the flag, because EndEdit rebuilds the protection from the selection in
  // m_viewLut.
  LutProtectIndex(m_protectLut, i, flag);
  LutSetSelectedColor(m_viewLut, i, flag);
  // The host receives the LUT with the new flags, then the view shows the
  // selection again.
  ShowLut(m_protectLut);
  RefreshLut(false, true);
  ShowLut(m_viewLut);
}

void CLutProtectTool::EndEdit() {
  m_editActive = false;
  // Entry 255 is left out, so m_protectLut keeps the flag it was copied with.
  for (int i = 0; i < kEditedEntries; ++i)
    LutProtectIndex(m_protectLut, i, LutSetSelectedColor(m_viewLut, i, -1) != 0 ? 1 : 0);
  ClearLutSelection();
  ShowLut(m_protectLut);
  RefreshLut(true, true);
  ColorHistDestroy(m_protectLut);
  ColorHistDestroy(m_viewLut);
  m_protectLut = m_viewLut = nullptr;
}

void CLutProtectTool::ShowLut(ColorHist* lut) {
  if (m_control) m_control->SetLutHandle(ColorHistGetId(lut));
}
