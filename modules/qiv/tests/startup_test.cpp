// qiv's start-up in this process: the application object's InitInstance
// with a registry and a current folder of the test's own, then what the
// main window, its tabs, its Help menu and its status bars show, and the
// close that ends it.
#include <fstream>
#include <vector>

#include "app/qiv_doc.h"
#include "frame/child_frame.h"
#include "qiv_settings_fixture.h"
#include "scripted_message_boxes.h"
#include "views/ocx_scan.h"
#include "fake_control_support.h"
#include "qiv_test_support.h"
#include "qiv_test_access.h"

namespace {

// A test stores its registry values and files first and calls Start afterwards, because the
// start-up inside Start is what reads them. Until then app and frame stay null, which is why
// TearDown tests each pointer before it uses it.
class Startup : public qiv_test::SettingsTest {
 protected:
  void TearDown() override {
    // m_pMainWnd is null when a test has already closed the window, so it is checked as well as
    // app. The window is destroyed and the queue pumped while the application object still exists;
    // deleting app first would leave window messages without it.
    if (app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
    qiv_test::Pump();
    delete app;
  }

  void Start() {
    // Registered before InitInstance, so that the fakes are in place when start-up opens its tabs.
    // The pump at the end runs whatever start-up posted, so a test looks at a settled frame.
    qiv_test::RegisterFakeControls();
    app = new CQivApp;
    ASSERT_TRUE(app->InitInstance());
    frame = QivMainFrame();
    ASSERT_NE(frame, nullptr);
    qiv_test::Pump();
  }

  // Holds up to 255 bytes and the closing zero; a longer caption would be cut here, not in the
  // window.
  std::string Caption() const {
    char text[256] = {};
    ::GetWindowTextA(frame->m_hWnd, text, sizeof text);
    return text;
  }

  // The command ids of the Help menu (the menu bar's last popup) after the
  // first menu initialisation; 0 stands for a separator.
  std::vector<UINT> HelpMenuIds() {
    // Sent rather than posted: the handler has run to its end before the ids are read below.
    frame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(frame->GetMenu()));
    PfFrameMenuAccess* access = PfGetFrameMenuAccess();
    HMENU bar = frame->GetMenu();
    std::vector<UINT> ids;
    // Without a menu the list is empty, so a comparison in the test fails with a readable
    // difference instead of a crash.
    if (!access || !bar) return ids;
    // Help is found by position, not by its text: with five popups it is index 4. A null submenu
    // ends the loop below before its first step.
    HMENU help = access->SubMenu(bar, access->ItemCount(bar) - 1);
    for (int i = 0; help && i < access->ItemCount(help); ++i) ids.push_back(access->ItemId(help, i));
    return ids;
  }

  CQivApp* app = nullptr;
  // Not owned here. The frame object goes with its window, so this pointer must not be used after
  // a close that succeeded.
  CMainFrame* frame = nullptr;
};

}  // namespace

TEST_F(Startup, ShowsTheProductNameTheStandardTabsAndTheHelpKeysRows) {
  StoreText("Software\\Bxl\\Qiv\\ProductInfo", "Name", "Road Scanner");
  StoreText("Software\\Bxl\\Qiv\\Help\\0", "MenuText", "&Road Manual");
  // The key names the file relative to the current folder and in capitals, while the file on disk
  // is in lower case; the row is expected in spite of the different spelling.
  StoreText("Software\\Bxl\\Qiv\\Help\\0", "Path", ".\\ROAD.CHM");
  std::ofstream(WorkFolder() + "/road.chm") << "help";
  Start();

  // rfind with position 0 matches only at the very start, so the caption must begin with the
  // stored name but may go on after it.
  EXPECT_EQ(Caption().rfind("Road Scanner", 0), 0u) << Caption();
  EXPECT_EQ(HelpMenuIds(), (std::vector<UINT>{qiv::kHelpEntryFirst, 0, qiv::kAppAbout}));
  // Built once: a second initialisation adds nothing.
  EXPECT_EQ(HelpMenuIds(), (std::vector<UINT>{qiv::kHelpEntryFirst, 0, qiv::kAppAbout}));

  int id = 0;
  // The active tab is known in two places, the frame and the application object; both must name
  // the scan control after start-up.
  ASSERT_TRUE(frame->GetActiveTabId(&id));
  EXPECT_EQ(id, qiv::kScanControl);
  EXPECT_EQ(frame->Tabs().GetTabCount(), 3);
  EXPECT_EQ(qiv_test::Peek(app).m_activeControlId, qiv::kScanControl);
  EXPECT_NE(qiv_test::Peek(app).m_pScanDocument, nullptr);
}

TEST_F(Startup, TheServerServesTheLastConnectedTemplateSoTheScanDocumentHasNoAutomationObject) {
  Start();
  ASSERT_NE(qiv_test::Peek(app).m_pScanDocument, nullptr);
  IDispatch* dispatch = nullptr;
  // The document is not null, as asserted above, so the failure means that the server does not
  // serve this one. The out pointer must stay null, or the caller would hold a reference that it
  // has to release.
  EXPECT_EQ(qiv_test::Peek(app).m_server.GetDocumentDispatch(qiv_test::Peek(app).m_pScanDocument, &dispatch), E_FAIL);
  EXPECT_EQ(dispatch, nullptr);
  EXPECT_EQ(qiv_test::Peek(app).m_server.ServedDocumentCount(), 0);
}

TEST_F(Startup, WithoutHelpKeysTheHelpMenuHasTheTwoStandardRows) {
  Start();
  // The standard rows take consecutive ids from kHelpEntryFirst on, the same first id that a row
  // from a Help key gets.
  EXPECT_EQ(HelpMenuIds(), (std::vector<UINT>{qiv::kHelpEntryFirst, qiv::kHelpEntryFirst + 1, 0, qiv::kAppAbout}));
}

TEST_F(Startup, AUsedDeveloperFileWithOnlyTheViewSwitchMakesOnlyTheViewTab) {
  // Written before Start, which reads it. With CREATED=1 the switches decide which tabs are made,
  // and a switch that is not listed counts as off.
  std::ofstream(WorkFolder() + "/QIV_OCX.INI") << "[USED]\nCREATED=1\n[LOAD]\nOCXVIEW=1\n";
  Start();
  EXPECT_EQ(frame->Tabs().GetTabCount(), 1);
  EXPECT_EQ(frame->ScanView(), nullptr);
  ASSERT_NE(frame->ImageView(), nullptr);
  // The index is the position among the tabs really made: the view tab is 0 here, but 1 when the
  // scan tab stands before it.
  EXPECT_EQ(qiv_test::Peek(frame->ImageView()).m_nTabIndex, 0);
}

TEST_F(Startup, AUsedDeveloperFileWithoutSwitchesOpensNoDocumentButTheProgramRuns) {
  std::ofstream(WorkFolder() + "/QIV_OCX.INI") << "[USED]\nCREATED=1\n";
  // Start also asserts that InitInstance returns true, so having no document must not count as a
  // failed start.
  Start();
  EXPECT_EQ(qiv_test::Peek(app).m_pScanDocument, nullptr);
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
}

TEST_F(Startup, EachTabShowsItsToolbarAndItsStatusBarWithTheFrameworksId) {
  Start();
  struct Case {
    qiv::ControlId controlId;
    bool scanShown;
    CControlBar* toolbar;  // the one tab toolbar shown besides Standard
    bool zoom;
  };
  // The Sq bar belongs to none of the cases below, so it must stay hidden in all of them.
  CControlBar* tabBars[] = {&qiv_test::Peek(frame).m_wndScanBar, &qiv_test::Peek(frame).m_wndViewBar, &qiv_test::Peek(frame).m_wndFeatureBar,
                            &qiv_test::Peek(frame).m_wndCalibBar, &qiv_test::Peek(frame).m_wndSqBar};
  // Start-up leaves the scan tab active, so beginning with the viewer makes the first case a real
  // change. The next two cases swap the status bars again, and the last one keeps the view status
  // bar.
  for (const Case& c : {Case{qiv::kViewerControl, false, &qiv_test::Peek(frame).m_wndViewBar, true},
                        Case{qiv::kScanControl, true, &qiv_test::Peek(frame).m_wndScanBar, false},
                        Case{qiv::kHistogramControl, false, &qiv_test::Peek(frame).m_wndFeatureBar, true},
                        Case{qiv::kCalibrationControl, false, &qiv_test::Peek(frame).m_wndCalibBar, false}}) {
    SCOPED_TRACE(c.controlId);
    frame->ShowToolbarsFor(c.controlId);
    EXPECT_TRUE(qiv_test::Peek(frame).m_wndStandardBar.IsWindowVisible());
    EXPECT_EQ(qiv_test::Peek(frame).m_wndStandardBar.GetZoomCombo().IsWindowEnabled(), c.zoom ? TRUE : FALSE);
    // Comparing visibility with identity checks both directions at once: the case's own bar must
    // show and the other four must not.
    for (CControlBar* bar : tabBars) EXPECT_EQ(bar->IsWindowVisible() != FALSE, bar == c.toolbar) << bar->GetDlgCtrlID();
    CStatusBar& shown = c.scanShown ? qiv_test::Peek(frame).m_wndScanStatusBar : qiv_test::Peek(frame).m_wndViewStatusBar;
    CStatusBar& hidden = c.scanShown ? static_cast<CStatusBar&>(qiv_test::Peek(frame).m_wndViewStatusBar) : qiv_test::Peek(frame).m_wndScanStatusBar;
    EXPECT_EQ(shown.GetDlgCtrlID(), static_cast<int>(qiv::kShownStatusBar));
    EXPECT_TRUE(shown.IsWindowVisible());
    // The shown bar carries kShownStatusBar and the hidden one goes back to its own id. On the
    // scan tab that is kShownStatusBar for the scan bar and kViewStatusBar for the view bar, so
    // the two never share an id.
    EXPECT_EQ(hidden.GetDlgCtrlID(), static_cast<int>(c.scanShown ? qiv::kViewStatusBar : qiv::kScanStatusBar));
    EXPECT_FALSE(hidden.IsWindowVisible());
  }
  // The Feature tab is recorded as 112 whichever of its controls asks.
  frame->ShowToolbarsFor(qiv::kHistogramControl);
  EXPECT_EQ(qiv_test::Peek(app).m_activeControlId, qiv::kFeatureTab);
}

TEST_F(Startup, ACloseWritesTheExitSettingsAndEndsTheMainWindow) {
  Start();
  // Set only in the application object; the close has to carry it into the settings that
  // ReadColorSpace reads.
  qiv_test::Peek(app).m_colorSpace = qiv::kColorSpaceHsv;
  // The handle is copied because the frame object is gone once the close has been handled.
  const HWND window = frame->m_hWnd;
  frame->SendMessage(WM_CLOSE);
  qiv_test::Pump();
  // The frame went with its window; the application no longer names it.
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(app->m_pMainWnd, nullptr);
  EXPECT_EQ(qiv::ReadColorSpace(), qiv::kColorSpaceHsv);
  EXPECT_TRUE(qiv::ReadMainWindowPlacement().has_value());
  EXPECT_TRUE(qiv::ReadMainWindowRect().has_value());
}

namespace {

// A scan view whose scan cannot be left, standing in the main frame's scan
// view while it exists.
class PendingScanView : public COcxScan {
 public:
  PendingScanView() { qiv_test::Peek(*this).m_bCreated = true; }
  // Zero is the refusal: it makes SaveAllModified return false and keeps WM_CLOSE from destroying
  // the window.
  int QueryClose() override { return 0; }
};

}  // namespace

TEST_F(Startup, APendingScanRefusesTheCloseAndLeavesProgramAndTabsAsTheyWere) {
  Start();
  // Made after Start, so that it takes the place of the view that start-up created. As a local it
  // is gone again before TearDown destroys the frame.
  PendingScanView pending;
  ASSERT_EQ(frame->ScanView(), &pending);
  suite_test::ScriptedMessageBoxes boxes;
  // The application's own question shows the reason.
  EXPECT_FALSE(app->SaveAllModified());
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, "Pending Scan operation");

  frame->SendMessage(WM_CLOSE);
  qiv_test::Pump();
  // The frame pointer may still be used here, unlike after an accepted close, because the refusal
  // kept the window and its object alive.
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
  EXPECT_EQ(app->m_pMainWnd, frame);
  EXPECT_TRUE(frame->Tabs().IsWindowEnabled());
  EXPECT_EQ(frame->Tabs().GetTabCount(), 3);
  EXPECT_NE(qiv_test::Peek(app).m_pScanDocument, nullptr);
}
