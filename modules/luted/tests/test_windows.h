// Plain windows for the layout tests of luted (Qt runs offscreen, started by
// the test program's main): a top-level parent and children of any class.
#pragma once

#include "pf/ui.h"

// A popup of the test class with the given client size.
HWND MakeParentWindow(int width, int height);
// A visible child with a control id at (x, y) of the parent's client area.
HWND MakeChildWindow(HWND parent, const char* className, int id, int x, int y, int width, int height);
// The child's rectangle in its parent's client coordinates.
RECT ChildRect(HWND child);
// Dispatches what waits in the calling thread's queue (at most a bounded
// number of messages).
void DrainWindowMessages();
