// A picture of the standard icons as icon statics show them (error, warning,
// information, question, application), saved as standard-icons.png in the
// picture folder.
#include <gtest/gtest.h>

#include "pf/afxwin.h"
#include "pf/controls.h"
#include "window_picture.h"

namespace {

TEST(Demonstration, StandardIconsPicture) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE)), "",
                              WS_POPUP | WS_VISIBLE, 0, 0, 5 * 40 + 8, 48, nullptr, nullptr));
  int x = 8;
  for (LPCSTR id : {IDI_ERROR, IDI_WARNING, IDI_INFORMATION, IDI_QUESTION, IDI_APPLICATION}) {
    HWND icon = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, x, 8, 32, 32, window.m_hWnd,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(icon, nullptr);
    SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(nullptr, id)), 0);
    x += 40;
  }
  const WindowPictureFacts facts = SaveWindowPicture(window.m_hWnd, "standard-icons.png");
  ASSERT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GE(facts.colours, 8) << "the icons are drawn";
  EXPECT_GT(CountPicturePixels(facts.path, RGB(255, 255, 255)), 5 * 20) << facts.path;
  window.DestroyWindow();
}

}  // namespace
