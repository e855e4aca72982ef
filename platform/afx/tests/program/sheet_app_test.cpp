// Property sheets and pages, the application object and its loop, module
// state and message boxes.
#include <atomic>
#include <string>
#include <vector>

#include "afx_test_ids.h"
#include "afx_test_support.h"
#include "bounded_wait.h"
#include "pf/afxdlgs.h"
#include "pf/clock.h"
#include "pf/kernel.h"
#include "pf/thread.h"

namespace {

using Log = std::vector<std::string>;

// Runs property sheets, application objects, module states, tool tips and threads, and checks the
// order of their callbacks and their results. Pages and sheets write each callback into one shared
// log, and a sheet runs a test's script while it initialises, so the script can inspect it and
// post the button press that ends the modal run. Applications and threads end themselves by
// posting a quit from their idle or start handlers, and their exit codes are built so that each
// step leaves its mark on the number. Runs that could hang are bounded by a watchdog or a limited
// wait.
class LoggingPage : public CPropertyPage {
 public:
  // The log is borrowed and has to outlive the page, so the tests declare it before their pages. A
  // captionId of 0 gives the page no caption of its own from the string table.
  LoggingPage(UINT templateId, const char* name, Log* log, UINT captionId = 0)
      : CPropertyPage(templateId, captionId), name_(name), log_(log) {}

  BOOL OnInitDialog() override {
    log_->push_back(name_ + " init");
    return CPropertyPage::OnInitDialog();
  }
  // This and the other logging handlers write their entry before calling the base class, so an
  // entry shows that the call was made, even when the base class then refuses.
  BOOL OnSetActive() override {
    log_->push_back(name_ + " set active");
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    log_->push_back(name_ + " kill active");
    return CPropertyPage::OnKillActive();
  }
  BOOL OnApply() override {
    log_->push_back(name_ + " apply");
    return CPropertyPage::OnApply();
  }
  void OnReset() override { log_->push_back(name_ + " reset"); }
  // The range check follows directly on the field it checks, because a failed check acts on the
  // control exchanged last. Values from 0 to 9 pass.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_PAGE_EDIT, value);
    DDV_MinMaxInt(dx, value, 0, 9);
  }
  // Within the range, so a page the test does not touch passes its check.
  int value = 1;

 private:
  std::string name_;
  Log* log_;
};

class ScriptedSheet : public CPropertySheet {
 public:
  explicit ScriptedSheet(Log* log) : CPropertySheet(IDS_SHEET_TITLE), log_(log) {}
  // The base class goes first, so the tabs and the first page exist when the script runs. The
  // modal loop has not started yet, which is why scripts post their OK or Cancel instead of
  // sending it: the message waits until the loop takes it.
  BOOL OnInitDialog() override {
    const BOOL result = CPropertySheet::OnInitDialog();
    log_->push_back("sheet init");
    if (script) script(this);
    return result;
  }
  std::function<void(ScriptedSheet*)> script;

 private:
  Log* log_;
};

TEST(PropertySheet, PagesAreMadeWhenFirstShownAndOkAppliesThem) {
  Log log;
  LoggingPage one(IDD_PAGE_ONE, "one", &log);
  LoggingPage two(IDD_PAGE_TWO, "two", &log, IDS_PAGE_TWO_TITLE);
  ScriptedSheet sheet(&log);
  // Takes the Apply button away, which the script confirms below.
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  struct Seen {
    std::string title;
    int tabs = 0;
    std::string secondTab;
    // These start with the opposite of what is expected, so the test also fails if the script
    // never runs.
    bool twoHadWindow = true;
    bool hasOk = false, hasApply = true;
  } seen;
  sheet.script = [&](ScriptedSheet* s) {
    seen.title = TextOf(s->m_hWnd);
    seen.tabs = s->GetTabControl()->GetItemCount();
    char text[64] = {};
    TCITEMA item{};
    // The mask asks for the text only, which is copied into the buffer given here with its size.
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    s->GetTabControl()->GetItem(1, &item);
    seen.secondTab = text;
    // Has to be read before SetActivePage(1) below, which creates the second page's window.
    seen.twoHadWindow = two.m_hWnd != nullptr;
    seen.hasOk = ::GetDlgItem(s->m_hWnd, IDOK) != nullptr;
    seen.hasApply = ::GetDlgItem(s->m_hWnd, ID_APPLY_NOW) != nullptr;
    s->SetActivePage(1);
    s->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  };
  suite_test::QuitWatchdog watchdog("the sheet's OK to end its modal run");
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(seen.title, "スキャナ設定");
  EXPECT_EQ(seen.tabs, 2);
  EXPECT_EQ(seen.secondTab, "二番目");
  EXPECT_FALSE(seen.twoHadWindow);
  EXPECT_TRUE(seen.hasOk);
  EXPECT_FALSE(seen.hasApply);
  // The second page is initialised only after the first has agreed to be left. OK then asks the
  // active page to be left, and only after that are the pages applied, in the order they were
  // added.
  EXPECT_EQ(log, (Log{"one init", "one set active", "sheet init", "one kill active", "two init", "two set active",
                      "two kill active", "one apply", "two apply"}));
}

// 42 is above the limit of 9, so the first page refuses to be left: SetActivePage fails, the index
// stays 0 and the second page is never created. Exactly one message box shows that the later
// Cancel does not check the page again.
TEST(PropertySheet, APageThatFailsItsCheckIsNotLeft) {
  Log log;
  LoggingPage one(IDD_PAGE_ONE, "one", &log);
  LoggingPage two(IDD_PAGE_TWO, "two", &log);
  ScriptedSheet sheet(&log);
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  // Catches the message boxes and keeps their text, so the failed check does not wait for somebody
  // to answer.
  ScriptedMessageBoxes boxes;
  int activeAfter = -1;
  BOOL changed = TRUE;
  sheet.script = [&](ScriptedSheet* s) {
    ::SetDlgItemTextA(one.m_hWnd, IDC_PAGE_EDIT, "42");
    changed = s->SetActivePage(1);
    activeAfter = s->GetActiveIndex();
    s->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  };
  suite_test::QuitWatchdog watchdog("the sheet's Cancel to end its modal run");
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_FALSE(changed);
  EXPECT_EQ(activeAfter, 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Please enter an integer between 0 and 9.");
  // Cancel resets the pages that were made; the other never was.
  EXPECT_EQ(log.back(), "one reset");
  EXPECT_EQ(std::count(log.begin(), log.end(), "two init"), 0);
}

TEST(PropertySheet, PagesComeAndGoWhileTheSheetRuns) {
  Log log;
  LoggingPage one(IDD_PAGE_ONE, "one", &log);
  LoggingPage two(IDD_PAGE_TWO, "two", &log);
  LoggingPage three(IDD_PAGE_THREE, "three", &log);
  CPropertySheet sheet("modeless");
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  ASSERT_TRUE(sheet.Create());
  EXPECT_EQ(::GetDlgItem(sheet.m_hWnd, IDOK), nullptr);  // a modeless sheet has no buttons
  sheet.AddPage(&three);
  EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 3);
  EXPECT_EQ(three.m_hWnd, nullptr);
  // The third page had no window until now; showing it creates the window and hides the page shown
  // before.
  ASSERT_TRUE(sheet.SetActivePage(2));
  ASSERT_NE(three.m_hWnd, nullptr);
  EXPECT_TRUE(three.IsWindowVisible());
  EXPECT_FALSE(one.IsWindowVisible());
  // Removing the page on show destroys its window and moves the selection to its neighbour: index
  // 2 is gone, so index 1 becomes active in both the sheet and the tab control.
  sheet.RemovePage(&three);
  EXPECT_EQ(three.m_hWnd, nullptr);
  EXPECT_EQ(sheet.GetPageCount(), 2);
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
  EXPECT_TRUE(two.IsWindowVisible());
  EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 1);
  // The page area holds the largest page.
  CRect area;
  // The template size is in dialog units, so it is converted to pixels before it is compared with
  // the window.
  two.GetWindowRect(&area);
  RECT largest{0, 0, 200, 110};
  ::MapDialogRect(nullptr, &largest);
  EXPECT_EQ(area.Width(), largest.right);
  EXPECT_EQ(area.Height(), largest.bottom);
  sheet.DestroyWindow();
}

TEST(PropertySheet, APageAddedToAShownSheetKeepsItsSizeTabsAndTheRoomItsOwnerAdded) {
  Log log;
  LoggingPage one(IDD_PAGE_ONE, "one", &log);
  LoggingPage two(IDD_PAGE_TWO, "two", &log);
  LoggingPage three(IDD_PAGE_THREE, "three", &log);
  CPropertySheet sheet("room");
  sheet.AddPage(&one);
  ASSERT_TRUE(sheet.Create());
  // The owner makes the sheet 34 pixels taller and moves the tabs and the
  // shown page down into the room.
  constexpr int kRoom = 34;
  CRect frame;
  sheet.GetWindowRect(&frame);
  // Only the height changes; the flags keep the place and the stacking order.
  sheet.SetWindowPos(nullptr, 0, 0, frame.Width(), frame.Height() + kRoom, SWP_NOMOVE | SWP_NOZORDER);
  for (CWnd* moved : {static_cast<CWnd*>(sheet.GetTabControl()), static_cast<CWnd*>(&one)}) {
    CRect r;
    moved->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, but a child window is moved in those of its parent.
    sheet.ScreenToClient(&r);
    r.OffsetRect(0, kRoom);
    moved->MoveWindow(&r);
  }
  // Taken after the owner's changes, so a sheet that works its layout out afresh from the
  // templates would differ by the 34 pixels.
  CRect sheetBefore, tabBefore, pageBefore;
  sheet.GetWindowRect(&sheetBefore);
  sheet.GetTabControl()->GetWindowRect(&tabBefore);
  one.GetWindowRect(&pageBefore);

  // Each added page is checked separately, so a change caused by the first one cannot be hidden by
  // the second.
  for (CPropertyPage* added : {static_cast<CPropertyPage*>(&two), static_cast<CPropertyPage*>(&three)}) {
    sheet.AddPage(added);
    CRect sheetAfter, tabAfter;
    sheet.GetWindowRect(&sheetAfter);
    sheet.GetTabControl()->GetWindowRect(&tabAfter);
    EXPECT_EQ(sheetAfter, sheetBefore);
    EXPECT_EQ(tabAfter, tabBefore);
  }
  EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 3);
  // A page shown later takes the page area where the owner moved it.
  ASSERT_TRUE(sheet.SetActivePage(2));
  CRect shown;
  three.GetWindowRect(&shown);
  // The third page had no window when the owner moved things, so its place must come from the area
  // as it stands now, not from where pages were first laid out.
  EXPECT_EQ(shown, pageBefore);
  sheet.RemovePage(&three);
  CRect sheetAfter;
  sheet.GetWindowRect(&sheetAfter);
  EXPECT_EQ(sheetAfter, sheetBefore);
  sheet.DestroyWindow();
}

// The host owns the whole tree: destroying it takes the sheet and the page along, and both objects
// must then have lost their handles. Here the page's window is a direct child of the sheet.
TEST(PropertySheet, ASheetCanBeAChildWindow) {
  Log log;
  LoggingPage one(IDD_PAGE_ONE, "one", &log);
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr));
  CPropertySheet sheet;
  sheet.AddPage(&one);
  ASSERT_TRUE(sheet.Create(&host, WS_CHILD | WS_VISIBLE));
  EXPECT_EQ(::GetParent(sheet.m_hWnd), host.m_hWnd);
  EXPECT_TRUE(sheet.GetStyle() & WS_CHILD);
  EXPECT_EQ(::GetParent(one.m_hWnd), sheet.m_hWnd);
  EXPECT_TRUE(one.IsWindowVisible());
  host.DestroyWindow();
  EXPECT_EQ(sheet.m_hWnd, nullptr);
  EXPECT_EQ(one.m_hWnd, nullptr);
}

// ---------------------------------------------------------------------------
// The application, module state and message boxes

class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp("Quillion") {}
  // Asks for more idle time up to a count of 4, but posts the quit at 2. The loop has to notice
  // the quit although the handler still wants to go on, so the counts end at 2.
  BOOL OnIdle(LONG count) override {
    counts.push_back(count);
    if (count == 2) PostQuitMessage(3);
    return count < 5;
  }
  // Adds 10 to the quit code of 3. A result of 13 from Run shows both that the code was passed on
  // and that this override was called.
  int ExitInstance() override { return CWinApp::ExitInstance() + 10; }
  std::vector<LONG> counts;
};

TEST(Application, RunIdlesWithACountThenEndsWithExitInstance) {
  // Held by pointer so that it can be destroyed in the middle of the test, to see AfxGetApp go
  // back to null.
  auto app = std::make_unique<TestApp>();
  EXPECT_EQ(AfxGetApp(), app.get());
  EXPECT_STREQ(AfxGetAppName(), "Quillion");
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  app->m_pMainWnd = &main;
  EXPECT_EQ(AfxGetMainWnd(), &main);
  {
    suite_test::QuitWatchdog watchdog("the idle handler's quit to end Run");
    EXPECT_EQ(app->Run(), 13);
  }
  EXPECT_EQ(app->counts, (std::vector<LONG>{0, 1, 2}));
  main.DestroyWindow();
  app.reset();
  EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST(Application, MessageBoxesCarryTheApplicationsName) {
  // Answers IDNO to both boxes. The second has only OK and Cancel, so IDNO coming back there shows
  // that the scripted answer is passed on unchanged.
  ScriptedMessageBoxes boxes(IDNO);
  {
    TestApp app;
    EXPECT_EQ(AfxMessageBox("text", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox(IDS_PROMPT, MB_OKCANCEL), IDNO);
  }
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].caption, "Quillion");
  EXPECT_EQ(boxes.boxes[0].type, MB_YESNO);
  EXPECT_EQ(boxes.boxes[1].text, "続けますか?");
}

TEST(ModuleState, ManageStateSwitchesTheResourcesForItsScope) {
  HMODULE program = PfProgramModule();
  EXPECT_EQ(AfxGetResourceHandle(), program);
  // The module is found from the address of one of its own functions. It must differ from the
  // program's, or the comparisons below could not tell the two apart.
  HMODULE framework = PfModuleFromAddress(reinterpret_cast<const void*>(&AfxGetApp));
  ASSERT_NE(framework, nullptr);
  ASSERT_NE(framework, program);
  {
    // Switches the state until the end of the enclosing block, so the braces decide how long the
    // framework's resources come first.
    AFX_MANAGE_STATE(PfAfxModuleStateOf(framework));
    EXPECT_EQ(AfxGetResourceHandle(), framework);
    EXPECT_EQ(AfxGetInstanceHandle(), framework);
    // The framework's own messages are there; the program's dialog is found
    // in the program.
    EXPECT_EQ(AfxFindResourceHandle(AFX_IDP_PARSE_INT, PF_RT_STRING), framework);
    EXPECT_EQ(AfxFindResourceHandle(IDD_VALUES, PF_RT_DIALOG), program);
    {
      // The nested switch goes back to the program's state and, when its block ends, uncovers the
      // framework's again.
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      EXPECT_EQ(AfxGetResourceHandle(), program);
    }
    EXPECT_EQ(AfxGetResourceHandle(), framework);
  }
  EXPECT_EQ(AfxGetResourceHandle(), program);
}

TEST(ModuleState, TheResourceModuleSetIsSearchedFirst) {
  HMODULE program = PfProgramModule();
  HMODULE framework = PfModuleFromAddress(reinterpret_cast<const void*>(&AfxGetApp));
  ASSERT_NE(framework, program);
  // The program has no string of the framework's: only the program is asked.
  EXPECT_EQ(AfxFindResourceHandle(AFX_IDP_PARSE_INT, PF_RT_STRING), nullptr);
  // Unlike the managed state, this setting has no scope. It lasts until it is set again, so the
  // test puts the program's handle back at the end for the tests that follow.
  AfxSetResourceHandle(framework);
  EXPECT_EQ(AfxGetResourceHandle(), framework);
  EXPECT_EQ(AfxFindResourceHandle(AFX_IDP_PARSE_INT, PF_RT_STRING), framework);
  // What the resource module lacks is still found in the program.
  EXPECT_EQ(AfxFindResourceHandle(IDD_VALUES, PF_RT_DIALOG), program);
  AfxSetResourceHandle(program);
  EXPECT_EQ(AfxGetResourceHandle(), program);
}

// The text of a tool can be given as a string id or directly. Updating it replaces the text of the
// tool already registered for that window.
TEST(ToolTip, AToolsTextComesFromTheStringResources) {
  CDialog dialog(IDD_VALUES);
  ASSERT_TRUE(dialog.Create(IDD_VALUES));
  CToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(&dialog, TTS_ALWAYSTIP));
  CWnd* edit = dialog.GetDlgItem(IDC_NUMBER);
  ASSERT_TRUE(tips.AddTool(edit, IDS_PROMPT));
  EXPECT_EQ(tips.GetToolCount(), 1);
  CString text;
  tips.GetText(text, edit);
  EXPECT_STREQ(text, "続けますか?");
  tips.UpdateTipText("別", edit);
  tips.GetText(text, edit);
  EXPECT_STREQ(text, "別");
  tips.DestroyWindow();
  dialog.DestroyWindow();
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Threads

class CountingThread : public CWinThread {
  // Lets AfxBeginThread create the object from its runtime class alone.
  DECLARE_DYNCREATE(CountingThread)
 public:
  BOOL InitInstance() override {
    // A message posted to the thread reaches its table before the loop idles.
    PostThreadMessageA(GetCurrentThreadId(), WM_APP + 1, 20, 0);
    return TRUE;
  }
  BOOL OnIdle(LONG count) override {
    // The quit code is the value the message carried. An idle call that came before the message
    // would find 0 and do nothing, so the thread cannot end without having handled it.
    if (count == 0 && received) PostQuitMessage(received);
    return FALSE;
  }
  // 20 from the message plus 1 here gives the 21 the test expects.
  int ExitInstance() override { return CWinThread::ExitInstance() + 1; }
  void OnApp(WPARAM wParam, LPARAM) { received = static_cast<int>(wParam); }
  // The handler is entered in the constructor, so it is in place before InitInstance posts the
  // message.
  CountingThread() { HandleThreadMessage(WM_APP + 1, &CountingThread::OnApp); }
  int received = 0;
};
IMPLEMENT_DYNCREATE(CountingThread, CWinThread)

UINT Worker(LPVOID parameter) { return *static_cast<UINT*>(parameter) * 2; }

// Counts its runs in the counter it is given, which outlives every thread.
UINT CountRun(LPVOID counter) {
  // Atomic, because the thread counts up while the test is reading.
  ++*static_cast<std::atomic<int>*>(counter);
  return 0;
}

TEST(Threads, AUserInterfaceThreadRunsItsLoopAndEndsWithItsExitCode) {
  // Started suspended so that auto-deletion can be switched off before the thread runs. A thread
  // already running could end and delete the object while the test still needs its handle.
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CountingThread), 0, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(thread->m_nThreadID, 0u);
  thread->m_bAutoDelete = FALSE;
  thread->ResumeThread();
  ASSERT_TRUE(suite_test::WaitForHandle("the user-interface thread to quit from its idle handler", thread->m_hThread));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
  EXPECT_EQ(code, 21u);
  // With auto-deletion off the object belongs to the test, which deletes it only after the wait
  // and after reading the exit code.
  delete thread;
}

TEST(Threads, AWorkerThreadReturnsItsFunctionsResult) {
  // Lives on the test's stack; the wait below keeps it alive until the worker has read it. The
  // worker doubles it, 21 to 42.
  UINT value = 21;
  CWinThread* thread = AfxBeginThread(&Worker, &value, 0, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  thread->m_bAutoDelete = FALSE;
  thread->ResumeThread();
  ASSERT_TRUE(suite_test::WaitForHandle("the worker thread to end", thread->m_hThread));
  DWORD code = 0;
  GetExitCodeThread(thread->m_hThread, &code);
  EXPECT_EQ(code, 42u);
  delete thread;
}

TEST(Threads, AnAutoDeletingThreadGoesByItself) {
  // Nothing to join: the object and its handle go when the thread ends (the
  // sanitizers see what would be left over). The thread gets nothing of the
  // test's stack, which may be gone before it runs; the test waits until it
  // has run.
  static std::atomic<int> runs{0};
  // The counter is static and keeps its value when the test is repeated in one process, so the
  // wait looks for a rise and not for a fixed number.
  const int before = runs;
  ASSERT_NE(AfxBeginThread(&CountRun, &runs), nullptr);
  EXPECT_TRUE(suite_test::WaitUntil("the auto-deleting thread to run", [&] { return runs.load() > before; }));
}

class StartingApp : public CWinApp {
 public:
  explicit StartingApp(BOOL start) : start_(start) {}
  // With start_ false it returns before a window exists. Otherwise it creates the main window and
  // posts the quit at once, so Run finds it waiting and ends with 4.
  BOOL InitInstance() override {
    initialised = true;
    if (!start_) return FALSE;
    m_pMainWnd = &main;
    main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    PostQuitMessage(4);
    return TRUE;
  }
  int ExitInstance() override {
    // The window exists only if the start succeeded.
    if (main.m_hWnd) main.DestroyWindow();
    return CWinApp::ExitInstance();
  }
  // Notes the call and leaves the work to the base class, so the test can tell a run that ended
  // quickly from one that never began.
  int Run() override {
    ran = true;
    return CWinApp::Run();
  }
  bool initialised = false;
  bool ran = false;
  CWnd main;

 private:
  BOOL start_;
};

TEST(Application, WinMainRunsOnlyAnApplicationThatStarted) {
  suite_test::QuitWatchdog watchdog("the started application's quit to end its run");
  {
    // In a block of its own, so this application is gone before the second is made and AfxWinMain
    // finds the right one.
    StartingApp app(FALSE);
    EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
    EXPECT_TRUE(app.initialised);
    EXPECT_FALSE(app.ran);
  }
  StartingApp app(TRUE);
  EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, SW_SHOW), 4);
  EXPECT_TRUE(app.ran);
}

}  // namespace
