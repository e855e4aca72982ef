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

// The accelerators of the frame that holds the window of a key message: the
// active child frame's table, then the frame's own. The message loop offers
// every key to them before any window sees it, so that they work wherever
// the focus is inside the frame (a toolbar, the tab strip, a view, a hosted
// control's child window that takes every key as a dialog key). Nothing
// while a modal loop runs or the frame is disabled. True when one took it.
BOOL TranslateFrameAccelerators(MSG* msg);

}  // namespace pf_afx

// Nonzero while an MDI frame routes a command through its active child (the
// child then does not pass it back up).
extern thread_local int t_routingFromOuterFrame;
