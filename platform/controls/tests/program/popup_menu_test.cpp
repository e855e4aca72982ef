// A popup menu opened from inside a control: a push button whose procedure
// calls TrackPopupMenu when Space is released on it, the menu owned by the
// button's parent. The popup shows a text item, a radio group, a checked and
// a grey item as the menu says; a key chooses, and the parent gets the
// command. A picture of the open popup is saved as popup-menu.png.
#include <QAction>
#include <QActionGroup>

#include "bridge/popup_menu_script_qt.h"
#include "controls_test_support.h"
#include "pf/menu.h"
#include "picture_folder.h"

// Named: the test program is built in unity batches.
namespace popup_menu_test {

// What the open popup showed of one item.
struct Shown {
  std::string text;
  bool checkable = false;
  bool checked = false;
  bool enabled = false;
  bool radio = false;  // in an exclusive group: drawn with a bullet
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "{" << s.text << (s.checkable ? " checkable" : "") << (s.checked ? " checked" : "")
             << (s.enabled ? "" : " grey") << (s.radio ? " radio" : "") << "}";
}

// The button's own procedure and the menu it opens (one test at a time).
WNDPROC buttonProc = nullptr;
HMENU buttonMenu = nullptr;
BOOL tracked = -1;

// Opens the menu at the button's top right corner when Space comes up.
LRESULT CALLBACK MenuButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYUP && wParam == VK_SPACE) {
    RECT r;
    GetWindowRect(hwnd, &r);
    tracked = TrackPopupMenu(buttonMenu, TPM_LEFTBUTTON, r.right, r.top, 0, GetParent(hwnd), nullptr);
    return 0;
  }
  return CallWindowProcA(buttonProc, hwnd, message, wParam, lParam);
}

class PopupMenuInAControl : public ParentTest {};

TEST_F(PopupMenuInAControl, ShowsCheckRadioGreyAndTextItemsAndSendsTheChoiceToTheParent) {
  buttonMenu = CreatePopupMenu();
  AppendMenuA(buttonMenu, MF_STRING, 11, "&Letter");
  AppendMenuA(buttonMenu, MF_STRING, 12, "A&4");
  AppendMenuA(buttonMenu, MF_STRING, 13, "A&3");
  AppendMenuA(buttonMenu, MF_STRING, 14, "A&0");
  AppendMenuA(buttonMenu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(buttonMenu, MF_STRING | MF_CHECKED, 21, "&Grid");
  AppendMenuA(buttonMenu, MF_STRING | MF_GRAYED, 22, "Loc&ked");
  ASSERT_TRUE(CheckMenuRadioItem(buttonMenu, 12, 14, 13, MF_BYCOMMAND));

  HWND button = Make("BUTTON", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 100, "Paper", 80, 24);
  buttonProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuButtonProc)));
  ASSERT_NE(buttonProc, nullptr);
  tracked = -1;

  std::vector<Shown> shown;
  bool pictureSaved = false;
  // Once the popup is up: note its items, save its picture, then four steps
  // down (the grey item and the separator are not stops) and Return.
  PopupMenuScript script({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, [&](QMenu* menu) {
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      shown.push_back({action->text().toStdString(), action->isCheckable(), action->isChecked(), action->isEnabled(),
                       action->actionGroup() && action->actionGroup()->isExclusive()});
    }
    pictureSaved = menu->grab().save(QString::fromStdString(WindowPictureFolder() + "/popup-menu.png"));
  });

  SetFocus(button);
  PfPostInputMessage(button, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001u));
  ASSERT_TRUE(suite_test::PumpUntil("the popup to close", [&] { return tracked != -1; }, [&] { Pump(parent_); }));
  ASSERT_FALSE(script.TimedOut()) << "the popup took the scripted keys";
  EXPECT_TRUE(pictureSaved);

  const std::vector<Shown> expected = {
      {"&Letter", false, false, true, false}, {"A&4", false, false, true, false}, {"A&3", true, true, true, true},
      {"A&0", false, false, true, false},     {"&Grid", true, true, true, false}, {"Loc&ked", false, false, false, false},
  };
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(tracked) << "a command was chosen";
  Pump(parent_);
  EXPECT_EQ(record_.CommandCodes(14), std::vector<int>{0}) << "A0 sent to the parent as a menu command";
  EXPECT_TRUE(record_.CommandCodes(100).empty()) << "the button itself was not clicked";
  SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(buttonProc));
  DestroyMenu(buttonMenu);
}

}  // namespace popup_menu_test
