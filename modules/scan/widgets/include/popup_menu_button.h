// A picture button with a small arrow that opens a popup menu at its top
// right corner when it is pressed or when Space is released on it; the
// parent window receives the chosen command.
#pragma once

#include "pf/afxmenu.h"
#include "picture_button.h"

class CPopupMenuButton : public CPictureButton {
 public:
  CPopupMenuButton();
  ~CPopupMenuButton() override;

  // The menu to open; the button holds it without destroying it.
  void SetMenu(HMENU menu);
  HMENU GetMenu() const { return m_menu.m_hMenu; }
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void ShowMenu();
  // Zero while the menu is open.
  int IsNormal() const { return m_normal; }

 protected:
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;

 private:
  CMenu m_menu;
  int m_normal = 1;
};
