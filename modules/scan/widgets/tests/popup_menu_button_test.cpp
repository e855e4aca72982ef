// The popup-menu button: Space released opens the menu (other keys do not),
// a press opens it too, the parent gets the chosen command, the button is
// not left pressed, and nothing is drawn while the menu is open.
#include <gtest/gtest.h>

#include <vector>

#include "pf/controls.h"
#include "pf/gdi.h"
#include "pf/menu.h"
#include "popup_menu_button.h"

namespace {

constexpr UINT kLetter = 11, kA4 = 12;

// The parent: records the commands it gets.
class CommandParent : public CWnd {
 public:
  std::vector<UINT> commands;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && lParam == 0) commands.push_back(LOWORD(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class PopupMenuButtonTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 40, kHeight = 20;
  void SetUp() override {
    ASSERT_TRUE(parent_.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP | WS_VISIBLE, 50, 60, 200, 100, nullptr,
                                 nullptr));
    ASSERT_TRUE(button_.Create("Paper", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 10 + kWidth, 10 + kHeight),
                               &parent_, 100));
    menu_ = ::CreatePopupMenu();
    ::AppendMenuA(menu_, MF_STRING, kLetter, "&Letter");
    ::AppendMenuA(menu_, MF_STRING, kA4, "A&4");
    button_.SetMenu(menu_);
    PfSetPopupMenuResponder(&Respond, this);
  }
  void TearDown() override {
    PfSetPopupMenuResponder(nullptr, nullptr);
    if (button_.m_hWnd) button_.DestroyWindow();
    if (parent_.m_hWnd) parent_.DestroyWindow();
    ::DestroyMenu(menu_);
  }
  static void Pump() {
    MSG msg{};
    for (int round = 0; round < 1000 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++round) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  // Stands in for the operator: notes what is open and whether a repaint of
  // the button draws anything, then chooses `choice`.
  static UINT Respond(HMENU menu, HWND owner, void* context) {
    auto* self = static_cast<PopupMenuButtonTest*>(context);
    self->opened.push_back({menu, owner, self->button_.IsNormal(), self->DrawsWhileOpen()});
    return self->choice;
  }
  // Draws the button into a device filled with a marker colour; true when
  // any pixel changed.
  bool DrawsWhileOpen() {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, kWidth, kHeight);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const COLORREF marker = RGB(0x12, 0x34, 0x56);
    HBRUSH brush = ::CreateSolidBrush(marker);
    const RECT all{0, 0, kWidth, kHeight};
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    DRAWITEMSTRUCT item{ODT_BUTTON, 100, 0, ODA_DRAWENTIRE, ODS_SELECTED | ODS_FOCUS, button_.m_hWnd, dc, all, 0};
    button_.DrawItem(&item);
    bool drew = false;
    for (int y = 0; y < kHeight && !drew; ++y)
      for (int x = 0; x < kWidth && !drew; ++x) drew = ::GetPixel(dc, x, y) != marker;
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return drew;
  }

  struct Opened {
    HMENU menu;
    HWND owner;
    int normal;
    bool drew;
  };
  std::vector<Opened> opened;
  UINT choice = kA4;
  CommandParent parent_;
  CPopupMenuButton button_;
  HMENU menu_ = nullptr;
};

TEST_F(PopupMenuButtonTest, OnlySpaceReleasedOpensTheMenu) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM key;
    bool opens;
  };
  const Case cases[] = {
      {"Space released", WM_KEYUP, VK_SPACE, true},
      {"Return released", WM_KEYUP, VK_RETURN, false},
      {"a letter released", WM_KEYUP, 'P', false},
      {"Space pressed", WM_KEYDOWN, VK_SPACE, false},
  };
  for (const Case& c : cases) {
    opened.clear();
    button_.SendMessage(c.message, c.key, 0);
    if (c.message == WM_KEYDOWN) button_.SendMessage(BM_SETSTATE, FALSE);
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.name;
  }
}

TEST_F(PopupMenuButtonTest, TheParentGetsTheChoiceAndNothingIsDrawnWhileOpen) {
  button_.SendMessage(WM_KEYUP, VK_SPACE, 0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].menu, menu_);
  EXPECT_EQ(opened[0].owner, parent_.m_hWnd);
  EXPECT_EQ(opened[0].normal, 0);
  EXPECT_FALSE(opened[0].drew);
  EXPECT_EQ(button_.IsNormal(), 1);
  Pump();
  EXPECT_EQ(parent_.commands, std::vector<UINT>{kA4});
}

TEST_F(PopupMenuButtonTest, APressOpensTheMenuAndLeavesTheButtonUp) {
  choice = kLetter;
  button_.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(button_.SendMessage(BM_GETSTATE) & BST_PUSHED, 0);
  Pump();
  EXPECT_EQ(parent_.commands, std::vector<UINT>{kLetter});
}

// A new menu replaces the old one; neither is destroyed by the button.
TEST_F(PopupMenuButtonTest, HoldsItsMenuWithoutOwningIt) {
  HMENU other = ::CreatePopupMenu();
  ::AppendMenuA(other, MF_STRING, 21, "&Grid");
  button_.SetMenu(other);
  EXPECT_TRUE(::IsMenu(menu_));
  button_.SendMessage(WM_KEYUP, VK_SPACE, 0);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].menu, other);
  {
    CPopupMenuButton shortLived;
    shortLived.SetMenu(other);
  }
  EXPECT_TRUE(::IsMenu(other));
  ::DestroyMenu(other);
}

}  // namespace
