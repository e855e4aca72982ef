// What the frame classes share inside the framework.
#pragma once

#include "pf/ui.h"

namespace pf_afx {

// Makes a top-level frame window's widget a main window (menu bar above the
// client area), keeping the window's input and close request.
void AttachMainWindow(HWND frame);

// The height of a frame's menu bar (the non-client strip above its client
// area while it has a menu).
int MenuBarHeight();

}  // namespace pf_afx

// Nonzero while an MDI frame routes a command through its active child (the
// child then does not pass it back up).
extern thread_local int t_routingFromOuterFrame;
