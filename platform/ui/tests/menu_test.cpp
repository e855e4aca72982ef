// Menus: the model's operations, what the Qt menu bar shows and sends,
// popup menus for TrackPopupMenu, and accelerator tables.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <string>

#include "bridge/popup_menu_script_qt.h"
#include "pf/menu.h"
#include "pf/menu_qt.h"
#include "ui_test_support.h"

namespace {

// Runs menu, popup and accelerator calls against a small bar that MakeBar builds, checking the
// model through its handles and the Qt side through the QMenuBar of a window. Changes go into the
// model first; PfProcessGuiEvents then lets the widgets follow, so a test pumps events before it
// reads actions. Messages are read back from the shared Recorder, which is cleared just before the
// step under test so that setup traffic does not count. Accelerator tests queue keys with PostKey
// and collect the resulting commands with Translate.
constexpr UINT kNoItem = static_cast<UINT>(-1);

class Menus : public WindowTest {};

// File (Open 101, separator, Exit 102), Edit (Copy 201, View > (Zoom 301)).
HMENU MakeBar() {
  // A popup appended with MF_POPUP passes its handle in place of a command id and then belongs to
  // that parent. Destroying the returned bar therefore takes File, Edit and View with it, and a
  // caller frees only the bar.
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuA(file, MF_STRING, 101, "&Open\tCtrl+O");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, 102, "E&xit");
  HMENU edit = CreatePopupMenu();
  AppendMenuA(edit, MF_STRING, 201, "&Copy");
  HMENU view = CreatePopupMenu();
  AppendMenuA(view, MF_STRING, 301, "&Zoom");
  AppendMenuA(edit, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
  return bar;
}

std::string Text(HMENU menu, UINT item, UINT flags) {
  // The buffer starts zeroed, so a lookup that writes nothing yields an empty string. A text of
  // more than 63 bytes would come back cut.
  char buffer[64] = {};
  GetMenuStringA(menu, item, buffer, sizeof buffer, flags);
  return buffer;
}

TEST_F(Menus, ItemsAreFoundByPositionAndByCommandInPopups) {
  HMENU bar = MakeBar();
  HMENU file = GetSubMenu(bar, 0);
  HMENU edit = GetSubMenu(bar, 1);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(GetMenuItemID(file, 0), 101u);
  EXPECT_EQ(GetMenuItemID(file, 1), 0u) << "a separator";
  // Two different answers: a separator has id 0, while a popup entry or a position past the end
  // gives kNoItem, so 0 must not be taken for a failure.
  EXPECT_EQ(GetMenuItemID(bar, 0), kNoItem) << "a popup";
  EXPECT_EQ(GetMenuItemID(file, 3), kNoItem) << "past the end";
  EXPECT_EQ(GetSubMenu(file, 0), nullptr);
  EXPECT_EQ(Text(bar, 301, MF_BYCOMMAND), "&Zoom") << "found two popups deep";
  EXPECT_EQ(Text(file, 0, MF_BYPOSITION), "&Open\tCtrl+O");
  // For a popup entry the high byte of the low word holds the item count. Edit has Copy and View,
  // so the value is 2 << 8 = 512 plus the MF_POPUP bit.
  EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION), (2u << 8) | MF_POPUP) << "a popup's count";
  EXPECT_EQ(GetMenuState(bar, 999, MF_BYCOMMAND), kNoItem);
  EXPECT_TRUE(IsMenu(edit));
  DestroyMenu(bar);
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_FALSE(IsMenu(edit)) << "popups go with their menu";
}

TEST_F(Menus, InsertDeleteAndRemoveChangeTheRightItems) {
  struct Case {
    const char* what;
    // Receives the bar even when the case edits File, so that a case can also start a by-command
    // search from the top.
    std::function<BOOL(HMENU bar)> change;
    BOOL result;
    std::vector<UINT> fileIds;  // the ids of File's items afterwards
  };
  // File starts as {101, 0, 102}, where 0 is the separator. Inserting 150 at position 1 pushes the
  // separator back and gives {101, 150, 0, 102}. The by-command cases pass the bar itself: the
  // command is found inside File, and the change happens there, not in the bar.
  const Case cases[] = {
      {"insert by position", [](HMENU bar) { return InsertMenuA(GetSubMenu(bar, 0), 1, MF_BYPOSITION, 150, "New"); },
       TRUE, {101, 150, 0, 102}},
      {"insert past the end appends", [](HMENU bar) { return InsertMenuA(GetSubMenu(bar, 0), 99, MF_BYPOSITION, 150, "N"); },
       TRUE, {101, 0, 102, 150}},
      {"insert before a command of a popup", [](HMENU bar) { return InsertMenuA(bar, 102, MF_BYCOMMAND, 150, "N"); },
       TRUE, {101, 0, 150, 102}},
      {"insert before an unknown command", [](HMENU bar) { return InsertMenuA(bar, 999, MF_BYCOMMAND, 150, "N"); },
       FALSE, {101, 0, 102}},
      {"delete by command from the bar", [](HMENU bar) { return DeleteMenu(bar, 101, MF_BYCOMMAND); },
       TRUE, {0, 102}},
      {"delete the separator by position", [](HMENU bar) { return DeleteMenu(GetSubMenu(bar, 0), 1, MF_BYPOSITION); },
       TRUE, {101, 102}},
      {"delete out of range", [](HMENU bar) { return DeleteMenu(GetSubMenu(bar, 0), 3, MF_BYPOSITION); },
       FALSE, {101, 0, 102}},
      {"modify a command", [](HMENU bar) { return ModifyMenuA(bar, 102, MF_BYCOMMAND, 103, "Quit"); },
       TRUE, {101, 0, 103}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own bar, since the expected ids assume that no earlier case has edited
    // File.
    HMENU bar = MakeBar();
    EXPECT_EQ(c.change(bar), c.result);
    HMENU file = GetSubMenu(bar, 0);
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(file); ++i) ids.push_back(GetMenuItemID(file, i));
    EXPECT_EQ(ids, c.fileIds);
    DestroyMenu(bar);
  }
}

TEST_F(Menus, DeleteDestroysAPopupAndRemoveKeepsIt) {
  HMENU bar = MakeBar();
  HMENU edit = GetSubMenu(bar, 1);
  HMENU file = GetSubMenu(bar, 0);
  // Removing entry 1 leaves File at position 0, which is the position the deletion below relies
  // on.
  EXPECT_TRUE(RemoveMenu(bar, 1, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(edit));
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(file));
  // Edit was detached from the bar, so destroying the bar would no longer reach it and the test
  // has to free it itself.
  DestroyMenu(edit);
  DestroyMenu(bar);
}

TEST_F(Menus, EnableAndCheckReportThePreviousState) {
  HMENU bar = MakeBar();
  // The return value is the state before the call: the first call sees an enabled item and returns
  // MF_ENABLED, the third sees the graying of the first and returns MF_GRAYED. An unknown command
  // gives kNoItem instead.
  EXPECT_EQ(EnableMenuItem(bar, 201, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(bar, 201, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(bar, 201, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(bar, 999, MF_BYCOMMAND), kNoItem);
  EXPECT_EQ(CheckMenuItem(bar, 301, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(bar, 301, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  HMENU file = GetSubMenu(bar, 0);
  // MF_BYCOMMAND is zero, so leaving it out still means a lookup by command. The check set here
  // gives the radio call something to clear.
  CheckMenuItem(file, 101, MF_CHECKED);
  // The range 101 to 102 is one group: 102 gets the mark and 101 loses the one it was just given.
  EXPECT_TRUE(CheckMenuRadioItem(file, 101, 102, 102, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(file, 101, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(file, 102, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  DestroyMenu(bar);
}

TEST_F(Menus, ATextIsCutOnlyBetweenCharacters) {
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, 1, "ab\xC3\xA9");  // "abé"
  // Four bytes leave room for three and the terminator. The text is 61 62 C3 A9, so a plain cut
  // would keep a lone C3; the copy stops before it and returns 2.
  char buffer[4] = {};
  EXPECT_EQ(GetMenuStringA(popup, 0, buffer, sizeof buffer, MF_BYPOSITION), 2);
  EXPECT_STREQ(buffer, "ab");
  // Without a buffer the call reports the full length in bytes, not characters: 4 for three
  // letters, terminator excluded.
  EXPECT_EQ(GetMenuStringA(popup, 0, nullptr, 0, MF_BYPOSITION), 4);
  DestroyMenu(popup);
}

// A window whose widget is a QMainWindow, as the framework's frames have.
HWND MakeMainWindow() {
  // GUI events are run both before and after the widget is attached, so callers start with no GUI
  // work left over from the setup.
  HWND w = MakeWindow(nullptr, 0, 0, 400, 300);
  PfProcessGuiEvents();
  PfAttachWidget(w, new QMainWindow);
  PfProcessGuiEvents();
  return w;
}

QStringList BarTexts(HWND w) {
  QStringList texts;
  // A window without a menu bar and a bar without entries both give an empty list. The texts keep
  // their ampersands.
  if (QMenuBar* bar = PfMenuBarWidget(w)) {
    for (QAction* action : bar->actions()) texts << action->text();
  }
  return texts;
}

TEST_F(Menus, TheMenuBarShowsTheModelAfterDrawMenuBar) {
  HWND w = Keep(MakeMainWindow());
  HMENU bar = MakeBar();
  ASSERT_TRUE(SetMenu(w, bar));
  PfProcessGuiEvents();
  EXPECT_EQ(GetMenu(w), bar);
  EXPECT_EQ(BarTexts(w), (QStringList{"&File", "&Edit"}));
  HMENU help = CreatePopupMenu();
  AppendMenuA(help, MF_STRING, 401, "&About");
  // This changes only the model of a menu already set on the window; the bar is compared again
  // after DrawMenuBar and an event run.
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), "&Help");
  DrawMenuBar(w);
  PfProcessGuiEvents();
  EXPECT_EQ(BarTexts(w), (QStringList{"&File", "&Edit", "&Help"}));
  // The bar is destroyed while still set on the window, on purpose: the window has to let go of
  // the handle and its entries have to vanish.
  DestroyMenu(bar);
  PfProcessGuiEvents();
  EXPECT_EQ(GetMenu(w), nullptr) << "a destroyed menu leaves its window";
  EXPECT_TRUE(BarTexts(w).isEmpty());
}

QMenu* BarPopup(HWND w, int index) {
  QMenuBar* bar = PfMenuBarWidget(w);
  // Null stands for a missing bar or an index past its end, and menu() also gives null for an
  // entry without a popup, so callers assert before use.
  if (!bar || bar->actions().size() <= index) return nullptr;
  return bar->actions()[index]->menu();
}

TEST_F(Menus, OpeningPopupsSendsInitMenuOnceAndShowsTheirChangedItems) {
  HWND w = Keep(MakeMainWindow());
  HMENU bar = MakeBar();
  SetMenu(w, bar);
  PfProcessGuiEvents();
  HMENU file = GetSubMenu(bar, 0);
  // The window disables Exit and adds an item when File opens.
  Recorder::Get().SetHandler(w, [file](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
    if (message == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wParam) == file) {
      EnableMenuItem(file, 102, MF_BYCOMMAND | MF_GRAYED);
      // The handler runs each time File opens, and the test opens it twice. File starts with three
      // items, so the count check adds Recent the first time and skips it once there are four.
      if (GetMenuItemCount(file) == 3) AppendMenuA(file, MF_STRING, 103, "Recent");
    }
    return false;
  });
  QMenu* filePopup = BarPopup(w, 0);
  QMenu* editPopup = BarPopup(w, 1);
  ASSERT_TRUE(filePopup && editPopup);
  Recorder::Get().Clear();
  filePopup->popup(QPoint(0, 20));
  PfProcessGuiEvents();
  // Moving to the next entry of the bar: its popup opens as the first closes.
  filePopup->hide();
  // No events are processed between the hide and this popup, so both openings belong to one visit
  // to the menu bar and share a single WM_INITMENU.
  editPopup->popup(QPoint(40, 20));
  PfProcessGuiEvents();
  const auto seen = Recorder::Get().Only({WM_INITMENU, WM_INITMENUPOPUP});
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].message, WM_INITMENU);
  EXPECT_EQ(reinterpret_cast<HMENU>(seen[0].wParam), bar);
  // The last value is the popup's position in its parent: 0 for File, 1 for Edit.
  EXPECT_EQ(seen[1], (Seen{w, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0}));
  EXPECT_EQ(seen[2], (Seen{w, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(bar, 1)), 1}));
  QStringList texts;
  // Starts as true so that a missing Exit item fails the check below instead of passing as
  // disabled.
  bool exitEnabled = true;
  for (QAction* action : filePopup->actions()) {
    if (!action->isSeparator()) texts << action->text();
    if (action->text() == "E&xit") exitEnabled = action->isEnabled();
  }
  EXPECT_EQ(texts, (QStringList{"&Open\tCtrl+O", "E&xit", "Recent"}));
  EXPECT_FALSE(exitEnabled);
  editPopup->hide();
  // Running events with every popup hidden ends the visit, which is why the next opening is
  // expected to send WM_INITMENU again.
  PfProcessGuiEvents();
  Recorder::Get().Clear();
  filePopup->popup(QPoint(0, 20));
  PfProcessGuiEvents();
  EXPECT_EQ(Recorder::Get().Only({WM_INITMENU}).size(), 1u) << "a new menu entry initialises again";
  filePopup->hide();
  PfProcessGuiEvents();
  Recorder::Get().RemoveHandler(w);
  SetMenu(w, nullptr);
  DestroyMenu(bar);
}

TEST_F(Menus, ChoosingAnItemPostsItsCommand) {
  HWND w = Keep(MakeMainWindow());
  HMENU bar = MakeBar();
  SetMenu(w, bar);
  PfProcessGuiEvents();
  QMenu* editPopup = BarPopup(w, 1);
  ASSERT_NE(editPopup, nullptr);
  editPopup->popup(QPoint(0, 20));
  PfProcessGuiEvents();
  ASSERT_FALSE(editPopup->actions().isEmpty());
  Recorder::Get().Clear();
  // Action 0 of Edit is Copy, command 201.
  editPopup->actions()[0]->trigger();
  editPopup->hide();
  const auto posted = Drain(w);
  bool command = false;
  // Comparing the whole wParam with 201 also checks that its high word is 0, as it is for a menu
  // choice; an accelerator would put 1 there.
  for (const MSG& msg : posted) command |= msg.message == WM_COMMAND && msg.wParam == 201 && msg.lParam == 0;
  EXPECT_TRUE(command) << "WM_COMMAND 201 posted to the window";
  SetMenu(w, nullptr);
  DestroyMenu(bar);
}

// The responders answer TrackPopupMenu with a fixed command, so these cases need no key or mouse
// input.
UINT Choose301(HMENU, HWND, void*) { return 301; }
UINT ChooseDisabled(HMENU, HWND, void*) { return 201; }

TEST_F(Menus, TrackPopupMenuDeliversTheChosenEnabledCommand) {
  HWND w = Keep(MakeWindow());
  HMENU bar = MakeBar();
  HMENU edit = GetSubMenu(bar, 1);
  HMENU view = GetSubMenu(edit, 1);
  struct Case {
    const char* what;
    PfPopupMenuResponder responder;
    UINT flags;
    // Holds TRUE when the command is posted, but the command id itself under TPM_RETURNCMD, such
    // as 301, or 0 when nothing was chosen.
    BOOL result;
    UINT posted;  // 0: no WM_COMMAND
    std::vector<std::pair<HMENU, LPARAM>> opened;  // WM_INITMENUPOPUP in order
  };
  // 301 lies in the nested View popup: the choice goes through it.
  const Case cases[] = {
      {"posted", &Choose301, 0, TRUE, 301, {{edit, 0}, {view, 1}}},
      {"returned", &Choose301, TPM_RETURNCMD, 301, 0, {{edit, 0}, {view, 1}}},
      {"a disabled item cannot be chosen", &ChooseDisabled, TPM_RETURNCMD, 0, 0, {{edit, 0}}},
      {"no notification asked for", &Choose301, TPM_RETURNCMD | TPM_NONOTIFY, 301, 0, {}},
  };
  // Grayed once for all cases, as they share the bar; ChooseDisabled depends on it.
  EnableMenuItem(edit, 201, MF_BYCOMMAND | MF_GRAYED);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PfSetPopupMenuResponder(c.responder, nullptr);
    // Draining comes before clearing, so that messages still queued are handled first and do not
    // show up among this case's records.
    Drain();
    Recorder::Get().Clear();
    EXPECT_EQ(TrackPopupMenu(edit, c.flags, 10, 10, 0, w, nullptr), c.result);
    std::vector<std::pair<HMENU, LPARAM>> opened;
    for (const auto& seen : Recorder::Get().Only({WM_INITMENUPOPUP})) {
      opened.emplace_back(reinterpret_cast<HMENU>(seen.wParam), seen.lParam);
    }
    EXPECT_EQ(opened, c.opened);
    UINT posted = 0;
    for (const MSG& msg : Drain(w)) {
      if (msg.message == WM_COMMAND) posted = static_cast<UINT>(msg.wParam);
    }
    EXPECT_EQ(posted, c.posted);
  }
  // The responder outlives the test if left set, and the next test needs a real popup.
  PfSetPopupMenuResponder(nullptr, nullptr);
  DestroyMenu(bar);
}

TEST_F(Menus, TrackPopupMenuShowsARealPopupThatAKeyChoosesFrom) {
  HWND w = Keep(MakeWindow());
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, 11, "One");
  AppendMenuA(popup, MF_STRING, 12, "Two");
  // Down to the second item and Return, once the popup is up.
  PopupMenuScript script({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  // Does not return until a choice is made, so the script has to exist beforehand. The first Down
  // reaches One, the second Two, and Return picks 12.
  const BOOL chosen = TrackPopupMenu(popup, TPM_RETURNCMD, 20, 20, 0, w, nullptr);
  ASSERT_FALSE(script.TimedOut()) << "the popup to take the scripted keys";
  EXPECT_TRUE(script.Typed());
  EXPECT_EQ(chosen, 12);
  DestroyMenu(popup);
}

// Accelerators: keys posted as input so that GetKeyState follows them.
void PostKey(HWND w, int vk, bool down) {
  // Key data of 1 is a repeat count of one. For a release, 0xC0000001 adds bits 30 and 31: the key
  // was down before and is now going up.
  PfPostInputMessage(w, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk),
                     down ? 1 : static_cast<LPARAM>(0xC0000001u));
}

// Handles the queue; each key message goes through the table first. The
// commands sent, in order.
std::vector<UINT> Translate(HWND w, HACCEL table) {
  std::vector<UINT> commands;
  Recorder::Get().Clear();
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // A message the table has turned into a command must not be dispatched as well, or the window
    // would also get the key.
    if (!TranslateAcceleratorA(w, table, &msg)) DispatchMessageA(&msg);
  }
  // Commands are read from the Recorder rather than from the queue because the accelerator sends
  // WM_COMMAND straight to the window.
  for (const Seen& s : Recorder::Get().Only({WM_COMMAND})) {
    EXPECT_EQ(HIWORD(s.wParam), 1) << "an accelerator's notification code";
    commands.push_back(LOWORD(s.wParam));
  }
  return commands;
}

TEST_F(Menus, AcceleratorsTurnKeysWithTheirModifiersIntoCommands) {
  HWND w = Keep(MakeWindow());
  SetFocus(w);
  // Modifiers have to match exactly: Ctrl+F5 fits neither the plain F5 entry nor the Shift one.
  // The last entry lacks FVIRTKEY, so it is compared with a character and not with a key.
  const ACCEL entries[] = {
      {FVIRTKEY | FCONTROL, 'O', 101},
      {FVIRTKEY, VK_F5, 501},
      {FVIRTKEY | FSHIFT, VK_F5, 502},
      {0, '+', 503},
  };
  HACCEL table = CreateAcceleratorTableA(entries, 4);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(CopyAcceleratorTableA(table, nullptr, 0), 4);
  struct Case {
    const char* what;
    std::vector<std::pair<int, bool>> keys;
    std::vector<UINT> commands;
  };
  const Case cases[] = {
      {"Ctrl+O", {{VK_CONTROL, true}, {'O', true}, {'O', false}, {VK_CONTROL, false}}, {101}},
      {"O alone", {{'O', true}, {'O', false}}, {}},
      {"F5", {{VK_F5, true}, {VK_F5, false}}, {501}},
      {"Shift+F5", {{VK_SHIFT, true}, {VK_F5, true}, {VK_F5, false}, {VK_SHIFT, false}}, {502}},
      {"Ctrl+F5 has no entry", {{VK_CONTROL, true}, {VK_F5, true}, {VK_F5, false}, {VK_CONTROL, false}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A modifier goes down before its key and up after it, so it counts as held when the key's
    // message is translated.
    for (const auto& [vk, down] : c.keys) PostKey(w, vk, down);
    EXPECT_EQ(Translate(w, table), c.commands);
  }
  // A character entry matches WM_CHAR.
  PostMessageA(w, WM_CHAR, '+', 1);
  EXPECT_EQ(Translate(w, table), std::vector<UINT>{503});
  EXPECT_TRUE(DestroyAcceleratorTable(table));
}

TEST_F(Menus, AnAcceleratorOfADisabledMenuItemIsSwallowedAfterTheMenuUpdates) {
  HWND w = Keep(MakeWindow());
  SetFocus(w);
  HMENU bar = MakeBar();
  SetMenu(w, bar);
  // 301 is Zoom in the nested View popup; 999 occurs nowhere in the menu.
  const ACCEL entries[] = {{FVIRTKEY, VK_F2, 301}, {FVIRTKEY, VK_F3, 999}};
  HACCEL table = CreateAcceleratorTableA(entries, 2);
  bool disable = false;
  // The window's update: Zoom disabled while `disable`.
  Recorder::Get().SetHandler(w, [&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
    if (message == WM_INITMENUPOPUP) EnableMenuItem(bar, 301, MF_BYCOMMAND | (disable ? MF_GRAYED : MF_ENABLED));
    return false;
  });
  PostKey(w, VK_F2, true);
  EXPECT_EQ(Translate(w, table), std::vector<UINT>{301});
  disable = true;
  PostKey(w, VK_F2, true);
  EXPECT_EQ(Translate(w, table), std::vector<UINT>{});
  // Translate clears the Recorder when it starts, so these are the messages of the second F2 press
  // alone.
  const auto inits = Recorder::Get().Only({WM_INITMENU, WM_INITMENUPOPUP});
  ASSERT_EQ(inits.size(), 3u) << "the bar, Edit and View are brought up to date";
  // The updates follow the path to the item: the bar, then Edit, then View. File is not on that
  // path and gets no message.
  EXPECT_EQ(inits[2].wParam, reinterpret_cast<WPARAM>(GetSubMenu(GetSubMenu(bar, 1), 1)));
  PostKey(w, VK_F3, true);
  EXPECT_EQ(Translate(w, table), std::vector<UINT>{999}) << "a command without a menu item goes out";
  // The handler refers to the locals bar and disable, so it has to go before they do.
  Recorder::Get().RemoveHandler(w);
  SetMenu(w, nullptr);
  DestroyMenu(bar);
  DestroyAcceleratorTable(table);
}

}  // namespace
