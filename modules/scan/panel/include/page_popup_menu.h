// CPagePopupMenu: one sub-menu of the settings page's menu, for a popup-menu
// button. It loads its own copy of the whole menu, so that check marks and
// radio choices set on it belong to this sub-menu alone, and destroys the
// copy with itself.
#pragma once

#include "pf/afxmenu.h"

class CPagePopupMenu {
 public:
  // The sub-menus of the settings page's menu.
  enum SubMenu : int { kPaperMenu = 0, kDpiMenu = 1, kPresetsMenu = 2 };

  CPagePopupMenu() = default;
  CPagePopupMenu(const CPagePopupMenu&) = delete;
  CPagePopupMenu& operator=(const CPagePopupMenu&) = delete;
  ~CPagePopupMenu();

  // Loads a fresh copy of `menuId` (the earlier copy is destroyed) and takes
  // its sub-menu at `position`; 0 when the menu or the sub-menu is missing.
  int Load(UINT menuId, int position);
  // The sub-menu, null before a successful Load.
  HMENU GetPopup() const { return m_popup; }
  // The sub-menu of the sub-menu at `position`, null when that is no popup.
  HMENU GetPopupAt(int position) const;

  // Every operation below does nothing before a successful Load.
  void CheckRadio(UINT first, UINT last, UINT item);
  void Check(UINT item, int checked);
  // 1 while the item carries a check mark.
  int IsChecked(UINT item) const;
  // Toggles the item's check mark; the new state.
  int Toggle(UINT item);
  void Enable(UINT item, int enabled);
  // 1 while the item is neither grey nor disabled.
  int IsEnabled(UINT item) const;
  void EnableAt(HMENU menu, int position, int enabled);

 private:
  CMenu m_menu;
  HMENU m_popup = nullptr;
};
