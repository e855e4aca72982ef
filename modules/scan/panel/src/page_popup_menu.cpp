// The settings page's sub-menus, each on a copy of its own.
#include "page_popup_menu.h"

CPagePopupMenu::~CPagePopupMenu() = default;

// The popup handle belongs to m_menu and dies with it, so it is cleared before the old menu is
// destroyed. After a failed load it stays null, and the methods working on it then do nothing or
// return 0 or null.
int CPagePopupMenu::Load(UINT menuId, int position) {
  m_popup = nullptr;
  if (m_menu.m_hMenu) m_menu.DestroyMenu();
  if (!m_menu.LoadMenu(menuId)) return 0;
  m_popup = ::GetSubMenu(m_menu.m_hMenu, position);
  return m_popup != nullptr ? 1 : 0;
}

HMENU CPagePopupMenu::GetPopupAt(int position) const {
  return m_popup ? ::GetSubMenu(m_popup, position) : nullptr;
}

void CPagePopupMenu::CheckRadio(UINT first, UINT last, UINT item) {
  if (m_popup) ::CheckMenuRadioItem(m_popup, first, last, item, MF_BYCOMMAND);
}

void CPagePopupMenu::Check(UINT item, int checked) {
  if (m_popup) ::CheckMenuItem(m_popup, item, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

int CPagePopupMenu::IsChecked(UINT item) const {
  if (!m_popup) return 0;
  const UINT state = ::GetMenuState(m_popup, item, MF_BYCOMMAND);
  // GetMenuState answers -1 for an unknown item. That value has every bit set and would pass for
  // checked without the comparison.
  return state != static_cast<UINT>(-1) && (state & MF_CHECKED) ? 1 : 0;
}

int CPagePopupMenu::Toggle(UINT item) {
  const int checked = IsChecked(item) ? 0 : 1;
  Check(item, checked);
  // Read back from the menu instead of returning `checked`, so an item that is not in the popup
  // gives 0.
  return IsChecked(item);
}

void CPagePopupMenu::Enable(UINT item, int enabled) {
  if (m_popup) ::EnableMenuItem(m_popup, item, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

int CPagePopupMenu::IsEnabled(UINT item) const {
  if (!m_popup) return 0;
  const UINT state = ::GetMenuState(m_popup, item, MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED)) ? 1 : 0;
}

void CPagePopupMenu::EnableAt(HMENU menu, int position, int enabled) {
  if (menu) ::EnableMenuItem(menu, static_cast<UINT>(position), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
}
