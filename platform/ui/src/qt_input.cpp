// Qt's input turned into the messages Windows posts for it: mouse buttons
// and moves (capture applied), the wheel and keys (to the focus window of the
// window's thread), with the key state kept in step with Qt's.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "ui_internal.h"

namespace pf_ui {

namespace {

bool IsEnabledChainLocked(const Window& w) {
  if (w.style & WS_DISABLED) return false;
  if (!w.IsChild()) return true;
  auto p = FindLocked(w.parent);
  return p && IsEnabledChainLocked(*p);
}

// Keys and the wheel go to the focus window of the thread of `window` (or
// to the window itself); null when that window is disabled.
HWND KeyboardTarget(HWND window) {
  HWND target = window;
  if (HWND focus = FocusOfThread(GetWindowThreadProcessId(window, nullptr))) target = focus;
  Lock lock(Registry().mutex);
  auto w = FindLocked(target);
  return w && IsEnabledChainLocked(*w) ? target : nullptr;
}

// Releases the Shift, Ctrl and Alt keys that the layer holds down while Qt
// reports them up with an input event. A modifier released while a Qt popup
// held the keyboard (Alt after Alt+F opened a menu of the bar) never reached
// a window of the layer: without this it would stay down, and every key
// after it would come as a system key. The missing key-up is posted to
// `target` ahead of the event, so that the thread's key state follows too.
// `except` is the key the event itself is about.
void ReleaseStaleModifiers(HWND target, Qt::KeyboardModifiers modifiers, int except) {
  struct Modifier {
    int vk;
    Qt::KeyboardModifier flag;
  };
  static constexpr Modifier kModifiers[] = {
      {VK_SHIFT, Qt::ShiftModifier}, {VK_CONTROL, Qt::ControlModifier}, {VK_MENU, Qt::AltModifier}};
  for (const Modifier& m : kModifiers) {
    if (m.vk == except || (modifiers & m.flag) || !(GetAsyncKeyState(m.vk) & 0x8000)) continue;
    SetAsyncKey(m.vk, false);
    if (target) {
      PostInput(target, KeyMessage(m.vk, false), static_cast<WPARAM>(m.vk), KeyParam(m.vk, false, false), 0, true);
    }
  }
}

}  // namespace

}  // namespace pf_ui

using namespace pf_ui;

bool PfPostQtInput(HWND window, const QEvent* event, LPARAM extraInfo) {
  if (!event) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      const auto* me = static_cast<const QMouseEvent*>(event);
      const QPoint global = me->globalPosition().toPoint();
      SetCursorPosInternal(global);
      HWND target = window;
      UINT classStyle = 0;
      QPoint client;
      {
        Lock lock(Registry().mutex);
        if (HWND capture = GlobalCapture()) target = capture;
        auto w = FindLocked(target);
        if (!w) return true;
        if (!IsEnabledChainLocked(*w)) return true;  // a disabled window gets no input
        classStyle = w->cls ? w->cls->wc.style : 0;
        client = global - ClientOriginOnScreen(*w);
      }
      WPARAM keys = 0;
      const Qt::MouseButtons buttons = me->buttons();
      if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
      if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
      if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
      if (me->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
      if (me->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
      UINT message = WM_MOUSEMOVE;
      int vk = 0;
      const bool press = event->type() == QEvent::MouseButtonPress;
      const bool dbl = event->type() == QEvent::MouseButtonDblClick;
      const bool release = event->type() == QEvent::MouseButtonRelease;
      if (press || dbl || release) {
        ReleaseStaleModifiers(KeyboardTarget(window), me->modifiers(), 0);
        UINT down, up, dblclk;
        switch (me->button()) {
          case Qt::LeftButton: down = WM_LBUTTONDOWN; up = WM_LBUTTONUP; dblclk = WM_LBUTTONDBLCLK; vk = VK_LBUTTON; break;
          case Qt::RightButton: down = WM_RBUTTONDOWN; up = WM_RBUTTONUP; dblclk = WM_RBUTTONDBLCLK; vk = VK_RBUTTON; break;
          case Qt::MiddleButton: down = WM_MBUTTONDOWN; up = WM_MBUTTONUP; dblclk = WM_MBUTTONDBLCLK; vk = VK_MBUTTON; break;
          default: return true;
        }
        message = release ? up : (dbl && (classStyle & CS_DBLCLKS)) ? dblclk : down;
        SetAsyncKey(vk, !release);
      }
      const LPARAM lParam = PointParam(client);
      PostInput(target, message, keys, lParam, extraInfo);
      return true;
    }
    case QEvent::Wheel: {
      const auto* we = static_cast<const QWheelEvent*>(event);
      const QPoint global = we->globalPosition().toPoint();
      SetCursorPosInternal(global);
      const bool horizontal = we->angleDelta().y() == 0 && we->angleDelta().x() != 0;
      const int delta = horizontal ? we->angleDelta().x() : we->angleDelta().y();
      const HWND target = KeyboardTarget(window);
      ReleaseStaleModifiers(target, we->modifiers(), 0);
      if (!target) return true;
      WPARAM keys = 0;
      if (we->buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
      if (we->buttons() & Qt::RightButton) keys |= MK_RBUTTON;
      if (we->buttons() & Qt::MiddleButton) keys |= MK_MBUTTON;
      if (we->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
      if (we->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
      const WPARAM wParam = MAKELONG(static_cast<WORD>(keys), static_cast<WORD>(static_cast<SHORT>(delta)));
      const LPARAM lParam = PointParam(global);
      PostInput(target, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, wParam, lParam, extraInfo);
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* ke = static_cast<const QKeyEvent*>(event);
      const bool down = event->type() == QEvent::KeyPress;
      const HWND target = KeyboardTarget(window);
      const int vk = VirtualKeyFromQt(ke->key(), (ke->modifiers() & Qt::KeypadModifier) != 0);
      ReleaseStaleModifiers(target, ke->modifiers(), vk);
      if (!target) return true;
      const std::string text = ke->text().toUtf8().toStdString();
      if (!vk) {
        if (down) {
          for (unsigned char c : text) PostInput(target, WM_CHAR, c, 1, extraInfo, true);
        }
        return true;
      }
      SetAsyncKey(vk, down);
      const LPARAM lParam = KeyParam(vk, down, down && ke->isAutoRepeat());
      LPARAM extra = extraInfo;
      if (!extra && down && !text.empty() && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7F) {
        extra = RememberKeyText(text);
      }
      PostInput(target, KeyMessage(vk, down), static_cast<WPARAM>(vk), lParam, extra, true);
      return true;
    }
    default: return false;
  }
}

BOOL PfPostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LPARAM extraInfo) {
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) SetAsyncKey(static_cast<int>(wParam), true);
  if (message == WM_KEYUP || message == WM_SYSKEYUP) SetAsyncKey(static_cast<int>(wParam), false);
  // As with the mouse's own input, a window that holds the capture takes the
  // mouse's client messages, the point in its own client coordinates.
  if (message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK) {
    const HWND capture = GlobalCapture();
    if (capture && capture != window) {
      POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      MapWindowPoints(window, capture, &at, 1);
      lParam = static_cast<LPARAM>(MAKELONG(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
      window = capture;
    }
  }
  return PostInput(window, message, wParam, lParam, extraInfo) ? TRUE : FALSE;
}
