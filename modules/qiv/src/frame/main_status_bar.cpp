/*
 * Fixes the widths of panes 1 and 2 and sends their texts through one helper, which takes a null
 * text as empty.
 */
#include "frame/main_status_bar.h"

namespace qiv {

void CMainStatusBar::SetPaneWidth(int index, int width) {
  UINT id = 0, style = 0;
  int oldWidth = 0;
  GetPaneInfo(index, id, style, oldWidth);
  // The id read above goes back unchanged, because SetPaneInfo sets id, style and width together.
  SetPaneInfo(index, id, SBPS_NORMAL, width);
}

void CMainStatusBar::SetPaneWidths() {
  SetPaneWidth(1, kPane1Width);
  SetPaneWidth(2, kPane2Width);
}

void CMainStatusBar::ShowPaneText(int index, LPCSTR text) {
  SetPaneText(index, text ? text : "");
  if (m_hWnd) UpdateWindow();
}

void CMainStatusBar::SetPane1Text(LPCSTR text) { ShowPaneText(1, text); }
void CMainStatusBar::SetPane2Text(LPCSTR text) { ShowPaneText(2, text); }
void CMainStatusBar::SetPane2Text(LPCSTR text, int) { ShowPaneText(2, text); }
void CMainStatusBar::SetPane2Text(LPCSTR text, int, int) { ShowPaneText(2, text); }

}  // namespace qiv
