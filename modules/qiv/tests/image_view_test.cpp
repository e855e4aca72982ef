// The image view against the fake viewer control: what it opens and when it
// asks, the texts of the viewer's events, and its commands on the image.
#include <algorithm>
#include <string>
#include <vector>

#include "control_test_support.h"
#include "fake_control_support.h"
#include "qiv_test_support.h"
#include "rastra_app.h"
#include "rastra_errorstatus.h"
#include "rastra_facade.h"
#include "rastra_imageformatregistry.h"
#include "rastra_selectors.h"
#include "road_support.h"
#include "scripted_message_boxes.h"
#include "views/view_texts.h"
#include "qiv_test_access.h"

namespace {

// The image library's open dialog answered with `answer` (empty: cancelled)
// in the format the library reads that file with; installed for its life.
class ScriptedOpenDialog : public CISelectorDialogs {
 public:
  // Installing keeps the dialogs that were set before, and the destructor puts them back. Objects
  // of this class must therefore end in the reverse order of their creation, as nested scopes do.
  explicit ScriptedOpenDialog(std::string answer) : m_answer(std::move(answer)) {
    m_previous = CISetSelectorDialogs(this);
  }
  ~ScriptedOpenDialog() override { CISetSelectorDialogs(m_previous); }
  // A copy would restore the previous dialogs a second time when it ends, possibly while the first
  // object is still meant to be installed.
  ScriptedOpenDialog(const ScriptedOpenDialog&) = delete;
  ScriptedOpenDialog& operator=(const ScriptedOpenDialog&) = delete;

  // A cancelled run returns 0 before it writes to path or format, yet it is counted, so a test can
  // tell a cancelled dialog from one that was not shown.
  int RunOpenDialog(HWND, unsigned, std::string* path, CIImageFormat** format) override {
    ++runs;
    if (m_answer.empty()) return 0;
    *path = m_answer;
    *format = rastra_GetApp()->GetImageFormatRegistry()->GetImageFormat(m_answer.c_str());
    return 1;
  }
  int runs = 0;

 private:
  std::string m_answer;
  CISelectorDialogs* m_previous = nullptr;
};

// The image library's text of error `code`.
std::string LibraryText(int code) {
  char text[256] = {};
  // A code for which the library has no text fails here, instead of letting a later comparison
  // work with an empty string.
  EXPECT_GT(rastra::GetErrorDescription(text, sizeof text, code), 0) << code;
  return text;
}

// Builds the tabbed frame on fake controls and hands out its image and scan views. Tests set the
// views' members directly through Peek, script the viewer's answers through fakes, and then read
// the recorded calls.
class ImageView : public qiv_test::FakeControlTest {
 protected:
  void SetUp() override {
    FakeControlTest::SetUp();
    parts.Build();
    view = parts.frame->ImageView();
    scan = parts.frame->ScanView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(qiv_test::Peek(view).m_bCreated, 1);
    // Building the frame makes calls of its own; clearing them here lets each test count from
    // zero.
    calls.clear();
  }
  void TearDown() override {
    // The frame and its views go first, while the fake controls they hold still exist.
    parts.Drop();
    FakeControlTest::TearDown();
  }

  // A shown image that the viewer reports modified.
  void ShowModifiedImage(const char* path) {
    // The state is set by hand, not by opening a file, so the call log holds no OpenFile and tests
    // can still expect a count of 0.
    qiv_test::Peek(view).m_strImagePath = path;
    qiv_test::Peek(view).m_bImageOpen = 1;
    fakes.AnswerI4("Viewer", "IsModified", 1);
  }
  // Counts calls by the start of their text: "OpenFile" matches whatever the arguments are, while
  // "OpenFile(\"/images/b.tif\")" matches that one file only.
  int Count(const std::string& call) {
    int n = 0;
    for (const std::string& text : recorder.CallsOf("Viewer"))
      if (text.rfind(call, 0) == 0) ++n;
    return n;
  }
  // The UiMode values the view set, in order.
  std::vector<std::string> UiModes() {
    // Only property puts are taken, so reading UiMode does not appear in the list. The last
    // recorded value of a put is the mode that was set.
    std::vector<std::string> modes;
    for (const qiv_test::RecordedCall& call : calls)
      if (call.member == "UiMode" && call.flags == DISPATCH_PROPERTYPUT && !call.values.empty())
        modes.push_back(call.values.back());
    return modes;
  }
  // Raises one of the viewer's events by its dispatch id; types names the arguments in order, and
  // numbers must hold one value for each. The vector is taken by value, so the event gets a
  // writable array of its own.
  double Fire(DISPID id, const char* types, std::vector<double> numbers) {
    return fakes.fire("Viewer", id, types, numbers.data());
  }

  qiv_test::TabbedFrameParts parts;
  COcxView* view = nullptr;
  COcxScan* scan = nullptr;
};

}  // namespace

TEST(ImageViewTexts, ProgressMeasureColourAndZoomTexts) {
  // One digit is padded to two, and 100 is shown in full when loading.
  EXPECT_EQ(qiv::LoadProgressText(7, 100), "Load : 07%");
  EXPECT_EQ(qiv::LoadProgressText(100, 100), "Load : 100%");
  EXPECT_EQ(qiv::SaveProgressText(42, 100), "Save : 42%");
  // A finished save gives an empty text, which is what clears the status bar pane at the end.
  EXPECT_EQ(qiv::SaveProgressText(100, 100), "");
  // Counts of bytes of a large image: the product does not fit 32 bits.
  EXPECT_EQ(qiv::LoadProgressText(2000000000, 2100000000), "Load : 95%");
  // A total of 0 must not be divided by; the first number is then shown as the percentage itself.
  EXPECT_EQ(qiv::LoadProgressText(5, 0), "Load : 05%");
  const struct {
    double factor;
    const char* text;
  } zooms[] = {{0.5, "200%"}, {4, "25%"}, {3, "33%"}, {0, "0%"}, {1, "100%"}, {1e-300, "2147483647%"}};
  // The zoom is 100 divided by the factor: 0.5 gives 200%, 4 gives 25%, and 3 gives 33.3, cut to
  // 33%. Factor 0 gives 0% instead of a division, and the huge quotient of 1e-300 is held at the
  // largest 32-bit signed number.
  for (const auto& z : zooms) EXPECT_EQ(qiv::ZoomText(z.factor), z.text) << z.factor;
  // The third argument is the size of a pixel in millimetres: 120 * 0.5 = 60.00 mm. With the last
  // argument false the length is in inches: 254 * 1 / 25.4 = 10.000.
  EXPECT_EQ(qiv::MeasureText(120, 45, 0.5, true), "Distance:  120 pixels,  60.00 mm,   Angle: 45.00 deg");
  EXPECT_EQ(qiv::MeasureText(254, 0, 1, false), "Distance:  254 pixels,  10.000 Inches,   Angle: 0.00 deg");
  // Hue is in degrees, so pure green is 120, while value keeps the 0 to 255 range of the
  // components.
  const qiv::Hsv green = qiv::ToHsv(0, 255, 0);
  EXPECT_EQ(green.hue, 120);
  EXPECT_EQ(green.value, 255);
  // Black has no colour to take a hue from and a maximum of 0, so both results must come out as 0
  // without a division by that maximum.
  const qiv::Hsv black = qiv::ToHsv(0, 0, 0);
  EXPECT_EQ(black.hue, 0);
  EXPECT_EQ(black.value, 0);
  // The last argument is the colour space: 2 writes HSV, 1 writes RGB, and 3 gives no text. The
  // intensity, 150 here, is passed in and not worked out from the colour.
  EXPECT_EQ(qiv::ColorHitText(0, 255, 0, 150, 2), "I:  150    H:120    S:  1    V:255");
  EXPECT_EQ(qiv::ColorHitText(10, 20, 30, 20, 1), "I:   20    R: 10    G: 20    B: 30");
  EXPECT_EQ(qiv::ColorHitText(10, 20, 30, 20, 3), "");
}

TEST_F(ImageView, AScanPathUnderThreeCharactersOpensNothing) {
  qiv_test::Peek(scan).m_bCreated = 1;
  // Two characters, one below the least length named by the test. The scan view is marked as
  // created first, so the short path is what remains to stop the open.
  qiv_test::Peek(scan).m_strFileToShow = "ab";
  EXPECT_EQ(view->OpenImage(kOpenScan), 0);
  EXPECT_EQ(Count("OpenFile"), 0);
}

TEST_F(ImageView, AFailedScanOpenKeepsThePathAndTheImage) {
  qiv_test::Peek(scan).m_bCreated = 1;
  qiv_test::Peek(scan).m_bShowPending = 1;
  qiv_test::Peek(view).m_strImagePath = "/scans/old.tif";
  qiv_test::Peek(view).m_bImageOpen = 1;
  qiv_test::Peek(scan).m_strFileToShow = "/scans/tmpfile.tif";
  // The viewer refuses the file after the view has asked for it. The old path, the open flag and
  // the pending flag must all survive, so they may change only once OpenFile has succeeded.
  fakes.AnswerI4("Viewer", "OpenFile", 0);
  view->OpenImage(kOpenScan);
  EXPECT_EQ(Count("OpenFile"), 1) << ::testing::PrintToString(recorder.CallsOf("Viewer"));
  EXPECT_EQ(std::string(qiv_test::Peek(view).m_strImagePath), "/scans/old.tif");
  EXPECT_EQ(qiv_test::Peek(view).m_bImageOpen, 1);
  EXPECT_EQ(qiv_test::Peek(scan).m_bShowPending, 1) << "the scan stays pending";
}

// The counterpart of the failed open: success sets the path and the open flag, and it also resets
// the scan view's pending flag and empties its file name, so that the same scan is not shown
// again.
TEST_F(ImageView, AGoodScanOpenTakesTheViewersNameAndClearsThePendingScan) {
  qiv_test::Peek(scan).m_bCreated = 1;
  qiv_test::Peek(scan).m_bShowPending = 1;
  qiv_test::Peek(scan).m_strFileToShow = "/scans/tmpfile.tif";
  fakes.AnswerText("Viewer", "FileName", "/scans/tmpfile.tif");
  EXPECT_EQ(view->OpenImage(kOpenScan), 1);
  EXPECT_EQ(std::string(qiv_test::Peek(view).m_strImagePath), "/scans/tmpfile.tif");
  EXPECT_EQ(qiv_test::Peek(view).m_bImageOpen, 1);
  EXPECT_EQ(qiv_test::Peek(scan).m_bShowPending, 0);
  EXPECT_TRUE(std::string(qiv_test::Peek(scan).m_strFileToShow).empty());
  CString title;
  parts.frame->GetWindowText(title);
  // Only the file name is looked for, since the title may hold other text around it.
  EXPECT_NE(std::string(title).find("tmpfile.tif"), std::string::npos) << title;
}

TEST_F(ImageView, NoSilencesTheSaveQuestionUntilTheNextOpen) {
  ShowModifiedImage("/images/a.tif");
  // The viewer goes on reporting the image as modified for the whole test, so each question that
  // does not appear is held back by the remembered No.
  suite_test::ScriptedMessageBoxes boxes(IDNO);
  EXPECT_EQ(view->QuerySave(kSaveAsk), kSaveGoOn);
  EXPECT_EQ(view->QuerySave(kSaveAsk), kSaveGoOn);
  EXPECT_EQ(view->QueryClose(), 1);
  // Two QuerySave calls and one QueryClose share a single box: the first No answers for all three.
  EXPECT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, " View: Save changes ?");
  ScriptedOpenDialog dialog("/images/b.tif");
  // Opening asks for the save as well, but the No still holds at that moment, so no box appears
  // here. The second box comes only from the QuerySave after the open, which makes the total 2.
  EXPECT_EQ(view->OpenImage(kOpenAsk), 1);
  EXPECT_EQ(dialog.runs, 1);
  EXPECT_EQ(Count("OpenFile(\"/images/b.tif\")"), 1) << ::testing::PrintToString(recorder.CallsOf("Viewer"));
  EXPECT_EQ(view->QuerySave(kSaveAsk), kSaveGoOn);
  EXPECT_EQ(boxes.Count(), 2) << "a new image is asked about again";
  EXPECT_EQ(Count("SaveFile"), 0);
}

// A file the operator chose (in the open dialog, by a drop) or the scan
// view gave that the viewer does not open: a message box names it with the
// image library's reason (here: it cannot be read), and the shown image
// stays. A cancelled open dialog opens nothing and says nothing.
TEST_F(ImageView, AFileThatDoesNotOpenIsNamedWithTheLibrarysReason) {
  qiv_test::Peek(scan).m_bCreated = 1;
  struct Case {
    OpenImageMode mode;
    const char* path;
  };
  // Each mode gets its path from a different place: the open dialog, the dropped path or the scan
  // view's file. The loop fills all three with the case's path, so one body serves every mode.
  const Case cases[] = {
      {kOpenAsk, "/images/chosen.tif"}, {kOpenDropped, "/images/dropped.tif"}, {kOpenScan, "/scans/tmpfile.tif"}};
  fakes.AnswerI4("Viewer", "OpenFile", 0);
  // An unmodified image raises no save question, which leaves the failure message as the only box.
  fakes.AnswerI4("Viewer", "IsModified", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    qiv_test::Peek(view).m_strImagePath = "/images/shown.tif";
    qiv_test::Peek(view).m_bImageOpen = 1;
    qiv_test::Peek(view).m_strDroppedPath = c.path;
    qiv_test::Peek(scan).m_strFileToShow = c.path;
    ScriptedOpenDialog dialog(c.path);
    suite_test::ScriptedMessageBoxes boxes;
    // The calls of the case before must go, since the shown path and the scripted viewer are the
    // same for each case.
    calls.clear();
    view->OpenImage(c.mode);
    EXPECT_EQ(Count(std::string("OpenFile(\"") + c.path + "\")"), 1)
        << ::testing::PrintToString(recorder.CallsOf("Viewer"));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.boxes[0].text, std::string(c.path) + "\n" + LibraryText(CI_ERR_OPEN_READ));
    EXPECT_EQ(std::string(qiv_test::Peek(view).m_strImagePath), "/images/shown.tif");
    EXPECT_EQ(qiv_test::Peek(view).m_bImageOpen, 1);
  }
  // An empty answer stands for Cancel. One run with no OpenFile and no box shows that the dialog
  // did appear and that nothing followed it.
  ScriptedOpenDialog cancelled("");
  suite_test::ScriptedMessageBoxes boxes;
  calls.clear();
  EXPECT_EQ(view->OpenImage(kOpenAsk), 0);
  EXPECT_EQ(cancelled.runs, 1);
  EXPECT_EQ(Count("OpenFile"), 0);
  EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(ImageView, AFailedSaveKeepsTheImageAndActsAsCancel) {
  ShowModifiedImage("/images/a.tif");
  // The operator answers Yes but the viewer's save fails. Going on would lose the changes, so the
  // view reports kSaveCancel, and closing and opening both stop on it.
  fakes.AnswerI4("Viewer", "SaveFile", 0);
  suite_test::ScriptedMessageBoxes boxes(IDYES);
  EXPECT_EQ(view->QuerySave(kSaveAsk), kSaveCancel);
  EXPECT_EQ(view->QueryClose(), 0);
  EXPECT_EQ(view->OpenImage(kOpenAsk), 0);
  EXPECT_EQ(Count("OpenFile"), 0) << "no other image replaces the unsaved one";
  // The close command takes the same path as the direct calls above: it must stop at the failed
  // save, with no Close sent to the viewer.
  view->SendMessage(WM_COMMAND, qiv::kFileClose);
  EXPECT_EQ(qiv_test::Peek(view).m_bImageOpen, 1);
  EXPECT_EQ(Count("Close"), 0);
  EXPECT_GE(boxes.Count(), 2);
  // Box 0 is the save question and box 1 the notice of the failed save.
  EXPECT_EQ(boxes.boxes[1].text, "The image could not be saved; it stays open unchanged.");
}

TEST_F(ImageView, TheViewersEventsWriteTheStatusBarAndTheZoomBox) {
  // Event 1 reports loading: 40 of 80 is 50%. The third value belongs to the event's PBOOL
  // argument.
  Fire(1, "I4 I4 PBOOL", {40, 80, 0});
  EXPECT_EQ(std::string(qiv_test::Peek(parts.frame).m_wndViewStatusBar.GetPaneText(1)), "Load : 50%");
  // Event 5 reports saving into the same pane, and at 100 of 100 its text is empty, so the loading
  // text is wiped too.
  Fire(5, "I4 I4 PBOOL", {100, 100, 0});
  EXPECT_EQ(std::string(qiv_test::Peek(parts.frame).m_wndViewStatusBar.GetPaneText(1)), "");
  // The colour space must be set before the colour event, because the event's text is written in
  // the space that holds at that moment.
  view->SetColorSpace(qiv::kColorSpaceHsv);
  Fire(4, "R8 R8 R8 R8 BOOL", {0, 255, 0, 150, 0});
  EXPECT_EQ(std::string(qiv_test::Peek(parts.frame).m_wndViewStatusBar.GetPaneText(2)), "I:  150    H:120    S:  1    V:255");
  // Event 7 carries a LUT handle, which the view keeps in m_hLastLut even when there is nobody to
  // pass it to.
  Fire(7, "I4 BOOL", {1234, 1});
  EXPECT_EQ(qiv_test::Peek(view).m_hLastLut, 1234u) << "without a feature view the handle is only kept";
}

// The viewer's scale is the reciprocal of the zoom, as in ZoomText where 4 is 25%. Zooming in
// therefore calls ScaleMinus and zooming out ScalePlus.
TEST_F(ImageView, ZoomInAsksTheViewerForASmallerScale) {
  fakes.methodId("Tools zoom in", 44);
  view->SendMessage(WM_COMMAND, qiv::kViewZoomIn);
  view->SendMessage(WM_COMMAND, qiv::kViewZoomOut);
  EXPECT_EQ(Count("ScaleMinus"), 1);
  EXPECT_EQ(Count("ScalePlus"), 1);
}

TEST_F(ImageView, PickingTheLutColourTwiceSwitchesTheToolOff) {
  // The ids are made up by the test; the view finds them by method name, so the fake must know
  // each name the tool uses.
  fakes.methodId("Tools pick lut color", 71);
  fakes.methodId("Flag lut blinking", 90);
  fakes.AnswerI4("Viewer", "IsMethodActivated", 0);
  EXPECT_TRUE(view->SetToolMode(kToolPickLut, TRUE));
  EXPECT_EQ(qiv_test::Peek(view).m_nToolMode, kToolPickLut);
  // The switch off depends on the viewer's answer: once it reports the method as activated, asking
  // for the same tool again sets UiMode 0 instead of 71.
  fakes.AnswerI4("Viewer", "IsMethodActivated", 1);
  EXPECT_TRUE(view->SetToolMode(kToolPickLut, TRUE));
  EXPECT_EQ(qiv_test::Peek(view).m_nToolMode, kToolNone);
  EXPECT_EQ(UiModes(), (std::vector<std::string>{"71", "0"}));
}

TEST_F(ImageView, InsertGoesThroughThePickToolToThePickColourToolWithBlinking) {
  fakes.methodId("Tools pick lut color", 71);
  fakes.methodId("Tools pick color", 72);
  fakes.methodId("Flag lut blinking", 90);
  fakes.AnswerI4("Viewer", "IsMethodActivated", 0);
  view->SetToolMode(kToolPickLut, TRUE);
  view->SetToolMode(kToolInsert, TRUE);
  // The change from 71 to 72 is direct, with no UiMode 0 between them; a reset there would show up
  // in this list.
  EXPECT_EQ(UiModes(), (std::vector<std::string>{"71", "72"}));
  EXPECT_EQ(qiv_test::Peek(view).m_nToolMode, kToolInsert);
  // Blinking is switched on as the last step, after the new tool has been set.
  EXPECT_EQ(recorder.CallsOf("Viewer").back(), "SetFlag(90,TRUE)");
}

TEST_F(ImageView, AnUnknownLutHandleIsSkippedWhenAColourIsPicked) {
  // A handle that belongs to no LUT: the pick must pass over it and still store the colour.
  fakes.AnswerI4("Viewer", "GetLutHandle", 0x7fff1234);
  view->OnColorPicked(10.7, 20.2, 30.9);
  // The components are cut, not rounded: 10.7 becomes 10 and 30.9 becomes 30.
  EXPECT_EQ(qiv_test::Peek(view).m_nPickRed, 10);
  EXPECT_EQ(qiv_test::Peek(view).m_nPickGreen, 20);
  EXPECT_EQ(qiv_test::Peek(view).m_nPickBlue, 30);
  EXPECT_EQ(qiv_test::Peek(view).m_bClearOnPick, 0) << "the first pick spends the clearing, with or without a LUT";
}

// The zoom box of the main frame scales the image view's viewer: each zoom
// by the reciprocal of its percentage, "Whole image" to the extents, the
// entry of the current zoom not at all; without an image view, nothing.
TEST_F(ImageView, TheZoomBoxScalesTheViewer) {
  CZoomToolBar& bar = qiv_test::Peek(parts.frame).m_wndStandardBar;
  CZoomCombo& combo = bar.GetZoomCombo();
  ASSERT_NE(combo.m_hWnd, nullptr);
  // Plays a choice by the operator. Windows sends no CBN_SELCHANGE for a selection made by
  // SetCurSel, so the notification is sent by hand. The result joins all calls the choice caused,
  // and an empty string means there were none.
  const auto choose = [&](int index) {
    calls.clear();
    combo.SetCurSel(index);
    bar.SendMessage(WM_COMMAND, MAKEWPARAM(qiv::kZoomCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.m_hWnd));
    std::string made;
    for (const qiv_test::RecordedCall& call : calls) made += (made.empty() ? "" : " ") + call.Text();
    return made;
  };
  // In order of the list: 10 is a zoom of 10%, 4 is 25%, 1 is 100% and 0.0625 is 1600%. The last
  // two entries are the whole image and the current zoom.
  const char* expected[] = {
      "Scale(10,TRUE)",   "Scale(4,TRUE)",     "Scale(2,TRUE)",      "Scale(1,TRUE)",  "Scale(0.5,TRUE)",
      "Scale(0.25,TRUE)", "Scale(0.125,TRUE)", "Scale(0.0625,TRUE)", "ScaleExtents()", ""};
  ASSERT_EQ(combo.GetCount(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(choose(i), expected[i]) << i;
  // The last entry holds the current zoom as text. Even with a new percentage in it, choosing it
  // must not scale, since that zoom is already shown.
  qiv_test::Peek(parts.frame).m_wndStandardBar.SetZoomText("150%");
  EXPECT_EQ(choose(9), "");
  qiv_test::Peek(parts.frame).m_pImageView = nullptr;
  EXPECT_EQ(choose(3), "");
  // The pointer goes back before the fixture drops the frame, so the teardown meets the frame as
  // it was built.
  qiv_test::Peek(parts.frame).m_pImageView = view;
}

TEST_F(ImageView, TheViewerFillsTheView) {
  parts.frame->SwitchToTab(qiv_test::Peek(view).m_nTabIndex);
  // Handles the messages waiting after the tab switch, so that the sizes are read when the layout
  // is done.
  qiv_test::Pump();
  CRect client;
  view->GetClientRect(&client);
  CRect viewer;
  qiv_test::Peek(view).m_wndViewer.GetWindowRect(&viewer);
  // GetWindowRect gives screen coordinates and GetClientRect those of the view; both must be in
  // the view's own before they are compared.
  view->ScreenToClient(&viewer);
  EXPECT_EQ(viewer, client);
}

// What each command on the image asks of the viewer, the questions
// (TranslateMethod, IsMethodAvailable, IsMethodActivated) left out; the
// viewer answers 1 (activated, flags set) unless a case says otherwise.
TEST_F(ImageView, EachCommandOnTheImageCallsItsViewerMethod) {
  const struct {
    const char* name;
    LONG id;
  } methods[] = {{"Tools move", 31},       {"Tools select", 32},      {"Tools measure", 29},  {"Tools zoom select", 47},
                 {"Tools pick color", 72}, {"Flag lut blinking", 90}, {"Flag view grid", 43}, {"View graytone", 33},
                 {"Color invert", 28},     {"Lut enable", 62}};
  // A name left without an id would count as unknown to the viewer, and its command would then not
  // reach the expected call.
  for (const auto& m : methods) fakes.methodId(m.name, m.id);
  struct Case {
    UINT id;
    const char* calls;
  };
  // The cases run in order on one view, and the tool state carries over from each to the next. The
  // toggles all switch off because the viewer answers 1: GetFlag(43) reports the grid as on, so
  // SetFlag gets FALSE, and graytone, invert and LUT likewise.
  const Case cases[] = {
      {qiv::kViewMove, "UiMode(31)"},
      {qiv::kViewMeasure, "UiMode(29)"},
      {qiv::kViewZoomSelect, "UiMode(47)"},
      {qiv::kViewSelect, "UiMode(0) SetFlag(90,FALSE) UiMode(32)"},
      // The pick tool, already on, is switched off.
      {qiv::kViewPickColor, "UiMode(0) SetFlag(90,FALSE) UiMode(0)"},
      {qiv::kViewZoomIn, "ScaleMinus()"},
      {qiv::kViewZoomOut, "ScalePlus()"},
      {qiv::kViewScale11, "ScaleClear()"},
      {qiv::kViewScaleExtents, "ScaleExtents()"},
      {qiv::kViewScaleExtents2, "ScaleExtents()"},
      {qiv::kViewOutlook, "Outlook()"},
      {qiv::kViewGrid, "GetFlag(43) SetFlag(43,FALSE)"},
      {qiv::kViewLutBlink, "GetFlag(90) SetFlag(90,FALSE)"},
      {qiv::kViewFlip, "FlipImage(TRUE,FALSE)"},
      {qiv::kViewFlipVertical, "FlipImage(FALSE,TRUE)"},
      {qiv::kViewRotate180, "Rotate180()"},
      {qiv::kViewRotateLeft, "RotateLeft()"},
      {qiv::kViewRotateRight, "RotateRight()"},
      {qiv::kViewAlign, "Align()"},
      {qiv::kViewCrop, "BxlCrop()"},
      {qiv::kImageGraytone, "EnableGraytone(FALSE)"},
      {qiv::kViewInvert, "EnableInvertColor(FALSE)"},
      {qiv::kImageThreshold, "BxlDlgThreshold()"},
      {qiv::kLutToggleDisplay, "EnableLutEx(FALSE,TRUE)"},
      {qiv::kViewLutEnable, "EnableLutEx(FALSE,FALSE)"},
      {qiv::kViewMain, "SetNamedView(\"Main\")"},
      {qiv::kViewSub3, "SetNamedView(\"View3\")"},
      {qiv::kLutProcess, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.id);
    calls.clear();
    view->SendMessage(WM_COMMAND, c.id);
    std::string made;
    for (const qiv_test::RecordedCall& call : calls) {
      if (call.member == "TranslateMethod" || call.member.rfind("IsMethod", 0) == 0) continue;
      made += (made.empty() ? "" : " ") + call.Text();
    }
    EXPECT_EQ(made, c.calls);
  }
  // The named view cases end on kViewSub3, so the number left is 4: the main view is 1, and each
  // sub view is its own number plus 1.
  EXPECT_EQ(qiv_test::Peek(view).m_nNamedView, 4);
  EXPECT_EQ(qiv_test::Peek(view).m_nToolMode, kToolNone);
}

// A named view the viewer does not have yet is made, then shown.
TEST_F(ImageView, AMissingNamedViewIsCreatedThenSet) {
  // This answer also holds for the second SetNamedView, after the view has been created. The view
  // tries just once more and does not loop, and it still records sub view 1 as number 2.
  fakes.AnswerI4("Viewer", "SetNamedView", 0);
  view->SendMessage(WM_COMMAND, qiv::kViewSub1);
  std::vector<std::string> named;
  // Other calls made along the way are left out; both SetNamedView and CreateNamedView contain the
  // searched part.
  for (const std::string& text : recorder.CallsOf("Viewer"))
    if (text.find("NamedView") != std::string::npos) named.push_back(text);
  EXPECT_EQ(named, (std::vector<std::string>{"SetNamedView(\"View1\")", "CreateNamedView(\"View1\")",
                                             "SetNamedView(\"View1\")"}));
  EXPECT_EQ(qiv_test::Peek(view).m_nNamedView, 2);
}

// The viewer's own image dialogs bring the View tab forward afterwards,
// except the threshold.
TEST_F(ImageView, TheViewersDialogsShowTheViewTabAfterwards) {
  const struct {
    UINT id;
    const char* dialog;
    bool showsTab;
  } cases[] = {{qiv::kImageBrightnessContrast, "BxlDlgBrightnessContrast()", true},
               {qiv::kImageAdjustHsv, "BxlDlgHueSaturationValue()", true},
               {qiv::kImageAdjustRgb, "BxlDlgRedGreenBlue()", true},
               {qiv::kImageCountColors, "BxlDlgCountColor()", true},
               {qiv::kImageThreshold, "BxlDlgThreshold()", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    parts.frame->SwitchToTab(qiv_test::Peek(view).m_nTabIndex);
    // Each case starts with the image view hidden behind the Scan tab, so if it is visible
    // afterwards, the command itself brought it forward.
    ASSERT_TRUE(parts.frame->SwitchToTab(qiv_test::Peek(scan).m_nTabIndex));
    qiv_test::Pump();
    ASSERT_FALSE(::IsWindowVisible(view->m_hWnd)) << "the Scan tab hides the image view";
    calls.clear();
    view->SendMessage(WM_COMMAND, c.id);
    qiv_test::Pump();
    const std::vector<std::string> made = recorder.CallsOf("Viewer");
    // The dialog's call is counted instead of comparing the whole list, since the view may also
    // ask the viewer other things around it.
    EXPECT_EQ(std::count(made.begin(), made.end(), std::string(c.dialog)), 1);
    EXPECT_EQ(::IsWindowVisible(view->m_hWnd) != FALSE, c.showsTab);
  }
}

// Each image dialog of the image library's dialog kit runs modally over the
// viewer, once per command; Cancel leaves it. The stretch brings the View tab
// forward afterwards.
TEST_F(ImageView, EachAskboxCommandRunsItsOwnDialog) {
  // The stretch dialog shows its histogram in the build's graph control;
  // the viewer has no LUT for the colour decrease.
  ASSERT_NO_FATAL_FAILURE(qiv_road::RegisterBuiltControl("panelhost"));
  fakes.AnswerI4("Viewer", "GetLutHandle", 0);
  const struct {
    UINT id;
    const char* name;
    bool showsTab;
  } cases[] = {{qiv::kImageHistogramStretch, "stretch", true},
               {qiv::kViewSpeckle, "speckle filter", false},
               {qiv::kImageResize, "resize", false},
               {qiv::kImageDecreaseColors, "decrease colours", false}};
  std::vector<std::string> captions;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    parts.frame->SwitchToTab(qiv_test::Peek(view).m_nTabIndex);
    ASSERT_TRUE(parts.frame->SwitchToTab(qiv_test::Peek(scan).m_nTabIndex));
    qiv_test::Pump();
    int shown = 0;
    std::string caption;
    // The modal dialog keeps SendMessage from returning, so the dialog has to be handled from
    // inside: the first function looks at the active window and cancels it, and the second one
    // sends the command.
    const bool driven = control_test::DriveModal(
        c.name,
        [&](HWND active) {
          // No active window, or still the frame, means that the dialog is not up yet, so nothing
          // is counted or cancelled.
          if (!active || active == parts.frame->m_hWnd) return false;
          ++shown;
          char text[256] = {};
          ::GetWindowTextA(active, text, sizeof text);
          caption = text;
          EXPECT_TRUE(::IsWindowEnabled(active));
          EXPECT_FALSE(::IsWindowEnabled(parts.frame->m_hWnd)) << "modal over the frame";
          ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
          // The cancel was posted, not sent, so the dialog's own loop handles it after this
          // function has returned.
          return true;
        },
        [&] { view->SendMessage(WM_COMMAND, c.id); });
    qiv_test::Pump();
    EXPECT_TRUE(driven);
    // More than one here would mean that a command opened a second dialog after the first was
    // cancelled.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(caption.empty());
    captions.push_back(caption);
    EXPECT_TRUE(::IsWindowEnabled(parts.frame->m_hWnd)) << "the frame works again after Cancel";
    EXPECT_EQ(::IsWindowVisible(view->m_hWnd) != FALSE, c.showsTab);
  }
  // std::unique finds only neighbours that are equal, so the captions are sorted first. It returns
  // the end exactly when no two commands showed the same caption.
  std::sort(captions.begin(), captions.end());
  EXPECT_EQ(std::unique(captions.begin(), captions.end()), captions.end())
      << "one dialog of its own per command: " << ::testing::PrintToString(captions);
}

// The update handlers: standard (id 0 disables, and unmarks), available
// only, and the named views.
TEST_F(ImageView, UpdatesFollowTheViewersAnswers) {
  // Only these four names get an id. The methods behind measure, speckle and resize stay unknown,
  // which is what disables them below.
  fakes.methodId("Tools move", 31);
  fakes.methodId("View stretch", 30);
  fakes.methodId("View named", 50);
  fakes.methodId("Flag select", 51);
  // The viewer says yes to every method it is asked about, so a disabled row does not come from
  // this answer.
  fakes.AnswerI4("Viewer", "IsMethodAvailable", 1);
  fakes.AnswerI4("Viewer", "IsMethodActivated", 1);
  fakes.AnswerI4("Viewer", "GetNamedView", 0);
  fakes.AnswerI4("Viewer", "IsNamedView", 1);
  // 1 is the main view. That is why kMainView is checked below and kSubView1 is not, although the
  // viewer reports both as existing.
  qiv_test::Peek(view).m_nNamedView = 1;
  struct Case {
    UINT id;
    BOOL enabled;
    int checked;
  };
  const Case cases[] = {
      {qiv::kViewMove, TRUE, 1},               // known: available and activated
      {qiv::kViewMeasure, FALSE, 0},           // unknown: disabled
      {qiv::kViewSpeckle, FALSE, 0},           // unknown: disabled
      {qiv::kImageHistogramStretch, TRUE, 0},  // never a check mark
      {qiv::kImageResize, FALSE, 0},
      {qiv::kViewSub1, TRUE, 1},  // selecting allows a new named view
      {qiv::kSubView1, TRUE, 0},  // checked only while it is the one shown
      {qiv::kMainView, TRUE, 1},
      {qiv::kLutProcess, FALSE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.id);
    qiv_test::RecordedUpdate ui;
    ui.m_nID = c.id;
    // Stops the test if the view has no update handler for the command; the values compared next
    // would then be just the recorder's starting ones.
    ASSERT_TRUE(view->OnCmdMsg(c.id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    EXPECT_EQ(ui.enabled, c.enabled);
    EXPECT_EQ(ui.checked, c.checked);
  }
}
