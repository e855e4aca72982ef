// The layer's active window handed on to the desktop. The desktop is asked
// to activate a top-level window only once it shows the window: Qt's X
// platform keeps a request for a window that is not mapped yet and carries
// it out when the map is reported, even when the window has been hidden and
// another one activated in the meantime, and Qt takes its own request as the
// window's activation. A window shown and gone again before the X server
// mapped it (the cancel window of a short load) then became Qt's active
// window after the one the layer had activated in its place; once it was
// destroyed no window of the program was active for Qt while the X server's
// focus stayed on the main window, and Qt's shortcut map, which opens the
// menus of the bar, took no key. So a request for a window the desktop does
// not show yet waits here until it does, a later request replaces it, and it
// is carried out only while the window is still shown and the layer's
// active window of its thread.
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "ui_internal.h"

namespace pf_ui {

namespace {

// The activation that waits for the desktop to show its window
// (user-interface thread only).
struct PendingDesktopActivation {
  HWND hwnd = nullptr;
  QPointer<QWindow> window;
};

PendingDesktopActivation& Pending() {
  static PendingDesktopActivation pending;
  return pending;
}

struct DesktopActivatorSlot {
  PfDesktopActivator activate = nullptr;
  void* context = nullptr;
};

DesktopActivatorSlot& ActivatorSlot() {
  static DesktopActivatorSlot slot;
  return slot;
}

void AskDesktopToActivate(QWidget* widget) {
  const DesktopActivatorSlot& slot = ActivatorSlot();
  if (slot.activate) {
    slot.activate(widget, slot.context);
  } else {
    widget->activateWindow();
  }
}

// True while the layer still wants `hwnd` active on the desktop.
bool StillWanted(HWND hwnd) {
  return IsWindow(hwnd) && IsWindowVisible(hwnd) && ActiveOfThread(GetWindowThreadProcessId(hwnd, nullptr)) == hwnd;
}

// Carries out the pending activation when the desktop shows its window.
class ExposureWatcher : public QObject {
 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Expose) return false;
    auto* window = qobject_cast<QWindow*>(object);
    PendingDesktopActivation& pending = Pending();
    if (!window || window != pending.window || !window->isExposed()) return false;
    const HWND hwnd = pending.hwnd;
    pending = PendingDesktopActivation{};
    window->removeEventFilter(this);
    QWidget* widget = PfWindowWidget(hwnd);
    if (widget && widget->windowHandle() == window && StillWanted(hwnd)) AskDesktopToActivate(widget);
    return false;
  }
};

ExposureWatcher* Watcher() {
  static auto* watcher = new ExposureWatcher;
  return watcher;
}

void ForgetPending() {
  PendingDesktopActivation& pending = Pending();
  if (pending.window) pending.window->removeEventFilter(Watcher());
  pending = PendingDesktopActivation{};
}

}  // namespace

void ActivateWidget(HWND hwnd) {
  PfRunOnGuiThread([hwnd] {
    ForgetPending();
    QWidget* widget = PfWindowWidget(hwnd);
    if (!widget || !widget->isVisible()) return;
    QWindow* window = widget->windowHandle();
    if (window && !window->isExposed()) {
      Pending() = PendingDesktopActivation{hwnd, window};
      window->installEventFilter(Watcher());
      return;
    }
    AskDesktopToActivate(widget);
  });
}

}  // namespace pf_ui

void PfSetDesktopActivator(PfDesktopActivator activator, void* context) {
  pf_ui::ActivatorSlot() = pf_ui::DesktopActivatorSlot{activator, context};
}
