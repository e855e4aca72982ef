// The feature view against recording fake LUT controls and a fake viewer:
// its start, displays, edit modes, LUT exchange, save prompts, colour line
// and notices.
#include <algorithm>
#include <string>
#include <vector>

#include "fake_control_support.h"
#include "luted_ids.h"
#include "qiv_test_support.h"
#include "scripted_message_boxes.h"
#include "views/color_info_text.h"
#include "views/feature_command_ids.h"
#include "qiv_test_access.h"

namespace {

using qiv_test::RecordedUpdate;

// Fixture that builds the whole tabbed frame on fake controls and hands a test the Feature view,
// the image view and a call log that starts empty. Tests drive it from two sides: Command and
// Update enter as menu traffic, Fire enters as an event from a control. The results are then read
// from the recorded calls or from the members that Peek exposes.
class FeatureView : public qiv_test::FakeControlTest {
 protected:
  // The order matters: the base class prepares the fakes, the start answers are set, and then
  // Build creates the controls that consume them. An answer set after Build would come too late to
  // make a control's start fail.
  void SetUp() override {
    FakeControlTest::SetUp();
    // What the controls answer while the views start.
    for (const auto& [control, member] : startAnswers) fakes.AnswerI4(control, member, 0);
    {
      // Catches message boxes raised while the views are built. The inner scope ends this script
      // before the test body runs, so a test can install its own; the boxes are copied out first
      // because the script object goes away here.
      suite_test::ScriptedMessageBoxes boxes;
      parts.Build();
      startBoxes = boxes.boxes;
    }
    frame = parts.frame;
    feature = frame->FeatureView();
    image = frame->ImageView();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use both
    // pointers without checking them.
    ASSERT_NE(feature, nullptr);
    ASSERT_NE(image, nullptr);
    // The image view enables the Feature tab once an image can give a LUT.
    parts.tabs->SetTabEnabled(qiv_test::Peek(feature).m_tabIndex, TRUE);
    // Splits the log in two: what the start did stays in startCalls, and calls begins empty.
    // Without the clear, the exact comparisons in the tests would also see BxlCreate and
    // BxlActivate.
    startCalls = calls;
    calls.clear();
  }
  // The frame and its views go before the base class tears down, since they still hold the fake
  // controls. The raw pointers below are dead after Drop.
  void TearDown() override {
    parts.Drop();
    FakeControlTest::TearDown();
  }

  // Raises event `id` as if `control` had sent it. `types` names one type per entry of `numbers`,
  // as in "I4 BOOL" with {77, 1}, so the two must agree in length. A double holds each 32-bit
  // integer exactly, so large handles arrive unchanged.
  LONG Fire(const char* control, DISPID id, const char* types, std::vector<double> numbers) {
    return fakes.fire(control, id, types, numbers.data());
  }
  // lParam stays zero, which MFC takes as a menu command: it asks the command's update handler
  // first and drops the command if that disables it. This is why tests register method names and
  // answers before sending one.
  void Command(UINT id) { feature->SendMessage(WM_COMMAND, id); }
  // Runs the update handler as a menu would and returns what it set. If no handler takes the id
  // the test is marked failed, yet the record still comes back with its initial values.
  RecordedUpdate Update(UINT id) {
    RecordedUpdate ui;
    ui.m_nID = id;
    EXPECT_TRUE(feature->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
    return ui;
  }
  // "Control.Member(args)" of the calls of `member`, in order.
  std::vector<std::string> CallsNamed(const std::string& member) {
    // The log is shared by the controls, so the result also shows the order between them, which
    // CallsOf for a single control cannot.
    std::vector<std::string> found;
    for (const qiv_test::RecordedCall& call : calls)
      if (call.member == member) found.push_back(call.control + "." + call.Text());
    return found;
  }
  // Matches the full text including arguments: "Create(0)" does not count a call recorded as
  // "Create(1)".
  int Count(const std::string& control, const std::string& text) {
    int n = 0;
    for (const std::string& call : recorder.CallsOf(control)) n += call == text ? 1 : 0;
    return n;
  }

  // Control and member pairs that answer 0 during the start. A derived fixture fills it in its
  // constructor, which GoogleTest runs before SetUp.
  std::vector<std::pair<const char*, const char*>> startAnswers;
  std::vector<suite_test::ScriptedMessageBoxes::Box> startBoxes;
  std::vector<qiv_test::RecordedCall> startCalls;
  qiv_test::TabbedFrameParts parts;
  // These three point into what `parts` built and are valid from SetUp until Drop; the fixture
  // does not delete them itself.
  CMainFrame* frame = nullptr;
  COcxHistogram* feature = nullptr;
  COcxView* image = nullptr;
};

// The feature view whose Cube fails to start.
class FeatureViewWithoutCube : public FeatureView {
 protected:
  FeatureViewWithoutCube() { startAnswers = {{"Cube", "BxlCreate"}}; }
};

// The feature view whose Pyramid fails to start.
class FeatureViewWithoutPyramid : public FeatureView {
 protected:
  FeatureViewWithoutPyramid() { startAnswers = {{"Pyramid", "BxlCreate"}}; }
};

// Works on a saved list such as startCalls, which the recorder no longer holds once SetUp has
// cleared the log.
std::vector<std::string> Texts(const std::vector<qiv_test::RecordedCall>& calls, const std::string& control) {
  std::vector<std::string> texts;
  for (const qiv_test::RecordedCall& call : calls)
    if (call.control == control) texts.push_back(call.Text());
  return texts;
}

}  // namespace

// ---- start ----------------------------------------------------------------

TEST_F(FeatureView, TheHistogramStartsWithTheProgramsNamesAndTheOthersStartDeactivated) {
  // Compares just the first six calls, so the view may add later ones freely. What is fixed is
  // that the registry key, language file and names are set before BxlCreate, and that activation
  // follows it.
  const std::vector<std::string> histogram = Texts(startCalls, "Histogram");
  ASSERT_GE(histogram.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(histogram.begin(), histogram.begin() + 6),
            (std::vector<std::string>{"BxlSetMainRegKey(\"\\Software\\Bxl\")", "BxlSetLanguageFilename(\"QIV.LNG\")",
                                      "SetAppShortname(\"QIV\")", "SetAppLongname(\"TARNscope\")", "BxlCreate(0)",
                                      "BxlActivate(0)"}));
  for (const char* side : {"Cube", "Pyramid"}) {
    const std::vector<std::string> texts = Texts(startCalls, side);
    ASSERT_GE(texts.size(), 2u) << side;
    EXPECT_EQ(texts[0], "BxlCreate(0)") << side;
    EXPECT_EQ(texts[1], "BxlDeActivate(0)") << side;
  }
  EXPECT_TRUE(startBoxes.empty());
  EXPECT_EQ(qiv_test::Peek(feature).m_histogramCreated, 1);
  EXPECT_EQ(qiv_test::Peek(feature).m_histogramActive, 1);
  EXPECT_EQ(qiv_test::Peek(feature).m_cubeCreated, 1);
  EXPECT_EQ(qiv_test::Peek(feature).m_pyramidCreated, 1);
}

// Sends the view through commands, events, activation and closing, each of which would reach a
// Cube that had started. The Cube's log must stay empty and no second box may appear.
TEST_F(FeatureViewWithoutCube, ACubeThatFailsToStartIsToldOnceAndSkippedEverAfter) {
  ASSERT_EQ(startBoxes.size(), 1u);
  EXPECT_EQ(startBoxes[0].text, "Could not Initialize ColorWheel Control");
  EXPECT_EQ(qiv_test::Peek(feature).m_cubeCreated, 0);
  EXPECT_EQ(fakes.live("Cube"), 0) << "the failed control is destroyed";
  // Makes the pick command known to the Histogram and reports it as switched off, so that the
  // command is offered and asks for pick to be switched on.
  fakes.methodId("Pick Color", 2);
  fakes.AnswerI4("Histogram", "IsMethodActivated", 0);
  suite_test::ScriptedMessageBoxes boxes;
  Command(qiv::kLutPick);
  Command(qiv::kLutSpaceRgb);
  Command(qiv::kColorWheelDisplay);
  Fire("Histogram", lut_event_dispid::kLutChanged, "I4 BOOL", {5, 1});
  Fire("Pyramid", lut_event_dispid::kPyramidLevelChanged, "I4 I4", {3, 1});
  feature->OnActivateView(TRUE, feature, nullptr);
  feature->CloseLut(kLutFromTabStrip);
  EXPECT_TRUE(recorder.CallsOf("Cube").empty());
  EXPECT_EQ(boxes.Count(), 0);
  // The Pyramid still receives the colour space command, so a missing Cube does not stop the work
  // for its neighbour.
  EXPECT_EQ(Count("Pyramid", "SetRgbSpace()"), 1);
  EXPECT_EQ(Update(qiv::kLutSpaceRgb).checked, 1) << "RGB is ticked without a Cube";
  EXPECT_EQ(Update(qiv::kLutSpaceHsv).checked, 0);
}

// Uses the bare base fixture because FeatureView's SetUp needs a view that started, while here the
// creation itself has to fail.
class FeatureViewStart : public qiv_test::FakeControlTest {};

TEST_F(FeatureViewStart, AHistogramThatFailsToStartFailsTheView) {
  fakes.AnswerI4("Histogram", "BxlCreate", 0);
  auto* host = new CFrameWnd;  // deletes itself with its window
  ASSERT_TRUE(host->Create(nullptr, "host", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  suite_test::ScriptedMessageBoxes boxes;
  // Must not be deleted or used after the failed Create, because the framework has already deleted
  // it by then. Later checks therefore look at the fakes and not at `view`.
  auto* view = new COcxHistogram;
  CCreateContext context;
  EXPECT_FALSE(view->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 200, 100), host, 2, &context));
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, "Could not Initialize Histogram Control");
  // The view whose window failed is gone (the framework deletes it).
  EXPECT_EQ(fakes.live("Histogram"), 0);
  EXPECT_EQ(fakes.live("Cube"), 0) << "nothing starts after the Histogram failed";
  host->DestroyWindow();
}

// ---- displays -------------------------------------------------------------

TEST_F(FeatureView, TheColourWheelSplitsTheTabWithASeparatorLeftOfTheMiddle) {
  // With a width of 400 the middle is 200: the Cube takes 200 to 400 and the Pyramid 0 to 198. A
  // right edge is exclusive, so columns 198 and 199 remain for the separator.
  CRect pyramid;
  CRect cube;
  COcxHistogram::ColorWheelRects(CRect(0, 0, 400, 300), &pyramid, &cube);
  EXPECT_EQ(pyramid, CRect(0, 0, 198, 300));
  EXPECT_EQ(cube, CRect(200, 0, 400, 300));

  // Sets the flags directly instead of firing LUT events. Both are needed, since a half whose
  // control holds no LUT is not shown.
  qiv_test::Peek(feature).m_cubeHasLut = 1;
  qiv_test::Peek(feature).m_pyramidHasLut = 1;
  Command(qiv::kColorWheelDisplay);
  EXPECT_EQ(qiv_test::Peek(feature).m_displayKind, kDisplayColorWheel);
  CRect client;
  feature->GetClientRect(&client);
  COcxHistogram::ColorWheelRects(client, &pyramid, &cube);
  CRect shown;
  // GetWindowRect answers in screen coordinates, so the rectangle is converted to the view's
  // client area before it is compared with the computed halves.
  qiv_test::Peek(feature).m_pyramid.GetWindowRect(&shown);
  feature->ScreenToClient(&shown);
  EXPECT_EQ(shown, pyramid);
  qiv_test::Peek(feature).m_cube.GetWindowRect(&shown);
  feature->ScreenToClient(&shown);
  EXPECT_EQ(shown, cube);
  EXPECT_FALSE(qiv_test::Peek(feature).m_histogram.IsWindowVisible());
  EXPECT_EQ(qiv_test::Peek(feature).m_cubeShown, 1);
  EXPECT_EQ(qiv_test::Peek(feature).m_pyramidShown, 1);
  EXPECT_EQ(qiv_test::Peek(feature).m_histogramShown, 0);
}

// The Cube's flag stays 0 here. The Pyramid alone is enough to replace the Histogram, but the Cube
// is neither shown nor marked as shown.
TEST_F(FeatureView, WithOnlyThePyramidHoldingALutTheRightHalfStaysEmpty) {
  qiv_test::Peek(feature).m_pyramidHasLut = 1;
  Command(qiv::kColorWheelDisplay);
  EXPECT_TRUE(qiv_test::Peek(feature).m_pyramid.IsWindowVisible());
  EXPECT_FALSE(qiv_test::Peek(feature).m_cube.IsWindowVisible());
  EXPECT_FALSE(qiv_test::Peek(feature).m_histogram.IsWindowVisible());
  EXPECT_EQ(qiv_test::Peek(feature).m_cubeShown, 0) << "no separator is drawn without the Cube";
}

// The display kind changes even though there is nothing to put in the wheel. The kind therefore
// tells what was asked for, not which control is visible.
TEST_F(FeatureView, TheColourWheelWithoutLutsKeepsTheHistogram) {
  Command(qiv::kColorWheelDisplay);
  EXPECT_EQ(qiv_test::Peek(feature).m_displayKind, kDisplayColorWheel);
  EXPECT_TRUE(qiv_test::Peek(feature).m_histogram.IsWindowVisible());
  EXPECT_EQ(Count("Histogram", "BxlDeActivate(0)"), 0);
  EXPECT_TRUE(feature->IsWindowVisible()) << "the Feature tab comes forward";
}

// The two directions are not mirror images. The Histogram was already activated during the start,
// so activation touches just the other two, and deactivation then reaches the Histogram alone.
TEST_F(FeatureView, ActivationAtStartWakesCubeAndPyramidAndDeactivationOnlyTheHistogram) {
  feature->OnActivateView(TRUE, feature, nullptr);
  EXPECT_EQ(Count("Histogram", "BxlDeActivate(0)"), 0) << "the Histogram stays as it started";
  EXPECT_EQ(Count("Cube", "BxlActivate(0)"), 1);
  EXPECT_EQ(Count("Pyramid", "BxlActivate(0)"), 1);
  // Drops the activation calls so that the exact comparisons below see the deactivation alone.
  calls.clear();
  feature->OnActivateView(FALSE, nullptr, feature);
  EXPECT_EQ(recorder.CallsOf("Histogram"), (std::vector<std::string>{"BxlDeActivate(0)"}));
  EXPECT_TRUE(recorder.CallsOf("Cube").empty());
  EXPECT_TRUE(recorder.CallsOf("Pyramid").empty());
}

TEST_F(FeatureView, TheHistogramDisplayHidesTheWheelAndBringsTheTabForward) {
  feature->ShowHistogram();
  EXPECT_EQ(qiv_test::Peek(feature).m_displayKind, kDisplayHistogram);
  EXPECT_EQ(qiv_test::Peek(feature).m_histogramShown, 1);
  EXPECT_TRUE(qiv_test::Peek(feature).m_histogram.IsWindowVisible());
  EXPECT_FALSE(qiv_test::Peek(feature).m_cube.IsWindowVisible());
  EXPECT_TRUE(feature->IsWindowVisible()) << "the Feature tab comes forward";
  EXPECT_EQ(qiv_test::Peek(parts.app).m_activeControlId, qiv::kFeatureTab);
}

// The View tab, where the image view takes the display commands, runs the
// display each one names.
TEST_F(FeatureView, TheDisplayCommandsOfTheViewTabShowTheirOwnDisplays) {
  qiv_test::Peek(feature).m_cubeHasLut = 1;
  qiv_test::Peek(feature).m_pyramidHasLut = 1;
  const struct {
    UINT id;
    int kind;
  } cases[] = {{qiv::kColorWheelDisplay, kDisplayColorWheel}, {qiv::kHistogramDisplay, kDisplayHistogram}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Needed in each round: the previous display command brought the Feature tab forward, and the
    // command has to start from a visible image view.
    feature->ShowMainView();
    ASSERT_TRUE(image->IsWindowVisible()) << "the View tab is shown";
    image->SendMessage(WM_COMMAND, c.id);
    EXPECT_EQ(qiv_test::Peek(feature).m_displayKind, c.kind);
    // The image view stores the same number as the feature view, so the two members must stay in
    // step when a display is chosen from the View tab.
    EXPECT_EQ(qiv_test::Peek(image).m_nNamedView, c.kind);
    EXPECT_EQ(qiv_test::Peek(feature).m_cubeShown, c.kind == kDisplayColorWheel ? 1 : 0);
    EXPECT_EQ(qiv_test::Peek(feature).m_histogramShown, c.kind == kDisplayHistogram ? 1 : 0);
    EXPECT_TRUE(feature->IsWindowVisible()) << "the Feature tab comes forward";
  }
}

// ---- edit modes -----------------------------------------------------------

TEST_F(FeatureView, PickTwiceSwitchesPickOnAndOffInAllThreeAndInTheImageView) {
  // Pick involves two controls with their own method names, one for the LUT controls and one for
  // the viewer. Both are registered so that mode 7 can take hold in both views.
  fakes.methodId("Pick Color", 2);
  fakes.methodId("Tools pick lut color", 71);
  fakes.AnswerI4("Histogram", "IsMethodActivated", 0);
  fakes.AnswerI4("Viewer", "IsMethodActivated", 0);
  Command(qiv::kLutPick);
  EXPECT_EQ(CallsNamed("PickColor"),
            (std::vector<std::string>{"Histogram.PickColor(TRUE)", "Cube.PickColor(TRUE)", "Pyramid.PickColor(TRUE)"}));
  EXPECT_EQ(qiv_test::Peek(feature).m_editMode, 7);
  EXPECT_EQ(qiv_test::Peek(image).m_nToolMode, 7);
  calls.clear();
  // The fake's answers are fixed and do not follow PickColor(TRUE), so the test reports the method
  // as active itself. That answer is what turns the second command into a switch-off.
  fakes.AnswerI4("Histogram", "IsMethodActivated", 1);
  Command(qiv::kLutPick);
  EXPECT_EQ(CallsNamed("PickColor"), (std::vector<std::string>{"Histogram.PickColor(FALSE)", "Cube.PickColor(FALSE)",
                                                               "Pyramid.PickColor(FALSE)"}));
  EXPECT_EQ(qiv_test::Peek(feature).m_editMode, 0);
  EXPECT_EQ(qiv_test::Peek(image).m_nToolMode, 0);
}

// The order is part of the contract and is the same for all three controls. Other calls they
// receive are filtered out by looking for "(FALSE)" in the text.
TEST_F(FeatureView, NormalModeSwitchesTheEightEditMethodsOffInOrder) {
  feature->SetEditMode(kToolNone, FALSE);
  const std::vector<std::string> off = {"ExplodeColor(FALSE)",       "InsertColor(FALSE)",        "MergeColor(FALSE)",
                                        "MergeSimilarColors(FALSE)", "PickColor(FALSE)",          "RemoveColor(FALSE)",
                                        "RemoveMinorColors(FALSE)",  "RemoveSimilarColors(FALSE)"};
  for (const char* control : {"Histogram", "Cube", "Pyramid"}) {
    std::vector<std::string> methods;
    for (const std::string& text : recorder.CallsOf(control))
      if (text.find("(FALSE)") != std::string::npos) methods.push_back(text);
    EXPECT_EQ(methods, off) << control;
  }
  // 13 lies one past the highest accepted number. The call returns FALSE but still leaves the view
  // in normal mode, so a caller cannot read FALSE as "nothing changed".
  EXPECT_FALSE(feature->SetEditMode(static_cast<LutToolMode>(13), FALSE)) << "a number above 12 is normal mode and no success";
  EXPECT_EQ(qiv_test::Peek(feature).m_editMode, 0);
}

// Compares the complete logs of Cube and Pyramid: after MergeColor(TRUE) they get neither a
// switch-off nor an explode call. The Histogram does get ExplodeColor(TRUE), while the view's own
// mode remains 1, the merge mode.
TEST_F(FeatureView, ExplodeWhileMergeIsOnLeavesCubeAndPyramidInMerge) {
  fakes.methodId("Merge Color", 3);
  fakes.methodId("Explode Color", 6);
  fakes.AnswerI4("Histogram", "IsMethodActivated", 0);
  Command(qiv::kLutMerge);
  Command(qiv::kLutExplode);
  EXPECT_EQ(recorder.CallsOf("Cube"), (std::vector<std::string>{"MergeColor(TRUE)"}));
  EXPECT_EQ(recorder.CallsOf("Pyramid"), (std::vector<std::string>{"MergeColor(TRUE)"}));
  EXPECT_EQ(Count("Histogram", "ExplodeColor(TRUE)"), 1);
  EXPECT_EQ(qiv_test::Peek(feature).m_editMode, 1);
}

// Unlike Pick, this command is no toggle: sending it again leaves mode 9 set in both views.
TEST_F(FeatureView, RangeSelectionTwiceStaysInRangeSelection) {
  fakes.methodId("Tools select", 9);
  Command(qiv::kToolsSelect);
  Command(qiv::kToolsSelect);
  EXPECT_EQ(qiv_test::Peek(feature).m_editMode, 9);
  EXPECT_EQ(qiv_test::Peek(image).m_nToolMode, 9);
}

// Three things decide whether a command is enabled: whether the Histogram knows the method name,
// which display is chosen and which edit mode is on. Insert and Apply are the registered names, so
// the table can show each rule by changing one input at a time.
TEST_F(FeatureView, UpdateRulesFollowTheHistogramTheModeAndTheDisplay) {
  fakes.methodId("Insert Color", 5);
  fakes.methodId("Apply Function", 11);
  fakes.AnswerI4("Histogram", "IsMethodActivated", 0);
  struct Case {
    UINT id;
    FeatureDisplayKind displayKind;
    int editMode;
    BOOL enabled;
    int checked;
  };
  const Case cases[] = {
      {qiv::kLutInsert, kDisplayMainView, 0, TRUE, 0},
      {qiv::kLutInsert, kDisplayHistogram, 0, FALSE, 0},  // only in the main view
      {qiv::kLutInsert, kDisplaySubView1, 0, FALSE, 0},
      {qiv::kLutApply, kDisplayMainView, 0, TRUE, 0},
      {qiv::kLutApply, kDisplayMainView, 2, FALSE, 0},    // not offered in insert mode
      {qiv::kLutExplode, kDisplayMainView, 0, FALSE, 0},  // a name the control does not know
      {qiv::kLutProcess, kDisplayMainView, 0, FALSE, 0},
      {qiv::kImageGraytone, kDisplayMainView, 0, FALSE, 0},
      {qiv::kLutNormalMode, kDisplayMainView, 0, TRUE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " in display " << c.displayKind << ", mode " << c.editMode);
    // Writes the state straight into the view, so no display or mode switch runs and the rows do
    // not influence each other.
    qiv_test::Peek(feature).m_displayKind = c.displayKind;
    qiv_test::Peek(feature).m_editMode = static_cast<LutToolMode>(c.editMode);
    const RecordedUpdate ui = Update(c.id);
    EXPECT_EQ(ui.enabled, c.enabled);
    EXPECT_EQ(ui.checked, c.checked);
  }
}

// ---- LUT exchange ---------------------------------------------------------

TEST_F(FeatureView, ALutChangeGoesToTheViewerAndTheOtherTwoInOrder) {
  // The viewer comes first, then the remaining controls in the order Histogram, Cube, Pyramid. The
  // sender is left out; for the Cube that gives Viewer, Histogram, Pyramid. Passing the handle
  // back to the sender would break the exact comparison.
  const struct {
    const char* sender;
    std::vector<std::string> order;
  } cases[] = {
      {"Histogram", {"Viewer.SetLutHandle(77,TRUE)", "Cube.SetLutHandle(77,TRUE)", "Pyramid.SetLutHandle(77,TRUE)"}},
      {"Cube", {"Viewer.SetLutHandle(77,TRUE)", "Histogram.SetLutHandle(77,TRUE)", "Pyramid.SetLutHandle(77,TRUE)"}},
      {"Pyramid", {"Viewer.SetLutHandle(77,TRUE)", "Histogram.SetLutHandle(77,TRUE)", "Cube.SetLutHandle(77,TRUE)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sender);
    // Each round is compared with a full list, so the calls of the previous sender must be gone.
    calls.clear();
    EXPECT_EQ(Fire(c.sender, lut_event_dispid::kLutChanged, "I4 BOOL", {77, 1}), 1);
    EXPECT_EQ(CallsNamed("SetLutHandle"), c.order);
  }
  // Checked after all three rounds: each control ends up marked as holding a LUT, whichever one
  // sent the change.
  EXPECT_EQ(qiv_test::Peek(feature).m_histogramHasLut, 1);
  EXPECT_EQ(qiv_test::Peek(feature).m_cubeHasLut, 1);
  EXPECT_EQ(qiv_test::Peek(feature).m_pyramidHasLut, 1);
}

TEST_F(FeatureViewWithoutPyramid, ACubeChangeWithoutAPyramidReachesViewerAndHistogramOnly) {
  // 0x7fff0001 is 2147418113 in decimal, the number expected below. It has bits set above the low
  // 16, so a handle cut to a short would show up as 1. The zero must likewise arrive as FALSE.
  Fire("Cube", lut_event_dispid::kLutChanged, "I4 BOOL", {0x7fff0001, 0});
  EXPECT_EQ(CallsNamed("SetLutHandle"), (std::vector<std::string>{"Viewer.SetLutHandle(2147418113,FALSE)",
                                                                  "Histogram.SetLutHandle(2147418113,FALSE)"}));
  EXPECT_EQ(qiv_test::Peek(feature).m_pyramidHasLut, 0);
}

TEST_F(FeatureView, WithoutAnImageViewALutChangeIsDropped) {
  qiv_test::Peek(frame).m_pImageView = nullptr;
  Fire("Histogram", lut_event_dispid::kLutChanged, "I4 BOOL", {77, 1});
  Fire("Histogram", lut_event_dispid::kNeedLutHandle, "I4", {1});
  // Put back before the checks, so that the frame is whole again whatever they find and teardown
  // meets the usual state.
  qiv_test::Peek(frame).m_pImageView = image;
  EXPECT_TRUE(CallsNamed("SetLutHandle").empty());
  EXPECT_TRUE(recorder.CallsOf("Viewer").empty());
  EXPECT_EQ(qiv_test::Peek(feature).m_histogramHasLut, 0);
}

// The event carries no handle back here. What is checked is that the viewer is told once to add a
// spot and once to apply its spots, which requires both method names to be registered.
TEST_F(FeatureView, NeedLutHandleAddsAndAppliesTheViewersSpots) {
  fakes.methodId("Lut add spot", 51);
  fakes.methodId("Lut apply spot", 52);
  Fire("Histogram", lut_event_dispid::kNeedLutHandle, "I4", {1});
  EXPECT_EQ(Count("Viewer", "AddSpot()"), 1);
  EXPECT_EQ(Count("Viewer", "ApplySpots(TRUE)"), 1);
}

// The two numbers differ so that a swapped pair would be noticed: 20 and 10 must reach SetLevel in
// that order.
TEST_F(FeatureView, ThePyramidsLevelsGoToTheCube) {
  Fire("Pyramid", lut_event_dispid::kPyramidLevelChanged, "I4 I4", {20, 10});
  EXPECT_EQ(recorder.CallsOf("Cube"), (std::vector<std::string>{"SetLevel(20,10)"}));
}

// The command goes to the frame, as from the main menu, and has to find its way to the feature
// view. 4242 stands out in the log as the handle that came from the viewer.
TEST_F(FeatureView, TheLutMenusCreateHandsTheViewersLutBeforeCreating) {
  fakes.AnswerI4("Viewer", "GetLutHandle", 4242);
  // The menu offers LUT Create for an image that can give a LUT.
  fakes.methodId("Lut create", 400);
  suite_test::ScriptedMessageBoxes boxes;
  frame->SendMessage(WM_COMMAND, qiv::kLutCreate);
  const std::vector<std::string> histogram = recorder.CallsOf("Histogram");
  const auto take = std::find(histogram.begin(), histogram.end(), "SetLutHandle(4242,TRUE)");
  // Matches by prefix because the argument of Create does not matter here. rfind with position 0
  // tests the start of the text, so "BxlCreate(" is not taken for it.
  const auto create = std::find_if(histogram.begin(), histogram.end(),
                                   [](const std::string& text) { return text.rfind("Create(", 0) == 0; });
  // Both must be found before their order is compared: a missing Create would yield end(), and any
  // found position is less than that.
  ASSERT_NE(take, histogram.end());
  ASSERT_NE(create, histogram.end());
  EXPECT_LT(take, create);
  EXPECT_EQ(qiv_test::Peek(feature).m_lutValid, 1);
  EXPECT_EQ(qiv_test::Peek(feature).m_histogramHasLut, 1);
}

TEST_F(FeatureView, AColourSelectedIsKeptAndShownInTheSwatch) {
  // The event's first number is not a colour part. It is stored last, in element 3, while 255, 128
  // and 64 move to elements 0 to 2, which also make up the swatch colour.
  Fire("Cube", lut_event_dispid::kColorSelected, "I4 I4 I4 I4", {9, 255, 128, 64});
  EXPECT_EQ(qiv_test::Peek(feature).m_selectedColor[0], 255);
  EXPECT_EQ(qiv_test::Peek(feature).m_selectedColor[1], 128);
  EXPECT_EQ(qiv_test::Peek(feature).m_selectedColor[2], 64);
  EXPECT_EQ(qiv_test::Peek(feature).m_selectedColor[3], 9);
  EXPECT_EQ(qiv_test::Peek(frame).m_wndFeatureBar.GetColorStatic().GetColor(), RGB(255, 128, 64));
}

// ---- prompts --------------------------------------------------------------

TEST_F(FeatureView, NoSilencesTheSavePromptUntilTheNextCreate) {
  qiv_test::Peek(feature).m_lutValid = 1;
  fakes.AnswerI4("Histogram", "BxlIsModified", 1);
  suite_test::ScriptedMessageBoxes boxes(IDNO);
  EXPECT_EQ(feature->PromptSaveLut(kLutPromptAsk), 1);
  EXPECT_EQ(boxes.Count(), 1);
  EXPECT_EQ(qiv_test::Peek(feature).m_savePromptArmed, 0);
  EXPECT_EQ(feature->PromptSaveLut(kLutPromptAsk), 1);
  EXPECT_TRUE(feature->CanCloseLut(kLutControlOption));
  EXPECT_EQ(boxes.Count(), 1) << "no more questions";
  EXPECT_TRUE(feature->CreateLut(kLutFromCommand));
  EXPECT_EQ(boxes.Count(), 1) << "the creation asks nothing about the old LUT";
  EXPECT_EQ(qiv_test::Peek(feature).m_savePromptArmed, 1);
  // The Histogram still reports a modified LUT and the prompt is armed again, so the question
  // returns and the box count goes from 1 to 2.
  EXPECT_EQ(feature->PromptSaveLut(kLutPromptAsk), 1);
  EXPECT_EQ(boxes.Count(), 2);
}

TEST_F(FeatureView, PromptModeFourSavesAtOnceAndCloseModeTwoClosesSilently) {
  qiv_test::Peek(feature).m_lutValid = 1;
  fakes.AnswerI4("Histogram", "BxlIsModified", 1);
  // Cancel is scripted so that a question, if one came up, would stop the save or the close
  // instead of passing unnoticed.
  suite_test::ScriptedMessageBoxes boxes(IDCANCEL);
  EXPECT_EQ(feature->PromptSaveLut(kLutPromptSaveAtOnce), 1);
  EXPECT_EQ(Count("Histogram", "Save(\"\")"), 1);
  EXPECT_TRUE(feature->CloseLut(kLutFromTabStrip));
  EXPECT_EQ(boxes.Count(), 0);
  for (const char* control : {"Histogram", "Cube", "Pyramid"}) EXPECT_EQ(Count(control, "Close()"), 1) << control;
  // Closing also has to reach the viewer, which is given handle 0 so that it does not go on using
  // a LUT the controls have closed.
  EXPECT_EQ(Count("Viewer", "SetLutHandle(0,FALSE)"), 1) << "the viewer drops its LUT";
}

// The user says Yes, but Save answers 0. PromptSaveLut then returns 2, and close, open and create
// must all give up before touching the Histogram, or the unsaved LUT would be lost.
TEST_F(FeatureView, ACancelledOrFailedSaveKeepsTheLutTheTabAndTheProgram) {
  qiv_test::Peek(feature).m_lutValid = 1;
  qiv_test::Peek(feature).m_histogramHasLut = 1;
  fakes.AnswerI4("Histogram", "BxlIsModified", 1);
  fakes.AnswerI4("Histogram", "Save", 0);  // the save dialog cancelled, or the file not written
  fakes.AnswerI4("Viewer", "IsModified", 0);
  suite_test::ScriptedMessageBoxes boxes(IDYES);
  EXPECT_EQ(feature->PromptSaveLut(kLutPromptAsk), 2);
  EXPECT_FALSE(feature->CanCloseLut(kLutControlOption));
  EXPECT_FALSE(feature->CloseLut(kLutFromCommand));
  EXPECT_FALSE(feature->OpenLut(kLutFromCommand));
  EXPECT_FALSE(feature->CreateLut(kLutFromCommand));
  EXPECT_EQ(Count("Histogram", "Close()"), 0);
  EXPECT_EQ(Count("Histogram", "Open(\"\")"), 0);
  // Adds up both possible arguments so that neither form of Create can slip through.
  EXPECT_EQ(Count("Histogram", "Create(0)") + Count("Histogram", "Create(1)"), 0);
  EXPECT_EQ(qiv_test::Peek(feature).m_histogramHasLut, 1);
  // Differs from a No: a failed save leaves the prompt armed, so the next attempt asks again.
  EXPECT_EQ(qiv_test::Peek(feature).m_savePromptArmed, 1);

  // Leaving the Feature tab for the View tab stays on the Feature tab.
  frame->ShowTab(qiv_test::Peek(feature).m_tabIndex);
  // Sets the active control directly, so that the application regards the Feature tab as current
  // when the switch is tried.
  qiv_test::Peek(parts.app).m_activeControlId = qiv::kFeatureTab;
  parts.tabs->SetTabEnabled(qiv_test::Peek(feature).m_tabIndex, TRUE);
  EXPECT_FALSE(parts.tabs->SwitchTab(qiv_test::Peek(image).m_nTabIndex));
  EXPECT_EQ(qiv_test::Peek(feature).m_histogramHasLut, 1);

  // Closing the program asks and stays.
  const int before = boxes.Count();
  frame->SendMessage(WM_CLOSE);
  EXPECT_GT(boxes.Count(), before);
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
  EXPECT_EQ(frame->FeatureView(), feature);
}

// ---- colour line and notices ----------------------------------------------

TEST(FeatureColorInfo, TheLineRightAlignsEachNumberInItsFieldAndNamesTheState) {
  // The first three rows differ just in status: 1 adds Protected, 2 adds Selected, 3 adds nothing,
  // and 0 in the last two adds nothing either. The last two rows test wide numbers: count 12345678
  // loses its final digit and moves closer to the blue value, and intensity 1000 follows "I:"
  // without a space.
  const struct {
    int x, y, z, intensity, count, status;
    const char* line;
  } cases[] = {
      {255, 0, 16, 87, 1234, 1, "I:   87    R:255    G:  0    B: 16    No:  1234  Protected"},
      {255, 0, 16, 87, 1234, 2, "I:   87    R:255    G:  0    B: 16    No:  1234  Selected"},
      {255, 0, 16, 87, 1234, 3, "I:   87    R:255    G:  0    B: 16    No:  1234"},
      {1, 2, 3, 4, 12345678, 0, "I:    4    R:  1    G:  2    B:  3  No:1234567"},
      {1, 2, 3, 1000, 5, 0, "I:1000    R:  1    G:  2    B:  3    No:     5"},
  };
  for (const auto& c : cases) EXPECT_EQ(qiv::ColorInfoText(c.x, c.y, c.z, c.intensity, c.count, c.status), c.line);
}

// The event's numbers are in the order ColorInfoText takes them: three colour parts, intensity,
// count, status. They match the first row of the table above, so the pane must show that same
// line.
TEST_F(FeatureView, AColourInfoEventWritesPaneTwo) {
  Fire("Histogram", lut_event_dispid::kColorInfo, "I4 I4 I4 I4 I4 I4", {255, 0, 16, 87, 1234, 1});
  EXPECT_EQ(std::string(qiv_test::Peek(frame).m_wndViewStatusBar.GetPaneText(2)),
            "I:   87    R:255    G:  0    B: 16    No:  1234  Protected");
}

// The return value tells whether a box was shown. Codes 1 and 5 have no text and give FALSE, and
// the count of three proves that they raised nothing.
TEST_F(FeatureView, TheDisabledTabsNoticesHaveTheirTextsAndOtherCodesNone) {
  suite_test::ScriptedMessageBoxes boxes;
  EXPECT_TRUE(feature->ShowFeatureMessage(kFeatureNoRgbImage));
  EXPECT_TRUE(feature->ShowFeatureMessage(kFeatureImageModified));
  EXPECT_TRUE(feature->ShowFeatureMessage(kFeatureScanPending));
  EXPECT_FALSE(feature->ShowFeatureMessage(static_cast<FeatureMessage>(1)));
  EXPECT_FALSE(feature->ShowFeatureMessage(static_cast<FeatureMessage>(5)));
  // Fatal on purpose: the lines below index the list and need all three entries.
  ASSERT_EQ(boxes.Count(), 3);
  EXPECT_EQ(boxes.boxes[0].text, "No RGB image loaded, first load or scan a RGB image");
  EXPECT_EQ(boxes.boxes[1].text, "Disabled, save or reload image");
  EXPECT_EQ(boxes.boxes[2].text, "Disabled, while a Scan operation pending");
}
