// The LUT commands through the dispatch interface: which commands a LUT
// that is not quantised leaves unavailable, replacing the LUT by a host's id
// (and restoring the loaded one), the LutChanged event carrying the
// viewer's own id, and which switches of the LUT mark the image modified.
#include "huekit_lut.h"
#include "lut_filters_fixtures.h"
#include "method_vocabulary.h"

using namespace viewer_test;

namespace lut_commands_test {

// Eight colours in bands of two columns.
COLORREF BandColour(int x, int) {
  // The row is ignored, so an image made from this has vertical bands.
  static const COLORREF kColours[] = {RGB(250, 10, 10), RGB(10, 240, 10), RGB(10, 10, 230), RGB(240, 240, 20),
                                      RGB(20, 220, 220), RGB(200, 30, 200), RGB(128, 128, 128), RGB(60, 30, 0)};
  // Columns 0 and 1 take entry 0, and column 5 takes 5 / 2 = 2, RGB(10, 10, 230). From column 16
  // on the bands repeat.
  return kColours[(x / 2) % 8];
}

// The ids that need a quantised LUT.
const ViewerMethodId kLutMethods[] = {kToolsPickLutColor, kToolsLutInsert, kToolsLutRemove, kToolsLutProtect,
                                      kToolsLutMerge,     kLutEnable,      kLutClearSelection, kLutDeleteColor,
                                      kLutInvertSelection, kFlagLutBlinking, kFlagCropFile};

// The tests send commands through dispatch by way of Bool and I4, then compare the answers with
// the LUT object that the viewer itself holds and with the events the sink collected.
class LutCommands : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    // Sixteen columns hold each of the eight bands exactly once.
    ASSERT_TRUE(Load(ColourImage(16, 16, BandColour)));
    // Loading may raise events of its own; dropping them here lets each test count only those its
    // own commands cause.
    sink->events.clear();
  }
  LONG OwnId() { return I4(viewer_dispid::kGetLutHandle, {}); }
  std::vector<EventSink::Event> LutEvents() const { return sink->Of(viewer_event::kLutChanged); }
  bool Quantised() const { return ColorHistIsQuantisize(viewer->Lut()) != 0; }
};

TEST_F(LutCommands, AnUnquantisedLutLeavesTheLutCommandsUnavailableAndNoLutFilter) {
  EXPECT_FALSE(Quantised());
  // The whole list is refused before quantising and again after the loaded LUT returns.
  for (ViewerMethodId id : kLutMethods) EXPECT_EQ(viewer->MethodAvailable(id), 0) << "id " << id;
  EXPECT_EQ(viewer->FindFilter("ocLutFilter"), nullptr);
  EXPECT_EQ(viewer->FindFilter("ocLutBlinkFilter"), nullptr);

  ASSERT_TRUE(Bool(viewer_dispid::kLutQuantisize, {Arg::I4(4), Arg::I4(0)}));
  ASSERT_TRUE(Quantised());
  // The list leaves out kToolsLutMerge, kLutClearSelection and kLutDeleteColor from kLutMethods.
  // The clearing command is expected to be unavailable below, as it also needs a selection; the
  // other two are not checked in this state.
  for (ViewerMethodId id : {kToolsPickLutColor, kToolsLutInsert, kToolsLutRemove, kToolsLutProtect, kLutEnable,
                            kLutInvertSelection, kFlagLutBlinking, kFlagCropFile})
    EXPECT_EQ(viewer->MethodAvailable(id), 1) << "id " << id;
  EXPECT_EQ(viewer->MethodAvailable(kLutClearSelection), 0) << "nothing selected yet";

  // The LUT on, then the loaded LUT back: the filters go with the quantising.
  ASSERT_TRUE(Bool(viewer_dispid::kEnableLutEx, {Arg::Bool(true), Arg::Bool(true)}));
  // Seeing the filter here gives the later null its meaning: it was present and has been taken
  // away by restoring the LUT.
  ASSERT_NE(viewer->FindFilter("ocLutFilter"), nullptr);
  ASSERT_TRUE(Bool(viewer_dispid::kSetLutHandle, {Arg::I4(0), Arg::Bool(false)}));
  for (ViewerMethodId id : kLutMethods) EXPECT_EQ(viewer->MethodAvailable(id), 0) << "id " << id;
  EXPECT_EQ(viewer->FindFilter("ocLutFilter"), nullptr);
  EXPECT_EQ(viewer->FindFilter("ocLutBlinkFilter"), nullptr);
}

TEST_F(LutCommands, QuantisingAndTheSelectionCommandsTellTheHostTheViewersOwnId) {
  const LONG own = OwnId();
  ASSERT_NE(own, 0);
  // The event this raises is the one the first step below looks at.
  ASSERT_TRUE(Bool(viewer_dispid::kLutQuantisize, {Arg::I4(6), Arg::I4(0)}));
  // The order of the steps matters: clearing empties the selection that inverting made, inserting
  // then selects the new colour, and removing has that entry to work on.
  struct Step {
    const char* what;
    std::function<bool()> run;
  } const kSteps[] = {
      {"quantise", [] { return true; }},
      {"invert the selection", [&] { return Bool(viewer_dispid::kLutInvertSelection, {}); }},
      {"clear the selection", [&] { return Bool(viewer_dispid::kLutClearSelection, {}); }},
      {"insert a colour",
       [&] { return Bool(viewer_dispid::kLutInsertColor, {Arg::I4(1), Arg::I4(2), Arg::I4(3), Arg::Bool(false)}); }},
      {"remove the selected colours", [&] { return Bool(viewer_dispid::kLutRemoveColor, {}); }},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    // The first step runs nothing, so its event must survive; clearing it would leave the count at
    // 0. Comparing addresses singles out that step, and the others start with an empty list.
    if (&step != &kSteps[0]) sink->events.clear();
    ASSERT_TRUE(step.run());
    const auto events = LutEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].values[0], own);
    // The event's second value must agree with the LUT's state at this moment, whatever the step
    // did to it.
    EXPECT_EQ(events[0].values[1] != 0, Quantised());
    EXPECT_EQ(OwnId(), own) << "the LUT is never replaced";
  }
}

TEST_F(LutCommands, ZeroAndTheOwnIdRestoreTheLoadedLutWithoutAnEvent) {
  const LONG own = OwnId();
  // Zero and the viewer's own id must act alike. Each pass quantises again, because the pass
  // before ended with the LUT restored.
  for (LONG id : {LONG{0}, own}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(Bool(viewer_dispid::kLutQuantisize, {Arg::I4(3), Arg::I4(0)}));
    ASSERT_TRUE(Quantised());
    // Quantising raised an event, which has to go before the silence of kSetLutHandle can be
    // checked.
    sink->events.clear();
    EXPECT_TRUE(Bool(viewer_dispid::kSetLutHandle, {Arg::I4(id), Arg::Bool(true)}));
    EXPECT_FALSE(Quantised()) << "the LUT as the image brought it";
    // The flag alone would not show that the entries came back, so the number of used colours is
    // compared with the LUT kept from loading.
    EXPECT_EQ(ColorHistGetUsedPalColors(viewer->Lut()), ColorHistGetUsedPalColors(viewer->InitialLut()));
    EXPECT_TRUE(LutEvents().empty());
  }
}

TEST_F(LutCommands, AHostsLutIsCopiedAndAnIdOfNoLiveLutCopiesNothing) {
  ColorHist* hosts = ColorHistCreate();
  ASSERT_TRUE(ColorHistDuplicate(hosts, viewer->Lut()));
  // Only the host's duplicate is quantised. The viewer's LUT still is not, so finding it quantised
  // after the call proves that the host's contents arrived.
  ASSERT_TRUE(ColorHistQuantisize(hosts, 0, 0, 5));
  const LONG hostsId = static_cast<LONG>(ColorHistGetId(hosts));
  EXPECT_TRUE(Bool(viewer_dispid::kSetLutHandle, {Arg::I4(hostsId), Arg::Bool(false)}));
  EXPECT_TRUE(Quantised());
  EXPECT_NE(OwnId(), hostsId) << "copied, not adopted";
  EXPECT_TRUE(LutEvents().empty());

  // The host's LUT gone: its id names nothing, and the viewer keeps its LUT.
  ColorHistDestroy(hosts);
  // Back to the loaded, unquantised LUT, so that the last check can tell that neither failing call
  // changed it.
  ASSERT_TRUE(Bool(viewer_dispid::kSetLutHandle, {Arg::I4(0), Arg::Bool(false)}));
  EXPECT_FALSE(Bool(viewer_dispid::kSetLutHandle, {Arg::I4(hostsId), Arg::Bool(false)}));
  // This id was obtained from no LUT, while the one before belonged to a LUT that has been
  // destroyed; both must fail.
  EXPECT_FALSE(Bool(viewer_dispid::kSetLutHandle, {Arg::I4(0x7FFFFFF0), Arg::Bool(false)}));
  EXPECT_FALSE(Quantised());
}

TEST_F(LutCommands, SwitchingTheLutOnMarksTheImageModifiedUnlessTheHostSkipsIt) {
  ASSERT_TRUE(Bool(viewer_dispid::kLutQuantisize, {Arg::I4(4), Arg::I4(0)}));
  // The rows run in order and the LUT's switch carries over: the second and third rows switch on a
  // LUT that is already on and still mark the image. Switching off never marks it here, even
  // without skip.
  struct Case {
    DISPID id;
    bool enable, skip;
    bool modified;
  } const kCases[] = {
      {viewer_dispid::kEnableLutEx, true, true, false},
      {viewer_dispid::kEnableLutEx, true, false, true},
      {viewer_dispid::kEnableLut, true, false, true},
      {viewer_dispid::kEnableLut, false, false, false},
      {viewer_dispid::kEnableLutEx, false, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.enable << " " << c.skip);
    // Reset before each row, or the mark left by the second row would also show up in the fourth.
    viewer->SetModified(FALSE);
    // kEnableLut takes one argument, so the table's skip value is unused in its rows.
    const bool done = c.id == viewer_dispid::kEnableLut ? Bool(c.id, {Arg::Bool(c.enable)})
                                                         : Bool(c.id, {Arg::Bool(c.enable), Arg::Bool(c.skip)});
    ASSERT_TRUE(done);
    EXPECT_EQ(viewer->IsImageModified() != FALSE, c.modified);
    EXPECT_EQ(viewer->MethodActivated(kLutEnable) != 0, c.enable);
  }
}

TEST_F(LutCommands, WithoutAnImageQuantisingAndSwitchingAnswerZero) {
  ASSERT_TRUE(viewer->Close());
  // I4 is used to compare the number itself, since zero is the answer wanted.
  EXPECT_EQ(I4(viewer_dispid::kLutQuantisize, {Arg::I4(4), Arg::I4(0)}), 0);
  EXPECT_EQ(I4(viewer_dispid::kEnableLut, {Arg::Bool(true)}), 0);
  EXPECT_EQ(I4(viewer_dispid::kEnableLutEx, {Arg::Bool(true), Arg::Bool(true)}), 0);
  EXPECT_TRUE(LutEvents().empty());
}

TEST_F(LutCommands, AnInsertedColourIsTheArgumentsLowBytesOrThePickedColour) {
  ASSERT_TRUE(Bool(viewer_dispid::kLutQuantisize, {Arg::I4(4), Arg::I4(0)}));
  // These differ from both rows' arguments, so the second row can only pass if the picked colour
  // is used.
  viewer->SetPickedColour(11, 22, 33);
  struct Case {
    LONG red, green, blue;
    bool usePicked;
    int r, g, b;
  } const kCases[] = {
      {0x150, 0x260, 0x370, false, 0x50, 0x60, 0x70},
      {1, 2, 3, true, 11, 22, 33},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.usePicked);
    // The entry inserted by the previous row would otherwise still be selected and the count would
    // be 2.
    ASSERT_TRUE(Bool(viewer_dispid::kLutClearSelection, {}));
    ASSERT_TRUE(Bool(viewer_dispid::kLutInsertColor,
                     {Arg::I4(c.red), Arg::I4(c.green), Arg::I4(c.blue), Arg::Bool(c.usePicked)}));
    ASSERT_EQ(LutGetSelectCount(viewer->Lut()), 1) << "the new entry is selected";
    // The new colour's place in the LUT is not assumed. Passing -1 is used here to ask for an
    // entry's selection state, and the search stops at the first selected one. If there is none,
    // entry ends at 256 and the next check fails.
    int entry = 0;
    while (entry < 256 && ColorHistSetSelect(viewer->Lut(), entry, -1) == 0) ++entry;
    ASSERT_LT(entry, 256);
    int r = -1, g = -1, b = -1;
    ASSERT_TRUE(ColorHistGetIndexRgb(viewer->Lut(), &r, &g, &b, entry));
    EXPECT_EQ(r, c.r);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
    EXPECT_EQ(viewer->MethodAvailable(kLutClearSelection), 1);
  }
}

}  // namespace lut_commands_test
