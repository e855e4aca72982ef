// The image view's LUT commands against the fake viewer and LUT controls:
// execute and undo by tool mode, LUT create from every tab and display,
// the LUT display command's question and open, the display commands'
// updates, the first colour pick, and the idle pass that enables the
// Feature tab.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "fake_control_support.h"
#include "qiv_test_support.h"
#include "scripted_message_boxes.h"
#include "qiv_test_access.h"

namespace {

using qiv_test::RecordedUpdate;

class ImageLut : public qiv_test::FakeControlTest {
 protected:
  void SetUp() override {
    FakeControlTest::SetUp();
    {
      suite_test::ScriptedMessageBoxes boxes;
      parts.Build();
    }
    frame = parts.frame;
    feature = frame->FeatureView();
    image = frame->ImageView();
    ASSERT_NE(feature, nullptr);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(qiv_test::Peek(feature).m_histogramCreated, 1);
    parts.tabs->SetTabEnabled(qiv_test::Peek(feature).m_tabIndex, TRUE);
    calls.clear();
  }
  void TearDown() override {
    parts.Drop();
    FakeControlTest::TearDown();
  }

  // The calls of `control` whose member is one of `members`, in order,
  // joined by blanks.
  std::string CallsOf(const std::string& control, const std::set<std::string>& members) {
    std::string made;
    for (const qiv_test::RecordedCall& call : calls)
      if (call.control == control && members.count(call.member)) made += (made.empty() ? "" : " ") + call.Text();
    return made;
  }
  int Count(const std::string& control, const std::string& text) {
    const std::vector<std::string> all = recorder.CallsOf(control);
    return static_cast<int>(std::count(all.begin(), all.end(), text));
  }
  RecordedUpdate Update(UINT id) {
    RecordedUpdate ui;
    ui.m_nID = id;
    EXPECT_TRUE(image->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
    return ui;
  }
  // The three LUT controls report their LUT modified, or not.
  void LutModified(LONG modified) {
    for (const char* control : {"Histogram", "Cube", "Pyramid"}) fakes.AnswerI4(control, "BxlIsModified", modified);
  }

  qiv_test::TabbedFrameParts parts;
  CMainFrame* frame = nullptr;
  COcxHistogram* feature = nullptr;
  COcxView* image = nullptr;
};

}  // namespace

// Execute carries out the edit of the image view's tool mode on the
// feature view's Histogram, then leaves the tool.
TEST_F(ImageLut, ExecuteCarriesOutThePendingEditOfEachToolMode) {
  fakes.methodId("Apply Function", 300);
  qiv_test::Peek(feature).m_histogramHasLut = 1;
  qiv_test::Peek(image).m_nPickRed = 10;
  qiv_test::Peek(image).m_nPickGreen = 20;
  qiv_test::Peek(image).m_nPickBlue = 30;
  const std::set<std::string> edits = {"DoExplode", "DoMerge", "DoRemove", "ColorToInsert", "ApplyFunction"};
  const struct {
    int mode;
    const char* edit;
  } cases[] = {
      {kToolNone, ""},
      {kToolExplode, "DoExplode()"},
      {kToolInsert, "ColorToInsert(10,20,30) ApplyFunction(TRUE)"},
      {kToolMergeSilent, ""},
      {kToolMerge, "DoMerge()"},
      {kToolMergeSimilarByFeature, ""},
      {kToolMergeSimilar, ""},
      {kToolPickLut, ""},
      {kToolProtect, ""},
      {kToolSelectArea, ""},
      {kToolRemove, "DoRemove()"},
      {kToolRemoveMinor, ""},
      {kToolRemoveSimilar, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    qiv_test::Peek(image).m_nToolMode = c.mode;
    calls.clear();
    image->SendMessage(WM_COMMAND, qiv::kLutApply);
    EXPECT_EQ(CallsOf("Histogram", edits), c.edit);
    EXPECT_EQ(qiv_test::Peek(image).m_nToolMode, kToolNone) << "the tool is left";
  }

  // Without a LUT in the feature view, or a name the Histogram does not
  // know, nothing happens.
  for (bool holdsLut : {false, true}) {
    qiv_test::Peek(feature).m_histogramHasLut = holdsLut ? 1 : 0;
    if (holdsLut) fakes.methodId("Apply Function", 0);
    qiv_test::Peek(image).m_nToolMode = kToolMerge;
    calls.clear();
    image->SendMessage(WM_COMMAND, qiv::kLutApply);
    EXPECT_EQ(CallsOf("Histogram", edits), "");
    EXPECT_EQ(qiv_test::Peek(image).m_nToolMode, kToolMerge);
  }
}

TEST_F(ImageLut, UndoGoesToTheHistogramAndIgnoresLaterPicks) {
  fakes.methodId("Undo Last Change", 301);
  fakes.methodId("Tools lut merge", 75);
  qiv_test::Peek(feature).m_histogramHasLut = 1;
  qiv_test::Peek(image).m_nToolMode = kToolMerge;
  image->SendMessage(WM_COMMAND, qiv::kLutUndo);
  EXPECT_EQ(CallsOf("Histogram", {"Undo"}), "Undo(1)");
  EXPECT_EQ(qiv_test::Peek(image).m_nToolMode, kToolRemoveSimilar);
  EXPECT_EQ(CallsOf("Viewer", {"UiMode"}), "") << "the viewer's tool stays";

  fakes.methodId("Undo Last Change", 0);
  calls.clear();
  image->SendMessage(WM_COMMAND, qiv::kLutUndo);
  EXPECT_EQ(CallsOf("Histogram", {"Undo"}), "");
}

// LUT create from the LUT menu reaches the Histogram's Create once, on the
// Scan tab and in every display of the Feature tab, including those in which
// the image view is the active view; on the View tab the image view offers
// it only on the Feature tab, so the menu's command does nothing there.
TEST_F(ImageLut, LutCreateFromEveryTabAndDisplayCreatesOnceAndReturns) {
  fakes.methodId("Lut create", 400);
  fakes.AnswerI4("Viewer", "GetLutHandle", 77);
  LutModified(0);
  suite_test::ScriptedMessageBoxes boxes;
  const struct {
    const char* where;
    int tab;
    FeatureDisplayKind display;
    int creates;
  } cases[] = {
      {"Scan tab", 0, kDisplayNone, 1},           {"View tab", 1, kDisplayNone, 0},
      {"main view", 2, kDisplayMainView, 1},      {"sub view 1", 2, kDisplaySubView1, 1},
      {"sub view 3", 2, kDisplaySubView3, 1},     {"histogram", 2, kDisplayHistogram, 1},
      {"colour wheel", 2, kDisplayColorWheel, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    frame->SwitchToTab(c.tab);
    if (c.display != kDisplayNone) feature->ApplyDisplay(c.display);
    calls.clear();
    frame->SendMessage(WM_COMMAND, qiv::kLutCreate);
    int creates = 0;
    for (const std::string& text : recorder.CallsOf("Histogram")) creates += text.rfind("Create(", 0) == 0 ? 1 : 0;
    EXPECT_EQ(creates, c.creates);
  }
  EXPECT_EQ(boxes.Count(), 0);
}

// LUT display (3034): the save question once, then the Histogram's own open;
// the viewer shows the LUT only when one was opened.
TEST_F(ImageLut, LutDisplayAsksOnceAndShowsTheLutOnlyWhenOneWasOpened) {
  const struct {
    const char* what;
    bool holdsLut;
    LONG modified;
    int answer;
    DWORD lastLut;
    LONG opened;
    int questions, saves, takes, opens, shows;
  } cases[] = {
      {"cancelled", true, 1, IDCANCEL, 0, 1, 1, 0, 0, 0, 0},
      {"not saved", true, 1, IDNO, 0, 1, 1, 0, 0, 1, 1},
      {"not saved, open cancelled", true, 1, IDNO, 0, 0, 1, 0, 0, 1, 0},
      {"saved", true, 1, IDYES, 0, 1, 1, 1, 0, 1, 1},
      {"unchanged", true, 0, IDYES, 0, 1, 0, 0, 0, 1, 1},
      {"the viewer's last LUT", false, 0, IDYES, 77, 1, 0, 0, 1, 1, 1},
      {"the viewer's last LUT, open cancelled", false, 0, IDYES, 77, 0, 0, 0, 1, 1, 0},
      {"no LUT at all", false, 0, IDYES, 0, 1, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qiv_test::Peek(feature).m_histogramHasLut = c.holdsLut ? 1 : 0;
    qiv_test::Peek(image).m_hLastLut = c.lastLut;
    LutModified(c.modified);
    fakes.AnswerI4("Histogram", "Open", c.opened);
    calls.clear();
    suite_test::ScriptedMessageBoxes boxes(c.answer);
    image->SendMessage(WM_COMMAND, qiv::kImageLutDisplay);
    EXPECT_EQ(boxes.Count(), c.questions);
    EXPECT_EQ(Count("Histogram", "Save(\"\")"), c.saves);
    EXPECT_EQ(Count("Histogram", "SetLutHandle(77,TRUE)"), c.takes);
    EXPECT_EQ(Count("Histogram", "Open(\"\")"), c.opens);
    EXPECT_EQ(Count("Viewer", "EnableLutEx(TRUE,FALSE)"), c.shows);
  }
}

// The histogram and colour wheel displays of the View tab are offered while
// the Histogram holds a valid LUT, by the feature view's flags.
TEST_F(ImageLut, TheDisplayUpdatesFollowTheValidLutAndTheFeatureViewsFlags) {
  const struct {
    const char* what;
    LONG valid;
    int hasLut, cubeHasLut, histogramShown, cubeShown, pyramidShown;
    BOOL histogramEnabled;
    int histogramChecked;
    BOOL wheelEnabled;
    int wheelChecked;
  } cases[] = {
      {"no valid LUT", 0, 1, 1, 1, 1, 1, FALSE, 0, FALSE, 0},
      {"the histogram shown", 1, 1, 1, 1, 0, 0, TRUE, 1, TRUE, 0},
      {"the pyramid shown", 1, 1, 1, 0, 0, 1, TRUE, 0, TRUE, 1},
      {"the cube without a LUT", 1, 1, 0, 0, 1, 0, TRUE, 0, FALSE, 1},
      {"the feature view without a LUT", 1, 0, 1, 0, 0, 0, FALSE, 0, TRUE, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes.AnswerI4("Histogram", "BxlIsValid", c.valid);
    qiv_test::Peek(feature).m_histogramHasLut = c.hasLut;
    qiv_test::Peek(feature).m_cubeHasLut = c.cubeHasLut;
    qiv_test::Peek(feature).m_histogramShown = c.histogramShown;
    qiv_test::Peek(feature).m_cubeShown = c.cubeShown;
    qiv_test::Peek(feature).m_pyramidShown = c.pyramidShown;
    const RecordedUpdate histogram = Update(qiv::kHistogramDisplay);
    const RecordedUpdate wheel = Update(qiv::kColorWheelDisplay);
    EXPECT_EQ(histogram.enabled, c.histogramEnabled);
    EXPECT_EQ(histogram.checked, c.histogramChecked);
    EXPECT_EQ(wheel.enabled, c.wheelEnabled);
    EXPECT_EQ(wheel.checked, c.wheelChecked);
  }
}

// The first pick spends the clearing of the LUT selection, whether or not
// the viewer shows a LUT then.
TEST_F(ImageLut, TheFirstColourPickedClearsTheSelectionOnlyOnce) {
  fakes.AnswerI4("Viewer", "GetLutHandle", 0);
  ASSERT_EQ(qiv_test::Peek(image).m_bClearOnPick, 1);
  image->OnColorPicked(1, 2, 3);
  EXPECT_EQ(qiv_test::Peek(image).m_bClearOnPick, 0);
  EXPECT_EQ(qiv_test::Peek(image).m_nPickBlue, 3);
}

// At idle the application lets the image view decide whether the Feature
// tab may be used, with no menu or button carrying the command whose update
// asks the same.
TEST_F(ImageLut, TheIdlePassEnablesAndDisablesTheFeatureTab) {
  fakes.methodId("Lut create", 400);
  qiv_test::Peek(image).m_bImageOpen = 1;
  const int tab = qiv_test::Peek(feature).m_tabIndex;
  const struct {
    const char* what;
    LONG modified;
    LONG available;
    bool enabled;
  } cases[] = {
      {"an image that gives a LUT", 0, 1, true},
      {"the image changed", 1, 1, false},
      {"saved again", 0, 1, true},
      {"no LUT from the image", 0, 0, false},
  };
  parts.tabs->SetTabEnabled(tab, FALSE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes.AnswerI4("Viewer", "IsModified", c.modified);
    fakes.AnswerI4("Viewer", "IsMethodAvailable", c.available);
    parts.app->OnIdle(0);
    EXPECT_EQ(parts.tabs->IsTabEnabled(tab) != FALSE, c.enabled);
    EXPECT_EQ(qiv_test::Peek(image).m_bLutReady, c.enabled ? 1 : 0);
  }
}
