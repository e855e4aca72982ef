// Input: Qt events turned into messages, key states and repeat counts,
// capture, focus, hooks, cursors and message boxes.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <cstring>

#include "ui_test_support.h"

namespace {

// Feeds input in by two routes and checks the messages that windows get: SendMouse and SendKey
// give Qt events to a window's widget, while PfPostInputMessage and keybd_event go straight to the
// layer. Input waits in a queue until Drain or PeekMessageA reads it; repeats and moves merge
// there, hooks see it on the way out, and GetKeyState follows what has been read. Focus changes,
// by contrast, are sent at once. Tests that read the Recorder first process GUI events, drain and
// clear it, so that messages from creating windows do not count. Hook and window procedures share
// globals with their tests.
class Input : public WindowTest {};

// The point is in widget coordinates, border included, and the global position is worked out from
// it. `button` is the one that changed and `buttons` those held after the event, so a release
// passes Qt::NoButton for the latter. sendEvent returns once the widget has handled the event, but
// the messages made from it still wait to be read. A failed ASSERT leaves this helper only, not
// the calling test.
void SendMouse(HWND w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* widget = PfWindowWidget(w);
  ASSERT_NE(widget, nullptr);
  QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), button, buttons, modifiers);
  QCoreApplication::sendEvent(widget, &event);
}

// `text` holds the characters the key produces and `repeat` marks a press made by holding the key
// down. The window given only chooses the widget that gets the event; the message goes to the
// window with the focus, which may be a child of it.
void SendKey(HWND w, QEvent::Type type, int key, const QString& text = QString(), bool repeat = false,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* widget = PfWindowWidget(w);
  ASSERT_NE(widget, nullptr);
  QKeyEvent event(type, key, modifiers, text, repeat);
  QCoreApplication::sendEvent(widget, &event);
}

TEST_F(Input, MouseEventsBecomeClientMessagesWithKeysAndDoubleClicks) {
  HWND w = Keep(MakeWindow(nullptr, 50, 60, 100, 80, WS_VISIBLE | WS_BORDER));
  PfProcessGuiEvents();
  Drain();
  Recorder::Get().Clear();
  SendMouse(w, QEvent::MouseButtonPress, QPoint(11, 21), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
  SendMouse(w, QEvent::MouseButtonRelease, QPoint(11, 21), Qt::LeftButton, Qt::NoButton);
  SendMouse(w, QEvent::MouseButtonDblClick, QPoint(11, 21), Qt::LeftButton, Qt::LeftButton);
  // Nothing is read between this move and the next, so they merge and the later point, (31, 32),
  // is the one that stands; less the border it arrives as (30, 31).
  SendMouse(w, QEvent::MouseMove, QPoint(30, 30), Qt::NoButton, Qt::NoButton);
  SendMouse(w, QEvent::MouseMove, QPoint(31, 32), Qt::NoButton, Qt::NoButton);
  Drain();
  auto mouse = Recorder::Get().Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_MOUSEMOVE});
  ASSERT_EQ(mouse.size(), 4u) << "the two moves became one";
  EXPECT_EQ(mouse[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
  // The border is 1 pixel: client coordinates are one less.
  EXPECT_EQ(mouse[0].lParam, static_cast<LPARAM>(MAKELONG(10, 20)));
  EXPECT_EQ(mouse[0].wParam, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(mouse[1].message, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(mouse[2].message, static_cast<UINT>(WM_LBUTTONDBLCLK));
  EXPECT_EQ(mouse[3].message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(mouse[3].lParam, static_cast<LPARAM>(MAKELONG(30, 31)));
  // Each mouse message was preceded by WM_SETCURSOR.
  EXPECT_EQ(Recorder::Get().Only({WM_SETCURSOR}).size(), 4u);
}

TEST_F(Input, CaptureTakesTheMouseAndDisabledWindowsGetNone) {
  HWND a = Keep(MakeWindow(nullptr, 0, 0, 50, 50));
  HWND b = Keep(MakeWindow(nullptr, 100, 0, 50, 50));
  PfProcessGuiEvents();
  Drain();
  Recorder::Get().Clear();
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  // The point is (5, 5) in b, which lies 100 to the right of a, so a gets it as (105, 5).
  SendMouse(b, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
  Drain();
  auto moves = Recorder::Get().Only({WM_MOUSEMOVE});
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].hwnd, a);
  EXPECT_EQ(moves[0].lParam, static_cast<LPARAM>(MAKELONG(105, 5))) << "in the capturing window's coordinates";
  ReleaseCapture();
  // WM_CAPTURECHANGED is sent from within ReleaseCapture, so it is logged without a drain.
  EXPECT_EQ(Recorder::Get().Only({WM_CAPTURECHANGED}).size(), 1u);
  Recorder::Get().Clear();
  EnableWindow(b, FALSE);
  // The events go straight to the disabled window's widget, so the layer itself has to drop them.
  SendMouse(b, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
  SendKey(b, QEvent::KeyPress, Qt::Key_A, "a");
  Drain();
  EXPECT_TRUE(Recorder::Get().Only({WM_LBUTTONDOWN, WM_KEYDOWN}).empty());
}

TEST_F(Input, PostedMouseInputGoesToTheCaptureHolderAsTheMousesOwnDoes) {
  HWND a = Keep(MakeWindow(nullptr, 0, 0, 50, 50));
  HWND b = Keep(MakeWindow(nullptr, 100, 0, 50, 50));
  PfProcessGuiEvents();
  Drain();
  Recorder::Get().Clear();
  SetCapture(a);
  // The position is given in b's client coordinates and converted for the capture holder: 100 + 5
  // gives 105, and the 6 stays.
  PfPostInputMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 6));
  PfPostInputMessage(b, WM_MOUSEMOVE, MK_LBUTTON, MAKELONG(7, 8));
  // Keys still go where they are posted.
  PfPostInputMessage(b, WM_KEYDOWN, 'A', 1);
  Drain();
  auto seen = Recorder::Get().Only({WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_KEYDOWN});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].hwnd, a);
  EXPECT_EQ(seen[0].lParam, static_cast<LPARAM>(MAKELONG(105, 6))) << "in the capturing window's coordinates";
  EXPECT_EQ(seen[1].hwnd, a);
  EXPECT_EQ(seen[1].lParam, static_cast<LPARAM>(MAKELONG(107, 8)));
  EXPECT_EQ(seen[2].hwnd, b);
  ReleaseCapture();
  Recorder::Get().Clear();
  // With the capture released, the same kind of message stays with b and its position is not
  // converted.
  PfPostInputMessage(b, WM_LBUTTONUP, 0, MAKELONG(5, 6));
  Drain();
  seen = Recorder::Get().Only({WM_LBUTTONUP});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].hwnd, b);
  EXPECT_EQ(seen[0].lParam, static_cast<LPARAM>(MAKELONG(5, 6)));
}

TEST_F(Input, KeysGoToTheFocusWindowWithRepeatCountsAndCharacters) {
  HWND top = Keep(MakeWindow(nullptr, 0, 0, 80, 60));
  HWND child = MakeWindow(top, 0, 0, 20, 20);
  PfProcessGuiEvents();
  Drain();
  SetFocus(child);
  EXPECT_EQ(GetFocus(), child);
  Recorder::Get().Clear();
  // Three presses of A arrive before the thread looks: the repeats add up.
  SendKey(top, QEvent::KeyPress, Qt::Key_A, "a");
  SendKey(top, QEvent::KeyPress, Qt::Key_A, "a", true);
  SendKey(top, QEvent::KeyPress, Qt::Key_A, "a", true);
  SendKey(top, QEvent::KeyRelease, Qt::Key_A, "a");
  MSG msg;
  // The filter lets only keyboard messages through, and the messages are read one at a time
  // because the key state is checked between them.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, child);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
  // The first press was not a repeat, so it stays a message of its own with a count of 1.
  EXPECT_EQ(msg.lParam & 0xFFFF, 1);
  EXPECT_TRUE(GetKeyState('A') & 0x8000) << "the state of the message just read";
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  // The WM_CHAR made by TranslateMessage comes out before the repeats that were already waiting.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
  // WM_CHAR lies within this range too, but none turns up, since the repeats have not been through
  // TranslateMessage.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(msg.lParam & 0xFFFF, 2) << "two repeats in one message";
  // Bit 30 says that the key was already down before this message.
  EXPECT_TRUE(msg.lParam & (1 << 30));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYUP));
  // The state changes only now that the release has been read, although the event was sent before
  // the first read.
  EXPECT_FALSE(GetKeyState('A') & 0x8000);
  // Text that no key stands for arrives as characters, UTF-8 bytes.
  Drain();
  Recorder::Get().Clear();
  SendKey(top, QEvent::KeyPress, 0, QString::fromUtf8("\xE3\x81\x82"));
  Drain();
  auto chars = Recorder::Get().Only({WM_CHAR});
  // One character of three UTF-8 bytes gives three WM_CHAR messages, one for each byte.
  ASSERT_EQ(chars.size(), 3u);
  EXPECT_EQ(chars[0].wParam, 0xE3u);
}

TEST_F(Input, FocusChangesSendKillThenSetAndWheelGoesToTheFocus) {
  HWND top = Keep(MakeWindow(nullptr, 0, 0, 80, 60));
  HWND a = MakeWindow(top, 0, 0, 20, 20);
  HWND b = MakeWindow(top, 30, 0, 20, 20);
  PfProcessGuiEvents();
  SetFocus(a);
  Drain();
  Recorder::Get().Clear();
  EXPECT_EQ(SetFocus(b), a);
  // No drain comes before this: both messages were sent before SetFocus returned. Each names the
  // other window in wParam.
  auto changes = Recorder::Get().Only({WM_KILLFOCUS, WM_SETFOCUS});
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0], (Seen{a, WM_KILLFOCUS, reinterpret_cast<WPARAM>(b), 0}));
  EXPECT_EQ(changes[1], (Seen{b, WM_SETFOCUS, reinterpret_cast<WPARAM>(a), 0}));
  Recorder::Get().Clear();
  QWidget* widget = PfWindowWidget(top);
  // The event goes to the top window's widget with the pointer at (5, 5), over child a, yet b has
  // the focus and must get the message.
  QWheelEvent wheel(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(widget, &wheel);
  Drain();
  auto wheels = Recorder::Get().Only({WM_MOUSEWHEEL});
  ASSERT_GE(wheels.size(), 1u);
  EXPECT_EQ(wheels[0].hwnd, b);
  // HIWORD is unsigned and would give 65416 for -120, so the cast to SHORT brings the sign back.
  EXPECT_EQ(static_cast<SHORT>(HIWORD(wheels[0].wParam)), -120);
  EXPECT_EQ(LOWORD(wheels[0].wParam), MK_CONTROL);
  // The default procedure hands it on to the parent.
  EXPECT_EQ(wheels.back().hwnd, top);
}

// A window that, on losing the focus, gives it to another one (as a field
// that checks its value on leaving gives the focus back to the bad field).
HWND g_redirectTo = nullptr;
// The procedure that RedirectFocusOnKill took the place of; messages are passed on to it, so the
// window otherwise behaves as before.
WNDPROC g_redirectedProc = nullptr;
// For WM_KILLFOCUS wParam is the window about to take the focus. The SetFocus here runs inside the
// SetFocus that sent the message, which is the nesting under test. While g_redirectTo is null the
// procedure only passes messages on.
LRESULT CALLBACK RedirectFocusOnKill(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KILLFOCUS && g_redirectTo) {
    // While the focus changes, it is already with the window that takes it.
    EXPECT_EQ(GetFocus(), reinterpret_cast<HWND>(wParam));
    SetFocus(g_redirectTo);
  }
  return CallWindowProcA(g_redirectedProc, hwnd, message, wParam, lParam);
}

// A focus change made while the old focus window hears WM_KILLFOCUS wins:
// the window first asked for never hears WM_SETFOCUS, and a handler that
// moves the focus back to itself ends (no endless kill and set).
TEST_F(Input, AFocusChangeInsideKillFocusWinsOverTheOneThatCausedIt) {
  HWND top = Keep(MakeWindow(nullptr, 0, 0, 90, 60));
  HWND a = MakeWindow(top, 0, 0, 20, 20);
  HWND b = MakeWindow(top, 30, 0, 20, 20);
  HWND c = MakeWindow(top, 60, 0, 20, 20);
  PfProcessGuiEvents();
  struct Case {
    const char* name;
    HWND redirectTo;
    HWND focus;
  };
  for (const Case& k : {Case{"to a third window", c, c}, Case{"back to itself", a, a}}) {
    SCOPED_TRACE(k.name);
    // Done before the procedure is exchanged, with g_redirectTo still null, so that the
    // preparation is not redirected itself.
    SetFocus(a);
    Drain();
    // SetWindowLongPtrA returns the procedure it replaces, which is needed for passing messages on
    // and for putting it back.
    g_redirectedProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(a, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RedirectFocusOnKill)));
    g_redirectTo = k.redirectTo;
    Recorder::Get().Clear();
    SetFocus(b);
    // Ends the redirecting before the old procedure returns, so that the next case's SetFocus(a)
    // works normally.
    g_redirectTo = nullptr;
    SetWindowLongPtrA(a, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_redirectedProc));
    EXPECT_EQ(GetFocus(), k.focus);
    for (const Seen& seen : Recorder::Get().Only({WM_SETFOCUS})) EXPECT_NE(seen.hwnd, b) << "b never had the focus";
  }
}

// For a keyboard hook wParam is the virtual key, and a result other than zero swallows the
// message. Only HC_ACTION is acted on, which means the message is really being removed from the
// queue.
LRESULT CALLBACK EscapeSwallower(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam == VK_ESCAPE) return 1;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Points at a vector local to the test, so the hook has to be gone before that vector is.
std::vector<std::pair<int, UINT>>* g_mouseHookLog = nullptr;
HHOOK g_mouseHook = nullptr;

// Logs the call before deciding on it, so swallowed messages are in the log too. For a mouse hook
// wParam is the message. A right button press over a window is swallowed, but only on HC_ACTION; a
// mere look at it passes on to the next hook.
LRESULT CALLBACK MouseLogger(int code, WPARAM wParam, LPARAM lParam) {
  g_mouseHookLog->emplace_back(code, static_cast<UINT>(wParam));
  const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
  if (code == HC_ACTION && wParam == WM_RBUTTONDOWN && info->hwnd) return 1;
  return CallNextHookEx(g_mouseHook, code, wParam, lParam);
}

TEST_F(Input, ThreadHooksSeeInputFirstAndCanSwallowIt) {
  HWND w = Keep(MakeWindow());
  PfProcessGuiEvents();
  SetFocus(w);
  Drain();
  std::vector<std::pair<int, UINT>> log;
  g_mouseHookLog = &log;
  HHOOK keyboard = SetWindowsHookExA(WH_KEYBOARD, &EscapeSwallower, nullptr, GetCurrentThreadId());
  g_mouseHook = SetWindowsHookExA(WH_MOUSE, &MouseLogger, nullptr, GetCurrentThreadId());
  ASSERT_NE(keyboard, nullptr);
  ASSERT_NE(g_mouseHook, nullptr);
  Recorder::Get().Clear();
  // Of the four messages posted, the hooks swallow Escape and the right button press, so Return
  // and the left button press are left for the window.
  PfPostInputMessage(w, WM_KEYDOWN, VK_ESCAPE, 1);
  PfPostInputMessage(w, WM_KEYDOWN, VK_RETURN, 1);
  PfPostInputMessage(w, WM_RBUTTONDOWN, MK_RBUTTON, 0);
  PfPostInputMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  MSG msg;
  // Looking without removing calls the hook with HC_NOREMOVE, the first entry in the log. The
  // message stays queued, so Drain brings the same press to the hook again, now with HC_ACTION.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
  Drain();
  EXPECT_EQ(Recorder::Get().Only({WM_KEYDOWN, WM_RBUTTONDOWN, WM_LBUTTONDOWN}),
            (std::vector<Seen>{Seen{w, WM_KEYDOWN, VK_RETURN, 1}, Seen{w, WM_LBUTTONDOWN, MK_LBUTTON, 0}}));
  EXPECT_EQ(log, (std::vector<std::pair<int, UINT>>{
                     {HC_NOREMOVE, WM_RBUTTONDOWN}, {HC_ACTION, WM_RBUTTONDOWN}, {HC_ACTION, WM_LBUTTONDOWN}}));
  EXPECT_TRUE(UnhookWindowsHookEx(keyboard));
  EXPECT_TRUE(UnhookWindowsHookEx(g_mouseHook));
  // The hook is already gone, so taking it off a second time fails.
  EXPECT_FALSE(UnhookWindowsHookEx(keyboard));
  g_mouseHookLog = nullptr;
}

TEST_F(Input, KeybdEventTypesIntoTheFocusAndSetsTheAsyncState) {
  HWND w = Keep(MakeWindow());
  PfProcessGuiEvents();
  SetFocus(w);
  Drain();
  Recorder::Get().Clear();
  keybd_event(VK_CONTROL, 0, 0, 0);
  // The async state changes with the call itself, while GetKeyState waits until the message has
  // been read.
  EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000) << "not read yet";
  Drain();
  EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  Drain();
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
  auto keys = Recorder::Get().Only({WM_KEYDOWN, WM_KEYUP});
  ASSERT_EQ(keys.size(), 2u);
  // Bits 30 and 31 are both set on a release: the key was down before, and it is now going up.
  EXPECT_EQ(keys[1].lParam & (3 << 30), static_cast<LPARAM>(3u) << 30);
}

TEST_F(Input, TheClassCursorIsSetOnMouseMoves) {
  HWND w = Keep(MakeWindow());
  PfProcessGuiEvents();
  Drain();
  // Starts from another cursor, so that the arrow found afterwards must have been set by the move.
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  PfPostInputMessage(w, WM_MOUSEMOVE, 0, 0);
  Drain();
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(PfQCursor(GetCursor()).shape(), Qt::ArrowCursor);
  // An id that belongs to no standard cursor gives null, not some cursor in its place.
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
}

// Holds copies of the strings, so the test can compare them after MessageBoxA has returned.
struct Asked {
  std::string text, caption;
  UINT type = 0;
  int calls = 0;
};

// `context` is the pointer given to PfSetMessageBoxResponder, here the test's Asked. The value
// returned becomes the result of MessageBoxA.
int CALLBACK Answer(HWND, LPCSTR text, LPCSTR caption, UINT type, void* context) {
  auto* asked = static_cast<Asked*>(context);
  asked->text = text;
  asked->caption = caption;
  asked->type = type;
  ++asked->calls;
  return IDNO;
}

TEST_F(Input, MessageBoxesAreAnsweredByTheResponderOrTheDefaultButton) {
  Asked asked;
  PfSetMessageBoxResponder(&Answer, &asked);
  EXPECT_EQ(MessageBoxA(nullptr, "Overwrite?", "Save", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(asked.text, "Overwrite?");
  EXPECT_EQ(asked.caption, "Save");
  EXPECT_EQ(asked.type, MB_YESNO | MB_ICONQUESTION);
  // Without a responder the default button answers. MB_DEFBUTTON2 makes that the second of Yes, No
  // and Cancel, hence IDNO; with no such flag it is the first, hence IDOK.
  PfSetMessageBoxResponder(nullptr, nullptr);
  PfDebugOutputCapture capture;
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OKCANCEL), IDOK);
  // A box answered this way still leaves its text in the debug output.
  EXPECT_NE(capture.Text().find("x"), std::string::npos);
}

}  // namespace
