// Menus of the framework: CMenu over the window layer's menus (pf/menu.h).
//
// A frame window shows its menu as the menu bar of its QMainWindow: attach
// it with ::SetMenu(frame->m_hWnd, menu.GetSafeHmenu()) (or CWnd-side
// helpers built on it) and call ::DrawMenuBar(frame->m_hWnd) after changing
// the bar's own items; popups show their current items whenever they open.
// The bar sends WM_INITMENU (once per menu entry, before any popup),
// WM_INITMENUPOPUP (popup, index, FALSE) and WM_MENUSELECT to the frame, and
// posts WM_COMMAND (id, 0) for a chosen item. Accelerator tables loaded with
// ::LoadAcceleratorsA are applied in the frame's PreTranslateMessage with
// ::TranslateAcceleratorA(frame->m_hWnd, table, msg).
#pragma once

#include "pf/afxwin.h"
#include "pf/menu.h"

class PF_AFX_API CMenu : public CObject {
 public:
  CMenu() = default;
  // Destroys the menu it holds (Detach first to keep it).
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;
  static CRuntimeClass* GetThisClass();
  CRuntimeClass* GetRuntimeClass() const override;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }
  BOOL operator==(const CMenu& other) const { return m_hMenu == other.m_hMenu; }
  BOOL operator!=(const CMenu& other) const { return m_hMenu != other.m_hMenu; }

  // The object of a menu handle: one temporary object per handle and
  // thread, which does not own the menu; valid until DeleteTempMap (the
  // framework's idle time). Null for a null handle.
  static CMenu* FromHandle(HMENU menu);
  static void DeleteTempMap();

  BOOL Attach(HMENU menu);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL LoadMenu(LPCSTR resourceName);
  BOOL LoadMenu(UINT resourceId);
  BOOL DestroyMenu();

  BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCSTR text = nullptr);
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCSTR text = nullptr);
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCSTR text = nullptr);
  BOOL DeleteMenu(UINT position, UINT flags);
  BOOL RemoveMenu(UINT position, UINT flags);

  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int position) const;
  UINT GetMenuState(UINT item, UINT flags) const;
  int GetMenuString(UINT item, LPSTR text, int size, UINT flags) const;
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  // A temporary object of the popup at `position`, null when that item is
  // no popup.
  CMenu* GetSubMenu(int position) const;

  UINT EnableMenuItem(UINT item, UINT enable);
  UINT CheckMenuItem(UINT item, UINT check);
  BOOL CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags);

  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect = nullptr);
};
