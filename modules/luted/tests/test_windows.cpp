/*
 * Creates plain Win32 windows for tests, reads their positions and empties the message queue. Both
 * creating functions register the shared window class on first need.
 */
#include "test_windows.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kClassName = "LutedTestWindow";

const char* TestClass() {
  // A static local registers the class once per process; registering the same name again would
  // fail.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = kClassName;
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  return kClassName;
}

}  // namespace

HWND MakeParentWindow(int width, int height) {
  // A popup without border or caption has a client area as large as the window, so no size
  // adjustment is needed.
  return CreateWindowExA(0, TestClass(), "layout", WS_POPUP | WS_VISIBLE, 20, 20, width, height, nullptr, nullptr,
                         nullptr, nullptr);
}

HWND MakeChildWindow(HWND parent, const char* className, int id, int x, int y, int width, int height) {
  return CreateWindowExA(0, className ? className : TestClass(), "", WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

RECT ChildRect(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<LPPOINT>(&rect), 2);
  return rect;
}

void DrainWindowMessages() {
  constexpr int kMostMessages = 10000;
  MSG msg;
  for (int n = 0; PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
    // A handler that keeps posting messages would otherwise hold this loop for ever.
    if (n == kMostMessages) {
      ADD_FAILURE() << "the queue was still not empty after " << kMostMessages << " messages";
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
