// Creation and destruction of windows: CreateWindowEx and the messages of a
// new window, DestroyWindow and the order in which a window, its owned
// windows and its children go.
#include <unistd.h>

#include <cstdint>

#include "pf/win_errors.h"
#include "ui_internal.h"

using namespace pf_ui;

// Builds a window in the registry, walks it through its creation messages, and takes it apart
// again in a fixed order. Creation enters the window in the table before the first message, so
// handlers can already use the handle; then come WM_NCCREATE, the frame calculation, WM_CREATE,
// size and move, and last the showing. A handler may refuse or destroy the window on the way, so
// the handle is checked again before it is returned. Destruction takes owned windows first, then
// sends WM_DESTROY from parent to children and WM_NCDESTROY from children to parent, freeing each
// window after its last message.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  ThreadQueue& queue = CurrentQueue();
  // The process id equals the thread id only on the main thread, so the application is started
  // from there and not from a worker thread.
  if (!ApplicationRunning() && getpid() == gettid()) PfStartApplication();
  const bool messageOnly = parent == HWND_MESSAGE;
  // HWND_MESSAGE is a marker and not a window to look up; the flag kept above makes
  // IsVisibleLocked treat the window as hidden.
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
    // WS_VISIBLE is held back until the end, so that ShowInternal sees a change from hidden to
    // shown and sends its messages and paints.
    w->style = style & ~WS_VISIBLE;
    // A window that is neither child nor popup gets a caption even if none was asked for, which
    // also leads DefaultInsets to give it no border of its own.
    if (!(style & (WS_CHILD | WS_POPUP))) w->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    w->exStyle = exStyle;
    w->instance = instance;
    w->messageOnly = messageOnly;
    w->extra.assign(static_cast<std::size_t>(cls->wc.cbWndExtra), 0);
    if (windowName) w->text = windowName;
    if (style & WS_CHILD) {
      w->parent = parent;
      // For a child the menu argument carries its control id, which is later reported in
      // WM_PARENTNOTIFY.
      w->id = reinterpret_cast<LONG_PTR>(menu);
    } else if (parentWindow) {
      // The owner of a top-level window is the top-level window of the
      // window given.
      auto top = parentWindow;
      while (top && top->IsChild()) top = FindLocked(top->parent);
      w->owner = top ? top->hwnd : nullptr;
    }
    if (style & WS_CHILD) {
      if (x == CW_USEDEFAULT) x = y = 0;
      if (width == CW_USEDEFAULT) width = height = 0;
    } else if (!(style & WS_POPUP) && (x == CW_USEDEFAULT || width == CW_USEDEFAULT)) {
      // Must run under the registry lock, because it advances the shared cascade counter.
      const QRect placed = DefaultOverlappedRect(x, y, width, height);
      x = placed.x();
      y = placed.y();
      width = placed.width();
      height = placed.height();
    } else {
      if (x == CW_USEDEFAULT) x = y = 40;
      if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
      }
    }
    w->rect = QRect(x, y, ClampSide(width), ClampSide(height));
    w->normalRect = w->rect;
    // Provisional insets from the styles, until RecalcFrame asks the window procedure.
    w->insets = DefaultInsets(w->style, w->exStyle, w->scroll);
    if (style & WS_MINIMIZE) w->showState = SW_SHOWMINIMIZED;
    if (style & WS_MAXIMIZE) {
      w->showState = SW_SHOWMAXIMIZED;
      if (!(style & WS_CHILD)) {
        // A top-level window made maximised fills the work area and keeps
        // its own rectangle as the normal one.
        w->rect = WorkArea();
        w->madeMaximized = true;
      }
    }
    r.windows[hwnd] = w;
    if (parentWindow && (style & WS_CHILD)) {
      parentWindow->children.push_back(hwnd);
    } else {
      r.topLevels.insert(r.topLevels.begin(), hwnd);
    }
    ResizeImage(*w);
  }

  // Carries the resolved position and size in place of CW_USEDEFAULT, but the style as the caller
  // gave it, with WS_VISIBLE still in it.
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
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  RecalcFrame(hwnd);
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  // The WM_CREATE handler may have destroyed the window while still reporting success.
  if (!IsWindow(hwnd)) return nullptr;
  SendSizeAndMove(hwnd);
  if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY) && parent) {
    SendMessageA(parent, WM_PARENTNOTIFY, MAKELONG(WM_CREATE, static_cast<WORD>(reinterpret_cast<std::uintptr_t>(menu))),
                 reinterpret_cast<LPARAM>(hwnd));
  }
  if (!IsWindow(hwnd)) return nullptr;
  RequestSync(hwnd);
  if (style & WS_VISIBLE) {
    int command = SW_SHOW;
    if (style & WS_MINIMIZE) command = SW_SHOWMINIMIZED;
    // Tested last, so maximized wins when both style bits are set.
    if (style & WS_MAXIMIZE) command = SW_SHOWMAXIMIZED;
    ShowInternal(hwnd, command);
  }
  return IsWindow(hwnd) ? hwnd : nullptr;
}

namespace {

// Copies the child list after the window's own WM_DESTROY, since that handler may already have
// removed children. The copy also allows sending without the lock; children gone meanwhile are
// skipped.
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

void SendNcDestroyAndFree(HWND hwnd) {
  std::vector<HWND> children;
  {
    Lock lock(Registry().mutex);
    if (auto w = FindLocked(hwnd)) children = w->children;
  }
  for (HWND child : children) {
    if (IsWindow(child)) SendNcDestroyAndFree(child);
  }
  // The window is still in the table here, so its procedure can use the handle during this last
  // message.
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  std::shared_ptr<Window> w;
  std::shared_ptr<ThreadQueue> queue;
  {
    RegistryData& r = Registry();
    Lock lock(r.mutex);
    w = FindLocked(hwnd);
    if (!w) return;
    // Code that still holds a shared pointer can tell from this flag that the window is gone.
    w->destroyed = true;
    w->style &= ~WS_VISIBLE;
    if (w->IsChild()) {
      if (auto parent = FindLocked(w->parent)) RemoveFrom(parent->children, hwnd);
    } else {
      RemoveFrom(r.topLevels, hwnd);
    }
    // The window does not keep its queue alive, so this is null when the queue is already gone.
    queue = w->queue.lock();
    ForgetWindowInQueue(*w);
    r.windows.erase(hwnd);
  }
  ForgetWindowInput(hwnd);
  if (queue) EndModalLoopsOf(*queue, hwnd);
  // The local pointer keeps the object alive after its removal from the table, until its widget is
  // dealt with.
  DeleteWidgetOf(w);
}

}  // namespace

// Only the thread that owns the window may destroy it. The destroying flag makes a nested call,
// for instance from a WM_DESTROY handler, return TRUE without starting over.
BOOL DestroyWindow(HWND window) {
  auto w = Find(window);
  if (!w) return FALSE;
  {
    Lock lock(Registry().mutex);
    if (w->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (w->destroying) return TRUE;
    w->destroying = true;
  }
  // Owned windows go first.
  std::vector<HWND> owned;
  {
    Lock lock(Registry().mutex);
    for (HWND top : Registry().topLevels) {
      auto o = FindLocked(top);
      // The handles are collected first because destroying them changes topLevels. Owned windows
      // of other threads are left out, as the nested call would refuse them.
      if (o && o->owner == window && o->threadId == w->threadId) owned.push_back(top);
    }
  }
  for (HWND o : owned) DestroyWindow(o);

  bool notifyParent = false;
  HWND parent = nullptr;
  WORD id = 0;
  {
    Lock lock(Registry().mutex);
    // Read before WS_VISIBLE is cleared; afterwards it would be false and the parent would not
    // repaint the area left behind.
    const bool wasVisible = IsVisibleLocked(*w);
    w->style &= ~WS_VISIBLE;
    RefreshPaintStateTree(*w);
    if (w->IsChild()) {
      parent = w->parent;
      id = static_cast<WORD>(w->id);
      notifyParent = !(w->exStyle & WS_EX_NOPARENTNOTIFY);
      if (wasVisible) {
        if (auto p = FindLocked(parent)) InvalidateLocked(*p, QRegion(w->rect), true);
      }
    }
  }
  RequestSync(window);
  // Focus and capture are given up while the handle is still valid, before the destroy messages go
  // out.
  HWND focus = GetFocus();
  if (focus && (focus == window || IsChild(window, focus))) SetFocus(nullptr);
  if (GetCapture() && (GetCapture() == window || IsChild(window, GetCapture()))) ReleaseCapture();
  if (notifyParent && IsWindow(parent)) {
    SendMessageA(parent, WM_PARENTNOTIFY, MAKELONG(WM_DESTROY, id), reinterpret_cast<LPARAM>(window));
  }
  SendDestroy(window);
  SendNcDestroyAndFree(window);
  return TRUE;
}
