// The menu model: menus and their items, menu bars of windows, popup menus
// and accelerator tables. Qt shows the model (menu_qt.cpp); the state here
// is what counts.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "menu_internal.h"
#include "pf/module_resources.h"
#include "pf/win_errors.h"

namespace pf_ui {
namespace {

// The last errors of the menu calls.
constexpr DWORD kErrorInvalidMenuHandle = 1401;
constexpr DWORD kErrorMenuItemNotFound = 1456;

// The only bits an item keeps from its caller's flags. Lookup and content bits such as
// MF_BYPOSITION, MF_BITMAP and MF_OWNERDRAW fall away when an item is stored.
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR |
                             MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP;
constexpr UINT kNoItem = static_cast<UINT>(-1);

// Items name their popups by handle, not by pointer, so each step into a popup is a fresh lookup
// that can fail once that popup is destroyed.
struct MenuData {
  bool popup = false;
  std::vector<MenuItem> items;
};

struct MenuRegistry {
  // Guards every field below. It must be recursive: LoadAcceleratorsA calls
  // CreateAcceleratorTableA while it holds the lock.
  std::recursive_mutex mutex;
  std::unordered_map<HMENU, MenuData> menus;
  // Maps a window to its bar. Several windows may name the same menu, and a window without a bar
  // has no entry.
  std::unordered_map<HWND, HMENU> bars;
  // Handles only count up, so a destroyed menu's handle is not given out again to another menu.
  // Accelerator handles live in a map of their own, so equal numbers there do not clash.
  std::uintptr_t next = 0x30000;
  std::unordered_map<HACCEL, std::vector<ACCEL>> accelerators;
  // Makes repeated loads of one resource return one table, and marks the tables that
  // DestroyAcceleratorTable must refuse.
  std::map<std::pair<HINSTANCE, UINT>, HACCEL> loadedAccelerators;
  std::uintptr_t nextAccelerator = 0x40000;
  PfPopupMenuResponder responder = nullptr;
  void* responderContext = nullptr;
};

// Built on first use; the language makes that initialisation thread-safe, so the mutex inside
// exists before a caller locks it.
MenuRegistry& Menus() {
  static MenuRegistry* registry = new MenuRegistry;  // lives as long as the process
  return *registry;
}
using MenuLock = std::lock_guard<std::recursive_mutex>;

// The caller holds the mutex. The pointer survives the creation of other menus, since
// unordered_map does not move its elements, but not the erasure of this one.
MenuData* FindMenuLocked(HMENU menu) {
  auto it = Menus().menus.find(menu);
  return it == Menus().menus.end() ? nullptr : &it->second;
}

HMENU NewMenuLocked(bool popup) {
  MenuRegistry& r = Menus();
  HMENU handle = reinterpret_cast<HMENU>(r.next);
  r.next += 4;
  r.menus[handle].popup = popup;
  return handle;
}

// The menu that holds the item and its index: by position in `menu`, or by
// command in `menu` or (depth first) its popups.
struct Located {
  // Null means nothing was found. It points into the registry, so use it only while the lock is
  // held.
  MenuData* menu = nullptr;
  HMENU handle = nullptr;
  std::size_t index = 0;
};

// Three passes set the precedence: direct commands, then commands inside popups, then popups named
// by handle. If a popup at position 0 and a plain item at position 3 both offer command 5, the
// plain item wins. The depth limit ends the search when menus contain each other.
Located LocateByCommandLocked(HMENU handle, UINT id, int depth) {
  MenuData* m = FindMenuLocked(handle);
  if (!m || depth > 32) return {};
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& item = m->items[i];
    // Separators made by MakeItem have id 0, so without the flag test a search for command 0 could
    // stop at one.
    if (!(item.flags & MF_POPUP) && !(item.flags & MF_SEPARATOR) && item.id == id) return {m, handle, i};
  }
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    if (m->items[i].flags & MF_POPUP) {
      Located inner = LocateByCommandLocked(m->items[i].popup, id, depth + 1);
      if (inner.menu) return inner;
    }
  }
  // A popup item may be named by its handle as well.
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    if ((m->items[i].flags & MF_POPUP) && reinterpret_cast<UINT_PTR>(m->items[i].popup) == id) {
      return {m, handle, i};
    }
  }
  return {};
}

// A position counts only in `menu` itself, while a command is also searched for in its popups.
// With three items the valid positions are 0 to 2.
Located LocateLocked(HMENU handle, UINT position, UINT flags) {
  if (flags & MF_BYPOSITION) {
    MenuData* m = FindMenuLocked(handle);
    if (!m || position >= m->items.size()) return {};
    return {m, handle, position};
  }
  return LocateByCommandLocked(handle, position, 0);
}

void DestroyMenuLocked(HMENU handle, int depth) {
  MenuRegistry& r = Menus();
  auto it = r.menus.find(handle);
  if (it == r.menus.end() || depth > 32) return;
  // The popup handles are copied out first because erasing the menu destroys the items that hold
  // them.
  std::vector<HMENU> popups;
  for (const MenuItem& item : it->second.items) {
    if (item.flags & MF_POPUP) popups.push_back(item.popup);
  }
  // Erased before the recursion, so a popup that leads back to this menu finds it gone and stops
  // there.
  r.menus.erase(it);
  for (HMENU popup : popups) DestroyMenuLocked(popup, depth + 1);
}

// The windows whose bar is `handle` or holds it.
std::vector<HWND> BarsShowingLocked(HMENU handle) {
  std::vector<HWND> windows;
  for (const auto& [window, bar] : Menus().bars) {
    if (bar == handle) windows.push_back(window);
  }
  return windows;
}

// Needs the lock for the popup lookup. On false `out` is already partly filled, so callers must
// drop it.
bool MakeItem(UINT flags, UINT_PTR item, LPCSTR text, MenuItem* out) {
  out->flags = flags & kStateFlags;
  // With MF_BITMAP or MF_OWNERDRAW the pointer need not be a string, so it must not be read as
  // text.
  out->text = text && !(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) ? text : "";
  if (flags & MF_POPUP) {
    HMENU popup = reinterpret_cast<HMENU>(item);
    if (!FindMenuLocked(popup)) return false;
    out->popup = popup;
    out->id = 0;
  } else {
    out->popup = nullptr;
    out->id = (flags & MF_SEPARATOR) ? 0 : static_cast<UINT>(item & 0xFFFFFFFFu);
  }
  return true;
}

// Builds depth first: each popup is complete before the item that holds it is added to its parent.
HMENU BuildFromResourceLocked(const PfMenuItemResource* items, UINT count, bool popup, int depth) {
  HMENU handle = NewMenuLocked(popup);
  for (UINT i = 0; i < count; ++i) {
    const PfMenuItemResource& source = items[i];
    MenuItem item;
    item.flags = source.flags & kStateFlags;
    item.text = source.text ? source.text : "";
    // The resource marks popups with a flag of its own, translated here to MF_POPUP. At depth 32
    // nesting ends and the entry becomes a plain item with its id.
    if ((source.flags & PF_MENU_POPUP) && depth < 32) {
      item.flags |= MF_POPUP;
      item.popup = BuildFromResourceLocked(source.children, source.childCount, true, depth + 1);
    } else {
      item.flags &= ~MF_POPUP;
      item.id = source.id;
    }
    FindMenuLocked(handle)->items.push_back(std::move(item));
  }
  return handle;
}

}  // namespace

// Returns a copy, so callers can walk the items without the lock while the menu changes. An
// unknown menu gives nullopt, an empty one an empty vector.
std::optional<std::vector<MenuItem>> MenuItemsOf(HMENU menu) {
  MenuLock lock(Menus().mutex);
  MenuData* m = FindMenuLocked(menu);
  if (!m) return std::nullopt;
  return m->items;
}

bool MenuHasEnabledCommand(HMENU menu, UINT id) {
  MenuLock lock(Menus().mutex);
  Located at = LocateByCommandLocked(menu, id, 0);
  if (!at.menu) return false;
  const MenuItem& item = at.menu->items[at.index];
  // MF_POPUP is tested too because the lookup may have matched a popup by its handle, which is not
  // a command.
  return !(item.flags & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR));
}

// Responder and context are read under one lock, so they come from the same
// PfSetPopupMenuResponder call.
PfPopupMenuResponder PopupResponder(void** context) {
  MenuLock lock(Menus().mutex);
  *context = Menus().responderContext;
  return Menus().responder;
}

}  // namespace pf_ui

using namespace pf_ui;

HMENU CreateMenu() {
  MenuLock lock(Menus().mutex);
  return NewMenuLocked(false);
}

HMENU CreatePopupMenu() {
  MenuLock lock(Menus().mutex);
  return NewMenuLocked(true);
}

BOOL IsMenu(HMENU menu) {
  MenuLock lock(Menus().mutex);
  return FindMenuLocked(menu) ? TRUE : FALSE;
}

BOOL DestroyMenu(HMENU menu) {
  std::vector<HWND> shown;
  {
    MenuLock lock(Menus().mutex);
    if (!FindMenuLocked(menu)) {
      SetLastError(kErrorInvalidMenuHandle);
      return FALSE;
    }
    // The windows are noted and their bar entries dropped before the menu goes, so GetMenu does
    // not hand out a destroyed bar.
    shown = BarsShowingLocked(menu);
    for (HWND window : shown) Menus().bars.erase(window);
    DestroyMenuLocked(menu, 0);
  }
  // Runs after the lock is released, so the mutex is not held during the calls into the window
  // code.
  for (HWND window : shown) ScheduleMenuBarRebuild(window);
  return TRUE;
}

HMENU LoadMenuA(HINSTANCE instance, LPCSTR name) {
  // Only integer ids packed into the pointer are supported; a string name fails as not found.
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const UINT id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(name));
  const auto* resource = static_cast<const PfMenuResource*>(PfFindResource(instance, PF_RT_MENU, id));
  if (!resource) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  MenuLock lock(Menus().mutex);
  // Each call builds a new menu with new handles, unlike LoadAcceleratorsA, which returns the
  // table it made before.
  return BuildFromResourceLocked(resource->items, resource->itemCount, false, 0);
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR item, LPCSTR text) {
  // As a position, -1 lies past the end of the list, which InsertMenuA takes as "append".
  return InsertMenuA(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, item, text);
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text) {
  MenuLock lock(Menus().mutex);
  MenuData* target = FindMenuLocked(menu);
  if (!target) {
    SetLastError(kErrorInvalidMenuHandle);
    return FALSE;
  }
  std::size_t index = target->items.size();
  if (flags & MF_BYPOSITION) {
    // A position past the end appends: with three items, position 7 leaves the index at 3.
    if (position < target->items.size()) index = position;
  } else {
    // The new item goes in front of the command found, which may sit in a nested popup, so the
    // target changes to that popup's list.
    Located at = LocateByCommandLocked(menu, position, 0);
    if (!at.menu) {
      SetLastError(kErrorMenuItemNotFound);
      return FALSE;
    }
    target = at.menu;
    index = at.index;
  }
  MenuItem newItem;
  // A popup must be a live menu other than `menu`; both failures give the same error.
  if (!MakeItem(flags, item, text, &newItem) || (newItem.popup && newItem.popup == menu)) {
    SetLastError(kErrorInvalidMenuHandle);
    return FALSE;
  }
  target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(newItem));
  return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCSTR text) {
  MenuLock lock(Menus().mutex);
  Located at = LocateLocked(menu, position, flags);
  if (!at.menu) {
    SetLastError(kErrorMenuItemNotFound);
    return FALSE;
  }
  // The item is replaced whole: a check or grey state not repeated in `flags` is lost.
  MenuItem newItem;
  if (!MakeItem(flags, item, text, &newItem)) {
    SetLastError(kErrorInvalidMenuHandle);
    return FALSE;
  }
  const HMENU oldPopup = at.menu->items[at.index].popup;
  at.menu->items[at.index] = std::move(newItem);
  // The replaced popup is destroyed with its own popups, unless the same handle was put back, as
  // when only the text changes.
  if (oldPopup && oldPopup != at.menu->items[at.index].popup) DestroyMenuLocked(oldPopup, 0);
  return TRUE;
}

namespace {

BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroyPopup) {
  MenuLock lock(Menus().mutex);
  Located at = LocateLocked(menu, position, flags);
  if (!at.menu) {
    SetLastError(kErrorMenuItemNotFound);
    return FALSE;
  }
  // Read before the erase, which destroys the item holding the handle.
  const HMENU popup = at.menu->items[at.index].popup;
  at.menu->items.erase(at.menu->items.begin() + static_cast<std::ptrdiff_t>(at.index));
  if (popup && destroyPopup) DestroyMenuLocked(popup, 0);
  return TRUE;
}

}  // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, true); }
// Leaves a removed popup alive in the registry, so the caller can insert it elsewhere or must
// destroy it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, false); }

int GetMenuItemCount(HMENU menu) {
  MenuLock lock(Menus().mutex);
  MenuData* m = FindMenuLocked(menu);
  if (!m) {
    SetLastError(kErrorInvalidMenuHandle);
    // Tells an unknown menu apart from an empty one, which gives 0.
    return -1;
  }
  return static_cast<int>(m->items.size());
}

UINT GetMenuItemID(HMENU menu, int position) {
  MenuLock lock(Menus().mutex);
  MenuData* m = FindMenuLocked(menu);
  if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return kNoItem;
  const MenuItem& item = m->items[static_cast<std::size_t>(position)];
  if (item.flags & MF_POPUP) return kNoItem;
  return item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  MenuLock lock(Menus().mutex);
  MenuData* m = FindMenuLocked(menu);
  if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return nullptr;
  return m->items[static_cast<std::size_t>(position)].popup;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuLock lock(Menus().mutex);
  Located at = LocateLocked(menu, item, flags);
  if (!at.menu) return kNoItem;
  const MenuItem& found = at.menu->items[at.index];
  UINT state = found.flags;
  if (found.flags & MF_POPUP) {
    MenuData* popup = FindMenuLocked(found.popup);
    const UINT count = popup ? static_cast<UINT>(std::min<std::size_t>(popup->items.size(), 0xFF)) : 0;
    // For a popup, bits 8 to 15 carry the item count and only the low byte of flags remains. A
    // popup with three items and no other flags gives 0x310. The cap at 255 keeps the count in its
    // byte, and a popup already destroyed counts as 0.
    state = (count << 8) | (state & 0xFF);
  }
  return state;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR text, int size, UINT flags) {
  MenuLock lock(Menus().mutex);
  Located at = LocateLocked(menu, item, flags);
  if (!at.menu) return 0;
  const std::string& s = at.menu->items[at.index].text;
  // Without a buffer the call reports the full length, not counting the terminator.
  if (!text || size <= 0) return static_cast<int>(s.size());
  // One byte is kept for the terminator. For "aé", three bytes long, and size 3, n starts at 2;
  // byte 2 continues the é, so n drops to 1 and only "a" is copied.
  std::size_t n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(size) - 1);
  // Never cut a UTF-8 character in part.
  while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  std::memcpy(text, s.data(), n);
  text[n] = '\0';
  return static_cast<int>(n);
}

// `enable` carries both the lookup mode and the new state; with neither MF_GRAYED nor MF_DISABLED
// set, the item is enabled. The old state bits are returned.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  MenuLock lock(Menus().mutex);
  Located at = LocateLocked(menu, item, enable);
  if (!at.menu) return kNoItem;
  MenuItem& found = at.menu->items[at.index];
  const UINT previous = found.flags & (MF_GRAYED | MF_DISABLED);
  found.flags = (found.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  MenuLock lock(Menus().mutex);
  Located at = LocateLocked(menu, item, check);
  if (!at.menu) return static_cast<DWORD>(-1);
  MenuItem& found = at.menu->items[at.index];
  const DWORD previous = found.flags & MF_CHECKED;
  found.flags = (found.flags & ~MF_CHECKED) | (check & MF_CHECKED);
  // A plain check or uncheck ends the radio mark that CheckMenuRadioItem may have set.
  found.radio = false;
  return previous;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT item, UINT flags) {
  MenuLock lock(Menus().mutex);
  // The chosen item decides which menu holds the group; by command that can be a nested popup, and
  // only its list is changed.
  Located at = LocateLocked(menu, item, flags);
  if (!at.menu) return FALSE;
  for (std::size_t i = 0; i < at.menu->items.size(); ++i) {
    MenuItem& each = at.menu->items[i];
    const UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : each.id;
    // In command mode popups and separators are skipped, since their ids name no command. By
    // position every item in the range is cleared.
    if ((flags & MF_BYPOSITION) || !(each.flags & (MF_POPUP | MF_SEPARATOR))) {
      if (key >= first && key <= last) {
        each.flags &= ~MF_CHECKED;
        each.radio = false;
      }
    }
  }
  // Must follow the loop, which also clears the chosen item. With ids 10 to 12 and item 11, all
  // three lose their marks, then 11 gets its own.
  at.menu->items[at.index].flags |= MF_CHECKED;
  at.menu->items[at.index].radio = true;
  return TRUE;
}

BOOL SetMenu(HWND window, HMENU menu) {
  if (!IsWindow(window)) return FALSE;
  {
    MenuLock lock(Menus().mutex);
    if (menu && !FindMenuLocked(menu)) {
      SetLastError(kErrorInvalidMenuHandle);
      return FALSE;
    }
    if (menu) {
      Menus().bars[window] = menu;
    } else {
      // A null menu takes the bar off the window. The former menu stays in the registry and can be
      // used again.
      Menus().bars.erase(window);
    }
  }
  ScheduleMenuBarRebuild(window);
  return TRUE;
}

HMENU GetMenu(HWND window) {
  if (!IsWindow(window)) return nullptr;
  MenuLock lock(Menus().mutex);
  auto it = Menus().bars.find(window);
  return it == Menus().bars.end() ? nullptr : it->second;
}

BOOL DrawMenuBar(HWND window) {
  if (!IsWindow(window)) return FALSE;
  // Inserting, changing, enabling or checking items does not schedule a rebuild by itself, so a
  // caller asks for it here after such changes.
  ScheduleMenuBarRebuild(window);
  return TRUE;
}

void PfSetPopupMenuResponder(PfPopupMenuResponder responder, void* context) {
  MenuLock lock(Menus().mutex);
  Menus().responder = responder;
  Menus().responderContext = context;
}

namespace {
bool PathToCommand(HMENU menu, UINT id, std::vector<std::pair<HMENU, int>>* path, int depth);
}  // namespace

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(menu) || !IsWindow(owner)) {
    SetLastError(!IsMenu(menu) ? kErrorInvalidMenuHandle : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // No lock is held here: the owner's handler may change menus, and other threads must be able to
  // use the registry meanwhile.
  if (!(flags & TPM_NONOTIFY)) SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  void* context = nullptr;
  const bool answered = PopupResponder(&context) != nullptr;
  UINT chosen = RunTrackedPopup(menu, owner, x, y);
  if (answered && chosen != 0 && !(flags & TPM_NONOTIFY)) {
    // A responder's choice inside a nested popup was reached through that
    // popup: each popup on the way opens (the owner brings its items up to
    // date) before the choice is checked, as the shown popups do when the
    // user opens them.
    std::vector<std::pair<HMENU, int>> path;
    // The path leaves out `menu` itself, which had its message before the popup ran. It holds
    // handles and positions, so it stays usable if a handler alters the menus.
    if (PathToCommand(menu, chosen, &path, 0)) {
      for (const auto& [popup, index] : path) {
        SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), index);
      }
    }
  }
  // Only an enabled command of the menu can be chosen.
  if (chosen != 0 && !MenuHasEnabledCommand(menu, chosen)) chosen = 0;
  // Here the result is the command itself, with 0 for no choice, and no WM_COMMAND is posted.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen == 0) return FALSE;
  // Posted, not sent, so the owner handles it after this call returns. The high word stays 0,
  // where an accelerator's command has 1.
  PostMessageA(owner, WM_COMMAND, chosen & 0xFFFF, 0);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Accelerators

HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count) {
  if (!entries || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  MenuLock lock(Menus().mutex);
  HACCEL table = reinterpret_cast<HACCEL>(Menus().nextAccelerator);
  Menus().nextAccelerator += 4;
  Menus().accelerators[table].assign(entries, entries + count);
  return table;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  MenuLock lock(Menus().mutex);
  // The cache would go on handing out the handle of an erased table, so tables found in it are
  // refused.
  for (const auto& [key, loaded] : Menus().loadedAccelerators) {
    if (loaded == table) return FALSE;  // a resource's table stays
  }
  return Menus().accelerators.erase(table) ? TRUE : FALSE;
}

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  const UINT id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(name));
  // Held from the cache lookup to the cache entry, so two threads loading the same resource cannot
  // build two tables.
  MenuLock lock(Menus().mutex);
  auto known = Menus().loadedAccelerators.find({instance, id});
  if (known != Menus().loadedAccelerators.end()) return known->second;
  const auto* resource =
      static_cast<const PfAcceleratorResource*>(PfFindResource(instance, PF_RT_ACCELERATOR, id));
  // An empty table counts as missing; CreateAcceleratorTableA would refuse a count of 0 anyway.
  if (!resource || resource->count == 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  std::vector<ACCEL> entries;
  for (UINT i = 0; i < resource->count; ++i) {
    const PfAcceleratorEntry& e = resource->entries[i];
    entries.push_back(ACCEL{e.flags, e.key, e.command});
  }
  HACCEL table = CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
  Menus().loadedAccelerators[{instance, id}] = table;
  return table;
}

int CopyAcceleratorTableA(HACCEL table, ACCEL* entries, int count) {
  MenuLock lock(Menus().mutex);
  auto it = Menus().accelerators.find(table);
  if (it == Menus().accelerators.end()) return 0;
  const int size = static_cast<int>(it->second.size());
  // A null buffer asks for the size. Otherwise at most `count` entries are copied: 3 of 5 for a
  // count of 3, none for a negative count.
  if (!entries) return size;
  const int n = std::min(size, std::max(count, 0));
  std::copy_n(it->second.begin(), n, entries);
  return n;
}

namespace {

// The high bit of the key state means held down; the low bit is the toggle state and is ignored.
bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The popup chain that leads to command `id` in `menu` (outermost first).
bool PathToCommand(HMENU menu, UINT id, std::vector<std::pair<HMENU, int>>* path, int depth) {
  // Works on a copy, so no lock is held between levels. Direct commands come before popups, as in
  // LocateByCommandLocked, so both settle on the same command.
  auto items = MenuItemsOf(menu);
  if (!items || depth > 32) return false;
  for (const MenuItem& item : *items) {
    if (!(item.flags & (MF_POPUP | MF_SEPARATOR)) && item.id == id) return true;
  }
  for (std::size_t i = 0; i < items->size(); ++i) {
    if ((*items)[i].flags & MF_POPUP) {
      // Pushed before the descent and popped if it fails, so only the successful chain remains. A
      // command in the popup at position 2 of the popup at position 0 gives two entries, with
      // indexes 0 and 2. A command in `menu` itself gives true and an empty path.
      path->push_back({(*items)[i].popup, static_cast<int>(i)});
      if (PathToCommand((*items)[i].popup, id, path, depth + 1)) return true;
      path->pop_back();
    }
  }
  return false;
}

}  // namespace

int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG msg) {
  if (!window || !table || !msg) return 0;
  const UINT message = msg->message;
  const bool key = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const bool character = message == WM_CHAR || message == WM_SYSCHAR;
  if (!key && !character) return 0;
  std::vector<ACCEL> entries;
  {
    MenuLock lock(Menus().mutex);
    auto it = Menus().accelerators.find(table);
    if (it == Menus().accelerators.end()) return 0;
    // Copied so that the lock is free while the window's handlers run; `match` points into this
    // copy.
    entries = it->second;
  }
  // Bit 29 of lParam says that Alt was down when the key was pressed, so it counts even if the key
  // state does not show Alt.
  const bool alt = KeyDown(VK_MENU) || ((message == WM_SYSKEYDOWN || message == WM_SYSCHAR) &&
                                        (msg->lParam & (1 << 29)) != 0);
  const bool shift = KeyDown(VK_SHIFT);
  const bool control = KeyDown(VK_CONTROL);
  const ACCEL* match = nullptr;
  for (const ACCEL& e : entries) {
    if (e.fVirt & FVIRTKEY) {
      if (!key || e.key != (msg->wParam & 0xFFFF)) continue;
      // Modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
      if (((e.fVirt & FSHIFT) != 0) != shift || ((e.fVirt & FCONTROL) != 0) != control ||
          ((e.fVirt & FALT) != 0) != alt) {
        continue;
      }
    } else {
      if (!character || e.key != (msg->wParam & 0xFFFF)) continue;
      // Shift and Ctrl are not compared, because the character already reflects them. Alt is told
      // by the message kind alone.
      if (((e.fVirt & FALT) != 0) != (message == WM_SYSCHAR)) continue;
    }
    // The first matching entry wins, so table order matters when two entries share a key.
    match = &e;
    break;
  }
  if (!match) return 0;
  const UINT command = match->cmd;
  // As when the menu opens: the window brings the item's state up to date,
  // and a disabled item's command is not sent.
  if (HMENU bar = GetMenu(window); bar && !IsIconic(window)) {
    std::vector<std::pair<HMENU, int>> path;
    // A command that is not in the bar skips the state check and is sent all the same.
    if (PathToCommand(bar, command, &path, 0)) {
      SendMessageA(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
      for (const auto& [popup, index] : path) {
        SendMessageA(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), index);
      }
      // Checked only after the handlers ran, as they may enable or grey the item. The result is 1
      // though nothing was sent: the key is used up and the caller should not dispatch it.
      if (!MenuHasEnabledCommand(bar, command)) return 1;
    }
  }
  // The 1 in the high word marks an accelerator, so command 40 arrives as 0x10028. It is sent, so
  // the handler finishes before this returns.
  SendMessageA(window, WM_COMMAND, static_cast<WPARAM>((command & 0xFFFFu) | (1u << 16)), 0);
  return 1;
}
