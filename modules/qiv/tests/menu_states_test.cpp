// The menus against the fake controls: on every tab the update of each
// command the menu issues sets both the item's enabled state and its mark,
// whether the controls know the method names or not, so that no item keeps
// what another tab's handler or the frame left on it; and Window > Scan,
// View and LUT choose their tab as a click on the tab does, with its save
// question and its refusal of a disabled tab.
#include <set>
#include <string>
#include <vector>

#include "fake_control_support.h"
#include "pf/menu.h"
#include "qiv_settings_fixture.h"
#include "qiv_test_support.h"
#include "scripted_message_boxes.h"
#include "qiv_test_access.h"

// File-local names in a namespace of their own: the unity batches put this
// source beside the other tests of the menus.
namespace menu_states {

using qiv_test::RecordedUpdate;

// The view the commands are routed to, and how the operator got there.
enum class Place { kScanTab, kViewTab, kFeatureHistogram };

const char* Name(Place place) {
  switch (place) {
    case Place::kScanTab: return "the Scan tab";
    case Place::kViewTab: return "the View tab";
    case Place::kFeatureHistogram: return "the Feature tab's histogram";
  }
  return "";
}

// The program with its tabs and views over the fake controls, which answer
// 1 to everything and know no method name unless told.
class MenuStates : public qiv_test::SettingsTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(qiv_test::RegisterFakeControls());
    recorder.Attach(fakes);
    app = new CQivApp;
    ASSERT_TRUE(app->InitInstance());
    frame = QivMainFrame();
    ASSERT_NE(frame, nullptr);
    scan = frame->ScanView();
    image = frame->ImageView();
    feature = frame->FeatureView();
    ASSERT_TRUE(scan && image && feature);
    qiv_test::Pump();
  }
  void TearDown() override {
    if (app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
    qiv_test::Pump();
    delete app;
  }

  // The commands of the menu bar's items, in its popups and theirs.
  static void MenuCommands(HMENU menu, std::vector<UINT>* ids) {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      if (HMENU popup = ::GetSubMenu(menu, i)) {
        MenuCommands(popup, ids);
      } else if (const UINT id = ::GetMenuItemID(menu, i); id != 0 && id != static_cast<UINT>(-1)) {
        ids->push_back(id);
      }
    }
  }
  CView* ActiveView() const {
    CFrameWnd* child = frame->GetActiveFrame();
    return child ? child->GetActiveView() : nullptr;
  }
  void GoTo(Place place) {
    switch (place) {
      case Place::kScanTab:
        frame->SwitchToTab(qiv_test::Peek(scan).m_nTabIndex);
        ASSERT_EQ(ActiveView(), scan);
        break;
      case Place::kViewTab:
        frame->SwitchToTab(qiv_test::Peek(image).m_nTabIndex);
        ASSERT_EQ(ActiveView(), image);
        break;
      case Place::kFeatureHistogram:
        // As the image view enables the tab for an image that gives a LUT.
        frame->EnableTab(qiv_test::Peek(feature).m_tabIndex, TRUE);
        frame->SwitchToTab(qiv_test::Peek(feature).m_tabIndex);
        feature->ShowHistogram();
        ASSERT_EQ(ActiveView(), feature);
        break;
    }
  }
  // What the update route of the frame says for `id`.
  RecordedUpdate Update(UINT id) {
    RecordedUpdate ui;
    ui.m_nID = id;
    EXPECT_TRUE(frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id << " has no update";
    return ui;
  }
  int SelectedTab() const { return frame->Tabs().GetSelectedIndex(); }

  CQivApp* app = nullptr;
  CMainFrame* frame = nullptr;
  qiv_test::FakeControls fakes;
  qiv_test::CallRecorder recorder;
  // The views the frame made.
  COcxScan* scan = nullptr;
  COcxView* image = nullptr;
  COcxHistogram* feature = nullptr;
};

// Each tab is visited twice, so that an update that sets nothing shows its
// item as another tab left it; first with every method name unknown, then
// with every name the views asked for known (and each method available and
// activated).
TEST_F(MenuStates, OnEveryTabEachHandledItemGetsItsEnabledStateAndItsMark) {
  suite_test::ScriptedMessageBoxes boxes(IDNO);  // the save questions on leaving a tab
  std::vector<UINT> ids;
  MenuCommands(frame->GetMenu(), &ids);
  ASSERT_GT(ids.size(), 90u);
  for (const bool namesKnown : {false, true}) {
    if (namesKnown) {
      std::set<std::string> names;
      for (const qiv_test::RecordedCall& call : recorder.calls)
        if (call.member == "TranslateMethod" && !call.values.empty()) names.insert(call.values[0]);
      ASSERT_GT(names.size(), 50u) << "the views asked for too few names";
      LONG next = 1000;
      for (const std::string& quoted : names) fakes.methodId(quoted.substr(1, quoted.size() - 2).c_str(), ++next);
    }
    for (const Place place :
         {Place::kScanTab, Place::kViewTab, Place::kFeatureHistogram, Place::kScanTab, Place::kViewTab}) {
      ASSERT_NO_FATAL_FAILURE(GoTo(place));
      int handled = 0;
      for (const UINT id : ids) {
        RecordedUpdate ui;
        ui.m_nID = id;
        // An item that no handler updates is greyed by the frame.
        if (!frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) continue;
        ++handled;
        SCOPED_TRACE(testing::Message() << "command " << id << " on " << Name(place)
                                        << (namesKnown ? ", names known" : ", names unknown"));
        EXPECT_NE(ui.enabled, -1) << "the enabled state is left as it was";
        EXPECT_NE(ui.checked, -1) << "the mark is left as it was";
      }
      EXPECT_GT(handled, 20) << Name(place);
    }
  }
}

TEST_F(MenuStates, WindowScanViewAndLutChooseTheirTabWithItsToolbars) {
  suite_test::ScriptedMessageBoxes boxes;
  frame->EnableTab(qiv_test::Peek(feature).m_tabIndex, TRUE);
  const struct {
    UINT command;
    int tab;
    int activeControl;
  } steps[] = {
      {qiv::kShowView, qiv_test::Peek(image).m_nTabIndex, qiv::kViewerControl}, {qiv::kShowLut, qiv_test::Peek(feature).m_tabIndex, qiv::kFeatureTab},
      {qiv::kShowScan, qiv_test::Peek(scan).m_nTabIndex, qiv::kScanControl},    {qiv::kShowLut, qiv_test::Peek(feature).m_tabIndex, qiv::kFeatureTab},
      {qiv::kShowView, qiv_test::Peek(image).m_nTabIndex, qiv::kViewerControl}, {qiv::kShowScan, qiv_test::Peek(scan).m_nTabIndex, qiv::kScanControl},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << "command " << step.command);
    frame->SendMessage(WM_COMMAND, step.command);
    EXPECT_EQ(SelectedTab(), step.tab);
    EXPECT_EQ(qiv_test::Peek(app).m_activeControlId, step.activeControl);
    // Each item is checked while its tab is the selected one.
    for (const UINT window : {qiv::kShowScan, qiv::kShowView, qiv::kShowLut}) {
      const RecordedUpdate ui = Update(window);
      EXPECT_EQ(ui.enabled, TRUE) << window;
      EXPECT_EQ(ui.checked, window == step.command ? 1 : 0) << window;
    }
  }
  EXPECT_EQ(ActiveView(), scan);
  EXPECT_TRUE(scan->IsWindowVisible());
  EXPECT_EQ(boxes.Count(), 0);
}

// A tab the operator cannot choose now greys its item, and its key does
// nothing; the command itself would meet the tab window's refusal with the
// notice a click on the tab gives.
TEST_F(MenuStates, AWindowItemIsGreyWhileItsTabIsDisabled) {
  suite_test::ScriptedMessageBoxes boxes;
  RecordedUpdate lut = Update(qiv::kShowLut);
  EXPECT_EQ(lut.enabled, FALSE) << "no image gives a LUT";
  EXPECT_EQ(lut.checked, 0);

  fakes.methodId("Scanning started", 11);
  ASSERT_TRUE(scan->OnStateChanged(11));
  const RecordedUpdate view = Update(qiv::kShowView);
  EXPECT_EQ(view.enabled, FALSE) << "a scan runs";
  EXPECT_EQ(view.checked, 0);
  const RecordedUpdate scanItem = Update(qiv::kShowScan);
  EXPECT_EQ(scanItem.enabled, TRUE);
  EXPECT_EQ(scanItem.checked, 1);
  frame->SendMessage(WM_COMMAND, qiv::kShowView);
  EXPECT_EQ(SelectedTab(), qiv_test::Peek(scan).m_nTabIndex);
  EXPECT_EQ(boxes.Count(), 0) << "a grey command does nothing";

  frame->OnCmdMsg(qiv::kShowView, CN_COMMAND, nullptr, nullptr);  // the handler, past the grey item
  frame->Tabs().SwitchTab(qiv_test::Peek(image).m_nTabIndex);
  ASSERT_EQ(boxes.Count(), 2);
  EXPECT_EQ(boxes.boxes[0].text, boxes.boxes[1].text) << "the click's notice";
  EXPECT_EQ(SelectedTab(), qiv_test::Peek(scan).m_nTabIndex);
}

// Leaving the View tab with a changed image asks first, as the click does;
// Cancel keeps the View tab, No goes on.
TEST_F(MenuStates, WindowScanFromAChangedImageAsksToSaveIt) {
  GoTo(Place::kViewTab);
  qiv_test::Peek(image).m_bImageOpen = 1;
  qiv_test::Peek(image).m_strImagePath = "changed.tif";
  fakes.AnswerI4("Viewer", "IsModified", 1);
  suite_test::ScriptedMessageBoxes boxes(IDCANCEL);
  frame->SendMessage(WM_COMMAND, qiv::kShowScan);
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL)) << boxes.boxes[0].text;
  EXPECT_EQ(SelectedTab(), qiv_test::Peek(image).m_nTabIndex);
  EXPECT_EQ(qiv_test::Peek(app).m_activeControlId, qiv::kViewerControl);
  EXPECT_EQ(ActiveView(), image);

  boxes.answer = IDNO;
  frame->SendMessage(WM_COMMAND, qiv::kShowScan);
  EXPECT_EQ(boxes.Count(), 2);
  EXPECT_EQ(SelectedTab(), qiv_test::Peek(scan).m_nTabIndex);
  EXPECT_EQ(qiv_test::Peek(app).m_activeControlId, qiv::kScanControl);
}

}  // namespace menu_states
