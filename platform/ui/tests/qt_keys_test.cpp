// Keys as the bridge delivers them from Qt: the modifier state kept in step
// with Qt's, keyboard input that goes to the focus window of the moment the
// thread takes it, and Qt's focus shown on the control that has the layer's.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "bridge/typed_keys_qt.h"
#include "ui_test_support.h"

namespace {

class QtKeys : public WindowTest {};

void DeliverKey(HWND window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
  QWidget* receiver = suite_test::KeyReceiver(window);
  ASSERT_NE(receiver, nullptr);
  QKeyEvent event(type, key, modifiers, text);
  QApplication::sendEvent(receiver, &event);
}

// An Alt that Qt delivered down but never up (a popup of the menu bar took
// its release): the next key Qt reports without Alt comes as a plain key,
// after the Alt's release, and leaves no key of the thread held.
TEST_F(QtKeys, AnAltReleasedWhereTheLayerDidNotSeeItIsReleasedBeforeTheNextKey) {
  HWND w = Keep(MakeWindow(nullptr, 10, 10, 200, 120, WS_VISIBLE | WS_CAPTION));
  SetFocus(w);
  PfProcessGuiEvents();
  Drain();
  Recorder::Get().Clear();
  DeliverKey(w, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  DeliverKey(w, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  DeliverKey(w, QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
  Drain();
  const auto keys = Recorder::Get().Only({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR});
  ASSERT_EQ(keys.size(), 5u);
  EXPECT_EQ(keys[0].message, static_cast<UINT>(WM_SYSKEYDOWN));
  EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(VK_MENU));
  EXPECT_EQ(keys[1].message, static_cast<UINT>(WM_SYSKEYUP));
  EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>(VK_MENU));
  EXPECT_EQ(keys[2].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(keys[2].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(keys[3].message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(keys[3].wParam, static_cast<WPARAM>('a'));
  EXPECT_EQ(keys[4].message, static_cast<UINT>(WM_KEYUP));
  EXPECT_EQ(GetKeyState(VK_MENU) & 0x8000, 0);
  EXPECT_EQ(GetAsyncKeyState(VK_MENU) & 0x8000, 0);
}

// Keys typed faster than they are handled: the one after a Tab reaches the
// window that the Tab gave the focus to, as on Windows, where keyboard input
// goes to the focus window of the moment the thread takes it.
TEST_F(QtKeys, AKeyTypedRightAfterATabGoesWhereTheTabPutTheFocus) {
  HWND top = Keep(MakeWindow(nullptr, 10, 10, 300, 200, WS_VISIBLE | WS_CAPTION));
  HWND first = MakeWindow(top, 10, 10, 80, 30, WS_VISIBLE | WS_CHILD);
  HWND second = MakeWindow(top, 100, 10, 80, 30, WS_VISIBLE | WS_CHILD);
  Recorder::Get().SetHandler(first, [second](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    if (message != WM_KEYDOWN || wParam != VK_TAB) return false;
    SetFocus(second);
    *result = 0;
    return true;
  });
  SetFocus(first);
  PfProcessGuiEvents();
  Drain();
  Recorder::Get().Clear();
  // Both keys are queued before either is handled.
  ASSERT_TRUE(suite_test::TypeKey(top, Qt::Key_Tab));
  ASSERT_TRUE(suite_test::TypeText(top, "x"));
  Drain();
  Recorder::Get().RemoveHandler(first);
  const auto chars = Recorder::Get().Only({WM_CHAR});
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0], (Seen{first, WM_CHAR, '\t', chars[0].lParam}));
  EXPECT_EQ(chars[1], (Seen{second, WM_CHAR, 'x', chars[1].lParam}));
  const auto downs = Recorder::Get().Only({WM_KEYDOWN});
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_EQ(downs[1].hwnd, second);
}

// When the desktop activates a window, the control that has the layer's
// focus in it takes Qt's focus too and shows it.
TEST_F(QtKeys, TheFocusControlOfAnActivatedWindowTakesQtsFocus) {
  HWND top = Keep(MakeWindow(nullptr, 10, 10, 300, 200, WS_VISIBLE | WS_CAPTION));
  MakeWindow(top, 10, 10, 80, 30, WS_VISIBLE | WS_CHILD);
  HWND second = MakeWindow(top, 100, 10, 80, 30, WS_VISIBLE | WS_CHILD);
  SetFocus(second);
  QWidget* widget = PfWindowWidget(second);
  ASSERT_NE(widget, nullptr);
  PfWindowWidget(top)->activateWindow();
  EXPECT_TRUE(suite_test::WaitUntil("Qt's focus on the layer's focus control", [&] {
    PfProcessGuiEvents();
    return widget->hasFocus();
  }));
  EXPECT_EQ(suite_test::KeyReceiver(top), widget);
}

}  // namespace
