// The colour read-outs of the main program that the feature view reaches
// through the main frame: the colour information line of the view status
// bar and the colour box of the Feature toolbar.
#pragma once

#include "pf/afxwin.h"

// Shows `text` in pane 2 of the main frame's view status bar (the one shown
// on every tab but Scan) and repaints the bar at once. TRUE; FALSE when the
// program has no main frame.
BOOL SetColorInfoText(LPCSTR text);
// Hands (red, green, blue) to the colour box of the main frame's Feature
// toolbar, which keeps the colour and repaints; nothing without a main
// frame.
void SetSwatchColor(int red, int green, int blue);
