// The Qt side of menus (pf/menu.h), for the platform libraries and tests.
#pragma once

#include <QMenuBar>

#include "pf/menu.h"
#include "pf_ui_export.h"

// The menu bar that shows the window's menu (SetMenu): the bar of the
// QMainWindow that is (or holds) the window's widget. Null while the window
// has none. User-interface thread only.
PF_UI_API QMenuBar* PfMenuBarWidget(HWND window);
