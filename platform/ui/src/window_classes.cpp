// Window classes: registration, their attributes, and the lookup of a class
// by name or atom.
#include <algorithm>
#include <cstring>
#include <string>

#include "pf/win_errors.h"
#include "ui_internal.h"

namespace pf_ui {

// Keeps the table of window classes, keyed by lower-cased name, and answers registration, removal
// and queries from it under the registry mutex. RegisterClassExA fills an entry, with
// RegisterClassA converting its smaller struct first; UnregisterClassA and GetClassInfoExA find it
// again through FindClassLocked, which expects the caller to hold the lock. A name whose pointer
// is really an integer is taken as an atom and matched by a scan, since the table has no index by
// atom.
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name) {
  RegistryData& r = Registry();
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    const ATOM atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    for (auto& [key, cls] : r.classes) {
      if (cls->atom == atom) return cls;
    }
    return nullptr;
  }
  auto it = r.classes.find(LowerName(name));
  return it == r.classes.end() ? nullptr : it->second;
}

}  // namespace pf_ui

using namespace pf_ui;

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  // The name has to be a real string here, not an atom; extra sizes from 0 to 4096 inclusive pass.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc ||
      wc->cbWndExtra < 0 || wc->cbClsExtra < 0 || wc->cbWndExtra > 4096 || wc->cbClsExtra > 4096) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  RegistryData& r = Registry();
  Lock lock(r.mutex);
  const std::string key = LowerName(wc->lpszClassName);
  if (r.classes.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto cls = std::make_shared<WindowClass>();
  cls->name = wc->lpszClassName;
  cls->wc = *wc;
  cls->wc.cbSize = sizeof(WNDCLASSEXA);
  if (wc->lpszMenuName && IS_INTRESOURCE(wc->lpszMenuName)) {
    cls->menuIsId = true;
  } else if (wc->lpszMenuName) {
    cls->menuName = wc->lpszMenuName;
  }
  // The struct copy above still holds the caller's string pointers, so they are redirected to the
  // strings this entry owns. A menu id stays as it is, being an integer and not a pointer to text.
  cls->wc.lpszClassName = cls->name.c_str();
  if (!cls->menuIsId) cls->wc.lpszMenuName = wc->lpszMenuName ? cls->menuName.c_str() : nullptr;
  cls->atom = r.nextAtom++;
  r.classes[key] = cls;
  return cls->atom;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Zeroing leaves hIconSm null, as WNDCLASSA has no such field.
  WNDCLASSEXA ex{};
  ex.cbSize = sizeof(ex);
  ex.style = wc->style;
  ex.lpfnWndProc = wc->lpfnWndProc;
  ex.cbClsExtra = wc->cbClsExtra;
  ex.cbWndExtra = wc->cbWndExtra;
  ex.hInstance = wc->hInstance;
  ex.hIcon = wc->hIcon;
  ex.hCursor = wc->hCursor;
  ex.hbrBackground = wc->hbrBackground;
  ex.lpszMenuName = wc->lpszMenuName;
  ex.lpszClassName = wc->lpszClassName;
  return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  RegistryData& r = Registry();
  Lock lock(r.mutex);
  auto cls = FindClassLocked(className);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  for (auto& [hwnd, w] : r.windows) {
    if (w->cls == cls && !w->destroyed) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  // className may be an atom, so the key is rebuilt from the stored name.
  r.classes.erase(LowerName(cls->name.c_str()));
  return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, LPWNDCLASSEXA windowClass) {
  Lock lock(Registry().mutex);
  auto cls = FindClassLocked(className);
  if (!cls || !windowClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *windowClass = cls->wc;
  return static_cast<BOOL>(cls->atom);
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA windowClass) {
  WNDCLASSEXA ex{};
  const BOOL result = GetClassInfoExA(instance, className, &ex);
  // The lookup runs into a local struct, so a null windowClass fails only after the class was
  // looked up.
  if (!result || !windowClass) return FALSE;
  windowClass->style = ex.style;
  windowClass->lpfnWndProc = ex.lpfnWndProc;
  windowClass->cbClsExtra = ex.cbClsExtra;
  windowClass->cbWndExtra = ex.cbWndExtra;
  windowClass->hInstance = ex.hInstance;
  windowClass->hIcon = ex.hIcon;
  windowClass->hCursor = ex.hCursor;
  windowClass->hbrBackground = ex.hbrBackground;
  windowClass->lpszMenuName = ex.lpszMenuName;
  windowClass->lpszClassName = ex.lpszClassName;
  return result;
}

int GetClassNameA(HWND window, LPSTR name, int size) {
  auto w = Find(window);
  if (!w || !name || size <= 0) return 0;
  Lock lock(Registry().mutex);
  const std::string& cls = w->cls ? w->cls->name : std::string();
  // One byte is kept for the terminator: "Button" with size 4 copies min(6, 3) = 3 characters,
  // giving "But" and returning 3.
  const int n = std::min(static_cast<int>(cls.size()), size - 1);
  std::memcpy(name, cls.data(), static_cast<std::size_t>(n));
  name[n] = '\0';
  return n;
}
