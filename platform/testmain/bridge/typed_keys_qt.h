// Keys typed into the windows of the window layer as Qt delivers them from
// the keyboard, for the platform layer's tests: each key a press and a
// release sent to the widget that has Qt's focus in the window's top-level
// window (that window's own widget when none has), the Ctrl, Shift and Alt
// keys pressed and released around it as keys of their own, each event with
// the modifier state Qt gives it. The layer turns them into messages as it
// does the keyboard's; a message loop then handles them.
//
//   suite_test::TypeKey(dialog, Qt::Key_Tab);
//   suite_test::TypeKey(frame, Qt::Key_O, Qt::ControlModifier);
//   suite_test::TypeText(dialog, "scan.tif");
//
// While a modal loop runs, a KeyScript types its steps one at a time, each
// after the loop has handled the one before (the layer's thread timer comes
// after every other message), once the window it types into is shown:
//
//   suite_test::KeyScript script([] { return FindDialog(); }, {suite_test::Key(Qt::Key_Escape)});
//   EXPECT_EQ(DialogBoxParamA(...), IDCANCEL);
//   EXPECT_TRUE(script.Done());
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bounded_wait.h"
#include "pf/ui_qt.h"

namespace suite_test {

// The widget a key typed into `window`'s top-level window goes to.
inline QWidget* KeyReceiver(HWND window) {
  QWidget* widget = PfWindowWidget(GetAncestor(window, GA_ROOT));
  if (!widget) return nullptr;
  QWidget* top = widget->window();
  QWidget* focus = QApplication::focusWidget();
  return focus && focus->window() == top ? focus : top;
}

// The text a key gives with `modifiers` held, as Qt's keyboard reports it.
inline QString KeyTextOf(int key, Qt::KeyboardModifiers modifiers) {
  const bool shift = (modifiers & Qt::ShiftModifier) != 0;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    if (modifiers & Qt::ControlModifier) return QString(QChar(key - Qt::Key_A + 1));
    return QString(QChar((shift ? 'A' : 'a') + (key - Qt::Key_A)));
  }
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return QString(QChar('0' + (key - Qt::Key_0)));
  switch (key) {
    case Qt::Key_Space: return QStringLiteral(" ");
    case Qt::Key_Period: return QStringLiteral(".");
    case Qt::Key_Minus: return QStringLiteral("-");
    case Qt::Key_Underscore: return QStringLiteral("_");
    case Qt::Key_Slash: return QStringLiteral("/");
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Escape: return QString(QChar(0x1B));
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    default: return QString();
  }
}

// Types one key into `window`'s top-level window; false when that window has
// no widget.
inline bool TypeKey(HWND window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* receiver = KeyReceiver(window);
  if (!receiver) return false;
  const auto send = [receiver](QEvent::Type type, int k, Qt::KeyboardModifiers held, const QString& text) {
    QKeyEvent event(type, k, held, text);
    QApplication::sendEvent(receiver, &event);
  };
  struct Held {
    Qt::KeyboardModifier flag;
    int key;
  };
  static constexpr Held kHeld[] = {
      {Qt::ControlModifier, Qt::Key_Control}, {Qt::ShiftModifier, Qt::Key_Shift}, {Qt::AltModifier, Qt::Key_Alt}};
  Qt::KeyboardModifiers down;
  for (const Held& h : kHeld) {
    if (!(modifiers & h.flag)) continue;
    down |= h.flag;
    send(QEvent::KeyPress, h.key, down, QString());
  }
  const QString text = KeyTextOf(key, modifiers);
  send(QEvent::KeyPress, key, modifiers, text);
  send(QEvent::KeyRelease, key, modifiers, text);
  for (auto it = std::rbegin(kHeld); it != std::rend(kHeld); ++it) {
    if (!(modifiers & it->flag)) continue;
    down &= ~it->flag;
    send(QEvent::KeyRelease, it->key, down, QString());
  }
  return true;
}

// Types ASCII letters, digits, spaces and . - _ / into `window`'s top-level
// window; false at the first character it cannot type.
inline bool TypeText(HWND window, const std::string& text) {
  for (const char c : text) {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    if (c >= 'a' && c <= 'z') {
      key = Qt::Key_A + (c - 'a');
    } else if (c >= 'A' && c <= 'Z') {
      key = Qt::Key_A + (c - 'A');
      modifiers = Qt::ShiftModifier;
    } else if (c >= '0' && c <= '9') {
      key = Qt::Key_0 + (c - '0');
    } else if (c == ' ') {
      key = Qt::Key_Space;
    } else if (c == '.') {
      key = Qt::Key_Period;
    } else if (c == '-') {
      key = Qt::Key_Minus;
    } else if (c == '_') {
      key = Qt::Key_Underscore;
      modifiers = Qt::ShiftModifier;
    } else if (c == '/') {
      key = Qt::Key_Slash;
    } else {
      return false;
    }
    if (!TypeKey(window, key, modifiers)) return false;
  }
  return true;
}

// One step of a KeyScript: what it types into the window.
using KeyStep = std::function<bool(HWND window)>;
inline KeyStep Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return [key, modifiers](HWND window) { return TypeKey(window, key, modifiers); };
}
inline KeyStep Text(std::string text) {
  return [text = std::move(text)](HWND window) { return TypeText(window, text); };
}

class KeyScript {
 public:
  // `window` names the window to type into (null while it is not there);
  // a step runs once it is shown, one step a tick.
  KeyScript(std::function<HWND()> window, std::vector<KeyStep> steps, std::chrono::milliseconds limit = kWaitLimit)
      : window_(std::move(window)), steps_(std::move(steps)), deadline_(std::chrono::steady_clock::now() + limit) {
    Current() = this;
    timer_ = SetTimer(nullptr, 0, kTick, &KeyScript::Tick);
  }
  ~KeyScript() {
    if (timer_) KillTimer(nullptr, timer_);
    if (Current() == this) Current() = nullptr;
  }
  KeyScript(const KeyScript&) = delete;
  KeyScript& operator=(const KeyScript&) = delete;

  // Every step was typed.
  bool Done() const { return next_ == steps_.size(); }
  // The window did not come (or took no key) before the limit.
  bool TimedOut() const { return timedOut_; }

 private:
  static constexpr UINT kTick = 10;
  static KeyScript*& Current() {
    static thread_local KeyScript* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    KeyScript* script = Current();
    if (script) script->Step();
  }
  void Step() {
    if (Done() || timedOut_) return;
    const HWND window = window_();
    if (window && IsWindowVisible(window) && steps_[next_](window)) {
      ++next_;
    } else if (std::chrono::steady_clock::now() > deadline_) {
      timedOut_ = true;
    }
    if ((Done() || timedOut_) && timer_) {
      KillTimer(nullptr, timer_);
      timer_ = 0;
    }
  }

  std::function<HWND()> window_;
  std::vector<KeyStep> steps_;
  std::size_t next_ = 0;
  bool timedOut_ = false;
  std::chrono::steady_clock::time_point deadline_;
  UINT_PTR timer_ = 0;
};

}  // namespace suite_test
