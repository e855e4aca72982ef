// The frames' menus and accelerators over the window layer's menu model
// (pf/menu.h): what a frame uses unless another access was installed.
#include "pf/afxframe.h"
#include "pf/menu.h"

namespace {

// Carries out the frames' menu and accelerator requests with the window layer's Win32-style calls.
// The object holds no state, so the single instance behind PfWindowLayerMenuAccess can serve any
// frame. Items are addressed by position, which also reaches popups and separators that have no
// command id of their own; a position stays right only until an item before it is added or
// removed.
class WindowLayerMenus : public PfFrameMenuAccess {
 public:
  HMENU Load(HINSTANCE module, UINT id) override {
    return LoadMenuA(module, reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(id)));
  }
  void Attach(CFrameWnd* frame, HMENU menu) override {
    if (!frame || !frame->m_hWnd) return;
    // Noted before SetMenu: only going from no menu to some menu, or back, changes the client
    // area, so swapping one menu for another skips the frame-changed call below.
    const bool had = ::GetMenu(frame->m_hWnd) != nullptr;
    if (::GetMenu(frame->m_hWnd) != menu) ::SetMenu(frame->m_hWnd, menu);
    DrawMenuBar(frame->m_hWnd);
    // The client area gives room to the bar (WM_NCCALCSIZE of the frame).
    if (had != (menu != nullptr)) {
      ::SetWindowPos(frame->m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
  }
  void Destroy(HMENU menu) override { DestroyMenu(menu); }
  int ItemCount(HMENU menu) override { return GetMenuItemCount(menu); }
  UINT ItemId(HMENU menu, int position) override { return GetMenuItemID(menu, position); }
  HMENU SubMenu(HMENU menu, int position) override { return GetSubMenu(menu, position); }
  void Enable(HMENU menu, int position, BOOL on) override {
    EnableMenuItem(menu, static_cast<UINT>(position), MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
  }
  void Check(HMENU menu, int position, int check) override {
    CheckMenuItem(menu, static_cast<UINT>(position), MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
  }
  void SetText(HMENU menu, int position, LPCSTR text) override {
    // ModifyMenuA replaces the item's flags as a whole, so state and id are read first and passed
    // back; a greyed item would otherwise come back enabled.
    const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
    const UINT id = GetMenuItemID(menu, position);
    // The item keeps its id and its enabled and checked state.
    ModifyMenuA(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_CHECKED)),
                id, text);
  }
  void AppendItem(HMENU menu, UINT id, LPCSTR text) override {
    // An id of 0 asks for a separator, and the text then plays no part.
    AppendMenuA(menu, id ? MF_STRING : MF_SEPARATOR, id, text);
  }
  void RemoveItem(HMENU menu, int position) override {
    DeleteMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
  }
  HANDLE LoadAccelerators(HINSTANCE module, UINT id) override {
    return reinterpret_cast<HANDLE>(LoadAcceleratorsA(module, reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(id))));
  }
  BOOL TranslateAccelerator(HWND frame, HANDLE table, MSG* msg) override {
    return TranslateAcceleratorA(frame, reinterpret_cast<HACCEL>(table), msg) != 0;
  }
};

}  // namespace

PfFrameMenuAccess* PfWindowLayerMenuAccess() {
  // Made on the first call and kept until the program ends; callers must not delete it.
  static WindowLayerMenus access;
  return &access;
}
