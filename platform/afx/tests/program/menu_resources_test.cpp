// Menus and accelerators from the test program's resources: the window
// layer's loaders, CMenu::LoadMenu and a frame's LoadFrame.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <string>
#include <vector>

#include "afx_test_support.h"
#include "menu_test_ids.h"
#include "pf/afxframe.h"
#include "pf/afxmenu.h"
#include "pf/menu_qt.h"
#include "pf/ui_qt.h"
#include "recording_frame.h"

namespace {

// Loads menus and accelerators from resources or builds them in code, then compares the menu
// handles, the Qt widgets showing them and the commands that reach a recording frame.
// ExpectTheTestMenu is the common yardstick for the loaders, while BarTitles and ItemIds reduce a
// Qt bar and a popup to plain vectors. Input is posted to the message queue and has to be pumped
// before the recorded commands are compared, and Qt events have to be processed before its widgets
// are read. The later tests follow the bar through changes of the active MDI child and the
// updating of nested popups.
std::string ItemText(HMENU menu, UINT position) {
  char text[64] = {};
  GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}

// The menu of IDR_MENU_TEST as the script gives it, whichever loader made it.
void ExpectTheTestMenu(HMENU menu) {
  // A fatal assertion in this helper returns from the helper alone; the calling test is marked
  // failed but carries on.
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
  // Save is looked up by command and not by position, which also shows that the id leads to the
  // same item.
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
  // Destroying the bar destroys its popups too, so the submenu handles need no calls of their own.
  DestroyMenu(menu);
  // The next id names no menu, so the loader must answer null instead of some nearby resource.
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
  // The id travels here as a string pointer and so takes the overload for names, which must find
  // the same menu.
  ASSERT_TRUE(byName.LoadMenu(MAKEINTRESOURCEA(IDR_MENU_TEST)));
  ExpectTheTestMenu(byName.GetSafeHmenu());
  EXPECT_NE(byName.GetSafeHmenu(), byId.GetSafeHmenu()) << "each load is a menu of its own";

  CMenu missing;
  EXPECT_FALSE(missing.LoadMenu(IDR_MENU_TEST + 1));
  EXPECT_EQ(missing.GetSafeHmenu(), nullptr);
}

// Keys posted as input (so that GetKeyState follows them), then the queue
// handled the framework's way.
void PressKeys(HWND window, const std::vector<std::pair<int, bool>>& keys) {
  for (const auto& [vk, down] : keys) {
    // The bool is true for a press. A press carries repeat count 1; a release also sets bits 30
    // and 31, the previous-state and transition bits, as a real key-up does.
    PfPostInputMessage(window, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk),
                       down ? 1 : static_cast<LPARAM>(0xC0000001u));
  }
  Pump();
}

TEST(MenuResources, TheAcceleratorTableTurnsItsKeysIntoCommands) {
  RecordingFrame& frame = *new RecordingFrame;  // deletes itself with its window
  // The frame is created without a menu resource, so the commands below come from the table that
  // the test loads and applies itself.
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
      // Posted here without PressKeys, because its Pump would handle the messages before the loop
      // below could offer them to the table.
      PfPostInputMessage(frame.m_hWnd, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk),
                         down ? 1 : static_cast<LPARAM>(0xC0000001u));
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A key the table translates has become a command and must not be dispatched as well; the
      // rest go to the window as usual. Ctrl+O gives Open, while a bare O matches no entry and
      // leaves the list empty.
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
  // No table is passed in this test: Pump hands the keys to the frame, and one F7 press with its
  // release gives one command.
  EXPECT_EQ(frame->commands, std::vector<UINT>{ID_MENU_TEST_ZOOM});
  frame->commands.clear();
  PressKeys(frame->m_hWnd, {{VK_CONTROL, true}, {'O', true}, {'O', false}, {VK_CONTROL, false}});
  EXPECT_EQ(frame->commands, std::vector<UINT>{ID_MENU_TEST_OPEN});
  frame->DestroyWindow();
}

// ---------------------------------------------------------------------------
// The MDI frame's menu bar follows its active child

class MenuDoc : public CDocument {
 public:
  DECLARE_DYNCREATE(MenuDoc)
};
// The template is given runtime classes and creates its objects from them, which needs this macro
// as well as the declaring one in the class.
IMPLEMENT_DYNCREATE(MenuDoc, CDocument)

class MenuView : public CView {
 public:
  DECLARE_DYNCREATE(MenuView)
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(MenuView, CView)

// The titles the Qt menu bar of `frame` shows, once the queued rebuilds ran.
std::vector<std::string> BarTitles(HWND frame) {
  // The order matters: queued window messages go first, as they may change the menu, and then Qt
  // runs the rebuild of the bar.
  Pump();
  PfProcessGuiEvents();
  std::vector<std::string> titles;
  // A frame without a menu bar gives an empty vector, so a comparison with expected titles fails
  // instead of crashing.
  if (QMenuBar* bar = PfMenuBarWidget(frame)) {
    for (QAction* action : bar->actions()) titles.push_back(action->text().toStdString());
  }
  return titles;
}

std::vector<UINT> ItemIds(HMENU menu) {
  std::vector<UINT> ids;
  // Separators appear as 0, which lets the expected lists show where the window list begins.
  for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
  return ids;
}

TEST(MdiMenus, TheActiveChildsMenuReplacesTheFramesAndTheWindowListFollowsTheShownMenu) {
  CWinApp app("MdiMenus");
  auto* frame = new CMDIFrameWnd;  // deletes itself with its window
  ASSERT_TRUE(frame->LoadFrame(IDR_MENU_TEST, WS_OVERLAPPEDWINDOW));
  // Set before any document is opened, because new child frames look for their MDI frame through
  // the application's main window.
  app.m_pMainWnd = frame;
  frame->ShowWindow(SW_SHOW);
  auto* docTemplate = new CMultiDocTemplate(IDR_MENU_TEST_DOC, RUNTIME_CLASS(MenuDoc), RUNTIME_CLASS(CMDIChildWnd),
                                            RUNTIME_CLASS(MenuView));
  // The application takes over the template and deletes it, so the test does not.
  app.AddDocTemplate(docTemplate);
  const HMENU frameMenu = frame->GetMenu();
  const HMENU docMenu = docTemplate->m_hMenuShared;
  ASSERT_NE(frameMenu, nullptr);
  ASSERT_NE(docMenu, nullptr) << "the template loads the menu of its id";
  const std::vector<std::string> frameTitles = {"&File", "&View", "&Help"};
  const std::vector<std::string> docTitles = {"&File", "&Scan", "&Window", "&Help"};
  EXPECT_EQ(::GetMenu(frame->m_hWnd), frameMenu);
  EXPECT_EQ(BarTitles(frame->m_hWnd), frameTitles);

  // WM_INITMENU as the menu bar sends it: with the menu it shows.
  const auto initMenu = [&] { frame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(::GetMenu(frame->m_hWnd)), 0); };
  // In both menus the popup examined is the second to last: index 2 of the document menu's four,
  // and index 1 of the frame menu's three.
  const HMENU docWindowPopup = GetSubMenu(docMenu, 2);
  const HMENU frameViewPopup = GetSubMenu(frameMenu, 1);

  // A null name opens a new, untitled document, with a child window that becomes active.
  ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
  CMDIChildWnd* first = frame->MDIGetActive();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), docMenu) << "an active child shows its template's menu";
  EXPECT_EQ(BarTitles(frame->m_hWnd), docTitles);
  initMenu();
  // The list follows the popup's own item after a separator, and its entries count up from 0xFF00
  // with one id for a child.
  EXPECT_EQ(ItemIds(docWindowPopup), (std::vector<UINT>{ID_MENU_TEST_TILE, 0, 0xFF00}));

  ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
  CMDIChildWnd* second = frame->MDIGetActive();
  ASSERT_NE(second, first);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), docMenu);
  initMenu();
  // The old list is replaced, not added to: a second update with two children gives one separator
  // and two entries.
  EXPECT_EQ(ItemIds(docWindowPopup), (std::vector<UINT>{ID_MENU_TEST_TILE, 0, 0xFF00, 0xFF01}));
  EXPECT_TRUE(GetMenuState(docWindowPopup, 0xFF01, MF_BYCOMMAND) & MF_CHECKED) << "the active child is checked";

  // Another child of the same template active: still the document's menu.
  frame->MDIActivate(first);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), docMenu);

  // With one child left the list has one entry; with none the frame's own
  // menu comes back, without a list in its second-to-last popup.
  second->DestroyWindow();
  EXPECT_EQ(frame->MDIGetActive(), first);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), docMenu);
  initMenu();
  // The remaining child has 0xFF00, so the ids number the list afresh and do not stay with a
  // closed window.
  EXPECT_EQ(ItemIds(docWindowPopup), (std::vector<UINT>{ID_MENU_TEST_TILE, 0, 0xFF00}));
  first->DestroyWindow();
  EXPECT_EQ(frame->MDIGetActive(), nullptr);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), frameMenu) << "no active child: the frame's own menu";
  EXPECT_EQ(BarTitles(frame->m_hWnd), frameTitles);
  initMenu();
  // View is second to last in the frame's menu and would be the place for a list, but with no
  // child it keeps its single item.
  EXPECT_EQ(ItemIds(frameViewPopup), (std::vector<UINT>{ID_MENU_TEST_ZOOM}));

  // A new child brings the document's menu back, its list made afresh.
  ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), docMenu);
  EXPECT_EQ(BarTitles(frame->m_hWnd), docTitles);
  initMenu();
  EXPECT_EQ(ItemIds(docWindowPopup), (std::vector<UINT>{ID_MENU_TEST_TILE, 0, 0xFF00}));

  app.CloseAllDocuments(FALSE);
  EXPECT_EQ(::GetMenu(frame->m_hWnd), frameMenu);
  // Cleared before the frame goes, since the window object deletes itself and the application
  // would be left with a dangling pointer.
  app.m_pMainWnd = nullptr;
  frame->DestroyWindow();
  MSG msg;
  // Takes a quit message out of the queue if one was posted; left there, it would end the message
  // loop of a later test. The filter leaves other messages alone.
  while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

// ---------------------------------------------------------------------------
// Nested popups

// A frame with a menu made in code: File holds Open and a popup "More" with
// Save (no handler), Zoom (handled, but its update handler disables it) and
// About (handled; its update handler checks it). Every update of the nested
// items is recorded.
class NestedFrame : public RecordingFrame {
 public:
  // Save gets neither a command nor an update handler here, and that absence is what the tests
  // rely on to see it greyed.
  NestedFrame() {
    HandleUpdateCommandUI(ID_MENU_TEST_ZOOM, &NestedFrame::OnUpdateZoom);
    HandleUpdateCommandUI(ID_MENU_TEST_ABOUT, &NestedFrame::OnUpdateAbout);
    HandleCommand(ID_MENU_TEST_ABOUT, &NestedFrame::OnAbout);
  }
  void OnUpdateZoom(CCmdUI* ui) {
    // Recorded before the state is set, so the vector holds the order and the number of updates,
    // repeats included.
    updates.push_back(ui->m_nID);
    ui->Enable(FALSE);
  }
  void OnUpdateAbout(CCmdUI* ui) {
    updates.push_back(ui->m_nID);
    ui->Enable(TRUE);
    ui->SetCheck(1);
  }
  void OnAbout() { commands.push_back(ID_MENU_TEST_ABOUT); }
  std::vector<UINT> updates;
};

// Sets up the nested menu for one test or one case and takes it down again. The member
// initialisers create the frame and three empty menus first, and the constructor body then fills
// them from the innermost outwards and attaches the bar.
struct NestedMenu {
  NestedFrame* frame = new NestedFrame;
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU more = CreatePopupMenu();
  NestedMenu() {
    AppendMenuA(more, MF_STRING, ID_MENU_TEST_SAVE, "&Save");
    AppendMenuA(more, MF_STRING, ID_MENU_TEST_ZOOM, "&Zoom");
    AppendMenuA(more, MF_STRING, ID_MENU_TEST_ABOUT, "&About");
    AppendMenuA(file, MF_STRING, ID_MENU_TEST_OPEN, "&Open");
    // For a popup item the id argument carries the submenu's handle, and from then on the parent
    // menu owns it.
    AppendMenuA(file, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "&More");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    EXPECT_TRUE(frame->Create(nullptr, "nested", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    ::SetMenu(frame->m_hWnd, bar);
    ::DrawMenuBar(frame->m_hWnd);
    PfProcessGuiEvents();
  }
  ~NestedMenu() {
    // The responder is global, so it is removed here to keep a scripted choice from answering a
    // later test's popup.
    PfSetPopupMenuResponder(nullptr, nullptr);
    // A window destroys the menu attached to it. The bar is therefore detached first, so that
    // DestroyMenu below frees it once, together with File and More.
    if (::IsWindow(frame->m_hWnd)) {
      ::SetMenu(frame->m_hWnd, nullptr);
      frame->DestroyWindow();
    }
    DestroyMenu(bar);
  }
  bool Grayed(UINT id) const { return (GetMenuState(more, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
  bool Checked(UINT id) const { return (GetMenuState(more, id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
};

TEST(NestedPopups, ASubmenuOfTheBarIsUpdatedItemByItemWhenItOpens) {
  NestedMenu m;
  QMenuBar* bar = PfMenuBarWidget(m.frame->m_hWnd);
  ASSERT_NE(bar, nullptr);
  ASSERT_FALSE(bar->actions().isEmpty());
  QMenu* filePopup = bar->actions()[0]->menu();
  ASSERT_NE(filePopup, nullptr);
  // Opening with popup returns at once, unlike exec, so the test can go on while the menu is
  // showing.
  filePopup->popup(QPoint(0, 20));
  PfProcessGuiEvents();
  QMenu* morePopup = nullptr;
  for (QAction* action : filePopup->actions()) {
    if (action->menu()) morePopup = action->menu();
  }
  ASSERT_NE(morePopup, nullptr) << "File shows More as a popup";
  // Opening File must not update what lies inside More; that happens when More itself opens.
  EXPECT_TRUE(m.frame->updates.empty()) << "the nested items wait for their popup";
  morePopup->popup(QPoint(100, 40));
  PfProcessGuiEvents();
  // Save is missing from this list because it has no update handler to record it, yet it is still
  // greyed.
  EXPECT_EQ(m.frame->updates, (std::vector<UINT>{ID_MENU_TEST_ZOOM, ID_MENU_TEST_ABOUT}));
  EXPECT_TRUE(m.Grayed(ID_MENU_TEST_SAVE)) << "no handler on the route";
  EXPECT_TRUE(m.Grayed(ID_MENU_TEST_ZOOM)) << "its update handler disabled it";
  EXPECT_TRUE(m.Checked(ID_MENU_TEST_ABOUT));
  // What the popup shows follows the updated items.
  std::vector<std::pair<std::string, bool>> shown;
  // Reads the enabled state from the Qt actions as well, since updating the menu handle alone
  // would not prove that the display followed.
  for (QAction* action : morePopup->actions()) shown.emplace_back(action->text().toStdString(), action->isEnabled());
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, bool>>{{"&Save", false}, {"&Zoom", false}, {"&About", true}}));
  morePopup->hide();
  filePopup->hide();
  PfProcessGuiEvents();
}

UINT g_choice = 0;
// Answers the tracked popup with a preset id in place of a user's click, so TrackPopupMenu needs
// no real input.
UINT ChooseGiven(HMENU, HWND, void*) { return g_choice; }

TEST(NestedPopups, ACommandChosenInATrackedSubmenuIsUpdatedFirst) {
  struct Case {
    UINT chosen;
    std::vector<UINT> commands;
    std::vector<UINT> updates;
  };
  // Zoom has a handler, but its update disables it: not sent. A command that
  // is sent has its update asked once more by the frame before it runs.
  const std::vector<UINT> popup = {ID_MENU_TEST_ZOOM, ID_MENU_TEST_ABOUT};
  const Case cases[] = {
      {ID_MENU_TEST_SAVE, {}, popup},
      {ID_MENU_TEST_ZOOM, {}, popup},
      {ID_MENU_TEST_OPEN, {ID_MENU_TEST_OPEN}, {}},
      {ID_MENU_TEST_ABOUT, {ID_MENU_TEST_ABOUT}, {ID_MENU_TEST_ZOOM, ID_MENU_TEST_ABOUT, ID_MENU_TEST_ABOUT}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // A new frame and menu for each case, so the recorded updates start empty and no grey state
    // carries over from the case before.
    NestedMenu m;
    g_choice = c.chosen;
    PfSetPopupMenuResponder(&ChooseGiven, nullptr);
    ::TrackPopupMenu(m.file, 0, 10, 10, 0, m.frame->m_hWnd, nullptr);
    // The chosen command is delivered through the queue, so it has not reached the frame until
    // this runs.
    Pump();
    EXPECT_EQ(m.frame->commands, c.commands);
    // Only a command inside More was reached through it.
    const bool throughMore = c.chosen != ID_MENU_TEST_OPEN;
    // Save turns grey when More is updated, so its state tells whether the submenu was opened.
    // Choosing Open stays in File and leaves Save enabled.
    EXPECT_EQ(m.Grayed(ID_MENU_TEST_SAVE), throughMore);
    // For About this is Zoom, About, About: two updates as More opens, then one more for About
    // before its command runs. Zoom stops after the first two because it is disabled.
    EXPECT_EQ(m.frame->updates, c.updates);
  }
}

}  // namespace
