// The colour and LUT tools driven by posted mouse input over a viewer whose
// LUT is quantised: the colours they report, the LUT entries they select,
// make current or protect, and the LutChanged events the host receives.
#include "huekit_lut.h"
#include "method_vocabulary.h"
#include "tools/lut_insert_tool.h"
#include "tools/lut_merge_tool.h"
#include "tools/lut_protect_tool.h"
#include "tools/lut_remove_tool.h"
#include "tools/pick_color_tool.h"
#include "tools/pick_lut_color_tool.h"
#include "tools_measure_colour_support.h"

namespace measure_colour_test {
namespace {

// Eight colours in bands of 25 columns; the first is pure red.
const COLORREF kBandColours[] = {RGB(255, 0, 0),   RGB(0, 240, 10),  RGB(10, 10, 230), RGB(240, 240, 20),
                                 RGB(20, 220, 220), RGB(200, 30, 200), RGB(128, 128, 128), RGB(60, 30, 0)};
// The row plays no part, so a test may click at any height. Column 60, for example, lies in band
// 2.
COLORREF Band(int x, int) { return kBandColours[(x / 25) % 8]; }
// The middle of band i.
int BandX(int i) { return 25 * i + 12; }

// The event's BOOL as the sink reads it: 0 or -1.
constexpr double kFalse = 0.0;
constexpr double kTrue = -1.0;

// Shows a 200 x 100 picture with one band for each of the eight colours and gives the tests short
// ways to read the LUT. Helpers that pass -1 as the last argument ask for a flag without changing
// it.
class ColourTools : public ToolInputTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Show(200, 100, ColourImage(200, 100, Band)));
    // Eight entries for eight colours let each band have an entry of its own, which the tests rely
    // on when they look one up by colour.
    ASSERT_TRUE(viewer->LutQuantisize(8, 0));
    // Loading and quantising may raise events of their own; the tests count from an empty list.
    sink->events.clear();
  }
  ColorHist* Lut() const { return viewer->Lut(); }
  int EntryOf(COLORREF c) const { return LutRgbToPal(Lut(), GetRValue(c), GetGValue(c), GetBValue(c)); }
  bool Selected(int entry) const { return LutSetSelectedColor(Lut(), entry, -1) != 0; }
  size_t LutChanges() const { return Events(viewer_event::kLutChanged).size(); }
};

// The LUT tools of a click: their mode, cursor and whether hovering reports.
struct LutTool {
  int mode;
  int cursor;
  bool hoverReports;
};
// The order matters: the remove and merge test picks its tools by index, 1 and 3.
const LutTool kLutTools[] = {
    {kToolsPickLutColor, 226, true},
    {kToolsLutRemove, 236, true},
    {kToolsLutProtect, 235, false},
    {kToolsLutMerge, 234, false},
    {kToolsPickColor, 226, true},
    {kToolsLutInsert, 226, true},
};

TEST_F(ColourTools, HoveringReportsThePixelAsAColorHitOfOnePixel) {
  for (const LutTool& c : kLutTools) {
    SCOPED_TRACE(c.mode);
    UseTool<CColourTool>(c.mode);
    // Clearing after the tool is made leaves out events raised by the change of mode, so the
    // single move accounts for the whole list.
    sink->events.clear();
    MoveTo(BandX(0), 50);
    const auto hits = Events(viewer_event::kColorHit);
    if (!c.hoverReports) {
      EXPECT_TRUE(hits.empty()) << "this tool reports nothing while the pointer moves";
      continue;
    }
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_DOUBLE_EQ(hits[0].values[0], 255.0);
    EXPECT_DOUBLE_EQ(hits[0].values[1], 0.0);
    EXPECT_DOUBLE_EQ(hits[0].values[2], 0.0);
    // Values 0 to 2 are red, green and blue and value 3 is the brightness: 0.299 x 255 = 76.245
    // for pure red.
    EXPECT_NEAR(hits[0].values[3], 76.245, 1e-9) << "0.299 of the red";
    EXPECT_EQ(hits[0].values[4], kFalse) << "a single pixel, not an average";
    EXPECT_EQ(hits[0].types[4], VT_BOOL);
  }
}

TEST_F(ColourTools, EachToolMarksItsOwnModeActivatedWhileItLivesAndShowsItsCursor) {
  for (const LutTool& c : kLutTools) {
    SCOPED_TRACE(c.mode);
    UseTool<CColourTool>(c.mode);
    EXPECT_EQ(viewer->MethodActivated(c.mode), 1);
    EXPECT_EQ(Tool()->CursorId(), c.cursor);
    // Press and release share one point, so even the tools that can drag out an area must return
    // to state 0, and the later move must not change the cursor.
    LeftDown(BandX(2), 50);
    LeftUp(BandX(2), 50);
    MoveTo(BandX(3), 50);
    EXPECT_EQ(Tool()->State(), 0) << "a click without a drag";
    EXPECT_EQ(Tool()->CursorId(), c.cursor);
    viewer->SetUiMode(0);
    EXPECT_EQ(viewer->MethodActivated(c.mode), 0) << "cleared with the tool";
  }
}

TEST_F(ColourTools, PickLutColourMakesTheEntryOfTheHoveredColourCurrent) {
  UseTool<CPickLutColorTool>(kToolsPickLutColor);
  for (int band : {2, 5}) {
    SCOPED_TRACE(band);
    sink->events.clear();
    MoveTo(BandX(band), 40);
    LeftDown(BandX(band), 40);
    LeftUp(BandX(band), 40);
    EXPECT_EQ(LutGetCurrentSelected(Lut()), EntryOf(kBandColours[band]));
    const auto picked = Events(viewer_event::kColorPicked);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_DOUBLE_EQ(picked[0].values[0], GetRValue(kBandColours[band]));
    EXPECT_DOUBLE_EQ(picked[0].values[2], GetBValue(kBandColours[band]));
    EXPECT_EQ(LutChanges(), 1u);
  }
  // The picked colour is the one LutInsertColor can insert.
  // Four entries: the picked colour is no longer one of them.
  ASSERT_TRUE(viewer->LutQuantisize(4, 0));
  ASSERT_TRUE(viewer->ClearLutSelection());
  // The black passed here is not what gets inserted: with TRUE the last picked colour is used,
  // which is band 5 from the loop above.
  ASSERT_TRUE(viewer->InsertLutColour(0, 0, 0, TRUE));
  // With the selection cleared beforehand, the first selected entry must be the inserted one.
  // Reaching 256 means that none was selected.
  int entry = 0;
  while (entry < 256 && !Selected(entry)) ++entry;
  ASSERT_LT(entry, 256) << "the inserted entry is selected";
  int r = -1, g = -1, b = -1;
  ASSERT_TRUE(ColorHistGetIndexRgb(Lut(), &r, &g, &b, entry));
  EXPECT_EQ(RGB(r, g, b), kBandColours[5]);
}

TEST_F(ColourTools, TwoClicksOfRemoveOrMergeGiveTheSelectionBackAndTellTheHostEachTime) {
  // The tools report a click through different events. Remove also sends ColorHit while hovering,
  // so its clicks are counted by ColorPicked; merge is silent on hover, so its ColorHit events
  // come from clicks alone.
  struct Case {
    const LutTool& tool;
    DISPID reported;
  } const kCases[] = {{kLutTools[1], viewer_event::kColorPicked}, {kLutTools[3], viewer_event::kColorHit}};

  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tool.mode);
    UseTool<CColourTool>(c.tool.mode);
    EXPECT_EQ(LutGetSelectCount(Lut()), 0) << "the tool starts with no selection";
    EXPECT_EQ(LutGetCurrentSelected(Lut()), -1);
    const int entry = EntryOf(kBandColours[3]);
    // Cleared before the move, so the counts of 1 and 2 below cover both clicks and also show that
    // hovering changes no LUT.
    sink->events.clear();
    MoveTo(BandX(3), 30);
    LeftDown(BandX(3), 30);
    LeftUp(BandX(3), 30);
    EXPECT_TRUE(Selected(entry));
    EXPECT_EQ(LutGetSelectCount(Lut()), 1);
    EXPECT_EQ(LutChanges(), 1u);
    LeftDown(BandX(3), 30);
    LeftUp(BandX(3), 30);
    EXPECT_FALSE(Selected(entry)) << "the second click takes the selection back";
    EXPECT_EQ(LutGetSelectCount(Lut()), 0);
    EXPECT_EQ(LutChanges(), 2u);
    EXPECT_EQ(Events(c.reported).size(), 2u) << "each click reports its colour";
  }
}

// The protected flags of entries 0 to 255.
std::vector<int> ProtectFlags(ColorHist* lut) {
  // Each flag is reduced to 0 or 1, so two snapshots can be compared whatever nonzero value the
  // LUT returns.
  std::vector<int> flags;
  for (int i = 0; i < 256; ++i) flags.push_back(LutProtectIndex(lut, i, -1) != 0 ? 1 : 0);
  return flags;
}

TEST_F(ColourTools, AProtectEditShowsTheFlagsAsTheSelectionAndGivesThemBackUnchanged) {
  const int red = EntryOf(kBandColours[0]);
  // Entry 255 is left out of the edit, so the test needs red to sit in another entry to tell the
  // two apart.
  ASSERT_NE(red, 255);
  for (int entry : {red, 255}) LutProtectIndex(Lut(), entry, 1);
  const std::vector<int> before = ProtectFlags(Lut());
  // An edit is tied to the viewer having the focus. Without it the tool would not start one, and
  // the checks below would fail for the wrong reason.
  ASSERT_EQ(::GetFocus(), window);
  auto* tool = UseTool<CLutProtectTool>(kToolsLutProtect);
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(tool->EditActive()) << "made while the viewer has the focus";
  EXPECT_TRUE(Selected(red)) << "the protected entry shows as selected";
  EXPECT_FALSE(Selected(255)) << "entry 255 takes no part in the edit";
  EXPECT_EQ(LutGetSelectCount(Lut()), 1);
  sink->events.clear();

  ::SetFocus(host->frame.m_hWnd);
  // Losing the focus ends the edit, which carries the selection back into the protected flags.
  // Entry 255 is not shown as selected, so a write-back that included it would clear its flag.
  PumpPending();
  EXPECT_FALSE(tool->EditActive());
  EXPECT_EQ(LutChanges(), 1u) << "the end of the edit tells the host once";
  EXPECT_EQ(ProtectFlags(Lut()), before) << "no click: every flag as it was, 255 included";
}

// Follows one flag through two edits. The first click sets it and losing the focus ends that edit,
// giving one LutChanged each; the second click, after the focus returns, clears it. Entry 255 is
// protected from the start and must stay so through both.
TEST_F(ColourTools, AProtectClickTurnsTheFlagOverAndEntry255KeepsItsFlag) {
  LutProtectIndex(Lut(), 255, 1);
  UseTool<CLutProtectTool>(kToolsLutProtect);
  const int blue = EntryOf(kBandColours[2]);
  ASSERT_EQ(LutProtectIndex(Lut(), blue, -1), 0);
  sink->events.clear();
  LeftDown(BandX(2), 60);
  LeftUp(BandX(2), 60);
  EXPECT_EQ(Events(viewer_event::kColorHit).size(), 1u);
  EXPECT_EQ(LutChanges(), 1u) << "the host receives the LUT with the new flag";
  EXPECT_TRUE(Selected(blue)) << "the view shows the new flag as the selection";

  ::SetFocus(host->frame.m_hWnd);
  PumpPending();
  EXPECT_NE(LutProtectIndex(Lut(), blue, -1), 0);
  EXPECT_NE(LutProtectIndex(Lut(), 255, -1), 0);
  EXPECT_EQ(LutChanges(), 2u);

  // The focus back: a new edit; a second click takes the flag away again.
  ::SetFocus(window);
  PumpPending();
  LeftDown(BandX(2), 60);
  LeftUp(BandX(2), 60);
  // This time the focus stays in the viewer, so it is the destruction of the tool that has to
  // finish the edit.
  viewer->SetUiMode(0);
  EXPECT_EQ(LutProtectIndex(Lut(), blue, -1), 0) << "the tool's end ends the edit too";
  EXPECT_NE(LutProtectIndex(Lut(), 255, -1), 0);
}

// The area tools' states: each row a gesture from state 0 and the state,
// cursor and band it leaves.
TEST_F(ColourTools, TheAreaToolsStatesFollowTheirTable) {
  // The first two rows differ in width: an area 3 pixels wide is dropped on release although it is
  // 10 high, while one of 4 x 4 stays on show. The insert tool drops its band even at 10 x 10.
  struct Row {
    int mode;
    POINT from, to;
    int stateWhileDragging, cursorWhileDragging, stateAfter;
    bool bandAfter;
  } const kRows[] = {
      {kToolsPickColor, {50, 50}, {53, 60}, CPickColorTool::kDraggingArea, 228, CPickColorTool::kHovering, false},
      {kToolsPickColor, {50, 50}, {54, 54}, CPickColorTool::kDraggingArea, 228, CPickColorTool::kAreaShown, true},
      {kToolsLutInsert, {50, 50}, {60, 60}, CLutInsertTool::kDraggingArea, 231, CLutInsertTool::kHovering, false},
  };
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.mode);
    auto* tool = UseTool<CAreaColourTool>(r.mode);
    ASSERT_NE(tool, nullptr);
    LeftDown(r.from.x, r.from.y);
    MoveTo(r.to.x, r.to.y, MK_LBUTTON);
    EXPECT_EQ(tool->State(), r.stateWhileDragging);
    EXPECT_EQ(tool->CursorId(), r.cursorWhileDragging);
    // An argument of -1 reads whether the band is enabled and leaves it as it is.
    EXPECT_EQ(tool->Band().Enabled(-1), 1);
    LeftUp(r.to.x, r.to.y);
    EXPECT_EQ(tool->State(), r.stateAfter);
    EXPECT_EQ(tool->Band().Enabled(-1), r.bandAfter ? 1 : 0);
    if (r.bandAfter) {
      EXPECT_EQ(tool->CursorId(), kArrowCursorId);
      // A press while an area is shown goes back to hovering at once, before the release, and
      // takes the band away.
      LeftDown(r.to.x, r.to.y);
      EXPECT_EQ(tool->State(), CPickColorTool::kHovering) << "the next press hides the area";
      EXPECT_EQ(tool->Band().Enabled(-1), 0);
      LeftUp(r.to.x, r.to.y);
    }
  }
}

TEST_F(ColourTools, ANarrowAreaIsPickedAsItsAverageAndDropsItsBand) {
  auto* tool = UseTool<CPickColorTool>(kToolsPickColor);
  ASSERT_NE(tool, nullptr);
  // Three columns: two red, one of the green band; ten rows.
  Drag({23, 10}, {26, 20});
  // Moves on the way may report single pixels first, so the average is looked for in the last hit.
  const auto hits = Events(viewer_event::kColorHit);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.back().values[4], kTrue) << "an area's average";
  const auto picked = Events(viewer_event::kColorPicked);
  ASSERT_EQ(picked.size(), 1u);
  // The right column is left out, so the drag covers columns 23, 24 and 25: two of red and one of
  // (0, 240, 10). That averages to 170, 80 and about 3.33.
  EXPECT_NEAR(picked[0].values[0], 255.0 * 2 / 3, 1e-6);
  EXPECT_NEAR(picked[0].values[1], 240.0 / 3, 1e-6);
  EXPECT_NEAR(picked[0].values[2], 10.0 / 3, 1e-6);
  EXPECT_EQ(tool->State(), CPickColorTool::kHovering);
  EXPECT_EQ(tool->Band().Enabled(-1), 0);
  const std::int32_t phase = tool->Band().Line(1).Phase();
  // Twice the 150 ms period of the marching band, so a timer left running would have moved the
  // phase.
  Advance(300);
  EXPECT_EQ(tool->Band().Line(1).Phase(), phase) << "no band, no marching";
}

TEST_F(ColourTools, AKeptAreaMarchesOnEveryTickOfItsTimer) {
  auto* tool = UseTool<CPickColorTool>(kToolsPickColor);
  ASSERT_NE(tool, nullptr);
  // Four pixels each way is enough for the area to stay on show after the release, which keeps its
  // timer running.
  Drag({100, 40}, {104, 44});
  Repaint();
  ASSERT_EQ(tool->State(), CPickColorTool::kAreaShown);
  const std::int32_t phase = tool->Band().Line(1).Phase();
  std::vector<COLORREF> corner;
  for (int tick = 1; tick <= 4; ++tick) {
    // Each period is split into 149 ms and 1 ms to pin the tick to its exact time. The phase must
    // still hold the previous value after the first part and go up by one after the second.
    Advance(149);
    EXPECT_EQ(tool->Band().Line(1).Phase(), phase + tick - 1) << "not before 150 ms";
    Advance(1);
    EXPECT_EQ(tool->Band().Line(1).Phase(), phase + tick);
    const COLORREF c = Pixel(100, 40);
    EXPECT_TRUE(c == RGB(0, 0, 0) || c == RGB(255, 255, 255)) << std::hex << c;
    corner.push_back(c);
  }
  // The same corner pixel is compared at the first and fourth tick, three phase steps apart, so it
  // must have changed between black and white. Neighbouring ticks may well show the same colour,
  // as a dash can cover several steps.
  EXPECT_NE(corner.front(), corner.back()) << "the dashes move along the line";
}

}  // namespace
}  // namespace measure_colour_test
