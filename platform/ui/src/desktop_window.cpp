// What the desktop's window manager is told of a top-level window, and what
// the layer takes back from it: the buttons of the title bar (from the
// window's styles), the maximised state, the geometry the desktop gives the
// window, and the keyboard focus shown when the desktop activates it.
#include <QApplication>
#include <QPointer>
#include <QWindow>

#include "ui_internal.h"

namespace pf_ui {

namespace {

// Follows what the desktop does to a top-level widget of a window.
class DesktopFollower : public QObject {
 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
      if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->isWindow()) FollowGeometry(widget);
    }
    return false;
  }

 private:
  // A top-level window moved or sized by the desktop follows on its own
  // thread; a maximised one takes the size the desktop gives it (the work
  // area less the desktop's own frame). Geometry the desktop reports for
  // another state than the window's (a late report of a state just left)
  // is not taken.
  static void FollowGeometry(QWidget* widget) {
    const HWND hwnd = PfWidgetWindow(widget);
    if (!hwnd) return;
    const QRect now = widget->geometry();
    const bool maximised = (widget->windowState() & Qt::WindowMaximized) != 0;
    std::shared_ptr<ThreadQueue> q;
    {
      Lock lock(Registry().mutex);
      auto w = FindLocked(hwnd);
      if (!w || w->widget.data() != widget || w->rect == now || w->showState == SW_SHOWMINIMIZED) return;
      if (maximised != (w->showState == SW_SHOWMAXIMIZED)) return;
      q = w->queue.lock();
    }
    PostTask(
        q,
        [hwnd, now, maximised] {
          if (!IsWindow(hwnd) || (IsZoomed(hwnd) != FALSE) != maximised || IsIconic(hwnd)) return;
          SetWindowPos(hwnd, nullptr, now.x(), now.y(), now.width(), now.height(), SWP_NOZORDER | SWP_NOACTIVATE);
        },
        false);
  }
};

DesktopFollower* Follower() {
  static auto* follower = new DesktopFollower;
  return follower;
}

// The desktop activated `window`: the control that has the keyboard focus
// of the layer inside it takes Qt's focus too, so that it shows the focus
// (a caret, a focus frame). Qt gives an activated window's focus only to a
// widget that takes focus itself, which the controls' widgets do not: the
// layer decides where the keys go.
void ShowFocusIn(QWindow* window) {
  if (!window || !window->isActive()) return;
  QWidget* top = nullptr;
  for (QWidget* candidate : QApplication::topLevelWidgets()) {
    if (candidate->windowHandle() == window) top = candidate;
  }
  const HWND hwnd = top ? PfWidgetWindow(top) : nullptr;
  if (!hwnd) return;
  const HWND focus = FocusOfThread(GetWindowThreadProcessId(hwnd, nullptr));
  if (!focus || (focus != hwnd && !IsChild(hwnd, focus))) return;
  QWidget* widget = PfWindowWidget(focus);
  if (widget && widget->window() == top && !widget->hasFocus()) widget->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace

Qt::WindowFlags TopLevelWindowFlags(DWORD style, DWORD exStyle) {
  Qt::WindowFlags flags = Qt::Window;
  if ((style & WS_CAPTION) != WS_CAPTION) {
    flags |= Qt::FramelessWindowHint;
  } else {
    // The title bar carries the buttons the styles ask for (all of them
    // belong to the system menu): a modal dialog (DS_MODALFRAME, neither
    // WS_MINIMIZEBOX nor WS_MAXIMIZEBOX) has the close button alone, an
    // overlapped window all three.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU) {
      flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
      if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    }
  }
  if (exStyle & WS_EX_TOOLWINDOW) {
    flags |= Qt::Tool;
  } else if (exStyle & WS_EX_DLGMODALFRAME) {
    // A dialog: the desktop keeps it above the window that owns it.
    flags |= Qt::Dialog;
  }
  if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

void ShowTopLevelState(QWidget* widget, DWORD style, int showState, const QRect& rect) {
  // A captioned window without a sizing border (a dialog) keeps its size:
  // the desktop's window manager offers neither resizing nor maximising for
  // it. (Offscreen there is no window manager to tell, and Qt would warn.)
  const bool fixed = (style & WS_CAPTION) == WS_CAPTION && !(style & WS_THICKFRAME) && showState != SW_SHOWMAXIMIZED &&
                     NeedsQtPolling();
  const char* const kFixed = "pf_fixed_size";
  if (fixed) {
    widget->setProperty(kFixed, true);
    widget->setMinimumSize(rect.size());
    widget->setMaximumSize(rect.size());
  } else if (widget->property(kFixed).toBool()) {
    widget->setProperty(kFixed, false);
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  const Qt::WindowStates state = widget->windowState();
  if (showState == SW_SHOWMAXIMIZED) {
    if (state & Qt::WindowMaximized) return;  // the desktop sizes it
    widget->setGeometry(rect);
    widget->setWindowState(state | Qt::WindowMaximized);
    return;
  }
  if (state & Qt::WindowMaximized) widget->setWindowState(state & ~Qt::WindowMaximized);
  widget->setGeometry(rect);
}

void FollowDesktop(QWidget* widget) {
  if (widget && widget->isWindow()) widget->installEventFilter(Follower());
}

void ShowFocusOnActivation() {
  static bool watching = false;
  if (watching || !qApp) return;
  watching = true;
  // Queued: Qt settles the focus of the activated window first.
  QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* window) {
    QMetaObject::invokeMethod(
        qApp, [activated = QPointer<QWindow>(window)] { ShowFocusIn(activated.data()); }, Qt::QueuedConnection);
  });
}

}  // namespace pf_ui
