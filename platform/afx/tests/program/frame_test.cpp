// Frames, MDI, documents and views, command routing and updates, the
// application's document and profile parts.
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "afx_test_support.h"
#include "bounded_wait.h"
#include "frame_test_ids.h"
#include "pf/afxframe.h"
#include "pf/menu.h"
#include "pf/menu_qt.h"
#include "pf/registry.h"
#include "pf/stored_placement.h"
#include "pf/ui_qt.h"

namespace {

using Log = std::vector<std::string>;

// ---------------------------------------------------------------------------
// A menu model of the test's own behind the frame's menu access.

struct FakeMenu {
  // An item with a non-null sub is a popup, whatever its id. The pointer does not own the submenu;
  // FakeMenuAccess holds all the menus.
  struct Item {
    UINT id = 0;  // 0: separator
    std::string text;
    FakeMenu* sub = nullptr;
    BOOL enabled = TRUE;
    // An int, so that a check value such as the 3 set by TestApp can be read back unchanged.
    int check = 0;
  };
  std::vector<Item> items;
  // Lists the items in order, with -1 for a popup as GetMenuItemID reports it, so a test can
  // compare a whole menu at once.
  std::vector<UINT> ids() const {
    std::vector<UINT> out;
    for (const Item& item : items) out.push_back(item.sub ? static_cast<UINT>(-1) : item.id);
    return out;
  }
  // Returns null when no plain item has the id. The pointer goes into the vector, so adding or
  // removing items makes it invalid.
  const Item* find(UINT id) const {
    for (const Item& item : items) {
      if (!item.sub && item.id == id) return &item;
    }
    return nullptr;
  }
};

// A menu handle of this model is simply the address of a FakeMenu, and null stays null in both
// directions. A handle of the window layer's own menus must not be passed here.
FakeMenu* M(HMENU menu) { return reinterpret_cast<FakeMenu*>(menu); }
HMENU H(FakeMenu* menu) { return reinterpret_cast<HMENU>(menu); }

// Takes over the frames' menu calls for its own lifetime and then puts the previous access back.
// It must outlive the frames that hold its menus.
class FakeMenuAccess : public PfFrameMenuAccess {
 public:
  FakeMenuAccess() { previous_ = PfSetFrameMenuAccess(this); }
  ~FakeMenuAccess() override { PfSetFrameMenuAccess(previous_); }

  // The main menu of IDR_TEST_MAIN as the resource script has it.
  HMENU Load(HINSTANCE, UINT id) override {
    // An id other than IDR_TEST_MAIN gives an empty menu, not a null handle.
    auto menu = std::make_unique<FakeMenu>();
    if (id == IDR_TEST_MAIN) {
      auto file = std::make_unique<FakeMenu>();
      // The braces give just the id and the text; the other members keep their defaults, which
      // makes the items enabled and unchecked.
      file->items = {{ID_TEST_ROUTED, "Routed"}, {ID_TEST_UNHANDLED, "Unhandled"}};
      auto window = std::make_unique<FakeMenu>();
      window->items = {{ID_TEST_UPDATED, "Updated"}};
      auto help = std::make_unique<FakeMenu>();
      help->items = {{ID_TEST_PROMPTED, "About"}};
      // The popups' addresses are taken before their owners move into owned_. Moving a unique_ptr
      // leaves the object where it is, so the pointers stay good.
      menu->items = {{0, "File", file.get()}, {0, "Window", window.get()}, {0, "Help", help.get()}};
      owned_.push_back(std::move(file));
      owned_.push_back(std::move(window));
      owned_.push_back(std::move(help));
    }
    loads.push_back(id);
    owned_.push_back(std::move(menu));
    // The handle points at the heap object, so later growth of owned_ does not disturb it.
    return H(owned_.back().get());
  }
  // Noted only; the menu is not shown anywhere.
  void Attach(CFrameWnd* frame, HMENU menu) override { attached.push_back({frame, menu}); }
  // The menus stay in owned_ until this object goes, so a handle remains readable after its frame
  // is destroyed.
  void Destroy(HMENU) override {}
  int ItemCount(HMENU menu) override { return static_cast<int>(M(menu)->items.size()); }
  UINT ItemId(HMENU menu, int position) override {
    // A position outside the menu throws from at() instead of returning an error value.
    const auto& item = M(menu)->items.at(static_cast<size_t>(position));
    return item.sub ? static_cast<UINT>(-1) : item.id;
  }
  // Gives a null handle for an item that is not a popup.
  HMENU SubMenu(HMENU menu, int position) override { return H(M(menu)->items.at(static_cast<size_t>(position)).sub); }
  void Enable(HMENU menu, int position, BOOL on) override { M(menu)->items.at(static_cast<size_t>(position)).enabled = on; }
  void Check(HMENU menu, int position, int check) override { M(menu)->items.at(static_cast<size_t>(position)).check = check; }
  void SetText(HMENU menu, int position, LPCSTR text) override {
    M(menu)->items.at(static_cast<size_t>(position)).text = text;
  }
  // A null text is stored as an empty one. An id of 0 makes a separator.
  void AppendItem(HMENU menu, UINT id, LPCSTR text) override { M(menu)->items.push_back({id, text ? text : ""}); }
  void RemoveItem(HMENU menu, int position) override {
    // The items behind the removed one move up by one position, which callers that remove several
    // must allow for.
    M(menu)->items.erase(M(menu)->items.begin() + position);
  }
  // The table of IDR_TEST_MAIN: 'R' is ID_TEST_ROUTED.
  HANDLE LoadAccelerators(HINSTANCE, UINT id) override {
    // The address of a member serves as the table's handle: it is not null and no other object has
    // it.
    return id == IDR_TEST_MAIN ? reinterpret_cast<HANDLE>(&accelerators) : nullptr;
  }
  BOOL TranslateAccelerator(HWND frame, HANDLE table, MSG* msg) override {
    if (table != reinterpret_cast<HANDLE>(&accelerators) || msg->message != WM_KEYDOWN || msg->wParam != 'R') {
      return FALSE;
    }
    ::SendMessageA(frame, WM_COMMAND, ID_TEST_ROUTED, 0);
    // The command was sent, not posted, so its handler has already run when the key is reported as
    // used.
    return TRUE;
  }
  // Just the address matters; the value is not read.
  int accelerators = 0;

  std::vector<UINT> loads;
  std::vector<std::pair<CFrameWnd*, HMENU>> attached;

 private:
  PfFrameMenuAccess* previous_;
  std::vector<std::unique_ptr<FakeMenu>> owned_;
};

// ---------------------------------------------------------------------------
// The application, documents, views and frames of the tests.

struct Handlers {
  // Tells which objects on the command route get a handler for ID_TEST_ROUTED. The order of the
  // members is that of the braces in the tests, so {true, false, true} means view and application.
  bool view = false;
  bool frame = false;
  bool app = false;
};

class TestApp : public CWinApp {
 public:
  // The application's handlers are registered at run time, so one class can serve with and without
  // them.
  explicit TestApp(Log* log, Handlers handlers = {}) : CWinApp("FrameTest"), log_(log) {
    if (handlers.app) {
      HandleCommand(ID_TEST_ROUTED, &TestApp::OnRouted);
      HandleUpdateCommandUI(ID_TEST_ROUTED, &TestApp::OnUpdateRouted);
    }
  }
  ~TestApp() override {
    if (m_pMainWnd) {
      // A frame left by a failed test goes without ending a loop.
      CWnd* main = m_pMainWnd;
      // Cleared before the window goes, because destroying the application's main window posts a
      // quit. The frame object is not deleted here, since it goes with its window.
      m_pMainWnd = nullptr;
      main->DestroyWindow();
    }
  }
  void OnRouted() { log_->push_back("app"); }
  // Sets the check alone and does not touch the enabled state; the routing test tells the handler
  // by that.
  void OnUpdateRouted(CCmdUI* ui) { ui->SetCheck(3); }
  BOOL OnIdle(LONG count) override {
    // The base does the idle work, and its answer decides the rest: TRUE asks for another call
    // with a higher count, FALSE means the work is done.
    const BOOL more = CWinApp::OnIdle(count);
    idle.push_back({count, more});
    // Waking comes before quitting. With wakesLeft at 1, the first finished round posts a message
    // and the second one posts the quit.
    if (!more && wakesLeft > 0) {
      // A message after idle work was done: the next idle time starts at 0.
      --wakesLeft;
      ::PostMessageA(m_pMainWnd->m_hWnd, WM_NULL, 0, 0);
    } else if (!more && quitWhenIdle) {
      PostQuitMessage(quitCode);
    }
    return more;
  }
  // One pair per call: the count passed in and the answer returned.
  std::vector<std::pair<LONG, BOOL>> idle;
  int wakesLeft = 0;
  bool quitWhenIdle = false;
  int quitCode = 0;

 private:
  Log* log_;
};

// The framework makes documents, views and frames through their runtime classes, without
// constructor arguments. They get the log and the choice of handlers through these globals
// instead.
Log* g_log = nullptr;
// Read in the constructors of the frame and the views, so it has to be set before they are made.
Handlers g_handlers;

class TestDoc : public CDocument {
 public:
  TestDoc() {
    // Counts the living documents; the fixture expects 0 at the end of a test, which uncovers a
    // document that nobody deleted.
    ++alive;
    // Read only here, so g_autoDelete has to be set before the document is opened; a later change
    // does not reach a living one.
    if (!g_autoDelete) m_bAutoDelete = FALSE;
  }
  ~TestDoc() override { --alive; }
  DECLARE_DYNCREATE(TestDoc)
  BOOL SaveModified() override {
    if (g_log) g_log->push_back("save modified");
    // The answer comes from the test, where the framework might otherwise ask the user.
    return g_agree;
  }
  void DeleteContents() override {
    if (g_log) g_log->push_back("delete contents");
  }
  static int alive;
  static bool g_agree;
  static bool g_autoDelete;
};
int TestDoc::alive = 0;
bool TestDoc::g_agree = true;
bool TestDoc::g_autoDelete = true;
IMPLEMENT_DYNCREATE(TestDoc, CDocument)

class TestView : public CView {
 public:
  TestView() {
    if (g_handlers.view) {
      HandleCommand(ID_TEST_ROUTED, &TestView::OnRouted);
      HandleUpdateCommandUI(ID_TEST_UPDATED, &TestView::OnUpdateUpdated);
    }
  }
  DECLARE_DYNCREATE(TestView)
  void OnDraw(CDC* dc) override {
    // Fills the whole client area with one colour, which the screen test reads back from the
    // view's image.
    CRect rect;
    GetClientRect(&rect);
    dc->FillSolidRect(&rect, RGB(10, 120, 200));
  }
  void OnInitialUpdate() override {
    // Counted so that a test can tell a missing first update from a repeated one.
    ++initialUpdates;
    CView::OnInitialUpdate();
  }
  void OnActivateView(BOOL activate, CView* activateView, CView* deactivateView) override {
    if (g_log) {
      // Marks which role this view has in the change. A view that gives way logs "deactivate first
      // (old)", the one that takes over "activate second (new)".
      g_log->push_back(std::string(activate ? "activate " : "deactivate ") + name +
                       (activateView == this ? " (new)" : "") + (deactivateView == this ? " (old)" : ""));
    }
    CView::OnActivateView(activate, activateView, deactivateView);
  }
  void OnRouted() {
    if (g_log) g_log->push_back("view");
  }
  void OnUpdateUpdated(CCmdUI* ui) {
    // Logged to show that the state came from this handler and not from the automatic enabling.
    if (g_log) g_log->push_back("update in view");
    ui->Enable(TRUE);
    ui->SetCheck(1);
  }
  std::string name = "view";
  int initialUpdates = 0;
};
IMPLEMENT_DYNCREATE(TestView, CView)

class SecondView : public TestView {
 public:
  // Adds nothing but a runtime class of its own, by which a test can tell which template made the
  // view. The handlers come with TestView's constructor.
  DECLARE_DYNCREATE(SecondView)
};
IMPLEMENT_DYNCREATE(SecondView, TestView)
class ThirdView : public TestView {
 public:
  DECLARE_DYNCREATE(ThirdView)
};
IMPLEMENT_DYNCREATE(ThirdView, TestView)
class FourthView : public TestView {
 public:
  DECLARE_DYNCREATE(FourthView)
};
IMPLEMENT_DYNCREATE(FourthView, TestView)

class TestMainFrame : public CMDIFrameWnd {
 public:
  TestMainFrame() {
    if (g_handlers.frame) HandleCommand(ID_TEST_ROUTED, &TestMainFrame::OnRouted);
  }
  DECLARE_DYNCREATE(TestMainFrame)
  void OnRouted() {
    if (g_log) g_log->push_back("frame");
  }
  void OnInitMenu(HMENU menu) override {
    // The base adds the window list, so it has to run first; otherwise there would be nothing to
    // remove yet.
    CMDIFrameWnd::OnInitMenu(menu);
    if (!dropWindowList) return;
    // The window list and its separator come off again.
    PfFrameMenuAccess* access = PfGetFrameMenuAccess();
    // The Window popup is the last but one: with File, Window and Help, 3 - 2 gives position 1.
    HMENU window = access->SubMenu(menu, access->ItemCount(menu) - 2);
    // Runs from the end, since removing an item moves the later ones up. With the items at 1, 2
    // and 3 going in the order 3, 2, 1, none is skipped.
    for (int i = access->ItemCount(window) - 1; i >= 0; --i) {
      const UINT id = access->ItemId(window, i);
      if (id >= AFX_IDM_FIRST_MDICHILD || id == 0) access->RemoveItem(window, i);
    }
  }
  bool dropWindowList = false;
};
IMPLEMENT_DYNCREATE(TestMainFrame, CMDIFrameWnd)

// A captionless child whose client holds one view per template; each view
// is made with its own template in the context.
std::vector<CDocTemplate*> g_tabTemplates;

class TabbedChild : public CMDIChildWnd {
 public:
  DECLARE_DYNCREATE(TabbedChild)
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override {
    // The base fills in its own styles first, and the changes below are made to its result.
    if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
    cs.style &= ~static_cast<LONG>(WS_CAPTION | WS_BORDER | WS_THICKFRAME);
    cs.style |= WS_MAXIMIZE;
    return TRUE;
  }
  BOOL OnCreateClient(LPCREATESTRUCTA cs, CCreateContext* context) override {
    // Without templates the child behaves like an ordinary one with a single view.
    if (g_tabTemplates.empty()) return CMDIChildWnd::OnCreateClient(cs, context);
    // The ids count up from the first pane, so the views of one child do not share an id.
    UINT id = AFX_IDW_PANE_FIRST;
    for (CDocTemplate* docTemplate : g_tabTemplates) {
      // The shared context is changed for each round, because CreateView takes the class of the
      // new view from it. After the loop it names the last template.
      context->m_pNewDocTemplate = docTemplate;
      context->m_pNewViewClass = docTemplate->m_pViewClass;
      CWnd* view = CreateView(context, id++);
      // FALSE makes the creation of the whole frame fail.
      if (!view) return FALSE;
      // Read back from the context after CreateView, so the list shows what the context held when
      // the view was made.
      templatesSeen.push_back(context->m_pNewDocTemplate);
    }
    return TRUE;
  }
  std::vector<CDocTemplate*> templatesSeen;
};
IMPLEMENT_DYNCREATE(TabbedChild, CMDIChildWnd)

// A child frame that can make no client: its creation fails, and the frame
// deletes itself with its window.
class RefusingChild : public CMDIChildWnd {
 public:
  DECLARE_DYNCREATE(RefusingChild)
  BOOL OnCreateClient(LPCREATESTRUCTA, CCreateContext*) override { return FALSE; }
};
IMPLEMENT_DYNCREATE(RefusingChild, CMDIChildWnd)

// One application with an MDI main frame per test.
class FrameTest : public ::testing::Test {
 protected:
  // Puts all the shared switches back to their defaults. Tests that loop over cases call TearDown
  // and SetUp themselves, so this must work more than once on the same fixture.
  void SetUp() override {
    g_log = &log;
    g_handlers = {};
    TestDoc::g_agree = true;
    TestDoc::g_autoDelete = true;
    g_tabTemplates.clear();
  }
  void TearDown() override {
    // Goes first: the application's destructor destroys a main frame that is still there, with its
    // children, and the checks below look at what is left.
    app.reset();
    // A destroyed main window's quit must not reach the next test.
    MSG msg;
    // The filter lets just WM_QUIT through, so other messages stay in the queue.
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // The log belongs to this fixture, so the global pointer must not outlive it.
    g_log = nullptr;
    EXPECT_EQ(TestDoc::alive, 0);
  }
  // The order matters: the handler flags come before the frame, whose constructor reads them, and
  // the application exists before the frame is loaded. No document is open afterwards.
  void Start(Handlers handlers = {}) {
    g_handlers = handlers;
    app = std::make_unique<TestApp>(&log, handlers);
    // Made with new and not deleted by the tests, because the frame deletes itself with its
    // window. After its destruction the pointer must not be used.
    main = new TestMainFrame;
    ASSERT_TRUE(main->LoadFrame(IDR_TEST_MAIN));
    main->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOMOVE);
    app->m_pMainWnd = main;
    docTemplate = new CMultiDocTemplate(IDR_TEST_DOC, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(CMDIChildWnd),
                                        RUNTIME_CLASS(TestView));
    app->AddDocTemplate(docTemplate);
  }
  // Works only while the fixture's FakeMenuAccess is in place, since it takes the handle for a
  // FakeMenu.
  FakeMenu* MainMenu() const { return M(main->GetMenu()); }

  // Members are destroyed in reverse order, so the application goes before the menu access and the
  // log that it uses.
  Log log;
  FakeMenuAccess menus;
  std::unique_ptr<TestApp> app;
  TestMainFrame* main = nullptr;
  CMultiDocTemplate* docTemplate = nullptr;
};

// ---------------------------------------------------------------------------
// Command routing

// A user-interface element that records what its update set.
class RecordingCmdUI : public CCmdUI {
 public:
  // Notes the value and still passes it on, so the element behaves as usual.
  void Enable(BOOL on) override {
    enabled = on;
    CCmdUI::Enable(on);
  }
  // Has three states: -1 means that Enable was not called, which differs from being disabled.
  BOOL enabled = -1;
};

struct RoutingCase {
  Handlers handlers;
  // Empty when no object on the route handles the command.
  const char* expected;
};

// The last three cases have one handler or none, which shows that the command passes over objects
// without one.
TEST_F(FrameTest, ACommandRunsTheFirstHandlerOnTheRouteViewFrameApplication) {
  const RoutingCase cases[] = {
      {{true, true, true}, "view"}, {{false, true, true}, "frame"}, {{false, false, true}, "app"},
      {{true, false, false}, "view"}, {{false, true, false}, "frame"}, {{false, false, false}, ""},
  };
  for (const RoutingCase& c : cases) {
    SCOPED_TRACE(c.expected);
    log.clear();
    Start(c.handlers);
    ASSERT_NE(app->OpenDocumentFile(nullptr), nullptr);
    // Opening the document logs the activation of its view, which is no part of the routing.
    log.clear();
    main->SendMessage(WM_COMMAND, ID_TEST_ROUTED, 0);
    EXPECT_EQ(log, c.expected[0] ? Log{c.expected} : Log{});
    // Sent to the child frame (a bar of the child), the route is the same.
    log.clear();
    // The active child passes the command along the same route, its view first, so the result must
    // not depend on the window that got the message.
    main->MDIGetActive()->SendMessage(WM_COMMAND, ID_TEST_ROUTED, 0);
    EXPECT_EQ(log, c.expected[0] ? Log{c.expected} : Log{});
    RecordingCmdUI ui;
    ui.m_nID = ID_TEST_ROUTED;
    // TRUE asks for the element to be disabled when no object on the route handles its command.
    ui.DoUpdate(main->MDIGetActive(), TRUE);
    // The application's update handler leaves the state alone; without one
    // the element is enabled exactly when a handler is on the route.
    EXPECT_EQ(ui.enabled, c.handlers.app ? -1 : (c.expected[0] ? TRUE : FALSE));
    // Each case gets an application and a frame of its own, since the handlers are chosen when the
    // objects are made.
    TearDown();
    SetUp();
  }
}

TEST_F(FrameTest, MenuItemsAreUpdatedWhenTheirPopupOpensAndUnhandledCommandsAreDisabled) {
  Start({true, false, true});
  ASSERT_NE(app->OpenDocumentFile(nullptr), nullptr);
  FakeMenu* file = MainMenu()->items[0].sub;
  FakeMenu* window = MainMenu()->items[1].sub;
  // Sent as the system does it when a popup opens; the last argument is the popup's position in
  // the menu bar.
  main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(H(file)), 0);
  EXPECT_TRUE(file->find(ID_TEST_ROUTED)->enabled);
  EXPECT_EQ(file->find(ID_TEST_ROUTED)->check, 3);  // the application's update handler
  EXPECT_FALSE(file->find(ID_TEST_UNHANDLED)->enabled);
  log.clear();
  main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(H(window)), 1);
  // One line in the log: opening the popup ran the view's update handler once.
  EXPECT_EQ(log, Log{"update in view"});
  EXPECT_EQ(window->find(ID_TEST_UPDATED)->check, 1);

  // With automatic disabling off, an unhandled item keeps its state.
  main->m_bAutoMenuEnable = FALSE;
  main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(H(file)), 0);
  EXPECT_FALSE(file->find(ID_TEST_UNHANDLED)->enabled);
}


// A bar's buttons brought up to date at idle time through the same route.
class IdleBar : public CWnd {
 public:
  IdleBar() { HandleMessage(WM_IDLEUPDATECMDUI, &IdleBar::OnIdleUpdate); }
  LRESULT OnIdleUpdate(WPARAM, LPARAM) {
    // The frame handles the first command and nobody the second, so one pass adds TRUE and then
    // FALSE.
    for (UINT id : {ID_TEST_ROUTED, ID_TEST_UNHANDLED}) {
      RecordingCmdUI ui;
      ui.m_nID = id;
      // Asks from the frame that holds the bar, so the bar needs no knowledge of the handlers.
      ui.DoUpdate(GetParentFrame(), TRUE);
      states.push_back(ui.enabled);
    }
    return 0;
  }
  std::vector<BOOL> states;
};

TEST_F(FrameTest, BarsAreUpdatedAtIdleAndOnIdleSeesZeroThenOneThenZeroAfterAMessage) {
  Start({false, true, false});
  // The idle update of MFC passes over a main window that is not visible.
  main->ShowWindow(SW_SHOW);
  IdleBar bar;
  ASSERT_TRUE(bar.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), main,
                           AFX_IDW_TOOLBAR));
  app->quitWhenIdle = true;
  app->quitCode = 5;
  // One extra round: when the idle work is first done, a posted message wakes the loop, and the
  // quit comes after the second round.
  app->wakesLeft = 1;
  {
    suite_test::QuitWatchdog watchdog("the idle handler's quit once idle work was done");
    EXPECT_EQ(app->Run(), 5);
  }
  // The count starts again at 0 after the message. Within a round the first call asks for more and
  // the second reports the end.
  EXPECT_EQ(app->idle, (std::vector<std::pair<LONG, BOOL>>{{0, TRUE}, {1, FALSE}, {0, TRUE}, {1, FALSE}}));
  // Four entries from two rounds: the bar is updated once per round, though OnIdle ran twice in
  // each.
  EXPECT_EQ(bar.states, (std::vector<BOOL>{TRUE, FALSE, TRUE, FALSE}));
  // The bar is a local object, so its window has to go before it does and not with the frame in
  // TearDown.
  bar.DestroyWindow();
}

// ---------------------------------------------------------------------------
// Views and activation

TEST_F(FrameTest, SetActiveViewDeactivatesTheOldViewFirst) {
  Start();
  CDocument* doc = app->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  CMDIChildWnd* child = main->MDIGetActive();
  ASSERT_NE(child, nullptr);
  auto* first = dynamic_cast<TestView*>(child->GetActiveView());
  ASSERT_NE(first, nullptr);
  first->name = "first";
  // With the document and the view class filled in, CreateView makes a second view of the same
  // document in the same child.
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  context.m_pNewViewClass = RUNTIME_CLASS(TestView);
  // One above the first pane's id, which the existing view has.
  auto* second = dynamic_cast<TestView*>(child->CreateView(&context, AFX_IDW_PANE_FIRST + 1));
  ASSERT_NE(second, nullptr);
  second->name = "second";
  log.clear();
  child->SetActiveView(second);
  // The old view is told while it still has its window and document, and the new one after it.
  EXPECT_EQ(log, (Log{"deactivate first (old)", "activate second (new)"}));
  EXPECT_EQ(child->GetActiveView(), second);
  EXPECT_EQ(main->GetActiveFrame(), child);
  EXPECT_EQ(main->GetActiveDocument(), doc);
}

TEST_F(FrameTest, FourTemplatesOpenOneDocumentWhoseChildMakesAViewPerTemplate) {
  Start();
  // Four templates of one document class, each with its view class.
  CRuntimeClass* views[] = {RUNTIME_CLASS(TestView), RUNTIME_CLASS(SecondView), RUNTIME_CLASS(ThirdView),
                            RUNTIME_CLASS(FourthView)};
  const UINT ids[] = {IDR_TEST_DOC, IDR_TEST_DOC2, IDR_TEST_DOC3, IDR_TEST_DOC4};
  // Start made an application with an ordinary template, and this test needs its own set. The old
  // one, with its frame, goes before the new one is made; the two must not exist together.
  app.reset();
  app = std::make_unique<TestApp>(&log);
  main = new TestMainFrame;
  ASSERT_TRUE(main->LoadFrame(IDR_TEST_MAIN));
  main->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOMOVE);
  app->m_pMainWnd = main;
  for (int i = 0; i < 4; ++i) {
    auto* t = new CMultiDocTemplate(ids[i], RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TabbedChild), views[i]);
    t->SetContainerInfo(ids[i]);
    app->AddDocTemplate(t);
    // Kept in the order of registration, on which the comparisons by index below rely.
    g_tabTemplates.push_back(t);
  }
  CDocument* doc = app->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  // Four templates still share a single document; just the views multiply.
  EXPECT_EQ(TestDoc::alive, 1);
  EXPECT_EQ(doc->GetTitle(), CString("Scan"));
  auto* child = dynamic_cast<TabbedChild*>(main->MDIGetActive());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->templatesSeen, g_tabTemplates);
  ASSERT_EQ(doc->GetViewCount(), 4);
  POSITION pos = doc->GetFirstViewPosition();
  // GetNextView moves the position on, so four steps must leave it null, which is checked after
  // the loop. The count is checked beforehand with a fatal assertion, because the loop does not
  // test for the end.
  for (int i = 0; i < 4; ++i) {
    CView* view = doc->GetNextView(pos);
    EXPECT_EQ(view->GetRuntimeClass(), views[i]);
    EXPECT_EQ(view->GetParentFrame(), child);
    EXPECT_EQ(static_cast<TestView*>(view)->initialUpdates, 1);
  }
  EXPECT_EQ(pos, nullptr);
  // The document belongs to the first template, although the context named another while the later
  // views were made.
  EXPECT_EQ(doc->GetDocTemplate(), g_tabTemplates[0]);

  // The captionless maximised child fills the MDI client.
  EXPECT_TRUE(child->IsMaximized());
  EXPECT_FALSE(child->GetStyle() & WS_CAPTION);
  CRect client, childRect;
  ::GetClientRect(main->m_hWndMDIClient, &client);
  child->GetClientRect(&childRect);
  EXPECT_EQ(childRect.Size(), client.Size());
  EXPECT_GT(client.Width(), 0);
}

TEST_F(FrameTest, AutoDeleteOffKeepsTheDocumentAfterItsLastViewAndWmCloseDestroysAChild) {
  for (bool autoDelete : {false, true}) {
    SCOPED_TRACE(autoDelete ? "auto-delete" : "kept");
    Start();
    // Set after Start but before the document is opened, in time for its constructor.
    TestDoc::g_autoDelete = autoDelete;
    CDocument* doc = app->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    CMDIChildWnd* child = main->MDIGetActive();
    ASSERT_NE(child, nullptr);
    // The child object deletes itself with its window, so the handle is kept to ask about the
    // window later.
    const HWND childWindow = child->m_hWnd;
    ::SendMessageA(childWindow, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(childWindow));
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    EXPECT_EQ(TestDoc::alive, autoDelete ? 0 : 1);
    // The template's list holds the document exactly as long as it lives.
    EXPECT_EQ(docTemplate->GetFirstDocPosition() != nullptr, !autoDelete);
    // With auto-delete the document is gone by now, so its pointer may be used in the other case
    // only.
    if (!autoDelete) {
      EXPECT_EQ(doc->GetViewCount(), 0);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(FrameTest, ChildrenMayShareAnIdAndEachFindsItsOwnView) {
  Start();
  CDocument* a = app->OpenDocumentFile(nullptr);
  CMDIChildWnd* first = main->MDIGetActive();
  CDocument* b = app->OpenDocumentFile(nullptr);
  CMDIChildWnd* second = main->MDIGetActive();
  ASSERT_TRUE(a && b && first && second);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->GetDlgCtrlID(), second->GetDlgCtrlID());
  // The search stays within each child, so the two views can have the same id without being mixed
  // up.
  CWnd* viewA = first->GetDlgItem(AFX_IDW_PANE_FIRST);
  CWnd* viewB = second->GetDlgItem(AFX_IDW_PANE_FIRST);
  ASSERT_TRUE(viewA && viewB);
  EXPECT_EQ(static_cast<CView*>(viewA)->GetDocument(), a);
  EXPECT_EQ(static_cast<CView*>(viewB)->GetDocument(), b);
  // The window list's command activates its child.
  main->SendMessage(WM_COMMAND, AFX_IDM_FIRST_MDICHILD, 0);
  // The second child was active before, so the change comes from the command.
  EXPECT_EQ(main->MDIGetActive(), first);
}

TEST_F(FrameTest, WindowListCommandsFollowTheChildrenLeftAfterOneCloses) {
  Start();
  app->OpenDocumentFile(nullptr);
  CMDIChildWnd* first = main->MDIGetActive();
  app->OpenDocumentFile(nullptr);
  CMDIChildWnd* second = main->MDIGetActive();
  ASSERT_TRUE(first && second);
  // Closes the first child, so the list moves up: the second child takes the first command and the
  // one opened next takes the second.
  first->SendMessage(WM_CLOSE);
  app->OpenDocumentFile(nullptr);
  CMDIChildWnd* third = main->MDIGetActive();
  ASSERT_NE(third, nullptr);
  // Compared with the second child only. The first one is deleted, and a new object may get its
  // address, so a comparison with it would prove nothing.
  ASSERT_NE(third, second);
  // Each list command names one child, the list in the order the children
  // were made, with or without the menu having been opened since.
  main->SendMessage(WM_COMMAND, AFX_IDM_FIRST_MDICHILD, 0);
  EXPECT_EQ(main->MDIGetActive(), second);
  main->SendMessage(WM_COMMAND, AFX_IDM_FIRST_MDICHILD + 1, 0);
  EXPECT_EQ(main->MDIGetActive(), third);
  // Lets the frame build the list anew; the same command must still name the same child.
  main->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(main->GetMenu()), 0);
  main->SendMessage(WM_COMMAND, AFX_IDM_FIRST_MDICHILD, 0);
  EXPECT_EQ(main->MDIGetActive(), second);
}

TEST_F(FrameTest, TheWindowListComesBeforeWmInitMenuHandlersWhichMayRemoveIt) {
  Start();
  app->OpenDocumentFile(nullptr);
  app->OpenDocumentFile(nullptr);
  FakeMenu* window = MainMenu()->items[1].sub;
  main->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(main->GetMenu()), 0);
  // After the menu's own item come a separator and one item for each child, the ids counting up
  // from 0xFF00.
  EXPECT_EQ(window->ids(), (std::vector<UINT>{ID_TEST_UPDATED, 0, 0xFF00, 0xFF01}));
  EXPECT_EQ(window->items[3].check, 1);  // the active child
  // Again: the list is replaced, not added twice.
  main->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(main->GetMenu()), 0);
  EXPECT_EQ(window->ids(), (std::vector<UINT>{ID_TEST_UPDATED, 0, 0xFF00, 0xFF01}));
  // TestMainFrame now strips the list after the base has added it, which works only in that order.
  main->dropWindowList = true;
  main->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(main->GetMenu()), 0);
  EXPECT_EQ(window->ids(), (std::vector<UINT>{ID_TEST_UPDATED}));
}

// ---------------------------------------------------------------------------
// Closing

TEST_F(FrameTest, ARefusedCloseKeepsTheProgramAndItsDocumentAnAgreedOneEndsTheLoop) {
  for (bool agree : {false, true}) {
    SCOPED_TRACE(agree ? "agreed" : "refused");
    Start();
    ASSERT_NE(app->OpenDocumentFile(nullptr), nullptr);
    TestDoc::g_agree = agree;
    const HWND mainWindow = main->m_hWnd;
    // Posted, so that the close is handled inside Run, where the end of the loop can be seen.
    main->PostMessage(WM_CLOSE);
    // Idle time after the close: a loop still running ends with 7.
    app->quitWhenIdle = true;
    // Differs from the 0 with which the closed main frame ends the loop, so the result of Run
    // tells who ended it.
    app->quitCode = 7;
    log.clear();
    {
      suite_test::QuitWatchdog watchdog("the message loop after WM_CLOSE to the main frame");
      EXPECT_EQ(app->Run(), agree ? 0 : 7);
    }
    // The document is asked before anything is destroyed; a refusal stops the close there.
    EXPECT_EQ(log.front(), "save modified");
    EXPECT_EQ(::IsWindow(mainWindow), !agree);
    EXPECT_EQ(TestDoc::alive, agree ? 0 : 1);
    EXPECT_EQ(app->m_pMainWnd, agree ? nullptr : main);
    TearDown();
    SetUp();
  }
}

// A child window that notes the main window while it goes.
class MainWindowWitness : public CWnd {
 public:
  void OnDestroy() override {
    // Read before the base handles the message, while the window is still being destroyed.
    seen = AfxGetMainWnd();
    CWnd::OnDestroy();
  }
  CWnd* seen = nullptr;
};

TEST_F(FrameTest, TheMainFramesChildrenStillReachItWhileTheyGoAndItsEndQuitsTheLoop) {
  Start();
  MainWindowWitness witness;
  ASSERT_TRUE(witness.Create(nullptr, "witness", WS_CHILD, CRect(0, 0, 10, 10), main, 77));
  // The frame deletes itself, so this copy serves for comparing addresses only.
  CWnd* const frame = main;
  main->DestroyWindow();
  main = nullptr;
  EXPECT_EQ(witness.seen, frame);
  EXPECT_EQ(app->m_pMainWnd, nullptr);
  MSG msg;
  // Left in the queue on purpose; TearDown takes it out.
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(FrameTest, FileExitIsTheApplicationsAndClosesTheMainFrame) {
  Start();
  const HWND mainWindow = main->m_hWnd;
  // Enabled through the command routing, which reaches the application.
  struct Probe : CCmdUI {
    // Records the state without passing it on, as the probe stands for no real element.
    void Enable(BOOL on) override { enabled = on; }
    BOOL enabled = -1;
  } probe;
  probe.m_nID = ID_APP_EXIT;
  // Starts at the main frame, with no document open, so the route has no view to ask.
  probe.DoUpdate(main, TRUE);
  EXPECT_EQ(probe.enabled, TRUE);
  main->SendMessage(WM_COMMAND, ID_APP_EXIT);
  EXPECT_FALSE(::IsWindow(mainWindow));
  // The frame object has gone with its window, and the fixture must not keep its address.
  main = nullptr;
  EXPECT_EQ(app->m_pMainWnd, nullptr);
}

// ---------------------------------------------------------------------------
// Layout

// A bar that takes `size` pixels off one side of what is left.
class SideBar : public CWnd {
 public:
  // Side 0 is the top; any other value is the bottom.
  SideBar(int side, int size) : side_(side), size_(size) { HandleMessage(WM_SIZEPARENT, &SideBar::OnSizeParent); }
  LRESULT OnSizeParent(WPARAM, LPARAM lParam) {
    // The frame passes the same structure to one bar after another, and each takes its strip from
    // what the earlier ones left.
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    CRect r = layout->rect;
    if (side_ == 0) {
      // The bar's strip is worked out from the copy while the shared rectangle shrinks. With 30
      // pixels at the top, the bar gets 0 to 30 and the rest starts at 30.
      r.bottom = r.top + size_;
      layout->rect.top += size_;
      layout->sizeTotal.cy += size_;
    } else {
      r.top = r.bottom - size_;
      layout->rect.bottom -= size_;
      layout->sizeTotal.cy += size_;
    }
    // A query passes no hDWP, so the bar takes its share of the space without moving.
    if (layout->hDWP) MoveWindow(&r);
    return 0;
  }

 private:
  int side_, size_;
};

TEST_F(FrameTest, RecalcLayoutGivesTheBarsTheirSidesAndThePaneTheRest) {
  Start();
  SideBar top(0, 30), bottom(1, 20);
  // The size of one pixel is just a start; the layout gives the bar its place.
  ASSERT_TRUE(top.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), main, AFX_IDW_TOOLBAR));
  ASSERT_TRUE(bottom.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1, 1), main,
                              AFX_IDW_STATUS_BAR));
  CRect client;
  main->GetClientRect(&client);
  CRect left;
  // Asks for the space left for the pane, over the whole range of child ids, and stores it in the
  // last argument.
  main->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &left);
  // The 30 pixels of the upper bar and the 20 of the lower one are gone; the width is untouched.
  EXPECT_EQ(left, CRect(0, 30, client.right, client.bottom - 20));
  CRect pane;
  ::GetWindowRect(main->m_hWndMDIClient, &pane);
  main->ScreenToClient(&pane);
  EXPECT_NE(pane, left);  // a query moves nothing
  main->RecalcLayout();
  ::GetWindowRect(main->m_hWndMDIClient, &pane);
  // GetWindowRect gives screen coordinates, so they are converted before the comparison with a
  // rectangle in the frame's client area.
  main->ScreenToClient(&pane);
  EXPECT_EQ(pane, left);
  CRect bar;
  top.GetWindowRect(&bar);
  main->ScreenToClient(&bar);
  EXPECT_EQ(bar, CRect(0, 0, client.right, 30));
  top.DestroyWindow();
  bottom.DestroyWindow();
}

// The frame's message bar is whichever child has id 59393.
TEST_F(FrameTest, PromptsGoToTheBarWithTheStatusBarIdAcrossASwap) {
  Start();
  // Plain windows of the STATIC class are enough, because the frame just sets the bar's text.
  CWnd first, second;
  ASSERT_TRUE(first.CreateEx(0, "STATIC", "", WS_CHILD, CRect(0, 0, 10, 10), main, AFX_IDW_STATUS_BAR));
  ASSERT_TRUE(second.CreateEx(0, "STATIC", "", WS_CHILD, CRect(0, 0, 10, 10), main, 0xE802));
  // With an lParam of 0, the text is the prompt loaded from the string resource with this id.
  main->SendMessage(WM_SETMESSAGESTRING, ID_TEST_PROMPTED, 0);
  CString text;
  first.GetWindowText(text);
  EXPECT_EQ(text, CString("Shows the program's version"));
  ::SetWindowLongPtrA(first.m_hWnd, GWLP_ID, 0xE802);
  ::SetWindowLongPtrA(second.m_hWnd, GWLP_ID, AFX_IDW_STATUS_BAR);
  // The frame looks up the bar by its id again, so the text reaches the window that has the id
  // now. A pointer kept from the first message would still lead to the old bar.
  main->SetMessageText("after the swap");
  second.GetWindowText(text);
  EXPECT_EQ(text, CString("after the swap"));
  first.GetWindowText(text);
  EXPECT_EQ(text, CString("Shows the program's version"));
  // Menu fly-by: an item's prompt, nothing for a popup, the idle text when
  // the menu closes.
  main->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_TEST_PROMPTED, 0), reinterpret_cast<LPARAM>(main->GetMenu()));
  second.GetWindowText(text);
  EXPECT_EQ(text, CString("Shows the program's version"));
  // The flag 0x0010 is MF_POPUP, with which the low word is a position and not a command id. The
  // bar keeps the prompt it had.
  main->SendMessage(WM_MENUSELECT, MAKEWPARAM(1, 0x0010), reinterpret_cast<LPARAM>(main->GetMenu()));
  second.GetWindowText(text);
  EXPECT_EQ(text, CString("Shows the program's version"));
  // Flags of 0xFFFF with a null menu are the system's sign that the menu was closed.
  main->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  second.GetWindowText(text);
  EXPECT_EQ(text, CString("Ready"));
  first.DestroyWindow();
  second.DestroyWindow();
}

// ---------------------------------------------------------------------------
// The application's parts

TEST(FrameApplication, SetRegistryKeyPutsTheProfileUnderTheKeyAndTheTitle) {
  Log log;
  TestApp app(&log);
  // The key's text comes from a string resource.
  app.SetRegistryKey(IDS_TEST_REGISTRY_KEY);
  EXPECT_STREQ(app.m_pszRegistryKey, "Bxl\\Qiv");
  EXPECT_STREQ(app.m_pszProfileName, "ZQT");
  EXPECT_TRUE(app.WriteProfileInt("Settings", "Count", -3));
  EXPECT_TRUE(app.WriteProfileString("Settings", "Name", "scan 1"));
  BYTE bytes[] = {1, 0, 255, 7};
  EXPECT_TRUE(app.WriteProfileBinary("BarState", "Bar0", bytes, sizeof(bytes)));

  HKEY key = nullptr;
  // Read through the registry functions themselves, so a mistake in the path cannot hide behind
  // the application's own reading.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Bxl\\Qiv\\ZQT\\Settings", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD type = 0, value = 0, size = sizeof(value);
  EXPECT_EQ(RegQueryValueExA(key, "Count", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  // The registry holds the number as an unsigned DWORD, 0xFFFFFFFD for -3.
  EXPECT_EQ(value, static_cast<DWORD>(-3));
  RegCloseKey(key);

  // GetProfileInt returns an unsigned value; the cast brings back the sign.
  EXPECT_EQ(static_cast<int>(app.GetProfileInt("Settings", "Count", 0)), -3);
  EXPECT_EQ(app.GetProfileInt("Settings", "Missing", 42), 42u);
  EXPECT_EQ(app.GetProfileString("Settings", "Name"), CString("scan 1"));
  EXPECT_EQ(app.GetProfileString("Settings", "Count", "fallback"), CString("fallback"));  // not a string
  LPBYTE data = nullptr;
  UINT count = 0;
  ASSERT_TRUE(app.GetProfileBinary("BarState", "Bar0", &data, &count));
  EXPECT_EQ(std::vector<BYTE>(data, data + count), std::vector<BYTE>(bytes, bytes + 4));
  // The buffer was allocated by GetProfileBinary and belongs to the caller.
  delete[] data;
  EXPECT_FALSE(app.GetProfileBinary("BarState", "Missing", &data, &count));
  // Before the call the pointer still held the freed buffer, so null shows that a failed read
  // clears it.
  EXPECT_EQ(data, nullptr);

  // The recent files come back from the profile.
  app.LoadStdProfileSettings(2);
  app.AddToRecentFileList("/tmp/a.tif");
  app.AddToRecentFileList("/tmp/b.tif");
  app.AddToRecentFileList("/tmp/c.tif");
  // Empties the list in memory, so what appears next can come only from the profile.
  app.m_recentFiles.clear();
  // There is room for four, but two come back: the limit of 2 had already dropped a.tif, the
  // oldest.
  app.LoadStdProfileSettings(4);
  EXPECT_EQ(app.m_recentFiles, (std::vector<CString>{"/tmp/c.tif", "/tmp/b.tif"}));
}

class FlagRecorder : public CCommandLineInfo {
 public:
  void ParseParam(LPCSTR param, BOOL flag, BOOL last) override {
    seen.push_back(std::string(flag ? "flag " : "param ") + param + (last ? " (last)" : ""));
    // The base draws the conclusions, such as the shell command and the file name; this class just
    // writes down the calls.
    CCommandLineInfo::ParseParam(param, flag, last);
  }
  std::vector<std::string> seen;
};

TEST(FrameApplication, TheCommandLineIsParsedIntoFlagsAndAFile) {
  struct Case {
    const char* line;
    std::vector<std::string> seen;
    int command;
    const char* file;
  };
  // The lines cover an empty line, a flag that leaves the command at FileNew, a quoted name with a
  // blank in it, two blanks between arguments, and a lone dash, which counts as a file name and
  // not as a flag.
  const Case cases[] = {
      {"", {}, CCommandLineInfo::FileNew, ""},
      {"-Embedding", {"flag Embedding (last)"}, CCommandLineInfo::FileNew, ""},
      {"\"/tmp/a b.tif\"", {"param /tmp/a b.tif (last)"}, CCommandLineInfo::FileOpen, "/tmp/a b.tif"},
      {"/p  x.tif", {"flag p", "param x.tif (last)"}, CCommandLineInfo::FilePrint, "x.tif"},
      {"-", {"param - (last)"}, CCommandLineInfo::FileOpen, "-"},
  };
  Log log;
  TestApp app(&log);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // m_lpCmdLine points to writable text, so the literal is copied. The copy lives for one round
    // only.
    std::string line = c.line;
    app.m_lpCmdLine = line.data();
    FlagRecorder info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.seen, c.seen);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_strFileName, CString(c.file));
  }
  // The last copy is gone, so the application must not keep its address.
  app.m_lpCmdLine = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// On the screen

namespace {

TEST_F(FrameTest, AFrameIsAMainWindowAndAClickedViewIsDrawnAndActive) {
  Start();
  auto* window = dynamic_cast<QMainWindow*>(PfWindowWidget(main->m_hWnd));
  ASSERT_NE(window, nullptr);
  CDocument* a = app->OpenDocumentFile(nullptr);
  CMDIChildWnd* first = main->MDIGetActive();
  app->OpenDocumentFile(nullptr);
  ASSERT_TRUE(a && first);
  // The newer child is active, so the click below really has something to change.
  EXPECT_NE(main->MDIGetActive(), first);
  main->ShowWindow(SW_SHOW);
  auto* view = static_cast<TestView*>(first->GetActiveView());
  ASSERT_NE(view, nullptr);
  // Paints at once, so the image taken next holds the result of OnDraw.
  view->UpdateWindow();
  const QImage image = PfWindowImage(view->m_hWnd);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixelColor(5, 5), QColor(10, 120, 200));
  // A click on the view of the other child makes that child active.
  view->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(main->m_hWnd), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_EQ(main->MDIGetActive(), first);
  EXPECT_EQ(main->GetActiveDocument(), a);
}

}  // namespace

namespace {

TEST_F(FrameTest, TheMainFramesPlacementRoundTripsMaximisedAndComesBackFromAMissingScreen) {
  Start();
  ASSERT_NE(dynamic_cast<QMainWindow*>(PfWindowWidget(main->m_hWnd)), nullptr);
  // The normal place is set before maximising, since this rectangle is what restoring must bring
  // back.
  main->SetWindowPos(nullptr, 30, 40, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  main->ShowWindow(SW_SHOWMAXIMIZED);
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement expects the size of the structure to be filled in by the caller.
  placement.length = sizeof placement;
  ASSERT_TRUE(::GetWindowPlacement(main->m_hWnd, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  BYTE stored[PF_STORED_PLACEMENT_SIZE];
  PfWriteStoredPlacement(placement, stored);

  // The next start: a frame made hidden takes the stored placement.
  auto* again = new TestMainFrame;
  // This second frame is not made the application's main window, so its end does not quit the
  // loop.
  ASSERT_TRUE(again->LoadFrame(IDR_TEST_MAIN));
  const HWND againWindow = again->m_hWnd;
  // The placement itself has to show the frame, which a visible one could not prove.
  ASSERT_FALSE(::IsWindowVisible(againWindow));
  WINDOWPLACEMENT read{};
  ASSERT_TRUE(PfReadStoredPlacement(stored, sizeof stored, &read));
  EXPECT_TRUE(again->SetWindowPlacement(&read));
  EXPECT_TRUE(::IsZoomed(againWindow));
  EXPECT_TRUE(::IsWindowVisible(againWindow));
  again->ShowWindow(SW_RESTORE);
  CRect restored;
  again->GetWindowRect(&restored);
  // Position 30,40 with a size of 400 by 300 gives the edges 430 and 340, so maximising did not
  // replace the stored rectangle.
  EXPECT_EQ(restored, CRect(30, 40, 430, 340));

  // Stored on a screen to the right of the primary one that is gone.
  again->ShowWindow(SW_HIDE);
  const QRect primary = QGuiApplication::primaryScreen()->geometry();
  read.showCmd = SW_SHOWNORMAL;
  // Begins 2000 pixels beyond the right edge and is again 400 wide and 300 high.
  read.rcNormalPosition = {primary.right() + 2000, 100, primary.right() + 2400, 400};
  EXPECT_TRUE(again->SetWindowPlacement(&read));
  EXPECT_TRUE(::IsWindowVisible(againWindow));
  CRect placed;
  again->GetWindowRect(&placed);
  // Only the position is corrected; the size stays as stored.
  EXPECT_EQ(placed.Size(), CSize(400, 300));
  EXPECT_TRUE(primary.contains(QRect(placed.left, placed.top, placed.Width(), placed.Height())))
      << "placed at " << placed.left << "," << placed.top;
  // The application does not know this frame, so the test has to destroy it.
  again->DestroyWindow();
  EXPECT_FALSE(::IsWindow(againWindow));
}

TEST_F(FrameTest, TitlesFollowTheActiveDocument) {
  Start();
  CString text;
  main->GetWindowText(text);
  EXPECT_EQ(text, CString("Frame Test"));
  CDocument* a = app->OpenDocumentFile(nullptr);
  CMDIChildWnd* first = main->MDIGetActive();
  CDocument* b = app->OpenDocumentFile(nullptr);
  ASSERT_TRUE(a && b && first);
  b->SetTitle("second");
  main->GetWindowText(text);
  // The new title reaches the main frame at once, because the renamed document is the active one.
  EXPECT_EQ(text, CString("Frame Test - second"));
  main->MDIActivate(first);
  main->GetWindowText(text);
  EXPECT_EQ(text, CString("Frame Test - Scan"));
  first->GetWindowText(text);
  // The child shows just its document's title, without the program's name.
  EXPECT_EQ(text, CString("Scan"));
}

// Every document is asked until one refuses; the ones after it are not.
TEST_F(FrameTest, SaveAllModifiedStopsAtTheFirstRefusal) {
  Start();
  ASSERT_NE(app->OpenDocumentFile(nullptr), nullptr);
  ASSERT_NE(app->OpenDocumentFile(nullptr), nullptr);
  log.clear();
  // Both documents would refuse, so a single line in the log shows that the second was not asked.
  TestDoc::g_agree = false;
  EXPECT_FALSE(app->SaveAllModified());
  EXPECT_EQ(log, Log{"save modified"});
  TestDoc::g_agree = true;
  log.clear();
  EXPECT_TRUE(app->SaveAllModified());
  EXPECT_EQ(log, (Log{"save modified", "save modified"}));
  // Closing them all runs each document's clean-up and deletes it.
  log.clear();
  // Does not ask about changes: the log below has no "save modified".
  app->CloseAllDocuments(FALSE);
  EXPECT_EQ(log, (Log{"delete contents", "delete contents"}));
  EXPECT_EQ(TestDoc::alive, 0);
  EXPECT_EQ(main->MDIGetActive(), nullptr);
}

class RecordingServer : public PfOleDocumentServer {
 public:
  // The document's address is noted with the event, so the test can tell that both events concern
  // the same one.
  void DocumentCreated(COleDocument* document) override { log.push_back({"created", document}); }
  void DocumentClosed(COleDocument* document) override { log.push_back({"closed", document}); }
  std::vector<std::pair<std::string, COleDocument*>> log;
};

TEST_F(FrameTest, AnOleDocumentJoinsTheServerWhileItLives) {
  Start();
  RecordingServer server;
  // Applies to the whole class and not to one document, so it has to be taken back before the
  // local server goes.
  COleDocument::SetServer(&server);
  auto* oleTemplate = new CMultiDocTemplate(IDR_TEST_DOC2, RUNTIME_CLASS(COleDocument), RUNTIME_CLASS(CMDIChildWnd),
                                            RUNTIME_CLASS(TestView));
  app->AddDocTemplate(oleTemplate);
  CDocument* doc = oleTemplate->OpenDocumentFile(nullptr);
  ASSERT_NE(doc, nullptr);
  // Kept for comparing the address after the close, when the document itself is gone.
  auto* ole = static_cast<COleDocument*>(doc);
  EXPECT_EQ(doc->GetTitle(), CString("View"));
  main->MDIGetActive()->SendMessage(WM_CLOSE);
  COleDocument::SetServer(nullptr);
  EXPECT_EQ(server.log, (std::vector<std::pair<std::string, COleDocument*>>{{"created", ole}, {"closed", ole}}));
  EXPECT_EQ(oleTemplate->GetFirstDocPosition(), nullptr);
}

}  // namespace

namespace {

TEST_F(FrameTest, TheShellCommandOpensANewDocumentOrNone) {
  Start();
  CCommandLineInfo info;
  EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew);
  EXPECT_TRUE(app->ProcessShellCommand(info));
  EXPECT_EQ(TestDoc::alive, 1);
  ASSERT_NE(main->MDIGetActive(), nullptr);
  // Doing nothing counts as success, and the count of documents stays at 1.
  info.m_nShellCommand = CCommandLineInfo::FileNothing;
  EXPECT_TRUE(app->ProcessShellCommand(info));
  EXPECT_EQ(TestDoc::alive, 1);
  info.m_nShellCommand = CCommandLineInfo::AppUnregister;
  EXPECT_FALSE(app->ProcessShellCommand(info));  // the program ends after registration work
}

}  // namespace

namespace {

// A key of the main frame's accelerators, pressed in a child's view, runs
// the command on the route from that view.
TEST_F(FrameTest, TheMainFramesAcceleratorsWorkFromAViewInAChild) {
  Start({true, true, false});
  // Loading the frame fetched its menu once; checked before a document is opened.
  EXPECT_EQ(menus.loads, std::vector<UINT>{IDR_TEST_MAIN});
  ASSERT_EQ(menus.attached.size(), 1u);
  EXPECT_EQ(menus.attached[0].first, main);
  ASSERT_NE(app->OpenDocumentFile(nullptr), nullptr);
  CView* view = main->MDIGetActive()->GetActiveView();
  ASSERT_NE(view, nullptr);
  log.clear();
  MSG key{view->m_hWnd, WM_KEYDOWN, 'R', 0, 0, {0, 0}};
  // TRUE means that the key was used and must not be dispatched again. The log then shows that the
  // command reached the view, although the frame's handler was there as well.
  EXPECT_TRUE(AfxPreTranslateMessage(&key));
  EXPECT_EQ(log, Log{"view"});
  // A key outside the table is left for the normal dispatch.
  MSG other{view->m_hWnd, WM_KEYDOWN, 'Q', 0, 0, {0, 0}};
  EXPECT_FALSE(AfxPreTranslateMessage(&other));
}

}  // namespace

namespace {

// The same frame over the window layer's own menus.
TEST(FrameMenus, TheWindowLayersMenusAreUpdatedAndCarryTheWindowList) {
  Log log;
  // There is no fixture here, so the test sets the globals itself and clears them at the end.
  g_log = &log;
  g_handlers = {};
  {
    // Lives in an inner block, so the application and its frame are gone before the quit is taken
    // out and the documents are counted.
    TestApp app(&log);
    auto* main = new TestMainFrame;
    ASSERT_TRUE(main->LoadFrame(IDR_TEST_MAIN));
    app.m_pMainWnd = main;
    app.AddDocTemplate(new CMultiDocTemplate(IDR_TEST_DOC, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(CMDIChildWnd),
                                             RUNTIME_CLASS(TestView)));
    HMENU menu = ::GetMenu(main->m_hWnd);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, main->GetMenu());
    // The client area, and the MDI client in it, lie below the menu bar.
    main->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOMOVE);
    main->ShowWindow(SW_SHOW);
    // Lets Qt do the layout that showing the window has queued, before sizes are compared.
    PfProcessGuiEvents();
    auto* mainWindow = dynamic_cast<QMainWindow*>(PfWindowWidget(main->m_hWnd));
    ASSERT_NE(mainWindow, nullptr);
    QMenuBar* bar = PfMenuBarWidget(main->m_hWnd);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->actions().size(), 3);
    CRect client;
    main->GetClientRect(&client);
    EXPECT_EQ(client.Height(), mainWindow->height() - bar->height());
    QWidget* mdiClient = PfWindowWidget(main->m_hWndMDIClient);
    ASSERT_NE(mdiClient, nullptr);
    // QRect::bottom gives the last row inside the rectangle, so the first row below the bar is one
    // further down.
    EXPECT_GE(mdiClient->geometry().top(), bar->geometry().bottom() + 1);
    ASSERT_EQ(GetMenuItemCount(menu), 3);
    HMENU file = GetSubMenu(menu, 0);
    main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
    EXPECT_TRUE(GetMenuState(file, ID_TEST_UNHANDLED, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(file, ID_TEST_ROUTED, MF_BYCOMMAND) & MF_GRAYED);  // no handler in this app

    ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
    ASSERT_NE(app.OpenDocumentFile(nullptr), nullptr);
    main->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    HMENU window = GetSubMenu(menu, 1);
    // Four entries: the menu's own item, the separator and the two children.
    ASSERT_EQ(GetMenuItemCount(window), 4);
    EXPECT_EQ(GetMenuItemID(window, 1), 0u);
    EXPECT_EQ(GetMenuItemID(window, 2), 0xFF00u);
    EXPECT_EQ(GetMenuItemID(window, 3), 0xFF01u);
    // The child opened last is the active one and carries the mark.
    EXPECT_TRUE(GetMenuState(window, 0xFF01, MF_BYCOMMAND) & MF_CHECKED);
    main->dropWindowList = true;
    main->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    // The same removal code works on real menus, because it goes through the frame's menu access.
    EXPECT_EQ(GetMenuItemCount(window), 1);
  }
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  // The log is a local object, so the pointer must be cleared before the test returns.
  g_log = nullptr;
  EXPECT_EQ(TestDoc::alive, 0);
}

}  // namespace

TEST_F(FrameTest, AChildFrameThatFailsItsCreationOpensNoDocumentAndLeavesTheMainFrame) {
  Start();
  auto* refusing = new CMultiDocTemplate(IDR_TEST_DOC2, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(RefusingChild),
                                         RUNTIME_CLASS(TestView));
  app->AddDocTemplate(refusing);
  // The frame is gone with its failed window; nothing touches it afterwards.
  EXPECT_EQ(refusing->OpenDocumentFile(nullptr), nullptr);
  EXPECT_EQ(main->MDIGetActive(), nullptr);
  EXPECT_TRUE(::IsWindow(main->m_hWnd));
  // Opening failed after the template had set to work, and still no document is left without a
  // frame.
  EXPECT_EQ(TestDoc::alive, 0);
}
