/*
 * Registers tooltip tools for a whole window or for a rectangle inside one. Both kinds go through
 * AddToolInfo, which fills in the common fields, and the control must have been created before a
 * tool is added.
 */
#include "dialogs/lut_tooltip.h"

#include "pf/controls.h"
#include "pf/module.h"

BOOL CLutToolTip::Create(CWnd* parent, DWORD style) {
  if (!CToolTipCtrl::Create(parent, style)) return FALSE;
  SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, kDelayMs);
  return TRUE;
}

BOOL CLutToolTip::AddToolInfo(TOOLINFOA& info, LPCSTR text) {
  info.cbSize = sizeof info;
  // With this flag the control watches the tool window's mouse messages itself, so the window need
  // not relay them.
  info.uFlags |= TTF_SUBCLASS;
  // A pointer value up to 0xFFFF is a string id, and the control needs the module to load it from.
  if (reinterpret_cast<UINT_PTR>(text) <= 0xFFFF) info.hinst = PfThisModule();
  info.lpszText = const_cast<LPSTR>(text);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CLutToolTip::AddWindowTool(CWnd* window, LPCSTR text) {
  if (!window || !window->m_hWnd) return FALSE;
  TOOLINFOA info{};
  info.uFlags = TTF_IDISHWND;
  info.hwnd = ::GetParent(window->m_hWnd);
  info.uId = reinterpret_cast<UINT_PTR>(window->m_hWnd);
  return AddToolInfo(info, text);
}

BOOL CLutToolTip::AddRectTool(CWnd* window, LPCSTR text, const RECT& rect, UINT_PTR id, BOOL showNow) {
  if (!window || !window->m_hWnd) return FALSE;
  TOOLINFOA info{};
  info.hwnd = window->m_hWnd;
  info.uId = id;
  info.rect = rect;
  if (!AddToolInfo(info, text)) return FALSE;
  if (showNow) {
    MSG move{};
    move.hwnd = window->m_hWnd;
    move.message = WM_MOUSEMOVE;
    const int x = (rect.left + rect.right) / 2;
    const int y = (rect.top + rect.bottom) / 2;
    move.lParam = MAKELPARAM(x, y);
    // lParam carries client coordinates but pt must be in screen coordinates, so the same point is
    // converted next.
    move.pt = {x, y};
    ::ClientToScreen(window->m_hWnd, &move.pt);
    RelayEvent(&move);
  }
  return TRUE;
}

BOOL CLutToolTip::OnSetCursor(CWnd*, UINT, UINT) { return TRUE; }
