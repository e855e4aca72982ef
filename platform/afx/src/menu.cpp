// CMenu: the framework's object over a menu handle of the window layer.
#include <memory>
#include <unordered_map>

#include "pf/afxmenu.h"
#include "pf/module_resources.h"

// Wraps a menu handle of the window layer and forwards the item calls to it through m_hMenu. How a
// handle arrives decides who owns it: Attach, and the create and load calls that end in it, leave
// a menu that the destructor destroys, while FromHandle and GetSubMenu hand out per-thread
// temporary objects that only borrow theirs. Both kinds share one destructor, so DeleteTempMap has
// to empty the borrowed objects before it drops them.
IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

// The temporary objects of menu handles, per thread.
std::unordered_map<HMENU, std::unique_ptr<CMenu>>& TempMenus() {
  thread_local std::unordered_map<HMENU, std::unique_ptr<CMenu>> temps;
  return temps;
}

}  // namespace

CMenu::~CMenu() {
  if (m_hMenu) ::DestroyMenu(m_hMenu);
}

// Repeated calls for one handle on one thread give the same object until DeleteTempMap runs, so
// callers must neither delete the pointer nor keep it beyond that. A CMenu that was attached to
// the handle is not looked for.
CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu) return nullptr;
  auto& slot = TempMenus()[menu];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = menu;
  }
  return slot.get();
}

void CMenu::DeleteTempMap() {
  auto& temps = TempMenus();
  // A temporary object never owns its menu.
  for (auto& [handle, menu] : temps) menu->m_hMenu = nullptr;
  temps.clear();
}

BOOL CMenu::Attach(HMENU menu) {
  // Overwriting a held handle would lose the first menu. The null test is how a failed create or
  // load becomes FALSE.
  if (m_hMenu || !menu) return FALSE;
  m_hMenu = menu;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  return menu;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(LPCSTR resourceName) {
  HINSTANCE module = AfxGetResourceHandle();
  // Only an integer name gives an id to search the other modules with. A string name is loaded
  // from the current resource module alone.
  if (IS_INTRESOURCE(resourceName)) {
    const UINT id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(resourceName));
    module = AfxFindResourceHandle(id, PF_RT_MENU, module);
  }
  return Attach(::LoadMenuA(module, resourceName));
}

BOOL CMenu::LoadMenu(UINT resourceId) { return LoadMenu(MAKEINTRESOURCEA(resourceId)); }

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detach clears m_hMenu first, so the destructor cannot destroy the same handle again.
  return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  return ::AppendMenuA(m_hMenu, flags, idOrPopup, text);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  return ::InsertMenuA(m_hMenu, position, flags, idOrPopup, text);
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
  return ::ModifyMenuA(m_hMenu, position, flags, idOrPopup, text);
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }

UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }

int CMenu::GetMenuString(UINT item, LPSTR text, int size, UINT flags) const {
  return ::GetMenuStringA(m_hMenu, item, text, size, flags);
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  // The call without a buffer only measures. For "Open" it gives 4, the buffer gets 5 bytes to
  // hold the terminator, and the resize drops that byte again.
  const int length = ::GetMenuStringA(m_hMenu, item, nullptr, 0, flags);
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  const int copied = ::GetMenuStringA(m_hMenu, item, buffer.data(), length + 1, flags);
  buffer.resize(static_cast<std::size_t>(copied));
  text = buffer.c_str();
  return copied;
}

CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }

UINT CMenu::EnableMenuItem(UINT item, UINT enable) { return ::EnableMenuItem(m_hMenu, item, enable); }
UINT CMenu::CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(m_hMenu, item, check); }

BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
  return ::CheckMenuRadioItem(m_hMenu, first, last, item, flags);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
