// What a window keeps: window longs and extra bytes, the window procedure,
// properties, the framework's object slot and the window text.
#include <cstdint>
#include <cstring>
#include <string>

#include "pf/win_errors.h"
#include "ui_internal.h"

namespace pf_ui {

// Reads and writes the state stored with each window, and calls window procedures. Window longs,
// extra bytes, properties and the object slot are accessed directly under the registry mutex,
// while style changes and window text travel as messages, so the window's procedure takes part in
// them. The LONG functions handle extra bytes themselves and pass negative indexes on to the
// LONG_PTR ones. CallProc falls back to DefWindowProcA when there is no procedure, whereas
// CallWindowProcA then returns 0.
LRESULT CallProc(HWND hwnd, WNDPROC proc, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) CurrentQueue().paintedSinceSnapshot = true;
  if (!proc) return DefWindowProcA(hwnd, message, wParam, lParam);
  return proc(hwnd, message, wParam, lParam);
}

}  // namespace pf_ui

using namespace pf_ui;

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  auto w = Find(window);
  if (!w) return 0;
  Lock lock(Registry().mutex);
  if (index >= 0) {
    // The whole value must fit: with 8 extra bytes and an 8-byte LONG_PTR, index 0 passes (0 + 8 =
    // 8) but index 1 fails (9 > 8). The copy goes through memcpy because the offset need not be
    // aligned.
    if (static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG_PTR v;
    std::memcpy(&v, w->extra.data() + index, sizeof(v));
    return v;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->IsChild() ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    // Going through LONG sign-extends the style, so one with the top bit set, such as WS_POPUP,
    // comes back negative.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  auto w = Find(window);
  if (!w) return 0;
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    STYLESTRUCT ss{};
    {
      // The lock covers only the read and is released before the message goes out, so the window
      // procedure does not run under it.
      Lock lock(Registry().mutex);
      ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
    }
    ss.styleNew = static_cast<DWORD>(value);
    // The handler gets a pointer to ss and may change styleNew; what it leaves there is what gets
    // stored below.
    SendMessageA(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    {
      Lock lock(Registry().mutex);
      if (index == GWL_STYLE) {
        w->style = ss.styleNew;
      } else {
        w->exStyle = ss.styleNew;
      }
      // Done under the same lock as the write, so other holders of the lock never see the new
      // style with the old paint state.
      RefreshPaintStateTree(*w);
    }
    SendMessageA(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    RequestSync(window);
    return static_cast<LONG_PTR>(static_cast<LONG>(ss.styleOld));
  }
  Lock lock(Registry().mutex);
  LONG_PTR old = 0;
  if (index >= 0) {
    if (static_cast<std::size_t>(index) + sizeof(LONG_PTR) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    std::memcpy(&old, w->extra.data() + index, sizeof(old));
    std::memcpy(w->extra.data() + index, &value, sizeof(value));
    return old;
  }
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      // For a child this slot is read-only: the current parent is returned and value is ignored.
      // Only a window that is not a child gets a new owner here.
      if (w->IsChild()) return reinterpret_cast<LONG_PTR>(w->parent);
      old = reinterpret_cast<LONG_PTR>(w->owner);
      w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

LONG GetWindowLongA(HWND window, int index) {
  // Extra bytes are read here because only sizeof(LONG) of them must exist. With 4 extra bytes and
  // a 4-byte LONG, index 0 is valid, though an 8-byte LONG_PTR read there would be refused.
  if (index >= 0) {
    auto w = Find(window);
    if (!w) return 0;
    Lock lock(Registry().mutex);
    if (static_cast<std::size_t>(index) + sizeof(LONG) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG v;
    std::memcpy(&v, w->extra.data() + index, sizeof(v));
    return v;
  }
  return static_cast<LONG>(GetWindowLongPtrA(window, index));
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
  if (index >= 0) {
    auto w = Find(window);
    if (!w) return 0;
    Lock lock(Registry().mutex);
    if (static_cast<std::size_t>(index) + sizeof(LONG) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG old;
    std::memcpy(&old, w->extra.data() + index, sizeof(old));
    std::memcpy(w->extra.data() + index, &value, sizeof(value));
    return old;
  }
  // A negative index takes the full path, so a style set this way also sends WM_STYLECHANGING and
  // WM_STYLECHANGED.
  return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(window, message, wParam, lParam);
}

namespace {
// Turns a property name into a map key: the integer name 5 becomes "#5" and so shares its entry
// with the string "#5". Strings are kept unchanged, so they are case-sensitive. Callers rule out
// null first, which would otherwise count as integer 0.
std::string PropKey(LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return name;
  // Appended rather than "#" + number: gcc 12 sees an overlapping copy in
  // the inlined insert of operator+ (-Wrestrict) where there is none.
  std::string key = "#";
  key += std::to_string(reinterpret_cast<std::uintptr_t>(name));
  return key;
}
}  // namespace

BOOL SetPropA(HWND window, LPCSTR name, HANDLE data) {
  auto w = Find(window);
  if (!w || !name) return FALSE;
  Lock lock(Registry().mutex);
  // An existing entry is overwritten. A stored null handle later reads the same as a missing
  // property.
  w->props[PropKey(name)] = data;
  return TRUE;
}

HANDLE GetPropA(HWND window, LPCSTR name) {
  auto w = Find(window);
  if (!w || !name) return nullptr;
  Lock lock(Registry().mutex);
  auto it = w->props.find(PropKey(name));
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND window, LPCSTR name) {
  auto w = Find(window);
  if (!w || !name) return nullptr;
  Lock lock(Registry().mutex);
  auto it = w->props.find(PropKey(name));
  if (it == w->props.end()) return nullptr;
  HANDLE data = it->second;
  // Only the entry goes away; the handle itself is returned to the caller and not closed.
  w->props.erase(it);
  return data;
}

void PfSetWindowObject(HWND window, void* object) {
  auto w = Find(window);
  if (!w) return;
  Lock lock(Registry().mutex);
  w->object = object;
}

void* PfGetWindowObject(HWND window) {
  Lock lock(Registry().mutex);
  auto w = FindLocked(window);
  return w ? w->object : nullptr;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!Find(window)) return FALSE;
  // A null text is sent as an empty string, so the WM_SETTEXT handler gets a valid pointer either
  // way.
  return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int size) {
  if (!text || size <= 0) return 0;
  // Terminated up front, so the caller has an empty string if the window is not found or the
  // handler writes nothing.
  text[0] = '\0';
  if (!Find(window)) return 0;
  return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window) {
  if (!Find(window)) return 0;
  return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}
