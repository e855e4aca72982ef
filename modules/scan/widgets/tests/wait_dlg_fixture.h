// The wait dialog made in a parent window of its own, for the tests of the
// dialog and of the clips it plays. `Base` is the GoogleTest fixture class
// (::testing::Test, or ::testing::TestWithParam<...> for a table of cases).
#pragma once

#include <gtest/gtest.h>

#include "pf/afxwin.h"
#include "scan_widgets_resource.h"
#include "wait_dlg.h"

namespace wait_dlg_test {

template <typename Base>
class WaitDialogTest : public Base {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(dialog_.Create(IDD_SCAN_WAIT, &parent_));
  }
  void TearDown() override {
    if (dialog_.m_hWnd) dialog_.DestroyWindow();
    if (parent_.m_hWnd) parent_.DestroyWindow();
  }

  CWnd parent_;
  CWaitDlg dialog_;
};

}  // namespace wait_dlg_test
