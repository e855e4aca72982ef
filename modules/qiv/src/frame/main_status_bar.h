// The main frame's status bar on every tab but Scan: three panes, pane 1
// and pane 2 of fixed width, pane 0 stretched over the rest. The views
// write progress, measurements and colour readings into panes 1 and 2,
// and each text is shown at once.
#pragma once

#include "pf/afxbars.h"

namespace qiv {

class CMainStatusBar : public CStatusBar {
 public:
  enum PaneWidth : int { kPane1Width = 150, kPane2Width = 350 };

  // Pane 1: 150 pixels, pane 2: 350, both normal panes with a border; the
  // panes keep their ids. Called once after the bar has its three panes.
  void SetPaneWidths();
  // Write the text into pane 1 or pane 2 and repaint the bar at once (a
  // hidden bar keeps the text and shows it when it is shown).
  void SetPane1Text(LPCSTR text);
  void SetPane2Text(LPCSTR text);
  // The callers format their texts themselves; the numbers are not used.
  void SetPane2Text(LPCSTR text, int);
  void SetPane2Text(LPCSTR text, int, int);

 private:
  void SetPaneWidth(int index, int width);
  void ShowPaneText(int index, LPCSTR text);
};

}  // namespace qiv
