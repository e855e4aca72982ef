// What the application framework (platform/afx) needs of the controls and
// the dialog manager beyond the Win32 calls. Code of the suite's modules
// does not use it.
#pragma once

#include "pf/controls.h"

// Called at the first message of every window of this library's classes
// (controls and dialogs), on the creating thread. A hook that attaches its
// own window procedure (SetWindowLongPtrA with GWLP_WNDPROC) returns true:
// the message then goes through the new procedure, which passes what it
// leaves to the one it replaced. So a window object sees WM_NCCREATE and
// WM_CREATE of the window it creates.
using PfCreateHook = bool (*)(HWND window);
PF_CONTROLS_API void PfSetCreateHook(PfCreateHook hook);

// Makes the control of a dialog template item whose class is a class id in
// braces ("{6C1B7A20-2F4E-4B8A-9011-3C5D7E8FB001}"): the layer of hosted
// controls (platform/olectl) sets it when control containment is enabled.
// It creates the control as child `item.id` of `dialog` over `rect` (pixels,
// in the dialog's client area) and returns its window, or null. Without a
// factory such an item cannot be created (the dialog fails unless its
// template has DS_NOFAILCREATE).
using PfTemplateControlFactory = HWND (*)(HWND dialog, const PfDialogItemResource& item, const RECT& rect);
PF_CONTROLS_API void PfSetTemplateControlFactory(PfTemplateControlFactory factory);

// Whether EndDialog was called for `dialog` (also before its modal loop
// began), and the result it was given.
PF_CONTROLS_API BOOL PfIsDialogEnded(HWND dialog, INT_PTR* result);
