// Menus and accelerators from the test program's resources: the window
// layer's loaders, CMenu::LoadMenu and a frame's LoadFrame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx_test_support.h"
#include "menu_test_ids.h"
#include "pf/afxframe.h"
#include "pf/afxmenu.h"

namespace {

std::string ItemText(HMENU menu, UINT position) {
  char text[64] = {};
  GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}

// The menu of IDR_MENU_TEST as the script gives it, whichever loader made it.
void ExpectTheTestMenu(HMENU menu) {
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 3);
  EXPECT_EQ(ItemText(menu, 0), "&File");
  EXPECT_EQ(ItemText(menu, 1), "&View");
  EXPECT_EQ(ItemText(menu, 2), "&Help");
  HMENU file = GetSubMenu(menu, 0);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(ID_MENU_TEST_OPEN));
  EXPECT_EQ(ItemText(file, 0), "&Open...\tCtrl+O");
  EXPECT_EQ(GetMenuItemID(file, 1), 0u) << "the separator";
  EXPECT_TRUE(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(GetMenuItemID(file, 2), static_cast<UINT>(ID_MENU_TEST_SAVE));
  EXPECT_TRUE(GetMenuState(file, ID_MENU_TEST_SAVE, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(GetMenuState(file, ID_MENU_TEST_OPEN, MF_BYCOMMAND) & MF_GRAYED);
  HMENU view = GetSubMenu(menu, 1);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(GetMenuItemID(view, 0), static_cast<UINT>(ID_MENU_TEST_ZOOM));
  EXPECT_TRUE(GetMenuState(view, ID_MENU_TEST_ZOOM, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 2), 0), static_cast<UINT>(ID_MENU_TEST_ABOUT));
  EXPECT_EQ(GetSubMenu(file, 0), nullptr) << "a command is no popup";
}

TEST(MenuResources, LoadMenuBuildsTheScriptsMenu) {
  HMENU menu = LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MENU_TEST));
  ExpectTheTestMenu(menu);
  DestroyMenu(menu);
  EXPECT_EQ(LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MENU_TEST + 1)), nullptr) << "no such menu";
}

TEST(MenuResources, CMenuLoadsByIdAndByName) {
  CMenu byId;
  ASSERT_TRUE(byId.LoadMenu(IDR_MENU_TEST));
  ExpectTheTestMenu(byId.GetSafeHmenu());
  CMenu* file = byId.GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetMenuItemID(2), static_cast<UINT>(ID_MENU_TEST_SAVE));
  CString text;
  byId.GetMenuString(1, text, MF_BYPOSITION);
  EXPECT_EQ(text, CString("&View"));

  CMenu byName;
  ASSERT_TRUE(byName.LoadMenu(MAKEINTRESOURCEA(IDR_MENU_TEST)));
  ExpectTheTestMenu(byName.GetSafeHmenu());
  EXPECT_NE(byName.GetSafeHmenu(), byId.GetSafeHmenu()) << "each load is a menu of its own";

  CMenu missing;
  EXPECT_FALSE(missing.LoadMenu(IDR_MENU_TEST + 1));
  EXPECT_EQ(missing.GetSafeHmenu(), nullptr);
}

// A frame that records the commands reaching it.
class RecordingFrame : public CFrameWnd {
 public:
  RecordingFrame() {
    HandleCommand(ID_MENU_TEST_OPEN, &RecordingFrame::OnOpen);
    HandleCommand(ID_MENU_TEST_ZOOM, &RecordingFrame::OnZoom);
  }
  void OnOpen() { commands.push_back(ID_MENU_TEST_OPEN); }
  void OnZoom() { commands.push_back(ID_MENU_TEST_ZOOM); }
  std::vector<UINT> commands;
};

// Keys posted as input (so that GetKeyState follows them), then the queue
// handled the framework's way.
void PressKeys(HWND window, const std::vector<std::pair<int, bool>>& keys) {
  for (const auto& [vk, down] : keys) {
    PfPostInputMessage(window, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk),
                       down ? 1 : static_cast<LPARAM>(0xC0000001u));
  }
  Pump();
}

TEST(MenuResources, TheAcceleratorTableTurnsItsKeysIntoCommands) {
  RecordingFrame& frame = *new RecordingFrame;  // deletes itself with its window
  ASSERT_TRUE(frame.Create(nullptr, "plain", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault));
  HACCEL table = LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MENU_TEST));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MENU_TEST + 1)), nullptr);

  struct Case {
    const char* what;
    std::vector<std::pair<int, bool>> keys;
    std::vector<UINT> commands;
  };
  const std::vector<Case> cases = {
      {"F7", {{VK_F7, true}, {VK_F7, false}}, {ID_MENU_TEST_ZOOM}},
      {"Ctrl+O", {{VK_CONTROL, true}, {'O', true}, {'O', false}, {VK_CONTROL, false}}, {ID_MENU_TEST_OPEN}},
      {"O without Ctrl", {{'O', true}, {'O', false}}, {}},
      {"Shift+F7 is not F7's entry", {{VK_SHIFT, true}, {VK_F7, true}, {VK_F7, false}, {VK_SHIFT, false}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame.commands.clear();
    for (const auto& [vk, down] : c.keys) {
      PfPostInputMessage(frame.m_hWnd, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk),
                         down ? 1 : static_cast<LPARAM>(0xC0000001u));
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!TranslateAcceleratorA(frame.m_hWnd, table, &msg)) DispatchMessageA(&msg);
    }
    EXPECT_EQ(frame.commands, c.commands);
  }
  DestroyAcceleratorTable(table);
  frame.DestroyWindow();
}

TEST(MenuResources, LoadFrameTakesTitleMenuAndAcceleratorsOfItsId) {
  auto* frame = new RecordingFrame;  // deletes itself with its window
  ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST, WS_OVERLAPPEDWINDOW));
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, CString("Menu Test"));
  ExpectTheTestMenu(::GetMenu(frame->m_hWnd));
  EXPECT_NE(frame->m_hAccelTable, nullptr);
  // The frame applies its own table in its pre-translation.
  PressKeys(frame->m_hWnd, {{VK_F7, true}, {VK_F7, false}});
  EXPECT_EQ(frame->commands, std::vector<UINT>{ID_MENU_TEST_ZOOM});
  frame->commands.clear();
  PressKeys(frame->m_hWnd, {{VK_CONTROL, true}, {'O', true}, {'O', false}, {VK_CONTROL, false}});
  EXPECT_EQ(frame->commands, std::vector<UINT>{ID_MENU_TEST_OPEN});
  frame->DestroyWindow();
}

}  // namespace
