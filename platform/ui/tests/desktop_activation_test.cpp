// The layer's active window handed on to a desktop that, as Qt's X platform
// does, carries out a request to activate a window it does not show yet only
// once it shows it, whatever became of the window in between: the window the
// layer activated last is the one the desktop ends with.
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

#include "ui_test_support.h"

namespace {

// Stands in for the desktop while it lives; lists the windows it activated,
// in order.
class LateDesktop : public QObject {
 public:
  LateDesktop() { PfSetDesktopActivator(&Ask, this); }
  ~LateDesktop() override { PfSetDesktopActivator(nullptr, nullptr); }
  LateDesktop(const LateDesktop&) = delete;
  LateDesktop& operator=(const LateDesktop&) = delete;

  const std::vector<HWND>& Activated() const { return activated_; }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* window = qobject_cast<QWindow*>(object);
    if (event->type() != QEvent::Expose || !window || !window->isExposed()) return false;
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
      if (it->first != window) continue;
      activated_.push_back(it->second);
      kept_.erase(it);
      break;
    }
    return false;
  }

 private:
  static void Ask(QWidget* topLevel, void* context) {
    auto* desktop = static_cast<LateDesktop*>(context);
    QWindow* window = topLevel->windowHandle();
    if (window && !window->isExposed()) {
      desktop->kept_.emplace_back(window, PfWidgetWindow(topLevel));
      window->installEventFilter(desktop);
      return;
    }
    desktop->activated_.push_back(PfWidgetWindow(topLevel));
  }

  std::vector<std::pair<QPointer<QWindow>, HWND>> kept_;
  std::vector<HWND> activated_;
};

class DesktopActivation : public WindowTest {
 protected:
  // The main window, shown and active on the desktop.
  HWND ShowMain() {
    HWND main = Keep(MakeWindow(nullptr, 10, 10, 400, 300, WS_VISIBLE | WS_CAPTION));
    SetActiveWindow(main);
    PfProcessGuiEvents();
    Drain();
    return main;
  }
  // A dialog of `owner`, shown (and so made active) before the desktop has
  // shown it.
  static HWND ShowDialog(HWND owner) {
    return CreateWindowExA(WS_EX_DLGMODALFRAME, Recorder::ClassName(), "cancel", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                           60, 60, 200, 100, owner, nullptr, nullptr, nullptr);
  }
};

// A cancel window that comes and goes within one turn of the desktop's (a
// short load), the main window activated again in its place: the desktop
// ends with the main window active, and never activates the gone window
// after it.
TEST_F(DesktopActivation, AWindowGoneBeforeTheDesktopShowedItIsNotActivatedAfterTheOneActivatedInItsPlace) {
  struct Case {
    const char* what;
    bool destroy;  // else hidden
  };
  const Case cases[] = {{"hidden", false}, {"destroyed", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND main = ShowMain();
    LateDesktop desktop;
    HWND dialog = Keep(ShowDialog(main));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(GetActiveWindow(), dialog);
    if (c.destroy) {
      DestroyWindow(dialog);
    } else {
      ShowWindow(dialog, SW_HIDE);
    }
    SetActiveWindow(main);
    PfProcessGuiEvents();
    Drain();
    ASSERT_FALSE(desktop.Activated().empty());
    EXPECT_EQ(desktop.Activated().back(), main);
    EXPECT_EQ(std::count(desktop.Activated().begin(), desktop.Activated().end(), dialog), 0);
  }
}

// A window activated before the desktop shows it is activated once it does.
TEST_F(DesktopActivation, AWindowActivatedBeforeTheDesktopShowedItIsActivatedOnceShown) {
  HWND main = ShowMain();
  LateDesktop desktop;
  HWND dialog = Keep(ShowDialog(main));
  ASSERT_NE(dialog, nullptr);
  PfProcessGuiEvents();
  Drain();
  ASSERT_FALSE(desktop.Activated().empty());
  EXPECT_EQ(desktop.Activated().back(), dialog);
}

}  // namespace
