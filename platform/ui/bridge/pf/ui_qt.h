// The window layer seen from the platform libraries that wrap Qt widgets
// (controls, the application framework, dialogs). Code of the suite's modules
// never includes this header.
//
// Qt runs on one thread, the user-interface thread: the thread that started
// the application object. Widgets of windows that other threads own are
// created and changed there; the layer's own state of a window (position,
// visibility, text, style) is what counts, and the widget follows it.
#pragma once

#include <QCursor>
#include <QImage>
#include <QWidget>
#include <functional>

#include "pf/ui.h"
#include "pf_ui_export.h"

class QEvent;
class QPainter;

// Starts the Qt application object on the calling thread when there is none
// (QT_QPA_PLATFORM chooses the display; tests use "offscreen"). False when Qt
// cannot start. Creating a window on the process's main thread starts it too.
PF_UI_API bool PfStartApplication();
PF_UI_API bool PfIsGuiThread();
// Runs `task` on the user-interface thread: at once when called there, else
// when that thread next looks at its messages. With `wait` the caller blocks
// until it has run, handling messages sent to it meanwhile (a task must then
// not wait for the caller's thread in any other way).
PF_UI_API void PfRunOnGuiThread(std::function<void()> task, bool wait = false);
// Runs the pending work of the user-interface thread: tasks, Qt events and
// widget repaints (a test's "let the screen catch up"). Only on that thread.
PF_UI_API void PfProcessGuiEvents();

// The widget of a window (user-interface thread only); null while it has
// none. Child windows' widgets are children of their parent's widget.
PF_UI_API QWidget* PfWindowWidget(HWND window);
// The window whose widget this is (or contains), null for none.
PF_UI_API HWND PfWidgetWindow(const QWidget* widget);
// Makes `widget` the window's widget in place of the layer's (user-interface
// thread): the layer gives it the window's geometry, visibility, enabled
// state and parent widget, and deletes it with the window. The widget draws
// itself; PfPaintWindowImage draws the window's image for one that wants to.
PF_UI_API void PfAttachWidget(HWND window, QWidget* widget);
PF_UI_API void PfPaintWindowImage(HWND window, QPainter* painter, const QRect& clientArea);
// A copy of the window's image (its client area as drawn so far).
PF_UI_API QImage PfWindowImage(HWND window);
// What the display shows of the window now (its widget as last painted);
// a null image when it has no widget. User-interface thread only.
PF_UI_API QImage PfGrabWindowScreen(HWND window);

// Posts a Qt mouse, wheel or key event as the WM_ message Windows posts for
// it, to the queue of the window's thread (capture and focus applied).
// `extraInfo` is what the hooks get as its extra information. False for any
// other event.
PF_UI_API bool PfPostQtInput(HWND window, const QEvent* event, LPARAM extraInfo = 0);

PF_UI_API QCursor PfQCursor(HCURSOR cursor);

// How the layer asks the desktop to make a top-level widget its active
// window: QWidget::activateWindow, unless a test puts a desktop of its own
// here to see what it is asked and when (null restores Qt's).
using PfDesktopActivator = void (*)(QWidget* topLevel, void* context);
PF_UI_API void PfSetDesktopActivator(PfDesktopActivator activator, void* context);
