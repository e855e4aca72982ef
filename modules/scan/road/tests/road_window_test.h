// The fixture base of the road tests that need the control's window: a
// hidden pop-up window of the test thread that gets the road's messages.
#pragma once

#include <gtest/gtest.h>

#include "pf/afxwin.h"
#include "pf/ui.h"

namespace road_test {

class RoadWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "Control", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  }
  void TearDown() override { window.DestroyWindow(); }

  // Takes the next message of `message` for the window, if any.
  bool TakeMessage(UINT message, MSG* msg) {
    return ::PeekMessageA(msg, window.m_hWnd, message, message, PM_REMOVE) != FALSE;
  }

  CWnd window;
};

}  // namespace road_test
