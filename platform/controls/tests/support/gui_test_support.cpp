// What the tests of the window layer's users share.
#include "gui_test_support.h"

#include <gtest/gtest.h>

#include "pf/ui_qt.h"

// Empties the message queue three times, so that messages posted by the GUI work after one round
// are handled in the next; an empty preTranslate is skipped.
void PumpMessages(const std::function<bool(MSG*)>& preTranslate) {
  for (int round = 0; round < 3; ++round) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (preTranslate && preTranslate(&msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    PfProcessGuiEvents();
  }
}

std::string TextOf(HWND window) {
  char buffer[1024] = {};
  const int n = GetWindowTextA(window, buffer, sizeof buffer);
  // A negative count becomes 0, as the cast would otherwise make it a huge length.
  return std::string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}
