// The viewer object: its state after construction, its bits and flags, the
// tool it makes, opening images from devices made in memory, the Handle
// property and the view operations with their limits.
#include <cmath>

#include "method_vocabulary.h"
#include "vengine_geometry.h"
#include "viewer_test_support.h"

using namespace viewer_test;
namespace dispid = viewer_dispid;

namespace {

// Drives one viewer through both its C++ methods and its dispatch members, and checks the outcome
// in three places: the viewer's own answers, the engine behind its handle, and the events gathered
// by the sink. Most tests first load an image made in memory, since the view operations refuse to
// work without one. The sink keeps events across loads, so a test that counts them clears it first
// or allows for the earlier ones. The expected numbers rest on a window of 200 x 100 pixels.
constexpr int kGrey = 256;
constexpr int kRgb = 16;
constexpr int kOneBit = 2;

class Viewer : public ViewerTest {
 protected:
  // Loads a grey image of width x height.
  void LoadGrey(int width, int height) {
    // The image is handed over to Load and not deleted here. A failed assertion leaves only this
    // helper; the calling test runs on.
    auto* image = new MemoryImage(width, height, kGrey);
    ASSERT_TRUE(Load(image));
  }
  double ScaleNow() { return viewer->ScaleValue(); }
  // Gives (rows done, rows in all) for each load report since the sink was last cleared, over
  // several loads if there were several.
  std::vector<std::pair<double, double>> Progress() {
    std::vector<std::pair<double, double>> p;
    for (const EventSink::Event& e : sink->Of(viewer_event::kLoadInProgress)) p.emplace_back(e.values[0], e.values[1]);
    return p;
  }
  // Calls a member with one double and one BOOL.
  bool CallR8(DISPID id, double value, bool flag) {
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_R8;
    args[0].dblVal = value;
    args[1].vt = VT_BOOL;
    // A COM boolean is true as -1, not 1, so the constants are used instead of the C++ value.
    args[1].boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
    VARIANT result;
    VariantInit(&result);
    // A call that fails is reported here, so a false return in a passing test means the member
    // itself answered false.
    EXPECT_EQ(PfDispInvoke(dispatch.Get(), id, DISPATCH_METHOD, args, 2, &result), S_OK);
    const bool r = result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE;
    VariantClear(&result);
    return r;
  }
};

TEST_F(Viewer, AFreshViewerOffersFileOpenAndScrollBarsAndKeepsInsideUnseen) {
  struct Case {
    DISPID member;
    LONG id;
    LONG expected;
  };
  // Keep inside is on from the start, yet GetFlag answers 0 for it while IsMethodActivated answers
  // 1. The ids -1, 72 and 1000 must be answered with 0, not with an error.
  for (const Case& c : {Case{dispid::kIsMethodAvailable, kFileOpen, 1}, Case{dispid::kIsMethodAvailable, kFileSave, 0},
                        Case{dispid::kIsMethodAvailable, -1, 0}, Case{dispid::kIsMethodAvailable, 72, 0},
                        Case{dispid::kIsMethodActivated, 1000, 0}, Case{dispid::kIsMethodActivated, kScrollBars, 1},
                        Case{dispid::kIsMethodActivated, kFlagKeepInside, 1}, Case{dispid::kGetFlag, kScrollBars, 1},
                        Case{dispid::kGetFlag, kFlagKeepInside, 0}, Case{dispid::kIsMethodAvailable, kImageShown, 0}}) {
    SCOPED_TRACE(testing::Message() << "member " << c.member << " id " << c.id);
    EXPECT_EQ(I4(c.member, {Arg::I4(c.id)}) != 0, c.expected != 0);
  }
  EXPECT_EQ(I4(dispid::kUiMode, {}, DISPATCH_PROPERTYGET), 0);
  EXPECT_EQ(I4(dispid::kHandle, {}, DISPATCH_PROPERTYGET), 0);
  EXPECT_EQ(viewer->KeyRepeatCounter(), 1000);
  EXPECT_EQ(viewer->ControlCursorId(), 104);
  EXPECT_FALSE(Bool(dispid::kIsModified, {}));
  EXPECT_EQ(viewer->ToolHolder(), nullptr) << "no tool before a mode or an image";
}

TEST_F(Viewer, TheHostProtocolAnswersOneAndChangesNothing) {
  for (DISPID id : {dispid::kBxlCreate, dispid::kBxlActivate, dispid::kBxlDeActivate, dispid::kBxlFree,
                    dispid::kBxlDumpLanguage})
    for (LONG argument : {5, -1, 0}) EXPECT_EQ(I4(id, {Arg::I4(argument)}), 1) << id;
  EXPECT_TRUE(Bool(dispid::kIsMethodAvailable, {Arg::I4(kFileOpen)}));
}

// The result says whether the flag was taken, not its new state: switching the grid off also
// answers true. Keep inside, which SetFlag refuses, is switched by KeepViewInsideWindow instead;
// there 0 turns it off and -1 changes nothing.
TEST_F(Viewer, SetFlagTakesOnlyAvailableFlagsFromSixtyTwoToSeventy) {
  EXPECT_FALSE(viewer->SetFlag(61, 1));
  EXPECT_FALSE(viewer->SetFlag(71, 1));
  EXPECT_FALSE(viewer->SetFlag(kFlagViewGrid, 1)) << "not available before an image";
  EXPECT_FALSE(viewer->SetFlag(kFlagKeepInside, 0)) << "keep inside is never available";
  EXPECT_TRUE(viewer->MethodActivated(kFlagKeepInside));
  LoadGrey(8, 8);
  EXPECT_TRUE(viewer->SetFlag(kFlagViewGrid, 5));
  EXPECT_TRUE(viewer->GetFlag(kFlagViewGrid));
  EXPECT_TRUE(viewer->SetFlag(kFlagViewGrid, 0));
  EXPECT_FALSE(viewer->GetFlag(kFlagViewGrid));
  EXPECT_FALSE(viewer->KeepViewInsideWindow(-1));
  EXPECT_TRUE(viewer->MethodActivated(kFlagKeepInside));
  EXPECT_TRUE(viewer->KeepViewInsideWindow(0));
  EXPECT_FALSE(viewer->MethodActivated(kFlagKeepInside));
}

TEST_F(Viewer, EveryModeGetsTheDefaultToolWhichMarksIdZero) {
  for (LONG mode : {5, 6, 0, 41, -3}) {
    SCOPED_TRACE(mode);
    // Two marks are set by hand before each mode, so that their absence afterwards proves the mode
    // change cleared them.
    viewer->MethodActivated(kToolsZoomIn, 1);
    viewer->MethodAvailable(kViewCrop, 1);
    I4(dispid::kUiMode, {Arg::I4(mode)}, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(I4(dispid::kUiMode, {}, DISPATCH_PROPERTYGET), mode);
    ASSERT_NE(viewer->ToolHolder(), nullptr);
    ASSERT_NE(dynamic_cast<CDefaultTool*>(viewer->ToolHolder()->Tool()), nullptr);
    EXPECT_EQ(viewer->ToolHolder()->Tool()->CursorId(), 104);
    EXPECT_TRUE(viewer->MethodActivated(0));
    EXPECT_FALSE(viewer->MethodActivated(kToolsZoomIn));
    EXPECT_FALSE(viewer->MethodAvailable(kViewCrop));
  }
}

TEST_F(Viewer, ALoadReportsAtEachHundredthAndAtTheEnd) {
  LoadGrey(4, 1200);
  const auto progress = Progress();
  // 1200 rows make a report every 12 rows, from 0 to 1188, which is 100 reports, and one more at
  // 1200. With 50 rows, fewer than a hundred, only the first and the last remain.
  ASSERT_EQ(progress.size(), 101u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(progress[static_cast<size_t>(i)], std::make_pair(12.0 * i, 1200.0)) << i;
  EXPECT_EQ(progress.back(), std::make_pair(1200.0, 1200.0));

  sink->events.clear();
  LoadGrey(4, 50);
  EXPECT_EQ(Progress(), (std::vector<std::pair<double, double>>{{0, 50}, {50, 50}}));
}

// An image of no rows is accepted: an empty engine is shown, the last report
// says (0, 0), and painting and zooming it draws only the workspace.
TEST_F(Viewer, AnImageOfHeightZeroIsShownEmpty) {
  LoadGrey(8, 8);
  sink->events.clear();
  auto* image = new MemoryImage(16, 0, kGrey);
  EXPECT_TRUE(Load(image));
  EXPECT_NE(viewer->GetHandle(), nullptr);
  EXPECT_TRUE(viewer->MethodAvailable(kImageShown));
  EXPECT_EQ(Progress(), (std::vector<std::pair<double, double>>{{0, 0}}));
  // A height of 0 must not turn the scale into infinity or NaN, because the zoom steps that follow
  // start from it.
  EXPECT_TRUE(std::isfinite(viewer->ScaleValue()));
  viewer->ScalePlus();
  viewer->ScaleMinus();
  EXPECT_TRUE(std::isfinite(viewer->ScaleValue()));
  InvalidateRect(window, nullptr, TRUE);
  // UpdateWindow paints at once, so a failure in painting the empty image falls within this test.
  UpdateWindow(window);
}

TEST_F(Viewer, AStopAtTheFirstReportLeavesNoImage) {
  LoadGrey(8, 8);
  // COM passes arguments last to first: args[0] is the stop flag, given by reference, although
  // values[0] of the same event is the row count. Setting it at the first report ends the load.
  sink->onEvent = [](const EventSink::Event& e, VARIANT* args, UINT count) {
    if (e.id == viewer_event::kLoadInProgress && count == 3 && (args[0].vt & VT_BYREF)) *args[0].plVal = TRUE;
  };
  auto* image = new MemoryImage(8, 300, kGrey);
  EXPECT_FALSE(Load(image));
  // The 8 x 8 image shown before is gone as well; a stopped load does not bring it back.
  EXPECT_EQ(viewer->GetHandle(), nullptr);
  EXPECT_FALSE(viewer->MethodAvailable(kImageShown));
  // The first report and the final one, nothing between.
  EXPECT_EQ(Progress().size(), 2u + 2u) << "two of the earlier load, then two";
}

TEST_F(Viewer, GreyImagesAnnounceAnEmptyLutAndColourImagesTheirOwn) {
  LoadGrey(8, 8);
  ASSERT_EQ(sink->Of(viewer_event::kLutChanged).size(), 1u);
  EXPECT_EQ(sink->Of(viewer_event::kLutChanged)[0].values, (std::vector<double>{0, 0}));
  sink->events.clear();
  auto* colour = new MemoryImage(8, 8, kRgb);
  ASSERT_TRUE(Load(colour));
  const auto lut = sink->Of(viewer_event::kLutChanged);
  // A colour load first announces 0 and then the id of the table the viewer now holds, so a
  // listener lets go of the old one before it learns the new one.
  ASSERT_EQ(lut.size(), 2u);
  EXPECT_EQ(lut[0].values[0], 0);
  EXPECT_EQ(lut[1].values[0], static_cast<double>(ColorHistGetId(viewer->Lut())));
  EXPECT_NE(lut[1].values[0], 0);
}

TEST_F(Viewer, ABilevelImageWithoutPaletteIsBlackOnWhite) {
  auto* image = new MemoryImage(16, 4, kOneBit);
  ASSERT_TRUE(Load(image));
  // The 9s are neither black nor white, so an entry the engine leaves unwritten fails the check.
  std::uint8_t red[2] = {9, 9}, green[2] = {9, 9}, blue[2] = {9, 9};
  OCHANDLE engine = viewer->GetHandle();
  ocMethodAs<OcViewGetPaletteFn>(engine, "mGetPalette")(engine, 2, 1, red, green, blue);
  // The OR is 0 only if all three parts are 0, and the AND is 255 only if all three are 255.
  EXPECT_EQ(red[0] | green[0] | blue[0], 0);
  EXPECT_EQ(red[1] & green[1] & blue[1], 255);
}

TEST_F(Viewer, TheImageKindDecidesTheLutAndFilterCommands) {
  struct Case {
    int dataType;
    bool lutCreate, spot, speckle, gamma, countColours;
  };
  for (const Case& c : {Case{kGrey, false, false, false, true, true}, Case{kRgb, true, true, false, true, true},
                        Case{kOneBit, false, false, true, false, false}}) {
    SCOPED_TRACE(c.dataType);
    // The same viewer takes the images in turn, so commands must also be withdrawn: the spot tool
    // comes with the colour image and has to go again with the bilevel one.
    ASSERT_TRUE(Load(new MemoryImage(16, 4, c.dataType)));
    EXPECT_EQ(viewer->MethodAvailable(kLutCreate) != 0, c.lutCreate);
    EXPECT_EQ(viewer->MethodAvailable(kToolsSpot) != 0, c.spot);
    EXPECT_EQ(viewer->MethodAvailable(kImageSpeckleFilter) != 0, c.speckle);
    EXPECT_EQ(viewer->MethodAvailable(kAdjustGamma) != 0, c.gamma);
    EXPECT_EQ(viewer->MethodAvailable(kViewCountColors) != 0, c.countColours);
    EXPECT_TRUE(viewer->MethodAvailable(kImageShown));
  }
}

TEST_F(Viewer, HandleGivesAnIdAndTakesOnlyViewEngines) {
  LoadGrey(8, 8);
  OCHANDLE engine = viewer->GetHandle();
  const LONG id = I4(dispid::kHandle, {}, DISPATCH_PROPERTYGET);
  // The property is a signed LONG while handle ids are unsigned, so the id is cast back before
  // comparing.
  EXPECT_EQ(static_cast<std::uint32_t>(id), ocGetHandleId(engine));

  // An unknown id and a point (whose type id is the engine's) are refused.
  OCHANDLE pointClass = ocInitVPointClass();
  OCHANDLE point = ocMethodAs<OcVPointCreateFn>(pointClass, "mCreate")(pointClass, 0, 1, 2, 0);
  ASSERT_NE(point, nullptr);
  // The first id names a live object of the wrong kind, the second no object at all; after either
  // the viewer must still show its engine.
  for (LONG other : {static_cast<LONG>(ocGetHandleId(point)), 0x7FFFFF01}) {
    I4(dispid::kHandle, {Arg::I4(other)}, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(viewer->GetHandle(), engine);
  }
  // The viewer refused the point and so never owned it; the test has to destroy it.
  ocDestroy(point);

  // 0 detaches and leaves the engine to the host.
  I4(dispid::kHandle, {Arg::I4(0)}, DISPATCH_PROPERTYPUT);
  EXPECT_EQ(viewer->GetHandle(), nullptr);
  EXPECT_TRUE(ocIsObject(engine));
  EXPECT_FALSE(viewer->MethodAvailable(kImageShown));
  EXPECT_FALSE(Bool(dispid::kClose, {}));
  // Given back, it is the viewer's again and Close destroys it.
  I4(dispid::kHandle, {Arg::I4(id)}, DISPATCH_PROPERTYPUT);
  EXPECT_EQ(viewer->GetHandle(), engine);
  EXPECT_TRUE(Bool(dispid::kClose, {}));
  EXPECT_FALSE(ocIsObject(engine));
  EXPECT_FALSE(Bool(dispid::kClose, {}));
}

TEST_F(Viewer, TheViewerDestroysTheEngineItShowsWhenItGoes) {
  LoadGrey(8, 8);
  OCHANDLE engine = viewer->GetHandle();
  ASSERT_TRUE(ocIsObject(engine));
  // The framework calls TearDown again after the test body, so the fixture's TearDown must stand
  // being run twice.
  TearDown();
  EXPECT_FALSE(ocIsObject(engine));
}

TEST_F(Viewer, SmallImagesOpenAtOneAndLargeOnesFitTheWindow) {
  LoadGrey(50, 25);
  EXPECT_DOUBLE_EQ(ScaleNow(), 1.0);
  LoadGrey(500, 250);
  // 500 / 200 and 250 / 100 are both 2.5. The 50 x 25 image would fit at 0.25 but is not enlarged
  // on opening.
  EXPECT_DOUBLE_EQ(ScaleNow(), 2.5);
}

TEST_F(Viewer, ZoomingInStopsAtOneThirtySecond) {
  LoadGrey(50, 25);
  // Each step halves the value, so five steps lead from 1 to 1/32 and the remaining three must
  // change nothing.
  for (int i = 0; i < 8; ++i) Bool(dispid::kScaleMinus, {});
  EXPECT_DOUBLE_EQ(ScaleNow(), 0.03125);
  EXPECT_FALSE(viewer->MethodAvailable(kViewZoomIn));
  EXPECT_TRUE(viewer->MethodAvailable(kViewZoomOut));
}

TEST_F(Viewer, ZoomingOutStopsAtTheLargerOfOneAndTheFitValue) {
  LoadGrey(50, 25);
  ASSERT_TRUE(CallR8(dispid::kScale, 0.25, true));
  std::vector<double> seen;
  for (int i = 0; i < 3; ++i) {
    Bool(dispid::kScalePlus, {});
    seen.push_back(ScaleNow());
  }
  // The fit value of this image is 0.25, so the limit is 1: the value doubles to 0.5 and 1.0, then
  // stays.
  EXPECT_EQ(seen, (std::vector<double>{0.5, 1.0, 1.0}));
  EXPECT_FALSE(viewer->MethodAvailable(kViewZoomOut));

  LoadGrey(500, 250);
  EXPECT_TRUE(CallR8(dispid::kScale, 4.0, true));
  EXPECT_DOUBLE_EQ(ScaleNow(), 2.5);
  EXPECT_TRUE(CallR8(dispid::kScale, 0.0, true));
  EXPECT_DOUBLE_EQ(ScaleNow(), 2.5) << "0 fits";
  const auto changes = sink->Of(viewer_event::kScaleChange);
  ASSERT_FALSE(changes.empty());
  // The event carries the value after limiting, not the 4.0 or the 0 that was asked for.
  EXPECT_DOUBLE_EQ(changes.back().values[0], 2.5);
}

// GetRotate answers degrees, as Rotate takes them; 0 without an image.
TEST_F(Viewer, GetRotateAnswersTheViewsTurnInDegrees) {
  EXPECT_EQ(I4(dispid::kGetRotate, {}), 0);
  LoadGrey(40, 20);
  EXPECT_TRUE(CallR8(dispid::kRotate, 30.0, true));
  EXPECT_EQ(I4(dispid::kGetRotate, {}), 30);
  // With a false flag the angle is added to the present turn: 30 + 60 = 90.
  EXPECT_TRUE(CallR8(dispid::kRotate, 60.0, false));
  EXPECT_EQ(I4(dispid::kGetRotate, {}), 90);
}

TEST_F(Viewer, ViewOperationsAnswerZeroWithoutAnImage) {
  for (DISPID id : {dispid::kScaleExtents, dispid::kScaleClear, dispid::kScalePlus, dispid::kScaleMinus,
                    dispid::kRotateLeft, dispid::kRotateRight, dispid::kRotate180})
    EXPECT_FALSE(Bool(id, {})) << id;
  EXPECT_FALSE(CallR8(dispid::kScale, 2.0, false));
  EXPECT_FALSE(CallR8(dispid::kRotate, 90.0, false));
  EXPECT_FALSE(viewer->ScrollByPercent(10, 10));
  EXPECT_TRUE(sink->Of(viewer_event::kScaleChange).empty());
}

TEST_F(Viewer, ScrollingByMoreThanAWindowMovesByOneWindow) {
  LoadGrey(2000, 1000);
  // At its fit value the image would not reach past the window, and keep inside would undo the
  // scroll.
  ASSERT_TRUE(viewer->ScaleClear());
  double left0 = 0, top0 = 0, r = 0, b = 0;
  OCHANDLE engine = viewer->GetHandle();
  auto extent = ocMethodAs<OcViewGetExtentFn>(engine, "mGetExtent");
  extent(engine, &left0, &top0, &r, &b);
  ASSERT_TRUE(viewer->ScrollByPercent(150, -150));
  double left1 = 0, top1 = 0;
  extent(engine, &left1, &top1, &r, &b);
  // 150 percent is cut to 100, one window width of 200. The image moves against the scroll, so
  // scrolling right lowers its left edge and scrolling up raises its top.
  EXPECT_DOUBLE_EQ(left1 - left0, -200.0);
  EXPECT_DOUBLE_EQ(top1 - top0, 100.0);
}

TEST_F(Viewer, KeepInsideCentresASmallImage) {
  LoadGrey(50, 26);
  ASSERT_TRUE(viewer->ScaleClear());
  viewer->MoveViewBy(13, 7);
  double left = 0, top = 0, right = 0, bottom = 0;
  OCHANDLE engine = viewer->GetHandle();
  ocMethodAs<OcViewGetExtentFn>(engine, "mGetExtent")(engine, &left, &top, &right, &bottom);
  // The move by (13, 7) is undone by centring: (200 - 50) / 2 = 75 and (100 - 26) / 2 = 37. The
  // even height of 26 keeps the half a whole number.
  EXPECT_DOUBLE_EQ(left, 75.0);
  EXPECT_DOUBLE_EQ(top, 37.0);
  EXPECT_DOUBLE_EQ(right - left, 50.0);
}

TEST_F(Viewer, ACtrlWheelNotchAwayShowsATenthMore) {
  LoadGrey(500, 250);
  // The image opens at 2.5, which is also its upper limit, so a step outward from there would be
  // cut off. ScaleClear makes room for it.
  ASSERT_TRUE(viewer->ScaleClear());
  const double before = ScaleNow();
  // The wheel message carries screen coordinates, unlike the other mouse messages, so the window's
  // centre is converted first.
  POINT centre{100, 50};
  ::ClientToScreen(window, &centre);
  ::SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA),
                 MAKELPARAM(static_cast<WORD>(centre.x), static_cast<WORD>(centre.y)));
  EXPECT_NEAR(ScaleNow(), before * 1.1, 1e-9) << "a notch away: 1.1 times the scale value";
  ::SendMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-WHEEL_DELTA)),
                 MAKELPARAM(static_cast<WORD>(centre.x), static_cast<WORD>(centre.y)));
  EXPECT_NEAR(ScaleNow(), before, 1e-9) << "a notch back: divided by 1.1";
}

TEST_F(Viewer, AWindowWithoutSizeLeavesTheViewAsItWas) {
  LoadGrey(500, 250);
  const double before = ScaleNow();
  ::MoveWindow(window, 0, 0, 0, 0, TRUE);
  EXPECT_DOUBLE_EQ(ScaleNow(), before);
  // A window of 0 x 0 has no ratio to fit the rectangle to, so the zoom is refused and the scale
  // stays as it was.
  EXPECT_FALSE(viewer->ZoomToRect(10, 10, 40, 30));
  EXPECT_DOUBLE_EQ(ScaleNow(), before);
}

}  // namespace
