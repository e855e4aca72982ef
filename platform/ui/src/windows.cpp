// Window classes and windows: creation and destruction, attributes, the
// window tree, geometry, visibility and scroll bars.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "pf/gdi_qt.h"
#include "pf/win_errors.h"
#include "ui_internal.h"

namespace pf_ui {

namespace {

// The largest window side the layer accepts, so that a stored or computed
// size cannot ask for an image of unbounded size.
constexpr int kMaxSide = 16384;

// The desktop: a window handle that stands for the whole screen.
HWND const kDesktop = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10000));

// The reference points into live registry data, so the mutex must stay held while it is used.
// Which list is chosen depends on the window's current style and parent: code that changes either
// must fetch the old list first.
std::vector<HWND>& SiblingsLocked(Window& w) {
  if (w.IsChild()) {
    auto parent = FindLocked(w.parent);
    static std::vector<HWND> none;
    if (!parent) return none;
    return parent->children;
  }
  return Registry().topLevels;
}

void RemoveFrom(std::vector<HWND>& list, HWND hwnd) {
  list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
}

// A name is either a string or an atom packed into the pointer value. The null test comes first
// because null would also pass as a packed integer. Atoms need a walk over the classes, as the map
// is keyed by lower-case name; strings are found directly, whatever their case.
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

QSize ScreenSize() {
  return QSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// Negative sizes become 0 and large ones stop at kMaxSide: -5 gives 0 and 20000 gives 16384.
int ClampSide(int v) { return std::clamp(v, 0, kMaxSide); }

// The client-area origin relative to the parent's client area (child
// windows) or the screen.
QPoint ClientOrigin(const Window& w) {
  return w.rect.topLeft() + QPoint(w.insets.left(), w.insets.top());
}

// Packs x into the low word and y into the high word. Going through SHORT keeps the sign bits of
// negative coordinates, so -5 travels as 0xFFFB and a receiver that reads the word as signed gets
// -5 back.
LPARAM PointParam(QPoint p) {
  return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(static_cast<SHORT>(p.x())),
                                      static_cast<WORD>(static_cast<SHORT>(p.y()))));
}

// Reads size, origin and state under one lock, so that both messages describe the same moment, and
// sends them after the lock is released. WM_SIZE carries the client size and WM_MOVE the client
// origin, not the outer rectangle.
void SendSizeAndMove(HWND hwnd) {
  QPoint origin;
  int cw = 0, ch = 0;
  WPARAM state = SIZE_RESTORED;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    if (!w) return;
    origin = ClientOrigin(*w);
    cw = w->ClientWidth();
    ch = w->ClientHeight();
    if (w->showState == SW_SHOWMINIMIZED) state = SIZE_MINIMIZED;
    if (w->showState == SW_SHOWMAXIMIZED) state = SIZE_MAXIMIZED;
  }
  SendMessageA(hwnd, WM_SIZE, state, PointParam(QPoint(cw, ch)));
  SendMessageA(hwnd, WM_MOVE, 0, PointParam(origin));
}

// Asks the window procedure for the client area (WM_NCCALCSIZE) and keeps
// the insets it gives.
void RecalcFrame(HWND hwnd) {
  RECT r{};
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    if (!w) return;
    r = PfRect(w->rect);
  }
  const RECT outer = r;
  // The message goes out without the mutex, because the window procedure may call back into
  // functions that take it. It may also destroy the window, which is why the window is looked up
  // again afterwards.
  SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  Lock lock(Registry().mutex);
  auto w = FindLocked(hwnd);
  if (!w) return;
  // The insets are the differences between the outer rectangle and the one the procedure left in
  // r. An outer rectangle of (10, 10, 210, 110) changed to (12, 30, 208, 108) gives left 2, top
  // 20, right 2 and bottom 2. A procedure that enlarges the rectangle gets an inset of 0 on that
  // side.
  const int left = std::max(0, static_cast<int>(r.left - outer.left));
  const int top = std::max(0, static_cast<int>(r.top - outer.top));
  const int right = std::max(0, static_cast<int>(outer.right - r.right));
  const int bottom = std::max(0, static_cast<int>(outer.bottom - r.bottom));
  w->insets = QMargins(left, top, right, bottom);
  // The image is resized after the insets are stored, since the client size depends on them.
  ResizeImage(*w);
}

BOOL ShowInternal(HWND hwnd, int command);

}  // namespace

// The registry is created on first use and is not deleted, so it stays usable for code that runs
// while the process shuts down. Its mutex guards the windows, the classes and the z-order lists.
RegistryData& Registry() {
  static auto* data = new RegistryData;
  return *data;
}

// Changes ASCII letters alone, so the result does not depend on the locale. Null gives an empty
// string. Class names are stored and looked up under this form, so both sides must use it.
std::string LowerName(const char* name) {
  std::string s(name ? name : "");
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Needs the registry mutex. A window already marked destroyed counts as missing, even if its entry
// is still there.
std::shared_ptr<Window> FindLocked(HWND hwnd) {
  auto& windows = Registry().windows;
  auto it = windows.find(hwnd);
  if (it == windows.end() || it->second->destroyed) return nullptr;
  return it->second;
}

// Locks for the lookup and sets the last error when it fails. The mutex is free again on return:
// the shared pointer keeps the object alive, but another thread or a message handler may destroy
// the window in the meantime, so callers lock again before they touch its fields.
std::shared_ptr<Window> Find(HWND hwnd) {
  Lock lock(Registry().mutex);
  auto w = FindLocked(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Adds up client origins from the window to its top-level ancestor. A child with its client area
// at (10, 20) in a parent whose client area starts at (100, 50) on the screen gives (110, 70).
// Needs the registry mutex.
QPoint ClientOriginOnScreen(const Window& w) {
  QPoint origin = ClientOrigin(w);
  if (w.IsChild()) {
    auto parent = FindLocked(w.parent);
    if (parent) origin += ClientOriginOnScreen(*parent);
  }
  return origin;
}

// A child is visible when its own style bit and those of its ancestors are set, so hiding a parent
// hides the subtree without touching the children's bits. Message-only windows do not count as
// visible, whatever their style.
bool IsVisibleLocked(const Window& w) {
  if (!(w.style & WS_VISIBLE) || w.messageOnly) return false;
  if (!w.IsChild()) return true;
  auto parent = FindLocked(w.parent);
  return parent && IsVisibleLocked(*parent);
}

// Walks up the parent links until it meets the ancestor or a window that is not a child. The walk
// ends because SetParent refuses to put a window below itself.
bool IsDescendantLocked(HWND ancestor, HWND window) {
  auto w = FindLocked(window);
  while (w && w->IsChild()) {
    if (w->parent == ancestor) return true;
    w = FindLocked(w->parent);
  }
  return false;
}

// Depth first, parents before their children and siblings from top to bottom. The caller holds the
// registry mutex during the whole recursion.
void CollectDescendants(const Window& w, std::vector<HWND>& out) {
  for (HWND child : w.children) {
    out.push_back(child);
    if (auto c = FindLocked(child)) CollectDescendants(*c, out);
  }
}

// A window without a procedure falls back to the default handling instead of dropping the message.
LRESULT CallProc(HWND hwnd, WNDPROC proc, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return DefWindowProcA(hwnd, message, wParam, lParam);
  return proc(hwnd, message, wParam, lParam);
}

QMargins DefaultInsets(DWORD style, DWORD exStyle, const ScrollBar*) {
  const bool child = style & WS_CHILD;
  // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so a full caption needs a
  // comparison with the whole mask. Top-level windows with a full caption get no border or caption
  // inset here; their client area fills the rectangle except for scroll bars.
  const bool managedFrame = !child && (style & WS_CAPTION) == WS_CAPTION;
  int border = 0;
  int caption = 0;
  if (!managedFrame) {
    // WS_DLGFRAME without WS_BORDER means a dialog frame, not a caption. The frame styles exclude
    // each other in this order, while the client and static edges below are added on top of the
    // one chosen.
    if ((style & WS_CAPTION) == WS_DLGFRAME || (exStyle & WS_EX_DLGMODALFRAME)) {
      border = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (style & WS_THICKFRAME) {
      border = GetSystemMetrics(SM_CXFRAME);
    } else if (style & WS_BORDER) {
      border = GetSystemMetrics(SM_CXBORDER);
    }
    if ((style & WS_CAPTION) == WS_CAPTION) {
      caption = GetSystemMetrics(SM_CYCAPTION);
      border = std::max(border, GetSystemMetrics(SM_CXDLGFRAME));
    }
    if (exStyle & WS_EX_CLIENTEDGE) border += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE) border += GetSystemMetrics(SM_CXBORDER);
  }
  // The caption adds to the top alone, and the scroll bars to the right and bottom. With a border
  // of 1 and a vertical bar 16 wide, a child without caption gets the margins 1, 1, 17, 1.
  QMargins m(border, border + caption, border, border);
  if (style & WS_VSCROLL) m.setRight(m.right() + GetSystemMetrics(SM_CXVSCROLL));
  if (style & WS_HSCROLL) m.setBottom(m.bottom() + GetSystemMetrics(SM_CYHSCROLL));
  return m;
}

// Stores the new rectangle, then works out what must be painted again, in the window and in its
// parent. The work is split into several locked sections because RecalcFrame sends a message,
// which must happen without the mutex; after it the window may be gone.
void ApplyGeometry(HWND hwnd, const QRect& requested, bool redraw, bool recalcFrame) {
  QRect exposedInParent;
  HWND parent = nullptr;
  QSize oldClient;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    if (!w) return;
    const QRect rect(requested.topLeft(), QSize(ClampSide(requested.width()), ClampSide(requested.height())));
    const QRect old = w->rect;
    oldClient = QSize(w->ClientWidth(), w->ClientHeight());
    w->rect = rect;
    // The normal rectangle follows the window just in its normal state. A maximised or minimised
    // window keeps the old one, which is where a later restore takes it back to.
    if (w->showState == SW_SHOWNORMAL) w->normalRect = rect;
    // Without a frame recalculation the insets stay as they are and the image can be resized at
    // once. Otherwise RecalcFrame does it, once the new insets are known.
    if (!recalcFrame) ResizeImage(*w);
    // A visible child that moves or shrinks uncovers part of its parent. The old rectangle is kept
    // for that, as w->rect already holds the new one.
    if (w->IsChild() && IsVisibleLocked(*w) && old != rect) {
      exposedInParent = old;
      parent = w->parent;
    }
  }
  if (recalcFrame) RecalcFrame(hwnd);
  {
    // What the client area gained is drawn anew; all of it when the class
    // asks for that on a change of width or height.
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    if (!w) return;
    const QSize client(w->ClientWidth(), w->ClientHeight());
    if (redraw && client != oldClient) {
      const UINT classStyle = w->cls ? w->cls->wc.style : 0;
      // CS_HREDRAW and CS_VREDRAW ask for a full repaint on a change of width or height. Without
      // them just the gained area is fresh: growing from 100x50 to 120x50 invalidates the strip 20
      // wide at x = 100, and shrinking invalidates nothing.
      const bool whole = ((classStyle & CS_HREDRAW) && client.width() != oldClient.width()) ||
                         ((classStyle & CS_VREDRAW) && client.height() != oldClient.height());
      const QRegion fresh = whole ? QRegion(w->ClientRect())
                                  : QRegion(w->ClientRect()) - QRegion(QRect(QPoint(0, 0), oldClient));
      if (!fresh.isEmpty()) InvalidateLocked(*w, fresh, true);
    }
  }
  if (parent && redraw) {
    Lock lock(Registry().mutex);
    auto p = FindLocked(parent);
    auto w = FindLocked(hwnd);
    if (p && w) {
      // Both rectangles are in the parent's client coordinates. A child of 100x50 moved from x = 0
      // to x = 10 leaves a strip 10 wide for the parent to paint.
      const QRegion uncovered = QRegion(exposedInParent) - QRegion(w->rect);
      if (!uncovered.isEmpty()) InvalidateLocked(*p, uncovered, true);
    }
  }
  RequestSync(hwnd);
}

namespace {

// Works in stages: decide under the lock what the command means, announce the change, store the
// new style and state, then apply geometry, activation and focus without the lock. Returns whether
// the window was visible before, not whether the call worked.
BOOL ShowInternal(HWND hwnd, int command) {
  bool wasVisible = false, show = false, activate = false;
  int newState = SW_SHOWNORMAL;
  bool topLevel = false;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    if (!w) return FALSE;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    topLevel = !w->IsChild();
    // Starts from the current state, so that SW_SHOW and SW_SHOWNA show a minimised or maximised
    // window without restoring it.
    newState = w->showState;
    switch (command) {
      case SW_HIDE: show = false; break;
      case SW_SHOWMINIMIZED:
      case SW_MINIMIZE:
      case SW_SHOWMINNOACTIVE:
      case SW_FORCEMINIMIZE:
        show = true;
        newState = SW_SHOWMINIMIZED;
        break;
      case SW_SHOWMAXIMIZED:
        show = true;
        newState = SW_SHOWMAXIMIZED;
        activate = true;
        break;
      case SW_SHOWNORMAL:
      case SW_RESTORE:
        show = true;
        newState = SW_SHOWNORMAL;
        activate = true;
        break;
      case SW_SHOW:
      case SW_SHOWDEFAULT:
        show = true;
        activate = true;
        break;
      case SW_SHOWNA:
      case SW_SHOWNOACTIVATE:
        show = true;
        break;
      default: show = true; break;
    }
    // Overrides the command, so that a message-only window does not gain WS_VISIBLE through this
    // path.
    if (w->messageOnly) show = false;
  }
  // Sent before the style bit changes and just when visibility really changes. The handler may
  // destroy the window, hence the new lookup below.
  if (show != wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  bool stateChanged = false;
  QRect target;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(hwnd);
    if (!w) return wasVisible ? TRUE : FALSE;
    if (show) {
      w->style |= WS_VISIBLE;
    } else {
      w->style &= ~WS_VISIBLE;
    }
    if (show && newState != w->showState) {
      stateChanged = true;
      // The rectangle is saved on the way out of the normal state, before the geometry changes.
      // Going from maximised to minimised does not overwrite it.
      if (w->showState == SW_SHOWNORMAL) w->normalRect = w->rect;
      w->showState = newState;
      // The two style bits mirror showState and are cleared together, so that at most one of them
      // is set.
      w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
      if (newState == SW_SHOWMINIMIZED) w->style |= WS_MINIMIZE;
      if (newState == SW_SHOWMAXIMIZED) w->style |= WS_MAXIMIZE;
      // A maximised top-level window covers the screen from (0, 0), and a maximised child fills
      // its parent's client area. A minimised window keeps its rectangle, so a change to that
      // state needs no new geometry.
      if (newState == SW_SHOWMAXIMIZED && topLevel) {
        target = QRect(QPoint(0, 0), ScreenSize());
      } else if (newState == SW_SHOWMAXIMIZED) {
        auto parent = FindLocked(w->parent);
        target = parent ? parent->ClientRect() : w->rect;
      } else if (newState == SW_SHOWNORMAL) {
        target = w->normalRect.isNull() ? w->rect : w->normalRect;
      } else {
        target = w->rect;
      }
    }
    if (show && !wasVisible) InvalidateLocked(*w, QRegion(w->ClientRect()), true);
    // A hidden child leaves a hole that the parent has to paint. The rectangle is already in the
    // parent's client coordinates.
    if (!show && wasVisible && w->IsChild()) {
      if (auto parent = FindLocked(w->parent)) InvalidateLocked(*parent, QRegion(w->rect), true);
    }
    RefreshPaintStateTree(*w);
  }
  if (stateChanged) {
    if (newState == SW_SHOWNORMAL || newState == SW_SHOWMAXIMIZED) {
      ApplyGeometry(hwnd, target, true, false);
      Lock lock(Registry().mutex);
      if (auto w = FindLocked(hwnd)) {
        if (newState == SW_SHOWMAXIMIZED) w->showState = SW_SHOWMAXIMIZED;
      }
    }
    // Sent after the geometry is in place, so the handlers see the final client size together with
    // the new state.
    SendSizeAndMove(hwnd);
  }
  RequestSync(hwnd);
  // Activation happens just when a top-level window becomes visible by a command that activates.
  // The no-activate commands and windows that were already shown leave the active window alone.
  if (show && activate && topLevel && !wasVisible) SetActiveWindow(hwnd);
  if (!show && wasVisible) {
    // Focus inside a hidden window goes away.
    HWND focus = GetFocus();
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
  }
  return wasVisible ? TRUE : FALSE;
}

}  // namespace
}  // namespace pf_ui

using namespace pf_ui;

// ---------------------------------------------------------------------------
// Classes

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  // A class needs a real string as its name, not a packed atom, and a procedure. The extra bytes
  // must lie between 0 and 4096, because they size allocations made for the class and for each of
  // its windows.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !wc->lpfnWndProc ||
      wc->cbWndExtra < 0 || wc->cbClsExtra < 0 || wc->cbWndExtra > 4096 || wc->cbClsExtra > 4096) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  RegistryData& r = Registry();
  Lock lock(r.mutex);
  // The key is in lower case, so "Button" and "BUTTON" are the same class and the second
  // registration fails. The name keeps its original spelling in the class itself.
  const std::string key = LowerName(wc->lpszClassName);
  if (r.classes.count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto cls = std::make_shared<WindowClass>();
  cls->name = wc->lpszClassName;
  cls->wc = *wc;
  cls->wc.cbSize = sizeof(WNDCLASSEXA);
  // A menu may be given as a packed number instead of a string. Such a number stays in the copied
  // structure as it is; reading it as text would follow an invalid pointer.
  if (wc->lpszMenuName && IS_INTRESOURCE(wc->lpszMenuName)) {
    cls->menuIsId = true;
  } else if (wc->lpszMenuName) {
    cls->menuName = wc->lpszMenuName;
  }
  // The copied structure still points to the caller's strings, which may vanish after the call.
  // The pointers are redirected to the class's own copies, so those strings must not be changed
  // once the class is registered.
  cls->wc.lpszClassName = cls->name.c_str();
  if (!cls->menuIsId) cls->wc.lpszMenuName = wc->lpszMenuName ? cls->menuName.c_str() : nullptr;
  cls->extra.assign(static_cast<std::size_t>(wc->cbClsExtra), 0);
  cls->atom = r.nextAtom++;
  r.classes[key] = cls;
  return cls->atom;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Fills the extended structure and leaves the one additional field, the small icon, null. The
  // checks happen in RegisterClassExA.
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

// The instance is ignored, since class names form one set for the whole registry. The class can be
// given by name or by atom.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  RegistryData& r = Registry();
  Lock lock(r.mutex);
  auto cls = FindClassLocked(className);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  for (auto& [hwnd, w] : r.windows) {
    // A class stays registered while a live window uses it. Windows already marked destroyed do
    // not block the removal.
    if (w->cls == cls && !w->destroyed) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  // The name is passed through LowerName again, because cls->name has the original spelling and
  // would miss the key. The local shared pointer keeps that string alive during the erase.
  r.classes.erase(LowerName(cls->name.c_str()));
  return TRUE;
}

// The name pointers handed out belong to the registered class, so they are valid just as long as
// the class exists. On success the atom serves as the true value.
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
  // Reads into a local structure first, so the caller's structure stays untouched when the class
  // is not found.
  const BOOL result = GetClassInfoExA(instance, className, &ex);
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

// Copies at most size - 1 characters and adds the terminator, so a short buffer truncates the
// name: with size 4, "Button" becomes "But" and the result is 3. The terminator is not counted.
int GetClassNameA(HWND window, LPSTR name, int size) {
  auto w = Find(window);
  if (!w || !name || size <= 0) return 0;
  Lock lock(Registry().mutex);
  const std::string& cls = w->cls ? w->cls->name : std::string();
  const int n = std::min(static_cast<int>(cls.size()), size - 1);
  std::memcpy(name, cls.data(), static_cast<std::size_t>(n));
  name[n] = '\0';
  return n;
}

ULONG_PTR GetClassLongPtrA(HWND window, int index) {
  auto w = Find(window);
  if (!w || !w->cls) return 0;
  Lock lock(Registry().mutex);
  const WNDCLASSEXA& wc = w->cls->wc;
  // Zero and positive indices are byte offsets into the class's extra bytes, while negative ones
  // name fixed fields. The whole value must fit: with 16 extra bytes and an 8-byte value, offset 8
  // is the last one accepted.
  if (index >= 0) {
    if (static_cast<std::size_t>(index) + sizeof(ULONG_PTR) > w->cls->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    ULONG_PTR v;
    // The offset need not be aligned for a pointer-sized value, so the bytes are copied instead of
    // being read through a cast pointer.
    std::memcpy(&v, w->cls->extra.data() + index, sizeof(v));
    return v;
  }
  switch (index) {
    case GCLP_MENUNAME: return reinterpret_cast<ULONG_PTR>(wc.lpszMenuName);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(wc.hbrBackground);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(wc.hCursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(wc.hIcon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(wc.hIconSm);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(wc.hInstance);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(wc.cbWndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(wc.cbClsExtra);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(wc.lpfnWndProc);
    case GCL_STYLE: return wc.style;
    case GCW_ATOM: return w->cls->atom;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

// The class is shared, so a change reaches beyond the window passed in. Returns the old value; 0
// can be an old value as well as a failure, and the last error is set for a bad index.
ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value) {
  auto w = Find(window);
  if (!w || !w->cls) return 0;
  Lock lock(Registry().mutex);
  WNDCLASSEXA& wc = w->cls->wc;
  ULONG_PTR old = 0;
  if (index >= 0) {
    if (static_cast<std::size_t>(index) + sizeof(ULONG_PTR) > w->cls->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    std::memcpy(&old, w->cls->extra.data() + index, sizeof(old));
    std::memcpy(w->cls->extra.data() + index, &value, sizeof(value));
    return old;
  }
  switch (index) {
    case GCLP_HBRBACKGROUND:
      old = reinterpret_cast<ULONG_PTR>(wc.hbrBackground);
      wc.hbrBackground = reinterpret_cast<HBRUSH>(value);
      return old;
    case GCLP_HCURSOR:
      old = reinterpret_cast<ULONG_PTR>(wc.hCursor);
      wc.hCursor = reinterpret_cast<HCURSOR>(value);
      return old;
    case GCLP_HICON:
      old = reinterpret_cast<ULONG_PTR>(wc.hIcon);
      wc.hIcon = reinterpret_cast<HICON>(value);
      return old;
    case GCLP_HICONSM:
      old = reinterpret_cast<ULONG_PTR>(wc.hIconSm);
      wc.hIconSm = reinterpret_cast<HICON>(value);
      return old;
    // Windows created later take the new procedure. Existing ones keep the copy that
    // CreateWindowExA stored in w->proc.
    case GCLP_WNDPROC:
      old = reinterpret_cast<ULONG_PTR>(wc.lpfnWndProc);
      wc.lpfnWndProc = reinterpret_cast<WNDPROC>(value);
      return old;
    // ApplyGeometry reads the class style at each size change, so new redraw bits also affect
    // windows that already exist.
    case GCL_STYLE:
      old = wc.style;
      wc.style = static_cast<UINT>(value);
      return old;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

// ---------------------------------------------------------------------------
// Creation and destruction

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  // Fetches the calling thread's queue before the registry is locked; the window is tied to this
  // thread and can be destroyed by it alone.
  ThreadQueue& queue = CurrentQueue();
  // On Linux the process id equals the thread id in the main thread alone, so the application is
  // started from there, at the latest with the first window.
  if (!ApplicationRunning() && getpid() == gettid()) PfStartApplication();
  // HWND_MESSAGE and the desktop are markers, not registered windows. They are turned into a null
  // parent here, as the lookup below would reject them.
  const bool messageOnly = parent == HWND_MESSAGE;
  if (messageOnly) parent = nullptr;
  if (parent == kDesktop) parent = nullptr;
  std::shared_ptr<Window> w = std::make_shared<Window>();
  HWND hwnd;
  {
    RegistryData& r = Registry();
    Lock lock(r.mutex);
    auto cls = FindClassLocked(className);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    std::shared_ptr<Window> parentWindow;
    if (parent) {
      parentWindow = FindLocked(parent);
      if (!parentWindow) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
    }
    // A child needs a real parent. This also refuses WS_CHILD together with the desktop or
    // HWND_MESSAGE, since both became null above.
    if ((style & WS_CHILD) && !parentWindow) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    hwnd = reinterpret_cast<HWND>(r.nextHandle);
    r.nextHandle += 2;
    w->hwnd = hwnd;
    w->threadId = queue.threadId;
    w->queue = CurrentQueuePtr();
    w->cls = cls;
    w->proc = cls->wc.lpfnWndProc;
    // The window starts hidden even if WS_VISIBLE was asked for. ShowInternal sets the bit at the
    // end, so that it sees a real change, sends WM_SHOWWINDOW and invalidates the client area.
    w->style = style & ~WS_VISIBLE;
    // Neither WS_CHILD nor WS_POPUP means an overlapped window, which gets a caption and sibling
    // clipping even when the caller did not ask for them.
    if (!(style & (WS_CHILD | WS_POPUP))) w->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    w->exStyle = exStyle;
    w->instance = instance;
    w->messageOnly = messageOnly;
    w->extra.assign(static_cast<std::size_t>(cls->wc.cbWndExtra), 0);
    if (windowName) w->text = windowName;
    // For a child the menu argument carries its control id. For a top-level window the parent
    // argument names an owner instead of a parent.
    if (style & WS_CHILD) {
      w->parent = parent;
      w->id = reinterpret_cast<LONG_PTR>(menu);
    } else if (parentWindow) {
      // The owner of a top-level window is the top-level window of the
      // window given.
      auto top = parentWindow;
      while (top && top->IsChild()) top = FindLocked(top->parent);
      w->owner = top ? top->hwnd : nullptr;
    }
    if (!(style & WS_CHILD)) {
      // The default marker in x sets both coordinates, whatever y holds, and the marker in width
      // sets both sides. Children get zeros instead of a default place and size.
      if (x == CW_USEDEFAULT) x = y = 40;
      if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
      }
    } else {
      if (x == CW_USEDEFAULT) x = y = 0;
      if (width == CW_USEDEFAULT) width = height = 0;
    }
    w->rect = QRect(x, y, ClampSide(width), ClampSide(height));
    w->normalRect = w->rect;
    // These insets are a first estimate from the styles; RecalcFrame replaces them once the window
    // procedure can be asked.
    w->insets = DefaultInsets(w->style, w->exStyle, w->scroll);
    if (style & WS_MINIMIZE) w->showState = SW_SHOWMINIMIZED;
    if (style & WS_MAXIMIZE) w->showState = SW_SHOWMAXIMIZED;
    // The window must be in the registry before the first message, because the functions that
    // handlers call find it by its handle.
    r.windows[hwnd] = w;
    // The front of a list is the top of the z-order. A new child goes to the end, below its
    // siblings, so controls created in turn keep that order; a new top-level window goes on top.
    if (parentWindow && (style & WS_CHILD)) {
      parentWindow->children.push_back(hwnd);
    } else {
      r.topLevels.insert(r.topLevels.begin(), hwnd);
    }
    ResizeImage(*w);
  }

  // The structure lists height before width and y before x. It carries the position after the
  // defaults were resolved and the style as the caller passed it, with WS_VISIBLE still in it. Its
  // strings are the caller's, valid during the creation messages.
  CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  if (!(style & WS_CHILD)) {
    MINMAXINFO mmi{};
    const QSize screen = ScreenSize();
    mmi.ptMaxSize = POINT{screen.width(), screen.height()};
    mmi.ptMaxPosition = POINT{0, 0};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{kMaxSide, kMaxSide};
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  }
  // A procedure that answers FALSE refuses the window. It is already registered, so it goes
  // through DestroyWindow to be taken out of the lists again.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // Runs between the two creation messages, so that a WM_CREATE handler that lays out children
  // already sees the final client area.
  RecalcFrame(hwnd);
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // A handler may have destroyed the window without returning -1. The same test is repeated after
  // later messages, so that the caller does not get a dead handle.
  if (!IsWindow(hwnd)) return nullptr;
  SendSizeAndMove(hwnd);
  // The parent is told after WM_CREATE succeeded. The low word names the event and the high word
  // the child's id, cut to 16 bits.
  if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY) && parent) {
    SendMessageA(parent, WM_PARENTNOTIFY, MAKELONG(WM_CREATE, static_cast<WORD>(reinterpret_cast<std::uintptr_t>(menu))),
                 reinterpret_cast<LPARAM>(hwnd));
  }
  if (!IsWindow(hwnd)) return nullptr;
  RequestSync(hwnd);
  // Showing comes last, when the window is fully set up. WS_MAXIMIZE wins if both state bits are
  // given.
  if (style & WS_VISIBLE) {
    int command = SW_SHOW;
    if (style & WS_MINIMIZE) command = SW_SHOWMINIMIZED;
    if (style & WS_MAXIMIZE) command = SW_SHOWMAXIMIZED;
    ShowInternal(hwnd, command);
  }
  return IsWindow(hwnd) ? hwnd : nullptr;
}

HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                   HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

namespace {

// WM_DESTROY goes from the top down: a parent still has its children when it handles the message.
// The child list is copied afterwards, since handlers may destroy children; IsWindow skips those.
void SendDestroy(HWND hwnd) {
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    Lock lock(Registry().mutex);
    if (auto w = FindLocked(hwnd)) children = w->children;
  }
  for (HWND child : children) {
    if (IsWindow(child)) SendDestroy(child);
  }
}

// WM_NCDESTROY goes from the bottom up, so a window is freed after its children. For a parent P
// with a child C, the two passes give WM_DESTROY to P and C, then WM_NCDESTROY to C and P.
void SendNcDestroyAndFree(HWND hwnd) {
  std::vector<HWND> children;
  {
    Lock lock(Registry().mutex);
    if (auto w = FindLocked(hwnd)) children = w->children;
  }
  for (HWND child : children) {
    if (IsWindow(child)) SendNcDestroyAndFree(child);
  }
  // The window is still registered here, so that its handler can use the handle and release what
  // is attached to it. This is the last message sent from this path.
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  std::shared_ptr<Window> w;
  std::shared_ptr<ThreadQueue> queue;
  {
    RegistryData& r = Registry();
    Lock lock(r.mutex);
    w = FindLocked(hwnd);
    if (!w) return;
    // Marking, unlinking and erasing happen under one lock, so that other threads see the window
    // either whole or gone. The local shared pointer keeps the object alive for the cleanup below.
    w->destroyed = true;
    w->style &= ~WS_VISIBLE;
    if (w->IsChild()) {
      if (auto parent = FindLocked(w->parent)) RemoveFrom(parent->children, hwnd);
    } else {
      RemoveFrom(r.topLevels, hwnd);
    }
    // The window holds its queue weakly, so the queue may be gone by now. It is fetched here and
    // used after the lock is released.
    queue = w->queue.lock();
    ForgetWindowInQueue(*w);
    r.windows.erase(hwnd);
  }
  ForgetWindowInput(hwnd);
  if (queue) EndModalLoopsOf(*queue, hwnd);
  DeleteWidgetOf(w);
}

}  // namespace

// Order of work: owned windows, hiding, focus and capture, the notice to the parent, then the two
// message passes. Just the thread that created the window may destroy it.
BOOL DestroyWindow(HWND window) {
  auto w = Find(window);
  if (!w) return FALSE;
  {
    Lock lock(Registry().mutex);
    if (w->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A handler may call DestroyWindow again for the same window while it is being torn down. The
    // flag makes that call return at once instead of starting a second round of messages.
    if (w->destroying) return TRUE;
    w->destroying = true;
  }
  // Owned windows go first.
  std::vector<HWND> owned;
  {
    Lock lock(Registry().mutex);
    // The handles are collected first, because destroying a window changes the list being walked
    // and sends messages that must not run under the lock. Windows owned across threads are left
    // out, as this thread may not destroy them.
    for (HWND top : Registry().topLevels) {
      auto o = FindLocked(top);
      if (o && o->owner == window && o->threadId == w->threadId) owned.push_back(top);
    }
  }
  for (HWND o : owned) DestroyWindow(o);

  bool notifyParent = false;
  HWND parent = nullptr;
  WORD id = 0;
  {
    Lock lock(Registry().mutex);
    // Visibility is read before the bit is cleared, since it decides whether the parent has to
    // repaint the area.
    const bool wasVisible = IsVisibleLocked(*w);
    w->style &= ~WS_VISIBLE;
    RefreshPaintStateTree(*w);
    if (w->IsChild()) {
      parent = w->parent;
      // The parent and the id are saved for the notice, which is sent after the lock is released.
      id = static_cast<WORD>(w->id);
      notifyParent = !(w->exStyle & WS_EX_NOPARENTNOTIFY);
      if (wasVisible) {
        if (auto p = FindLocked(parent)) InvalidateLocked(*p, QRegion(w->rect), true);
      }
    }
  }
  RequestSync(window);
  HWND focus = GetFocus();
  // Focus and capture leave the subtree while it still exists; once it is unlinked, IsChild could
  // no longer tell that the focused window belonged to it.
  if (focus && (focus == window || IsChild(window, focus))) SetFocus(nullptr);
  if (GetCapture() && (GetCapture() == window || IsChild(window, GetCapture()))) ReleaseCapture();
  if (notifyParent && IsWindow(parent)) {
    SendMessageA(parent, WM_PARENTNOTIFY, MAKELONG(WM_DESTROY, id), reinterpret_cast<LPARAM>(window));
  }
  SendDestroy(window);
  SendNcDestroyAndFree(window);
  return TRUE;
}

// The desktop has no registry entry and is answered separately. For other windows the answer can
// be out of date as soon as the mutex is free, so code that needs the window uses the pointer from
// FindLocked.
BOOL IsWindow(HWND window) {
  if (window == kDesktop) return TRUE;
  Lock lock(Registry().mutex);
  return FindLocked(window) ? TRUE : FALSE;
}

// Grandchildren and deeper levels count as well, but the window itself does not.
BOOL IsChild(HWND parent, HWND window) {
  Lock lock(Registry().mutex);
  return IsDescendantLocked(parent, window) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  auto w = Find(window);
  if (!w) return 0;
  // The registry holds windows of this process alone, so its own id is the right answer for each
  // of them.
  if (processId) *processId = static_cast<DWORD>(getpid());
  return w->threadId;
}

// ---------------------------------------------------------------------------
// Attributes

LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  auto w = Find(window);
  if (!w) return 0;
  Lock lock(Registry().mutex);
  // From 0 upwards the index is a byte offset into the window's extra bytes, whose number comes
  // from the class. The check covers the full pointer size, so the last bytes cannot be read
  // partly beyond the end.
  if (index >= 0) {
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
    // One index serves two relations: the parent of a child and the owner of a top-level window.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->IsChild() ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    // The cast through LONG extends the sign, so a style with the top bit set, such as WS_POPUP,
    // comes back negative, the same value that GetWindowLongA gives.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  auto w = Find(window);
  if (!w) return 0;
  // A style change is framed by two messages. The first may alter styleNew, and what it leaves
  // there is stored. Both run without the lock. The insets are not recalculated at this point;
  // SetWindowPos with SWP_FRAMECHANGED does that.
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    STYLESTRUCT ss{};
    {
      Lock lock(Registry().mutex);
      ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
    }
    ss.styleNew = static_cast<DWORD>(value);
    SendMessageA(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    {
      Lock lock(Registry().mutex);
      if (index == GWL_STYLE) {
        w->style = ss.styleNew;
      } else {
        w->exStyle = ss.styleNew;
      }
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
      // A child's parent is reported and left as it is. Changing it also means moving the handle
      // between sibling lists, which is the work of SetParent.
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

// Offsets into the extra bytes are checked and read as 32 bits, so a window with just 4 extra
// bytes can use offset 0, which the pointer-sized function refuses. Negative indices go through
// that function and are narrowed.
LONG GetWindowLongA(HWND window, int index) {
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

// Writes 4 bytes at the offset and leaves those after it alone. Storing through the pointer-sized
// function would overwrite 8 on a 64-bit system.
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
  return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Unlike CallProc, a null procedure gives 0 and does not reach the default handling.
  if (!proc) return 0;
  return proc(window, message, wParam, lParam);
}

namespace {
// Turns a packed atom into text, so both kinds of names fit one map: the value 7 becomes "#7".
// Strings are used as they are, so their case matters. Callers rule out null first.
std::string PropKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<std::uintptr_t>(name));
  return name;
}
}  // namespace

// An existing entry of the same name is replaced without a word about the old handle. The window
// stores the value alone; nothing here frees it.
BOOL SetPropA(HWND window, LPCSTR name, HANDLE data) {
  auto w = Find(window);
  if (!w || !name) return FALSE;
  Lock lock(Registry().mutex);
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

// Hands the stored value back to the caller, who is responsible for whatever it refers to. Null
// means that there was no entry or that null was stored.
HANDLE RemovePropA(HWND window, LPCSTR name) {
  auto w = Find(window);
  if (!w || !name) return nullptr;
  Lock lock(Registry().mutex);
  auto it = w->props.find(PropKey(name));
  if (it == w->props.end()) return nullptr;
  HANDLE data = it->second;
  w->props.erase(it);
  return data;
}

void PfSetWindowObject(HWND window, void* object) {
  auto w = Find(window);
  if (!w) return;
  Lock lock(Registry().mutex);
  w->object = object;
}

// Uses FindLocked, so a missing window gives null without changing the last error.
void* PfGetWindowObject(HWND window) {
  Lock lock(Registry().mutex);
  auto w = FindLocked(window);
  return w ? w->object : nullptr;
}

// ---------------------------------------------------------------------------
// The window tree

HWND GetParent(HWND window) {
  auto w = Find(window);
  if (!w) return nullptr;
  Lock lock(Registry().mutex);
  if (w->IsChild()) return w->parent;
  // An overlapped window may have an owner that is not reported here; GetWindow with GW_OWNER
  // gives it.
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND window, HWND newParent) {
  auto w = Find(window);
  if (!w) return nullptr;
  if (newParent == kDesktop) newParent = nullptr;
  HWND old;
  {
    RegistryData& r = Registry();
    Lock lock(r.mutex);
    std::shared_ptr<Window> p;
    if (newParent) {
      p = FindLocked(newParent);
      // Putting a window below itself or one of its descendants would close the parent links into
      // a ring, and the loops that climb them would not end.
      if (!p || newParent == window || IsDescendantLocked(window, newParent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
    }
    // A former top-level window reports the desktop as its old parent, so null is left to mean
    // failure.
    old = w->IsChild() ? w->parent : kDesktop;
    // Must come before the style and the parent change, since SiblingsLocked uses both to pick the
    // list. Afterwards the handle would stay behind in its old list.
    RemoveFrom(SiblingsLocked(*w), window);
    if (p) {
      // Style bit, parent link and list membership change together under one lock; the rest of the
      // code relies on their agreement. The window arrives on top of its new siblings.
      w->style = (w->style & ~WS_POPUP) | WS_CHILD;
      w->parent = newParent;
      p->children.insert(p->children.begin(), window);
    } else {
      w->style &= ~WS_CHILD;
      w->parent = nullptr;
      r.topLevels.insert(r.topLevels.begin(), window);
    }
    w->zOrderChanged = true;
    RefreshPaintStateTree(*w);
  }
  RequestSync(window);
  return old;
}

HWND GetAncestor(HWND window, UINT flags) {
  auto w = Find(window);
  if (!w) return nullptr;
  Lock lock(Registry().mutex);
  switch (flags) {
    // The desktop is the parent of a top-level window here, whereas GetParent gives null or the
    // owner.
    case GA_PARENT: return w->IsChild() ? w->parent : kDesktop;
    case GA_ROOT:
    case GA_ROOTOWNER: {
      auto top = w;
      while (top->IsChild()) {
        auto p = FindLocked(top->parent);
        if (!p) break;
        top = p;
      }
      // Owners are followed from the root, not from the window itself, because a child has a
      // parent and no owner. A missing owner ends the walk at the last window found.
      if (flags == GA_ROOTOWNER) {
        while (top->owner) {
          auto o = FindLocked(top->owner);
          if (!o) break;
          top = o;
        }
      }
      return top->hwnd;
    }
    default: return nullptr;
  }
}

HWND GetWindow(HWND window, UINT command) {
  auto w = Find(window);
  if (!w) return nullptr;
  Lock lock(Registry().mutex);
  // The front of the list is the topmost child. This and the owner need no sibling list and are
  // answered before it is fetched.
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (command == GW_OWNER) return w->IsChild() ? nullptr : w->owner;
  const std::vector<HWND>& siblings = SiblingsLocked(*w);
  auto it = std::find(siblings.begin(), siblings.end(), window);
  switch (command) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back();
    // The next window is the one below, the previous one the one above. The end test comes first,
    // since it + 1 must not be formed from the end of the list.
    case GW_HWNDNEXT: return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == siblings.end() || it == siblings.begin()) ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND window) {
  if (!window || window == kDesktop) {
    Lock lock(Registry().mutex);
    return Registry().topLevels.empty() ? nullptr : Registry().topLevels.front();
  }
  return GetWindow(window, GW_CHILD);
}

HWND GetDesktopWindow() { return kDesktop; }

// Looks at direct children alone, from top to bottom, so of several controls with the same id the
// topmost is found.
HWND GetDlgItem(HWND dialog, int id) {
  auto w = Find(dialog);
  if (!w) return nullptr;
  Lock lock(Registry().mutex);
  for (HWND child : w->children) {
    auto c = FindLocked(child);
    if (c && static_cast<int>(c->id) == id) return child;
  }
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  auto w = Find(window);
  if (!w) return 0;
  Lock lock(Registry().mutex);
  return w->IsChild() ? static_cast<int>(w->id) : 0;
}

// A result of 0 can come from the control or mean that there is none with this id; the last error
// is set in the second case.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    // The buffer is emptied, so that a caller who ignores the result does not read old contents.
    if (text && size > 0) text[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, text, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char buffer[32];
  // The same bits are printed either way: 4294967295 gives "-1" when signed and "4294967295" when
  // not.
  if (isSigned) {
    std::snprintf(buffer, sizeof(buffer), "%d", static_cast<int>(value));
  } else {
    std::snprintf(buffer, sizeof(buffer), "%u", value);
  }
  return SetDlgItemTextA(dialog, id, buffer);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  // Set to FALSE first and to TRUE just before a successful return, so each early exit reports a
  // failure. The result 0 alone cannot tell a failure from the number 0.
  if (translated) *translated = FALSE;
  char buffer[64] = {};
  if (!GetDlgItemTextA(dialog, id, buffer, sizeof(buffer)) && buffer[0] == '\0') return 0;
  const char* p = buffer;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  // A sign is accepted for signed numbers alone, and a digit must follow directly: "- 5" fails.
  if (isSigned && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  std::uint64_t v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + static_cast<unsigned>(*p - '0');
    // Tested after each digit, so v is at most 0xFFFFFFFF before the next multiplication and the
    // 64-bit value cannot overflow, however long the text is.
    if (v > 0xFFFFFFFFull) return 0;
    ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  // Blanks may follow the number, but other text makes the whole conversion fail: "12 " gives 12
  // and "12px" fails.
  if (*p != '\0') return 0;
  if (isSigned) {
    // The negative side reaches one further than the positive: -2147483648 is accepted and
    // 2147483648 is not. The value is returned as its bit pattern, so -1 comes back as 0xFFFFFFFF.
    if ((!negative && v > 0x7FFFFFFFull) || (negative && v > 0x80000000ull)) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v));
  }
  if (translated) *translated = TRUE;
  return static_cast<UINT>(v);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> all;
  {
    Lock lock(Registry().mutex);
    // Null and the desktop both stand for the whole tree, so the top-level windows are listed
    // themselves, each before its descendants. For another parent just the descendants are listed.
    if (!parent || parent == kDesktop) {
      for (HWND top : Registry().topLevels) {
        all.push_back(top);
        if (auto t = FindLocked(top)) CollectDescendants(*t, all);
      }
    } else if (auto w = FindLocked(parent)) {
      CollectDescendants(*w, all);
    }
  }
  // Callbacks run on the snapshot without the lock and may change the tree. Windows destroyed by
  // an earlier callback are skipped, and windows created meanwhile are not visited.
  for (HWND hwnd : all) {
    if (IsWindow(hwnd) && !proc(hwnd, lParam)) break;
  }
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> tops;
  {
    Lock lock(Registry().mutex);
    for (HWND top : Registry().topLevels) {
      auto t = FindLocked(top);
      if (t && !t->messageOnly) tops.push_back(top);
    }
  }
  for (HWND hwnd : tops) {
    // A callback that stops the walk makes the result FALSE, whereas EnumChildWindows returns TRUE
    // in that case.
    if (IsWindow(hwnd) && !proc(hwnd, lParam)) return FALSE;
  }
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> tops;
  {
    Lock lock(Registry().mutex);
    for (HWND top : Registry().topLevels) {
      auto t = FindLocked(top);
      // Restricts the snapshot to windows of the given thread. A thread without windows gives an
      // empty walk and TRUE.
      if (t && t->threadId == threadId && !t->messageOnly) tops.push_back(top);
    }
  }
  for (HWND hwnd : tops) {
    if (IsWindow(hwnd) && !proc(hwnd, lParam)) return FALSE;
  }
  return TRUE;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  Lock lock(Registry().mutex);
  std::shared_ptr<WindowClass> cls;
  // An unknown class ends the search at once. Without this return the null class would count as no
  // condition and windows of other classes would match.
  if (className) {
    cls = FindClassLocked(className);
    if (!cls) return nullptr;
  }
  for (HWND top : Registry().topLevels) {
    auto t = FindLocked(top);
    if (!t || t->messageOnly) continue;
    if (cls && t->cls != cls) continue;
    // Compares the stored text exactly, including case, and sends no WM_GETTEXT, so it can run
    // under the lock. The first match from the top of the z-order wins.
    if (windowName && t->text != windowName) continue;
    return top;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Text, visibility, enabled state

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  if (!Find(window)) return FALSE;
  // The text goes through the window procedure, so a control can react to it or refuse it. Null is
  // sent as an empty string, which spares the handlers a test.
  return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int size) {
  if (!text || size <= 0) return 0;
  // Emptied before the lookup, so the caller has a valid string even when the window does not
  // exist or does not answer.
  text[0] = '\0';
  if (!Find(window)) return 0;
  return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window) {
  if (!Find(window)) return 0;
  return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL ShowWindow(HWND window, int command) {
  if (!Find(window)) return FALSE;
  // The result is the earlier visibility, so FALSE is normal when a hidden window is shown for the
  // first time.
  return ShowInternal(window, command);
}

BOOL IsWindowVisible(HWND window) {
  if (window == kDesktop) return TRUE;
  Lock lock(Registry().mutex);
  auto w = FindLocked(window);
  // Takes the ancestors into account: a child with WS_VISIBLE in a hidden parent gives FALSE.
  return w && IsVisibleLocked(*w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND window) {
  Lock lock(Registry().mutex);
  auto w = FindLocked(window);
  return w && w->showState == SW_SHOWMINIMIZED ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
  Lock lock(Registry().mutex);
  auto w = FindLocked(window);
  return w && w->showState == SW_SHOWMAXIMIZED ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  auto w = Find(window);
  if (!w) return FALSE;
  bool wasDisabled;
  {
    Lock lock(Registry().mutex);
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // Nothing to do when the state already matches: enabling a window that is enabled compares
    // false with false and returns without WM_ENABLE. The result says whether the window was
    // disabled before.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (enable) {
      w->style &= ~WS_DISABLED;
    } else {
      w->style |= WS_DISABLED;
    }
  }
  // A disabled window must not keep the keyboard or the mouse. Focus is also taken from its
  // descendants, while capture is released for the window itself alone.
  if (!enable) {
    HWND focus = GetFocus();
    if (focus && (focus == window || IsChild(window, focus))) SetFocus(nullptr);
    if (GetCapture() == window) ReleaseCapture();
  }
  SendMessageA(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  RequestSync(window);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  Lock lock(Registry().mutex);
  auto w = FindLocked(window);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Geometry

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  auto w = Find(window);
  if (!w) return FALSE;
  // The request is copied into a structure that WM_WINDOWPOSCHANGING may edit. From there on the
  // code reads pos and its flags, not the arguments.
  WINDOWPOS pos{window, insertAfter, x, y, width, height, flags};
  QRect old;
  QRect oldClient;
  {
    Lock lock(Registry().mutex);
    old = w->rect;
    oldClient = QRect(old.topLeft() + QPoint(w->insets.left(), w->insets.top()), QSize(w->ClientWidth(), w->ClientHeight()));
  }
  // Positions and sizes that the caller left out are filled with the current ones before the
  // message, so the handler sees real values and the comparison below finds no change.
  if (flags & SWP_NOMOVE) {
    pos.x = old.x();
    pos.y = old.y();
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = old.width();
    pos.cy = old.height();
  }
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageA(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!IsWindow(window)) return FALSE;
  // The clamp comes after the handler's changes, so it also covers sizes that the handler put in.
  const QRect target(pos.x, pos.y, ClampSide(pos.cx), ClampSide(pos.cy));
  const bool moved = target.topLeft() != old.topLeft();
  const bool sized = target.size() != old.size();
  if (!(pos.flags & SWP_NOZORDER)) {
    Lock lock(Registry().mutex);
    std::vector<HWND>& siblings = SiblingsLocked(*w);
    // Removed before the search, so the iterator found stays valid for the insert. With siblings
    // [A, B, C], moving A after C gives [B, C] and then [B, C, A]. A handle that is not a sibling
    // puts the window on top.
    RemoveFrom(siblings, window);
    auto at = siblings.begin();
    if (pos.hwndInsertAfter == HWND_BOTTOM) {
      at = siblings.end();
    } else if (pos.hwndInsertAfter == HWND_TOP || pos.hwndInsertAfter == HWND_TOPMOST ||
               pos.hwndInsertAfter == HWND_NOTOPMOST) {
      if (pos.hwndInsertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
      if (pos.hwndInsertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
      at = siblings.begin();
    } else {
      auto it = std::find(siblings.begin(), siblings.end(), pos.hwndInsertAfter);
      at = it == siblings.end() ? siblings.begin() : it + 1;
    }
    siblings.insert(at, window);
    if (w->IsChild()) {
      if (auto p = FindLocked(w->parent)) p->zOrderChanged = true;
    }
    w->zOrderChanged = true;
  }
  if (moved || sized || (pos.flags & SWP_FRAMECHANGED)) {
    // A pure move keeps the insets and skips the frame recalculation, so no WM_NCCALCSIZE is sent.
    // SWP_FRAMECHANGED forces it even when the rectangle is the same.
    ApplyGeometry(window, target, !(pos.flags & SWP_NOREDRAW), sized || (pos.flags & SWP_FRAMECHANGED));
  }
  // The visibility change follows the geometry, so the window appears at its new place.
  if (pos.flags & SWP_SHOWWINDOW) ShowInternal(window, (pos.flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (pos.flags & SWP_HIDEWINDOW) ShowInternal(window, SW_HIDE);
  // The notification reports what was applied after clamping, not what was asked for.
  pos.x = target.x();
  pos.y = target.y();
  pos.cx = target.width();
  pos.cy = target.height();
  QRect newClient;
  {
    Lock lock(Registry().mutex);
    if (auto now = FindLocked(window)) {
      newClient = QRect(now->rect.topLeft() + QPoint(now->insets.left(), now->insets.top()),
                        QSize(now->ClientWidth(), now->ClientHeight()));
    }
  }
  // WM_MOVE and WM_SIZE follow the client area, which a new frame moves too.
  if (moved || newClient.topLeft() != oldClient.topLeft()) {
    // The flags are rewritten from what really happened. A scroll bar that appears leaves the
    // outer size alone but narrows the client area, so SWP_NOSIZE is cleared and the size change
    // is reported.
    pos.flags &= ~SWP_NOMOVE;
  } else {
    pos.flags |= SWP_NOMOVE;
  }
  if (sized || newClient.size() != oldClient.size()) {
    pos.flags &= ~SWP_NOSIZE;
  } else {
    pos.flags |= SWP_NOSIZE;
  }
  SendMessageA(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  RequestSync(window);
  return TRUE;
}

// The null insertAfter has no effect because of SWP_NOZORDER; without that flag it would mean the
// top of the z-order.
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND window) {
  // The zeros are placeholders, as the two flags make SetWindowPos put in the current position and
  // size.
  return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  if (!rect) return FALSE;
  if (window == kDesktop) {
    *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  auto w = Find(window);
  if (!w) return FALSE;
  Lock lock(Registry().mutex);
  QRect r = w->rect;
  // A child's rectangle is stored relative to its parent's client area, so the parent's client
  // origin is added. With the parent's client area at (100, 50), a child at (10, 10) is reported
  // at (110, 60).
  if (w->IsChild()) {
    if (auto p = FindLocked(w->parent)) r.translate(ClientOriginOnScreen(*p));
  }
  *rect = PfRect(r);
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  if (!rect) return FALSE;
  if (window == kDesktop) return GetWindowRect(window, rect);
  auto w = Find(window);
  if (!w) return FALSE;
  // Client coordinates start at (0, 0), so right and bottom are simply the width and height.
  Lock lock(Registry().mutex);
  *rect = RECT{0, 0, w->ClientWidth(), w->ClientHeight()};
  return TRUE;
}

namespace {
// Null and the desktop both mean screen coordinates and give the origin (0, 0). The output is left
// untouched on failure.
bool OriginOf(HWND window, QPoint* origin) {
  if (!window || window == kDesktop) {
    *origin = QPoint(0, 0);
    return true;
  }
  Lock lock(Registry().mutex);
  auto w = FindLocked(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  *origin = ClientOriginOnScreen(*w);
  return true;
}
}  // namespace

BOOL ClientToScreen(HWND window, LPPOINT point) {
  QPoint origin;
  if (!point || !OriginOf(window, &origin)) return FALSE;
  point->x += origin.x();
  point->y += origin.y();
  return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
  QPoint origin;
  if (!point || !OriginOf(window, &origin)) return FALSE;
  point->x -= origin.x();
  point->y -= origin.y();
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  QPoint a, b;
  if (!OriginOf(from, &a) || !OriginOf(to, &b)) return 0;
  // Going through the screen adds the origin of the source and subtracts that of the target. From
  // (100, 50) to (30, 20) the offset is (70, 30), so the point (5, 5) becomes (75, 35).
  const QPoint d = a - b;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += d.x();
    points[i].y += d.y();
  }
  // An offset of (0, 0) also returns 0, like a failure. Clearing the last error lets the caller
  // tell the two apart.
  SetLastError(0);
  return MAKELONG(static_cast<WORD>(static_cast<SHORT>(d.x())), static_cast<WORD>(static_cast<SHORT>(d.y())));
}

// The reverse of the frame calculation: it grows a wanted client rectangle by the default insets.
// It asks no window, so a procedure that answers WM_NCCALCSIZE differently gets another client
// area.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  const QMargins m = DefaultInsets(style, exStyle, nullptr);
  rect->left -= m.left();
  rect->top -= m.top();
  rect->right += m.right();
  rect->bottom += m.bottom();
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

namespace {
// The deepest visible, enabled-or-not child under a point (screen
// coordinates) whose window region contains it.
bool Contains(const Window& w, QPoint screen) {
  QRect r = w.rect;
  if (w.IsChild()) {
    auto p = FindLocked(w.parent);
    if (!p) return false;
    r.translate(ClientOriginOnScreen(*p));
  }
  if (!r.contains(screen)) return false;
  // The window region is relative to the window's own corner, so the point is shifted by it first.
  // Without a region the whole rectangle counts.
  if (w.windowRegion && !w.windowRegion->contains(screen - r.topLeft())) return false;
  return true;
}

HWND DeepestAt(const Window& w, QPoint screen) {
  // Children are tested from the top down and the first hit is followed without trying the ones
  // below. The search enters a child just when the point lies in its parent, so parts that stick
  // out of the parent are not hit.
  for (HWND child : w.children) {
    auto c = FindLocked(child);
    if (c && (c->style & WS_VISIBLE) && Contains(*c, screen)) return DeepestAt(*c, screen);
  }
  return w.hwnd;
}
}  // namespace

HWND WindowFromPoint(POINT point) {
  Lock lock(Registry().mutex);
  const QPoint p(point.x, point.y);
  for (HWND top : Registry().topLevels) {
    auto t = FindLocked(top);
    // Full visibility is checked once for the top-level window; below it the search tests just the
    // child's own bit, since the ancestors are known to be visible.
    if (t && IsVisibleLocked(*t) && Contains(*t, p)) return DeepestAt(*t, p);
  }
  return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  auto w = Find(parent);
  if (!w) return nullptr;
  Lock lock(Registry().mutex);
  // The point is in the parent's client coordinates. Outside the client area the result is null,
  // and inside it without a child it is the parent itself.
  if (!w->ClientRect().contains(QPoint(point.x, point.y))) return nullptr;
  for (HWND child : w->children) {
    auto c = FindLocked(child);
    // Looks one level deep and does not test visibility, so hidden children are found too, unlike
    // in WindowFromPoint.
    if (c && c->rect.contains(QPoint(point.x, point.y))) return child;
  }
  return parent;
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  auto w = Find(window);
  if (!w || !placement) return FALSE;
  Lock lock(Registry().mutex);
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = 0;
  placement->showCmd = static_cast<UINT>(w->showState);
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  // In the normal state the current rectangle is the newest. Otherwise the saved one is given, so
  // that a program storing the placement of a maximised window keeps its restored size.
  const QRect normal = w->showState == SW_SHOWNORMAL ? w->rect : w->normalRect;
  placement->rcNormalPosition = PfRect(normal);
  return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
  auto w = Find(window);
  // The caller must set the length field. A structure that was not filled in is refused.
  if (!w || !placement || placement->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const RECT& r = placement->rcNormalPosition;
  // Computed in 64 bits, since the difference of two extreme 32-bit coordinates does not fit into
  // an int.
  const std::int64_t width = static_cast<std::int64_t>(r.right) - r.left;
  const std::int64_t height = static_cast<std::int64_t>(r.bottom) - r.top;
  // A stored placement may be damaged: a rectangle without area or beyond
  // any screen keeps the window where it is.
  const bool sane = width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
                    std::abs(static_cast<std::int64_t>(r.left)) <= kMaxSide &&
                    std::abs(static_cast<std::int64_t>(r.top)) <= kMaxSide;
  if (sane) {
    bool normalNow;
    {
      Lock lock(Registry().mutex);
      // Stored in each state, so that a later restore of a minimised or maximised window uses it.
      // The window itself is moved just when it is in its normal state now.
      w->normalRect = PfQRect(r);
      normalNow = w->showState == SW_SHOWNORMAL;
    }
    if (normalNow) {
      SetWindowPos(window, nullptr, r.left, r.top, static_cast<int>(width), static_cast<int>(height),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // The show command is applied even when the rectangle was rejected. Unlisted commands show the
  // window in its normal state.
  switch (placement->showCmd) {
    case SW_HIDE: ShowWindow(window, SW_HIDE); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: ShowWindow(window, SW_SHOWMINIMIZED); break;
    case SW_SHOWMAXIMIZED: ShowWindow(window, SW_SHOWMAXIMIZED); break;
    default: ShowWindow(window, SW_SHOWNORMAL); break;
  }
  return TRUE;
}

// On success the function takes over the region: it is converted first and then deleted, so the
// caller must not use or delete the handle afterwards. If the window does not exist, the region
// stays with the caller. A null region removes the clip.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw) {
  auto w = Find(window);
  if (!w) return 0;
  {
    Lock lock(Registry().mutex);
    if (region) {
      w->windowRegion = PfQRegion(region);
    } else {
      w->windowRegion.reset();
    }
    ResizeImage(*w);  // takes the new clip
    if (redraw) InvalidateLocked(*w, QRegion(w->ClientRect()), true);
  }
  if (region) DeleteObject(region);
  RequestSync(window);
  return 1;
}

// Copies the clip into a region that the caller already created and still owns. The temporary
// region is deleted here, and a window without a clip gives ERROR.
int GetWindowRgn(HWND window, HRGN region) {
  auto w = Find(window);
  if (!w || !region) return ERROR;
  Lock lock(Registry().mutex);
  if (!w->windowRegion) return ERROR;
  HRGN copy = PfCreateRegion(*w->windowRegion);
  const int type = CombineRgn(region, copy, nullptr, RGN_COPY);
  DeleteObject(copy);
  return type;
}

// ---------------------------------------------------------------------------
// Scroll bars

namespace {

// There is something to scroll when the page does not cover the range. For 0 to 99 the range is
// 100: a page of 10 scrolls and a page of 100 does not. The sum is done in 64 bits, since max -
// min can exceed an int.
bool IsScrollable(const ScrollBar& bar) {
  const std::int64_t range = static_cast<std::int64_t>(bar.max) - bar.min + 1;
  return bar.max > bar.min && (bar.page == 0 || range > static_cast<std::int64_t>(bar.page));
}

// Brings the values into order: max not below min, the page not larger than the range, and the
// position such that the last page ends at max. For 0 to 99 with a page of 10 the highest position
// is 99 - 10 + 1 = 90, so 95 becomes 90. A page of 0 counts as 1 and lets the position reach max.
void Normalise(ScrollBar& bar) {
  if (bar.max < bar.min) bar.max = bar.min;
  const std::int64_t range = static_cast<std::int64_t>(bar.max) - bar.min + 1;
  if (bar.page > range) bar.page = static_cast<UINT>(range);
  const std::int64_t top = bar.max - static_cast<std::int64_t>(std::max<UINT>(bar.page, 1)) + 1;
  bar.pos = static_cast<int>(std::clamp<std::int64_t>(bar.pos, bar.min, std::max<std::int64_t>(top, bar.min)));
}

// Shows or hides a window scroll bar (its style bit) and recomputes the
// client area when that changes.
void ShowBar(HWND window, int bar, bool show) {
  bool changed = false;
  {
    Lock lock(Registry().mutex);
    auto w = FindLocked(window);
    if (!w) return;
    const DWORD bit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    const bool shown = (w->style & bit) != 0;
    if (shown != show) {
      changed = true;
      if (show) {
        w->style |= bit;
      } else {
        w->style &= ~bit;
      }
    }
  }
  if (changed) {
    // Sent after the lock is released, since SetWindowPos sends messages. Position, size and order
    // stay the same; SWP_FRAMECHANGED makes it ask for the client area again.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

}  // namespace

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!info) return 0;
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(window, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  if (bar != SB_HORZ && bar != SB_VERT) return 0;
  auto w = Find(window);
  if (!w) return 0;
  bool show;
  int pos;
  bool keep = (info->fMask & SIF_DISABLENOSCROLL) != 0;
  {
    Lock lock(Registry().mutex);
    ScrollBar& b = w->scroll[bar];
    // The fields named in the mask are taken over first and normalised together, because the valid
    // position depends on the new range and page. The result is the position after that, which may
    // differ from the one asked for.
    if (info->fMask & SIF_RANGE) {
      b.min = info->nMin;
      b.max = info->nMax;
    }
    if (info->fMask & SIF_PAGE) b.page = info->nPage;
    if (info->fMask & SIF_POS) b.pos = info->nPos;
    Normalise(b);
    pos = b.pos;
    show = IsScrollable(b);
    b.enabled = show;
    // With SIF_DISABLENOSCROLL a bar that is already shown stays, though disabled, when there is
    // nothing to scroll. A hidden bar is not brought up by the flag.
    if (keep) show = show || ((w->style & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0);
  }
  // A change of position alone leaves the bar's visibility as it is and avoids a frame
  // recalculation.
  if (info->fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) ShowBar(window, bar, show);
  RequestSync(window);
  return pos;
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  if (!info) return FALSE;
  if (bar == SB_CTL) return SendMessageA(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
  if (bar != SB_HORZ && bar != SB_VERT) return FALSE;
  auto w = Find(window);
  if (!w) return FALSE;
  Lock lock(Registry().mutex);
  const ScrollBar& b = w->scroll[bar];
  // Fills just the fields named in the mask; the others keep what the caller put there.
  if (info->fMask & SIF_RANGE) {
    info->nMin = b.min;
    info->nMax = b.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = b.page;
  if (info->fMask & SIF_POS) info->nPos = b.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b.trackPos;
  return TRUE;
}

// Returns the old position, whereas SetScrollInfo returns the new one. The requested value is
// clamped by Normalise.
int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(window, SBM_SETPOS, static_cast<WPARAM>(position), redraw));
  auto w = Find(window);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  int old;
  {
    Lock lock(Registry().mutex);
    ScrollBar& b = w->scroll[bar];
    old = b.pos;
    b.pos = position;
    Normalise(b);
  }
  RequestSync(window);
  return old;
}

int GetScrollPos(HWND window, int bar) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageA(window, SBM_GETPOS, 0, 0));
  auto w = Find(window);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  Lock lock(Registry().mutex);
  return w->scroll[bar].pos;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  // The mask holds SIF_RANGE alone, so the page and the position are kept, apart from being
  // clamped to the new range.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minimum, maximum, 0, 0, 0};
  if (bar == SB_CTL) return SendMessageA(window, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum) ? TRUE : FALSE;
  // The result is a position and says nothing about success, so the return value comes from
  // looking the window up.
  SetScrollInfo(window, bar, &info, redraw);
  return Find(window) ? TRUE : FALSE;
}

BOOL GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum) {
  // The mask asks for the range alone. Either output pointer may be null when the caller wants
  // just one limit.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(window, bar, &info)) return FALSE;
  if (minimum) *minimum = info.nMin;
  if (maximum) *maximum = info.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  if (!Find(window)) return FALSE;
  // Both directions are handled in turn, so SB_BOTH can lead to two frame recalculations. A bar
  // already in the wanted state causes none.
  if (bar == SB_HORZ || bar == SB_BOTH) ShowBar(window, SB_HORZ, show != FALSE);
  if (bar == SB_VERT || bar == SB_BOTH) ShowBar(window, SB_VERT, show != FALSE);
  return TRUE;
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows) {
  if (bar == SB_CTL) return SendMessageA(window, SBM_ENABLE_ARROWS, arrows, 0) ? TRUE : FALSE;
  auto w = Find(window);
  if (!w) return FALSE;
  {
    Lock lock(Registry().mutex);
    // Just ESB_DISABLE_BOTH clears the flag; other values set it. A later SetScrollInfo sets the
    // flag anew from the range and the page.
    if (bar == SB_HORZ || bar == SB_BOTH) w->scroll[SB_HORZ].enabled = arrows != ESB_DISABLE_BOTH;
    if (bar == SB_VERT || bar == SB_BOTH) w->scroll[SB_VERT].enabled = arrows != ESB_DISABLE_BOTH;
  }
  RequestSync(window);
  return TRUE;
}
