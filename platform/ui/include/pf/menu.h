// Menus and keyboard accelerators of the window layer.
//
// A menu (HMENU) is a list of items kept by the layer: commands with an id,
// separators and popups (which are menus of their own). The layer's model is
// what counts; Qt shows it:
//   - SetMenu(window, menu) makes `menu` the window's menu bar. When the
//     window's widget is a QMainWindow (a frame window of the framework) its
//     menu bar shows the menu's items; DrawMenuBar(window) shows the menu
//     again after items were added, removed or renamed. A popup's items are
//     made when it opens, so that what WM_INITMENUPOPUP changed shows.
//   - Opening a popup of the bar sends WM_INITMENU (the bar, once per menu
//     entry, before any popup), then WM_INITMENUPOPUP (the popup, its index,
//     FALSE) to the window. Choosing an item posts WM_COMMAND (id, 0) to the
//     window; moving over an item sends WM_MENUSELECT (id, flags; the menu),
//     and closing the menu WM_MENUSELECT (0, 0xFFFF; null).
//   - TrackPopupMenu shows a popup at a screen point and returns when it
//     closes (WM_INITMENUPOPUP first).
// Menus may be used from any thread; Qt is driven on the user-interface
// thread. Accelerator tables turn key messages into WM_COMMAND
// (TranslateAcceleratorA, called from a message loop or the framework's
// pre-translation).
#pragma once

#include "pf/ui.h"
#include "pf_ui_export.h"

PF_DECLARE_HANDLE(HACCEL);

// Item flags (AppendMenuA, InsertMenuA, ModifyMenuA, GetMenuState).
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_USECHECKBITMAPS = 0x0200;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_HELP = 0x4000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000;

// TrackPopupMenu.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

// Accelerator flags (ACCEL::fVirt).
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
using LPACCEL = ACCEL*;

// ---------------------------------------------------------------------------
// Menus

PF_UI_API HMENU CreateMenu();
PF_UI_API HMENU CreatePopupMenu();
// Destroys the menu and its popups. A menu that is a window's bar is taken
// off the window first.
PF_UI_API BOOL DestroyMenu(HMENU menu);
PF_UI_API BOOL IsMenu(HMENU menu);
// A MENU resource of the module (null = the program): a new menu whose
// popups are new menus too. Null (ERROR_RESOURCE_NAME_NOT_FOUND) when the
// module has none. Names are integer resources (MAKEINTRESOURCE).
PF_UI_API HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);

// `item` is an id, or with MF_POPUP the popup's HMENU (the menu then owns
// it). `text` is UTF-8 ("&" marks the mnemonic, "\t" starts the shortcut).
PF_UI_API BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text);
// Inserts before the item at `position` (MF_BYPOSITION; -1 or past the end
// appends) or before the item with command `position` (searched in popups
// too).
PF_UI_API BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text);
PF_UI_API BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text);
// DeleteMenu destroys a removed popup; RemoveMenu keeps it (the caller
// owns it again).
PF_UI_API BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
PF_UI_API BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);

PF_UI_API int GetMenuItemCount(HMENU menu);
// The id of the item at `position`; 0 for a separator, -1 (as UINT) for a
// popup or a position out of range.
PF_UI_API UINT GetMenuItemID(HMENU menu, int position);
PF_UI_API HMENU GetSubMenu(HMENU menu, int position);
// MF_ flags of the item (a popup: its item count in the high byte); -1 (as
// UINT) when there is no such item.
PF_UI_API UINT GetMenuState(HMENU menu, UINT item, UINT flags);
PF_UI_API int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags);
// Return the previous state, -1 (as UINT / DWORD) when there is no item.
PF_UI_API UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
PF_UI_API DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// Checks `item` (a radio mark) and unchecks the others of first..last.
PF_UI_API BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT item, UINT flags);

// The menu bar of a top-level window (see above); the window does not own
// it, DestroyWindow leaves it alone. SetMenu(window, nullptr) takes it off.
PF_UI_API BOOL SetMenu(HWND window, HMENU menu);
PF_UI_API HMENU GetMenu(HWND window);
PF_UI_API BOOL DrawMenuBar(HWND window);

// Shows `menu` as a popup at (x, y) in screen coordinates for `owner`.
// Without TPM_RETURNCMD the chosen command is posted to `owner` as
// WM_COMMAND and the result is nonzero when one was chosen; with it the
// result is the chosen id, 0 when none. Only while a window of the calling
// thread owns it.
PF_UI_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                              const RECT* reserved2);

// Chooses in place of the user when set (tests): called on the
// user-interface thread with the popup about to be shown (WM_INITMENUPOPUP
// already handled) and answers the chosen command id, 0 to dismiss it. A
// command inside a nested popup is reached through it: the owner gets
// WM_INITMENUPOPUP for every popup on the way before the choice counts.
// A null responder puts back the interactive popup.
using PfPopupMenuResponder = UINT (*)(HMENU menu, HWND owner, void* context);
PF_UI_API void PfSetPopupMenuResponder(PfPopupMenuResponder responder, void* context);

// ---------------------------------------------------------------------------
// Accelerators

PF_UI_API HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
PF_UI_API BOOL DestroyAcceleratorTable(HACCEL table);
// An ACCELERATORS resource of the module (null = the program); null when
// there is none. The table lives as long as the process.
PF_UI_API HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
PF_UI_API int CopyAcceleratorTableA(HACCEL table, ACCEL* entries, int count);
// A WM_KEYDOWN / WM_SYSKEYDOWN (virtual-key entries, with the state of
// Shift, Ctrl and Alt as GetKeyState gives it) or WM_CHAR / WM_SYSCHAR
// (character entries) that matches an entry sends WM_COMMAND (cmd, 1) to
// `window` and answers TRUE: the caller then neither translates nor
// dispatches the message. A command whose item in the window's menu is
// disabled or grayed is swallowed without WM_COMMAND.
PF_UI_API int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG msg);
