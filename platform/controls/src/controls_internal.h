// What the controls share: their per-window state, the Qt side, parent
// notifications, colours and fonts.
#pragma once

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "pf/controls.h"
#include "pf/controls_framework.h"
#include "pf/gdi_qt.h"
#include "pf/ui_qt.h"

namespace pf_controls {

// The state of one control. It lives in the first pointer of the window's
// extra bytes from WM_NCCREATE to WM_NCDESTROY; only the window's own thread
// touches it, except through the control's messages.
class Control {
 public:
  explicit Control(HWND hwnd) : hwnd_(hwnd) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  HWND hwnd() const { return hwnd_; }
  HFONT font() const { return font_; }
  void set_font(HFONT font) { font_ = font; }

 private:
  HWND hwnd_;
  HFONT font_ = nullptr;
};

// Live control objects: a window of another class may keep anything in its
// first extra bytes, so a pointer found there counts only when it is one.
void AddLiveControl(Control* control);
void RemoveLiveControl(Control* control);
bool IsLiveControl(const Control* control);

// The control object of a window of one of this library's classes, null for
// any other window.
template <typename T>
T* ControlOf(HWND hwnd) {
  auto* control = reinterpret_cast<Control*>(GetWindowLongPtrA(hwnd, 0));
  if (!control || !IsLiveControl(control) || control->hwnd() != hwnd) return nullptr;
  return dynamic_cast<T*>(control);
}

// Registers a control class whose windows keep a T (made in WM_NCCREATE,
// deleted in WM_NCDESTROY). `proc` handles the class's messages.
void RegisterControlClass(const char* name, WNDPROC proc, UINT classStyle, HCURSOR cursor,
                          HBRUSH background, int extraBytes = static_cast<int>(sizeof(void*)));

// The framework's creation hook for a window of this library's classes: runs
// once, at the window's first message. True when it subclassed the window
// (the message is then passed through the new procedure).
bool RunCreateHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Whether Qt runs (an application object on the user-interface thread).
bool HaveGui();
// Runs `task` on the user-interface thread and waits for it; nothing without
// Qt.
void OnGui(const std::function<void()>& task);

// WM_COMMAND to the parent: (id, code), the control's handle.
void NotifyParent(HWND hwnd, WORD code);
// WM_NOTIFY to the parent; `header` gets the sender filled in.
LRESULT NotifyParentEx(HWND hwnd, NMHDR* header);

// The colours the parent gives for painting (WM_CTLCOLOR* sent to it with a
// DC of the control's image).
struct Colors {
  COLORREF text = 0;
  COLORREF background = 0xFFFFFF;
  HBRUSH brush = nullptr;
  bool transparent = false;
};
Colors AskColors(HWND hwnd, HDC dc, UINT ctlColorMessage);
// The same for a control shown by a Qt widget: the widget's palette takes
// the colours (user-interface thread work is marshalled).
void ApplyColors(HWND hwnd, QWidget* widget, UINT ctlColorMessage);
COLORREF BrushColor(HBRUSH brush, COLORREF fallback);
// WM_ERASEBKGND and WM_PAINT of a control that a Qt widget shows: the
// widget draws; painting validates the window and takes the parent's
// colours (`ctlColorMessage`).
LRESULT PaintThroughWidget(HWND hwnd, UINT message, UINT ctlColorMessage);

// UTF-8 texts and Qt's UTF-16 ones.
QString ToQt(const std::string& text);
std::string FromQt(const QString& text);
// The byte position in `text` of QString index `index`.
int ByteOfQtIndex(const std::string& text, int index);
// The start of the character before / after byte `pos`.
int PrevChar(const std::string& text, int pos);
int NextChar(const std::string& text, int pos);

// The text of a window as UTF-8.
std::string WindowText(HWND hwnd);
// Copies `text` for WM_GETTEXT-like messages: at most size - 1 bytes and a
// NUL, never a character in part; returns the bytes copied.
int CopyOut(const std::string& text, char* buffer, std::size_t size);

// A Qt widget that leaves its input to the window: mouse, wheel and key
// events are posted to the window's queue as window messages (and the
// control acts on them when they are dispatched). Widget code that wants an
// event delivered (a popup's own clicks) sets `pass`.
template <typename Base>
class InputWidget : public Base {
 public:
  template <typename... Args>
  explicit InputWidget(HWND hwnd, Args&&... args) : Base(std::forward<Args>(args)...), hwnd_(hwnd) {
    this->setFocusPolicy(Qt::NoFocus);
    this->setMouseTracking(true);
  }
  HWND hwnd() const { return hwnd_; }
  bool pass = false;

 protected:
  void mousePressEvent(QMouseEvent* e) override { Route(e, [&] { Base::mousePressEvent(e); }); }
  void mouseReleaseEvent(QMouseEvent* e) override { Route(e, [&] { Base::mouseReleaseEvent(e); }); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Route(e, [&] { Base::mouseDoubleClickEvent(e); }); }
  void mouseMoveEvent(QMouseEvent* e) override { Route(e, [&] { Base::mouseMoveEvent(e); }); }
  void wheelEvent(QWheelEvent* e) override { Route(e, [&] { Base::wheelEvent(e); }); }
  void keyPressEvent(QKeyEvent* e) override { Route(e, [&] { Base::keyPressEvent(e); }); }
  void keyReleaseEvent(QKeyEvent* e) override { Route(e, [&] { Base::keyReleaseEvent(e); }); }
  void contextMenuEvent(QContextMenuEvent* e) override { e->accept(); }

 private:
  template <typename Event, typename Fn>
  void Route(Event* e, Fn base) {
    if (pass) {
      base();
      return;
    }
    PfPostQtInput(hwnd_, e, 0);
    e->accept();
  }
  HWND hwnd_;
};

// Creates the widget of a control on the user-interface thread and makes it
// the window's. `make` runs there; nothing without Qt.
void AttachWidget(HWND hwnd, const std::function<QWidget*()>& make);
// The control's widget (user-interface thread only), or null.
template <typename W>
W* WidgetOf(HWND hwnd) {
  return dynamic_cast<W*>(PfWindowWidget(hwnd));
}
// Runs `fn` with the control's widget on the user-interface thread, when it
// has one of that type.
template <typename W>
void WithWidget(HWND hwnd, const std::function<void(W*)>& fn) {
  if (!HaveGui()) return;
  OnGui([&] {
    if (W* widget = WidgetOf<W>(hwnd)) fn(widget);
  });
}

// Mouse position of a mouse message's lParam.
inline POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
               static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
}

// The classes, registered once per process (registration.cpp).
void RegisterClasses();
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TrackbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TooltipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TabProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK HeaderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK AnimateProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK DialogClassProc(HWND, UINT, WPARAM, LPARAM);

// Icons and bitmaps of a module's resources (images.cpp).
HICON LoadIconResource(HINSTANCE instance, UINT id, bool cursor, int width = 0, int height = 0);
HBITMAP LoadBitmapResource(HINSTANCE instance, UINT id);

// The common handling of a control's first and last messages: WM_NCCREATE
// makes the state (and runs the framework's hook), WM_NCDESTROY deletes it.
// Returns true when the message was handled and `*result` is the answer.
template <typename T>
bool Lifecycle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NCCREATE || message == WM_GETMINMAXINFO) {
    if (RunCreateHook(hwnd, message, wParam, lParam, result)) return true;
    if (message == WM_NCCREATE && !ControlOf<Control>(hwnd)) {
      auto* control = new T(hwnd);
      AddLiveControl(control);
      SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(static_cast<Control*>(control)));
    }
    return false;
  }
  if (message == WM_NCDESTROY) {
    Control* control = ControlOf<Control>(hwnd);
    SetWindowLongPtrA(hwnd, 0, 0);
    if (control) RemoveLiveControl(control);
    delete control;
    *result = DefWindowProcA(hwnd, message, wParam, lParam);
    return true;
  }
  return false;
}

// The default handling of WM_SETFONT / WM_GETFONT; the widget follows.
bool HandleFont(Control* control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

}  // namespace pf_controls
