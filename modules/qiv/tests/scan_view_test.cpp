// The scan view against the fake scan control: its start sequence and the
// three failures, the unit, the rotation toggle, the status texts, the
// state events with the tabs and the hand-over flags, and the calibration
// command with its folder checks and the working directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "fake_control_support.h"
#include "pf/utf8.h"
#include "qiv_test_support.h"
#include "scoped_env.h"
#include "scripted_message_boxes.h"
#include "temp_folder.h"
#include "views/calibration_folder.h"
#include "views/scan_command_ids.h"
#include "window_picture.h"
#include "qiv_test_access.h"

namespace {

using qiv_test::CallRecorder;
using qiv_test::FakeControls;

// Numbers the fake scan control gives for the names that ScriptNames pairs with them. Several
// assertions spell them out in recorded calls, such as "SetUnit(2002)" for kUnitInch, so a change
// here must be carried into those texts.
enum ScriptedMethod : LONG {
  kGroup = 10,
  kStarted = 11,
  kStopped = 12,
  kCompleted = 13,
  kScannerName = 500,
  kIsColor = 501,
  kFilterRotate = 3000,
  kUnitMm = 2001,
  kUnitInch = 2002,
};

// Must run before a scan view is created, because the view translates its unit's name while it
// starts. A name left out here counts as unknown to the control until a test adds it with
// methodId.
void ScriptNames(FakeControls& fakes) {
  const std::pair<const char*, LONG> names[] = {
      {"Scan Group", kGroup},          {"Scanning started", kStarted}, {"Scanning stopped", kStopped},
      {"Scan Completed", kCompleted},  {"Info Scanner Name", kScannerName}, {"Info Scanner Is Color", kIsColor},
      {"Filter Rotate", kFilterRotate}, {"Unit mm", kUnitMm},          {"Unit inch", kUnitInch},
  };
  for (const auto& [name, id] : names) fakes.methodId(name, id);
}

// Fixture with the whole tabbed frame around a scan view whose control is the scripted fake. Tests
// act through commands and fired events, then read the recorded calls and the view's own flags.
class ScanView : public qiv_test::TabbedFrame {
 protected:
  // The recorder and the names come before the base SetUp, which builds the frame and starts the
  // scan view. Attached later, the recorder would miss the start sequence that the first test
  // reads.
  void SetUp() override {
    recorder.Attach(fakes);
    ScriptNames(fakes);
    TabbedFrame::SetUp();
    scan = frame->ScanView();
  }

  // Runs a command of the scan view.
  void Command(UINT id) { ASSERT_TRUE(scan->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
  // Fires `event` from the fake as the real control would. No count goes with the pointer, so the
  // values are padded with zeros to six; a list longer than six would be cut.
  LONG Fire(DISPID event, const char* types, std::initializer_list<double> values) {
    std::vector<double> numbers(values);
    numbers.resize(6);
    return fakes.fire("Scan", event, types, numbers.data());
  }
  // Titles longer than 255 bytes come back cut, which matters to a test that searches for a file
  // name at the end.
  std::string Caption() const {
    char text[256] = {};
    ::GetWindowTextA(frame->m_hWnd, text, sizeof text);
    return text;
  }
  // The arguments of every SetRotation call.
  std::vector<std::string> Rotations() const {
    std::vector<std::string> angles;
    for (const auto& call : recorder.calls)
      if (call.member == "SetRotation") angles.push_back(call.values[0]);
    return angles;
  }

  // Declared before the recorder attached to it, so it is destroyed after the recorder.
  FakeControls fakes;
  CallRecorder recorder;
  COcxScan* scan = nullptr;
};

// Order matters here: registry key, language file and names are given before BxlCreate, and
// activation follows creation. Only the start of the long name's call is compared, so its text may
// vary.
TEST_F(ScanView, TheStartNamesCreatesActivatesAndSetsTheUnit) {
  const std::vector<std::string> calls = recorder.CallsOf("Scan");
  ASSERT_GE(calls.size(), 8u);
  EXPECT_EQ(calls[0], "BxlSetMainRegKey(\"\\Software\\Bxl\\Qiv\")");
  EXPECT_EQ(calls[1], "BxlSetLanguageFilename(\"QIV.LNG\")");
  EXPECT_EQ(calls[2], "BxlSetAppShortname(\"QIV\")");
  EXPECT_EQ(calls[3].rfind("BxlSetAppLongname(\"", 0), 0u) << calls[3];
  EXPECT_EQ(calls[4], "BxlCreate(0)");
  EXPECT_EQ(calls[5], "BxlActivate(0)");
  // The unit goes to the control as the number its name translates to: "Unit inch" is scripted as
  // 2002, and SetUnit receives 2002.
  EXPECT_EQ(calls[6], "TranslateMethod(\"Unit inch\")");
  EXPECT_EQ(calls[7], "SetUnit(2002)");
  EXPECT_EQ(qiv_test::Peek(scan).m_bCreated, 1);
  EXPECT_EQ(qiv_test::Peek(scan).m_bActive, 1);
  EXPECT_EQ(qiv_test::Peek(app).m_activeControlId, qiv::kScanControl);
  EXPECT_EQ(fakes.live("Scan"), 1);
}

TEST_F(ScanView, TheScanTabPicture) {
  const WindowPictureFacts facts = SaveWindowPicture(frame->m_hWnd, "qiv_scan_tab.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 2);
}

// A scan view made alone in a window, after the script is set.
struct LoneScanView {
  // The whole start sequence runs inside Create, so scripted answers and message boxes must be in
  // place before this constructor. `created` tells whether the view accepted its start.
  explicit LoneScanView(COcxScan* view) : scan(view) {
    CCreateContext context;
    created = scan->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host.frame, 1, &context);
  }
  // Destroying the window also frees the view, since an MFC view deletes itself with its window;
  // hence no delete here. After a failed Create the pointer is not touched again.
  ~LoneScanView() {
    if (created) scan->DestroyWindow();
  }
  // Built before the constructor's body uses it as the parent, and destroyed after the
  // destructor's body has ended the child view.
  control_test::ControlHost host{400, 300};
  COcxScan* scan;
  BOOL created = FALSE;
};

// A failed BxlCreate or a control that cannot be loaded refuses the window, while a failed
// BxlActivate leaves a created but inactive view. Each case shows exactly one message.
TEST_F(ScanView, EachStartFailureHasItsText) {
  struct Case {
    const char* failing;  // the member that answers 0; null: the control is not registered
    const char* text;
    BOOL created;
  };
  // The unregistering case stands last, because a view made after it would no longer find the
  // control.
  const Case cases[] = {
      {"BxlCreate", "Could not Initialize Scanner Control", FALSE},
      {"BxlActivate", "Could not Activate SCAN Control", TRUE},
      {nullptr, "Could not load Scan Control", FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.failing)
      fakes.AnswerI4("Scan", c.failing, 0);
    else
      ASSERT_EQ(control_test::RunRegcontrol(std::string("-u ") + QIV_FAKE_CONTROLS).status, 0);
    // In place before the view is made, because the message appears during its creation.
    suite_test::ScriptedMessageBoxes boxes;
    auto* view = new COcxScan;
    LoneScanView lone(view);
    EXPECT_EQ(lone.created, c.created);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.boxes[0].text, c.text);
    // The view may be looked into only when its creation succeeded; otherwise the pointer is no
    // longer valid.
    if (lone.created) {
      EXPECT_EQ(qiv_test::Peek(view).m_bCreated, 1);
      EXPECT_EQ(qiv_test::Peek(view).m_bActive, 0);
    }
    // Prepares the fake for the next pass. The second case expects its view to be created, so the
    // 0 scripted for BxlCreate must not last into it.
    recorder.Attach(fakes);
    ScriptNames(fakes);
  }
}

// The frame's own view has already started by now, so the changed unit is seen only by a second
// view. Clearing the calls first keeps the first view's start out of the search.
TEST_F(ScanView, AMetricLocaleSetsMillimetres) {
  qiv_test::Peek(app).m_localeUnits = qiv::kUnitMillimetre;
  recorder.calls.clear();
  LoneScanView lone(new COcxScan);
  ASSERT_TRUE(lone.created);
  const std::vector<std::string> calls = recorder.CallsOf("Scan");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "TranslateMethod(\"Unit mm\")"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "SetUnit(2001)"), calls.end());
}

// Choosing the angle already set turns it off, and another angle replaces it. Left three times
// gives 90000, 0, 90000; then right gives 270000 and the half turn 180000, in thousandths of a
// degree.
TEST_F(ScanView, TheRotateCommandsToggleTheirAngle) {
  Command(qiv::kRotateLeft);
  Command(qiv::kRotateLeft);
  Command(qiv::kRotateLeft);
  Command(qiv::kRotateRight);
  Command(qiv::kRotate180);
  EXPECT_EQ(Rotations(), (std::vector<std::string>{"90000", "0", "90000", "270000", "180000"}));
  EXPECT_EQ(qiv_test::Peek(scan).m_nRotation, qiv::kRotation180);
  // A refused rotation keeps the last one chosen.
  fakes.AnswerI4("Scan", "SetRotation", 0);
  // Accepted, this repeated command would toggle 180 degrees back to 0; the control's refusal must
  // leave the stored angle alone.
  Command(qiv::kRotate180);
  EXPECT_EQ(qiv_test::Peek(scan).m_nRotation, qiv::kRotation180);
}

TEST_F(ScanView, AStatusTextIsCutTo128CharactersAtACharacterBoundary) {
  CStatusBar& bar = qiv_test::Peek(frame).m_wndScanStatusBar;
  ASSERT_NE(bar.m_hWnd, nullptr);
  // 127 letters, then two-byte characters.
  std::string text(127, 'a');
  // Makes 200 characters in 273 bytes. The first 128 characters take 127 + 2 = 129 bytes, so a cut
  // counted in bytes would split the first two-byte character.
  for (int i = 0; i < 73; ++i) text += "\xC3\xA9";
  fakes.AnswerText("Scan", "GetStatusBarText", text.c_str());
  // Event 4 announces a new status text, and its argument is the pane to fill. The text itself is
  // fetched from the control through GetStatusBarText.
  EXPECT_EQ(Fire(4, "I2", {1}), 1);
  const std::string shown = static_cast<const char*>(bar.GetPaneText(1));
  EXPECT_EQ(PfUtf8Length(shown), 128u);
  EXPECT_EQ(shown, text.substr(0, 129));
  // Another tab active: neither the pane nor the title follows; the title
  // names what that tab shows.
  qiv_test::Peek(app).m_activeControlId = qiv::kViewerControl;
  app->SetFrameTitle(qiv::kViewerControl, "/images/shown.tif");
  const std::string shownTitle = Caption();
  fakes.AnswerText("Scan", "GetStatusBarText", "later");
  fakes.AnswerText("Scan", "GetScannerInfo", "Sim Scanner");
  // Uses pane 2, still empty, so that a text wrongly let through would show.
  Fire(4, "I2", {2});
  EXPECT_EQ(std::string(bar.GetPaneText(2)), "");
  EXPECT_EQ(Caption(), shownTitle);
  // Back on the Scan tab the title is the scanner's again.
  qiv_test::Peek(app).m_activeControlId = qiv::kScanControl;
  Fire(4, "I2", {2});
  EXPECT_NE(Caption().find("Sim Scanner"), std::string::npos) << Caption();
}

// Event 1 carries a group number that the view compares with the translated names. The start of a
// scan locks tabs 1 and 2 and calibration; completion frees tab 1 and calibration and stores the
// file for the View tab.
TEST_F(ScanView, AScanDisablesTheViewAndFeatureTabsAndACompletedOneIsHandedOver) {
  fakes.AnswerText("Scan", "GetScannerInfo", "Sim Scanner");
  // Enabled beforehand, so that the scan is what disables it. It stays disabled after completion,
  // unlike the View tab.
  ASSERT_TRUE(tabs->SetTabEnabled(2, TRUE));
  qiv_test::Peek(scan).m_bCalibAllowed = 1;
  Fire(1, "I4", {kStarted});
  EXPECT_FALSE(tabs->IsTabEnabled(1));
  EXPECT_FALSE(tabs->IsTabEnabled(2));
  EXPECT_EQ(qiv_test::Peek(scan).m_bCalibAllowed, 0);
  // Scripted before the completion event, because the handler asks the control for the file while
  // the event is being handled.
  fakes.AnswerI4("Scan", "IsFilenameValid", 1);
  fakes.AnswerText("Scan", "GetFilename", "/scans/a.tif");
  Fire(1, "I4", {kCompleted});
  EXPECT_TRUE(tabs->IsTabEnabled(1));
  EXPECT_FALSE(tabs->IsTabEnabled(2));
  EXPECT_EQ(qiv_test::Peek(scan).m_bShowPending, 1);
  EXPECT_EQ(qiv_test::Peek(scan).m_bFileKnown, 1);
  EXPECT_EQ(std::string(qiv_test::Peek(scan).m_strFileToShow), "/scans/a.tif");
  EXPECT_EQ(qiv_test::Peek(scan).m_bCalibAllowed, 1);
  EXPECT_NE(Caption().find("Sim Scanner - /scans/a.tif"), std::string::npos) << "[" << Caption() << "]";
  // A group no name has changes nothing.
  qiv_test::Peek(scan).m_bShowPending = 0;
  Fire(1, "I4", {77});
  EXPECT_EQ(qiv_test::Peek(scan).m_bShowPending, 0);
}

// On leaving the tab the view asks the control again whether its file is valid. An invalid one
// clears both flags; a valid one sets m_bShowPending, here from 0 to 1, and uses up m_bFileKnown.
TEST_F(ScanView, LeavingAfterAScanWhoseFileWentCancelsTheShow) {
  qiv_test::Peek(scan).m_bFileKnown = 1;
  qiv_test::Peek(scan).m_bShowPending = 1;
  fakes.AnswerI4("Scan", "IsFilenameValid", 0);
  scan->OnActivateView(FALSE, nullptr, scan);
  EXPECT_EQ(qiv_test::Peek(scan).m_bShowPending, 0);
  EXPECT_EQ(qiv_test::Peek(scan).m_bFileKnown, 0);
  qiv_test::Peek(scan).m_bFileKnown = 1;
  fakes.AnswerI4("Scan", "IsFilenameValid", 1);
  fakes.AnswerText("Scan", "GetFilename", "/scans/b.tif");
  scan->OnActivateView(FALSE, nullptr, scan);
  EXPECT_EQ(qiv_test::Peek(scan).m_bShowPending, 1);
  EXPECT_EQ(qiv_test::Peek(scan).m_bFileKnown, 0);
  EXPECT_TRUE(qiv_test::Peek(scan).m_strFilename.IsEmpty());
}

// Scan and Scan-and-show both send "DoScan Scan" and differ only in the pending flag. Two commands
// therefore give two translations, showing that the number is not kept between calls. An unknown
// name is translated once and no DoScan follows.
TEST_F(ScanView, TheScanCommandsTranslateTheirNameOnEveryCall) {
  fakes.methodId("DoScan Scan", 100);
  Command(qiv::kScanScan);
  EXPECT_EQ(qiv_test::Peek(scan).m_bShowPending, 0);
  Command(qiv::kScanScanShow);
  EXPECT_EQ(qiv_test::Peek(scan).m_bShowPending, 1);
  Command(qiv::kScanEject);  // a name the control does not know
  const std::vector<std::string> calls = recorder.CallsOf("Scan");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "TranslateMethod(\"DoScan Scan\")"), 2);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "DoScan(100)"), 2);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "TranslateMethod(\"DoScan Eject\")"), 1);
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("DoScan(", 0) == 0; }),
            2);
}

// Each row selects a tab and then asks the view for the command's state. Depending on the command,
// the answer comes from the selected tab, from whether the control knows the name, or from the
// control's current rotation.
TEST_F(ScanView, UpdatesFollowTheControlAndTheSelectedTab) {
  fakes.methodId("Scanner Setup", 200);
  fakes.methodId("Scan to File", 201);
  // The value name gets a number too, so that a query made by it would appear as 202 in the
  // recorded calls instead of passing unnoticed.
  fakes.methodId("Scan Data Destination File", 202);
  fakes.AnswerI4("Scan", "IsMethodActivated", 0);
  fakes.AnswerI4("Scan", "GetRotation", qiv::kRotationLeft);
  struct Case {
    UINT id;
    int tab;  // the selected tab
    BOOL enabled;
    int checked;
  };
  const Case cases[] = {
      {qiv::kScannerSetup, 0, TRUE, 0},        // known, on the Scan tab
      {qiv::kScannerSetup, 1, FALSE, 0},       // another tab
      {qiv::kScanToFile, 0, TRUE, 0},          // enabled and marked by "Scan to File"
      {qiv::kScanToPrinter, 0, FALSE, 0},      // unknown
      {qiv::kBatchScan, 0, FALSE, 0},          // unknown
      {qiv::kScanEject, 0, FALSE, 0},          // unknown: disabled
      {qiv::kFilterAlign, 0, TRUE, 0},         // even for an unknown name
      {qiv::kScanWindow, 0, TRUE, 0},          // even for an unknown name
      {qiv::kRotateLeft, 0, TRUE, 1},          // the control's rotation
      {qiv::kRotateRight, 0, TRUE, 0},
      {qiv::kScanPreferences, 1, TRUE, 0},     // while the control exists
      {qiv::kFileClose, 0, FALSE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " on tab " << c.tab);
    frame->SwitchToTab(c.tab);
    qiv_test::RecordedUpdate ui;
    ui.m_nID = c.id;
    ASSERT_TRUE(scan->OnCmdMsg(c.id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_EQ(ui.enabled, c.enabled);
    EXPECT_EQ(ui.checked, c.checked);
  }
  // A destination is asked by its command's name, never by its value name,
  // which the control never offers.
  frame->SwitchToTab(0);
  // Drops the queries of the table above, leaving only those of the single update that follows.
  recorder.calls.clear();
  qiv_test::RecordedUpdate file;
  file.m_nID = qiv::kScanToFile;
  ASSERT_TRUE(scan->OnCmdMsg(qiv::kScanToFile, CN_UPDATE_COMMAND_UI, &file, nullptr));
  std::vector<std::string> asked;
  for (const std::string& call : recorder.CallsOf("Scan"))
    if (call.rfind("IsMethod", 0) == 0) asked.push_back(call);
  EXPECT_EQ(asked, (std::vector<std::string>{"IsMethodAvailable(201)", "IsMethodActivated(201)"}));
}

// A scan view whose calibration folder is given by the test.
class FolderScanView : public COcxScan {
 public:
  std::string folder;

 protected:
  // Replaces the view's own lookup of the folder, so a test can supply a text that the real lookup
  // would not give.
  std::string CalibrationFolder() override { return folder; }
};

TEST_F(ScanView, ACalibrationFolderTextOfEightCharactersIsTooShort) {
  auto* view = new FolderScanView;
  // Exactly eight characters, the longest text this test shows to be refused. The empty call list
  // afterwards proves that the scanner was not let go before the check.
  view->folder = "/tmp/ab/";
  LoneScanView lone(view);
  ASSERT_TRUE(lone.created);
  recorder.calls.clear();
  suite_test::ScriptedMessageBoxes boxes;
  view->OnScannerCalibration();
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, "IT8 path too short");
  EXPECT_TRUE(recorder.calls.empty());
}

// Adds a data folder holding the chart file and a separate current folder, so a test can tell
// which of the two the process is in. The current folder belongs to the whole process, so it has
// to be put back.
class Calibration : public ScanView {
 protected:
  void SetUp() override {
    ScanView::SetUp();
    previous = std::filesystem::current_path();
    folder = qiv::CalibrationDataFolder();
    ASSERT_EQ(folder, data.path() + "/scanner-suite/calibration/");
    // The name is found whatever its case.
    std::ofstream(folder + "it8file.it8") << "chart";
    std::filesystem::current_path(work.path());
    // Leaves out the start sequence, so that All() holds the calibration's calls alone.
    recorder.calls.clear();
  }
  void TearDown() override {
    // Leaves the temporary folders before their members are destroyed and they are removed.
    std::filesystem::current_path(previous);
    ScanView::TearDown();
  }

  suite_test::TempFolder data{"qiv-data"};
  // Follows `data` because it needs that folder's path, and is set during construction, before
  // SetUp asks for the calibration folder.
  suite_test::ScopedEnv dataHome{"XDG_DATA_HOME", data.path().c_str()};
  suite_test::TempFolder work{"qiv-work"};
  std::string folder;
  std::filesystem::path previous;
};

TEST_F(Calibration, TheWizardRunsInTheDataFolderWhileTheScannerIsLetGo) {
  std::string folderDuring;
  // Both start as true, so the test also fails when DoCalibration is never called and the callback
  // never fills them in.
  bool viewTabDuring = true;
  bool featureTabDuring = true;
  ASSERT_TRUE(tabs->SetTabEnabled(2, TRUE));
  // Runs in the middle of the calibration, the only moment when the changed folder, the locked
  // tabs and the calibration view can be observed.
  recorder.onCall = [&](const qiv_test::RecordedCall& call) {
    if (call.member != "DoCalibration") return;
    // The expected folder ends in a slash and current_path does not, so one is added for the
    // comparison.
    folderDuring = std::filesystem::current_path().string() + "/";
    viewTabDuring = tabs->IsTabEnabled(1);
    featureTabDuring = tabs->IsTabEnabled(2);
    EXPECT_NE(frame->CalibView(), nullptr);
  };
  scan->OnScannerCalibration();
  // The scanner is released before the tuner control is created and taken back after the
  // calibration, with the same argument 2 both times.
  EXPECT_EQ(recorder.All(), (std::vector<std::string>{"Scan.BxlDeActivate(2)", "Tuner.BxlCreate(0)",
                                                      "Tuner.DoCalibration(0)", "Scan.BxlActivate(2)"}));
  EXPECT_EQ(folderDuring, folder);
  EXPECT_FALSE(viewTabDuring);
  EXPECT_FALSE(featureTabDuring);
  EXPECT_TRUE(tabs->IsTabEnabled(1));
  EXPECT_EQ(std::filesystem::current_path().string(), work.path());
  EXPECT_EQ(qiv_test::Peek(scan).m_pCalibHolder, nullptr);
  EXPECT_EQ(frame->CalibView(), nullptr);
  EXPECT_EQ(fakes.live("Tuner"), 0);
}

// The chart is looked for before the scanner is released and before the current folder changes, so
// a failure leaves nothing to undo.
TEST_F(Calibration, AMissingChartFileStopsBeforeAnything) {
  std::filesystem::remove(folder + "it8file.it8");
  suite_test::ScriptedMessageBoxes boxes;
  scan->OnScannerCalibration();
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, "Couldnot locate IT8 datafile");
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(std::filesystem::current_path().string(), work.path());
}

TEST_F(Calibration, AWorkingFolderThatIsGoneStillGivesTheScannerBack) {
  const std::string gone = work.path() + "/gone";
  std::filesystem::create_directory(gone);
  std::filesystem::current_path(gone);
  recorder.onCall = [&](const qiv_test::RecordedCall& call) {
    // During the calibration the process is in the data folder, so the empty folder it came from
    // can be removed. The way back then fails.
    if (call.member == "DoCalibration") std::filesystem::remove(gone);
  };
  suite_test::ScriptedMessageBoxes boxes;
  scan->OnScannerCalibration();
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, "Could not change CWD");
  // The scanner is activated again even though the return to the old folder failed; otherwise the
  // Scan tab would be left without it.
  EXPECT_EQ(recorder.All().back(), "Scan.BxlActivate(2)");
  EXPECT_EQ(qiv_test::Peek(scan).m_pCalibHolder, nullptr);
  EXPECT_EQ(fakes.live("Tuner"), 0);
}

}  // namespace
