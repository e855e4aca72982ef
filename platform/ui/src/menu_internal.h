// The menu model shared by the menu calls and the Qt side that shows it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pf/menu.h"

namespace pf_ui {

struct MenuItem {
  UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR, breaks, MF_HELP
  UINT id = 0;
  std::string text;
  HMENU popup = nullptr;
  bool radio = false;  // checked as a radio item
};

// A copy of the items of `menu`; nothing for an unknown handle.
std::optional<std::vector<MenuItem>> MenuItemsOf(HMENU menu);
// The enabled command `id` somewhere in `menu` or its popups.
bool MenuHasEnabledCommand(HMENU menu, UINT id);

// The test responder of popup menus (null: none).
PfPopupMenuResponder PopupResponder(void** context);

// The Qt side (menu_qt.cpp): show the window's bar again (any thread).
void ScheduleMenuBarRebuild(HWND window);
// Runs the popup for TrackPopupMenu on the user-interface thread and
// answers the chosen command (0: none).
UINT RunTrackedPopup(HMENU menu, HWND owner, int x, int y);

}  // namespace pf_ui
