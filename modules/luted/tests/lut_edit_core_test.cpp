// The LUT editor core: taking handles, availability, edit modes with their
// dialogs, the list the views read, and the view transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "lut_edit_test_support.h"

namespace luted_test {
namespace {

using Kinds = std::vector<int>;

// The counts fall from entry 0 to entry 3, so sorting by pixel count gives the same order as
// sorting by index. Tests that need a visible reordering must use another sort order.
HistPtr FourColourLut() {
  return MakeLut({{200, 40, 40, 500}, {40, 200, 40, 300}, {40, 40, 200, 200}, {120, 120, 120, 100}});
}

// Asks for each method id in turn, so the result ascends by id and expected lists must be written
// in that order.
std::vector<int> AvailableIds(const CLutEditCore& core, int scope = kLutScopePublic) {
  std::vector<int> ids;
  for (int id = 0; id < kLutEditMethodCount; ++id)
    if (core.IsMethodAvailable(id, scope)) ids.push_back(id);
  return ids;
}

TEST(LutEditCore, WithoutAHandleOnlySetupIsAvailable) {
  EditorFixture f;
  EXPECT_EQ(f.editor.TranslateMethod("Setup", kLutScopePublic), kLutEditSetup);
  // Checked over the widest scope, so a method that is merely not public cannot slip through as
  // available.
  EXPECT_EQ(AvailableIds(f.editor, kLutScopeAll), std::vector<int>{kLutEditSetup});
  EXPECT_EQ(f.editor.GetEntryAt(0), nullptr);
  EXPECT_EQ(f.editor.GetCurrentColor(), nullptr) << "no current entry gives no colour";
}

TEST(LutEditCore, AnUnquantisedHandleOffersCreateAndOpenAndShowsNoEntries) {
  HistPtr lut = FourColourLut();
  EditorFixture f;
  // The handle is set here and not through the fixture's constructor, which clears the recorded
  // notifications and would hide the one checked next.
  f.editor.SetLutHandle(lut.get(), 0);
  EXPECT_EQ(f.editor.changes, Kinds{kLutChangeWhole});
  EXPECT_EQ(AvailableIds(f.editor), (std::vector<int>{kLutEditCreate, kLutEditOpen, kLutEditSetup}));
  EXPECT_EQ(f.editor.GetEntryAt(0), nullptr);
  EXPECT_EQ(f.editor.FindEntryByIndex(0), nullptr);
  EXPECT_NE(f.lut(), lut.get()) << "the core keeps a copy of its own";
  // Reading the flag also clears it, so a second caller gets 0.
  EXPECT_EQ(f.editor.TakeNewFlag(), 1);
  EXPECT_EQ(f.editor.TakeNewFlag(), 0);
}

TEST(LutEditCore, AQuantisedHandleShowsItsEntriesInIndexOrderWithTheirCounts) {
  HistPtr lut = FourColourLut();
  EditorFixture f(lut.get());
  // The palette has 256 entries, but the list holds the four in use; the free ones are left out
  // unless showing all is switched on.
  ASSERT_EQ(f.editor.GetEntryCount(), 4);
  const int counts[] = {500, 300, 200, 100};
  for (int pos = 0; pos < 4; ++pos) {
    const CLutColor* entry = f.editor.GetEntryAt(pos);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetIndex(), pos);
    EXPECT_EQ(entry->GetCount(), counts[pos]);
  }
  EXPECT_EQ(f.editor.GetTotalPixelCount(), 1100);
  EXPECT_EQ(f.editor.GetMaxCount(), 500);
  EXPECT_EQ(f.editor.IsModified(), 0);
  EXPECT_EQ(f.editor.IsMethodAvailable(kLutEditUndo, kLutScopePublic), 0) << "a new copy has no history";
  EXPECT_EQ(f.editor.IsMethodActivated(kLutEditSortByIndex, kLutScopePublic), 1);
}

TEST(LutEditCore, AFullPaletteLeavesNoRoomToInsertImportOrExplode) {
  HistPtr lut = MakeFullLut();
  EditorFixture f(lut.get());
  // With a current entry set, the refusal to explode can only come from the full palette and not
  // from having nothing to explode.
  ASSERT_EQ(f.editor.SetCurrentAt(0), 1);
  for (int id : {kLutEditInsertColor, kLutEditImportColor, kLutEditExplodeColor})
    EXPECT_EQ(f.editor.IsMethodAvailable(id, kLutScopePublic), 0) << id;
  for (int id : {kLutEditMergeColor, kLutEditRemoveColor, kLutEditProtectColor})
    EXPECT_EQ(f.editor.IsMethodAvailable(id, kLutScopePublic), 1) << id;
}

TEST(LutEditCore, AFailedDuplicateKeepsTheOldHandleAndStillNotifies) {
  HistPtr lut = FourColourLut();
  EditorFixture f(lut.get());
  // This is the copy the core made in the fixture. Comparing pointers afterwards shows that this
  // very copy was kept, not replaced by an equal one.
  ColorHist* own = f.lut();
  HistPtr gone(ColorHistCreate());
  ColorHist* stale = gone.get();
  gone.reset();
  f.editor.SetLutHandle(stale, 1);
  EXPECT_EQ(f.lut(), own);
  EXPECT_EQ(f.editor.changes, Kinds{kLutChangeWhole});
}

// Releasing the handle does not empty the list: the count and the first entry stay readable
// although there is no LUT behind them. What a user can do falls back to setup alone, so views
// must not take a filled list as a sign that a handle is present.
TEST(LutEditCore, ReleasingTheHandleKeepsTheListForTheShowAllView) {
  HistPtr lut = FourColourLut();
  EditorFixture f(lut.get());
  f.editor.SetShowAllEntries(1);
  // Taken after showing all was switched on, because that call rebuilds the list and changes its
  // length.
  const int shown = f.editor.GetEntryCount();
  f.editor.SetLutHandle(nullptr, 0);
  EXPECT_EQ(f.lut(), nullptr);
  EXPECT_EQ(f.editor.IsQuantised(), 0);
  EXPECT_EQ(f.editor.GetEntryCount(), shown);
  EXPECT_NE(f.editor.GetEntryAt(0), nullptr);
  EXPECT_EQ(AvailableIds(f.editor, kLutScopeAll), std::vector<int>{kLutEditSetup});
}

TEST(LutEditCore, TheCurrentEntryFollowsTheListAndItsColourIsACopy) {
  HistPtr lut = FourColourLut();
  EditorFixture f(lut.get());
  ASSERT_EQ(f.editor.SetCurrentRgb(40, 200, 40), 1);
  EXPECT_EQ(f.editor.changes, Kinds{kLutChangeCurrent});
  EXPECT_EQ(f.editor.GetCurrentIndex(), 1);
  EXPECT_EQ(f.editor.GetCurrentPosition(), 1);
  // No entry was current before, so there is no previous position to report and -1 stands for
  // none.
  EXPECT_EQ(f.editor.GetPreviousPosition(), -1);
  // The current entry is kept in the LUT as well as in the editor, and the two must agree.
  EXPECT_EQ(ColorHistGetCurSelect(f.lut()), 1);
  auto colour = f.editor.GetCurrentColor();
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->g, 200);
  // The colour carries its HSV value too, which is the largest channel: max(40, 200, 40) = 200.
  EXPECT_EQ(colour->v, 200);

  f.editor.SetSortOrder(kLutSortPixelCount);  // 500, 300, 200, 100: unchanged
  // With the usual luma weights green comes to about 134, ahead of grey at 120, red at 88 and blue
  // at 58, so the brightest entry leads. The current entry keeps index 1 while its position moves
  // from 1 to 0.
  f.editor.SetSortOrder(kLutSortLuma);        // green first
  EXPECT_EQ(f.editor.GetCurrentPosition(), 0) << "the position follows a new order";
  EXPECT_EQ(f.editor.GetEntryIndexAt(0), 1);
  EXPECT_EQ(f.editor.SetCurrentRgb(1, 2, 3), 0) << "a colour not in the list";
}

// A position outside the list is answered with neutral values instead of a failure: index -1, no
// colour, plain status and count 0. For these getters -1 is just such a position, whereas for
// GetEntryAt it means the next entry.
TEST(LutEditCore, EntriesAreReadByPosition) {
  HistPtr lut = MakeLut({{200, 40, 40, 500}, {40, 200, 40, 300, -1, -1, -1, true}, {40, 40, 200, 200}});
  EditorFixture f(lut.get());
  f.editor.ToggleSelectAt(2);
  struct Case {
    int pos;
    int index;
    Rgb rgb;
    int status;
    int count;
  };
  const Case cases[] = {{0, 0, {200, 40, 40}, kLutColorPlain, 500},
                        {1, 1, {40, 200, 40}, kLutColorProtected, 300},
                        {2, 2, {40, 40, 200}, kLutColorSelected, 200},
                        {3, -1, {}, kLutColorPlain, 0},
                        {-1, -1, {}, kLutColorPlain, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(f.editor.GetEntryIndexAt(c.pos), c.index) << c.pos;
    EXPECT_EQ(f.editor.GetEntryStatusAt(c.pos), c.status) << c.pos;
    EXPECT_EQ(f.editor.GetEntryCountAt(c.pos), c.count) << c.pos;
    const double* rgb = f.editor.GetEntryRgbAt(c.pos);
    // Exactly the positions with a valid index must give a colour; the null check below keeps the
    // other two from being dereferenced.
    ASSERT_EQ(rgb != nullptr, c.index >= 0) << c.pos;
    if (rgb) {
      EXPECT_EQ((Rgb{int(rgb[0]), int(rgb[1]), int(rgb[2])}), c.rgb) << c.pos;
    }
  }
  // Iteration: a position, then the entries after it.
  EXPECT_EQ(f.editor.GetEntryAt(1)->GetIndex(), 1);
  // A read by position leaves a cursor there, and -1 moves it on: after position 1 comes entry 2,
  // then null at the end. The cursor belongs to the editor, so another GetEntryAt call inside such
  // a loop would disturb it.
  EXPECT_EQ(f.editor.GetEntryAt(-1)->GetIndex(), 2);
  EXPECT_EQ(f.editor.GetEntryAt(-1), nullptr);
}

struct SortCase {
  int order;
  int activatedMethod;
};

// The order of the cases matters. A new editor sorts by index, so that order cannot come first,
// where setting it would change nothing and send no notification.
TEST(LutEditCore, ASortOrderChangeActivatesItsMethodAndNotifiesOnce) {
  const SortCase cases[] = {{kLutSortPixelCount, kLutEditSortByCount},
                            {kLutSortHsv, kLutEditSortByHsv},
                            {kLutSortLuma, kLutEditSortByRgb},
                            {kLutSortIndex, kLutEditSortByIndex},
                            {kLutSortDepth, 0}};
  HistPtr lut = FourColourLut();
  EditorFixture f(lut.get());
  for (const SortCase& c : cases) {
    f.editor.changes.clear();
    f.editor.SetSortOrder(c.order);
    EXPECT_EQ(f.editor.changes, Kinds{kLutChangeWhole}) << c.order;
    // Relies on the sort methods having consecutive ids. The depth order belongs to none of them,
    // so its 0 expects every flag in this range to be off.
    for (int method = kLutEditSortByIndex; method <= kLutEditSortByRgb; ++method)
      EXPECT_EQ(f.editor.IsMethodActivated(method, kLutScopePublic), method == c.activatedMethod ? 1 : 0)
          << "order " << c.order << " method " << method;
    f.editor.changes.clear();
    f.editor.SetSortOrder(c.order);
    EXPECT_TRUE(f.editor.changes.empty()) << "the same order again changes nothing";
  }
}

// The modes exclude one another: entering one switches off the flag of the last, and 0 means no
// mode. Merging has an operation to apply and picking has none, so the apply function comes and
// goes with the mode.
TEST(LutEditCore, EditModesSwitchTheirActivatedFlagAndApplyFunction) {
  HistPtr lut = FourColourLut();
  EditorFixture f(lut.get());
  f.editor.SetCurrentAt(0);
  f.editor.SetEditMode(kLutEditMergeColor);
  EXPECT_EQ(f.editor.IsMethodActivated(kLutEditMergeColor, kLutScopePublic), 1);
  EXPECT_EQ(f.editor.IsMethodAvailable(kLutEditApplyFunction, kLutScopePublic), 1);
  f.editor.SetEditMode(kLutEditPickColor);
  EXPECT_EQ(f.editor.IsMethodActivated(kLutEditMergeColor, kLutScopePublic), 0);
  EXPECT_EQ(f.editor.IsMethodActivated(kLutEditPickColor, kLutScopePublic), 1);
  EXPECT_EQ(f.editor.IsMethodAvailable(kLutEditApplyFunction, kLutScopePublic), 0);
  f.editor.SetEditMode(0);
  EXPECT_EQ(f.editor.GetEditMode(), 0);
  EXPECT_EQ(f.editor.IsMethodActivated(kLutEditPickColor, kLutScopePublic), 0);
}

struct DialogCase {
  int mode;
  void (CLutEditCore::*open)(CWnd*);
  LutApplyDialogSpec spec;
};

TEST(LutEditCore, OpensEachApplyFunctionDialogWithItsValuesAndClosesItOnTheNextMode) {
  // Each spec lists the template, the starting value, its minimum and maximum, and the scale. The
  // minor percentage runs from 0 to 1 in fractions such as 0.75, and it alone has a scale other
  // than 1.
  const DialogCase cases[] = {
      {kLutEditMergeSimilar, &CLutEditCore::OpenSimilarDialog, {kLutDialogColorDistance, 20, 0, 100, 1}},
      {kLutEditRemoveSimilar, &CLutEditCore::OpenSimilarDialog, {kLutDialogColorDistance, 20, 0, 100, 1}},
      {kLutEditExplodeColor, &CLutEditCore::OpenExplodeDialog, {kLutDialogColorCount, 10, 1, 63, 1}},
      {kLutEditRemoveMinor, &CLutEditCore::OpenMinorDialog, {kLutDialogMinorPercent, 0.75, 0, 1, 1000}},
  };
  HistPtr lut = FourColourLut();
  EditorFixture f(lut.get());
  f.editor.SetCurrentAt(0);
  for (const DialogCase& c : cases) {
    // Emptied for each case, so that entry 0 below is this mode's dialog and the closings counted
    // are its own.
    f.window.dialogsOpened.clear();
    f.window.dialogsClosed.clear();
    f.editor.SetEditMode(c.mode);
    (f.editor.*c.open)(nullptr);
    ASSERT_EQ(f.window.dialogsOpened.size(), 1u) << c.mode;
    const LutApplyDialogSpec& got = f.window.dialogsOpened[0];
    EXPECT_EQ(got.templateId, c.spec.templateId);
    EXPECT_EQ(got.value, c.spec.value);
    EXPECT_EQ(got.minimum, c.spec.minimum);
    EXPECT_EQ(got.maximum, c.spec.maximum);
    EXPECT_EQ(got.scale, c.spec.scale);
    f.editor.SetEditMode(0);
    EXPECT_EQ(f.window.dialogsClosed, std::vector<int>{1}) << "the dialog is asked to close once";
    // The same call with no dialog left open must not ask for a second closing.
    f.editor.SetEditMode(0);
    EXPECT_EQ(f.window.dialogsClosed.size(), 1u);
  }
  EXPECT_EQ(f.editor.GetExplodeCount(), 10);
}

// The parameter is cut to a whole number for the explode count, so 12.9 gives 12. Converting a
// double beyond the int range is undefined in C++, so 1e300 has to be clamped before the
// conversion. In a mode without a parameter the value is dropped silently: 3 leaves the count as
// it was and sends nothing.
TEST(LutEditCore, TheParameterCountsOnlyInModesThatTakeOne) {
  HistPtr lut = FourColourLut();
  EditorFixture f(lut.get());
  f.editor.SetCurrentAt(0);
  f.editor.SetEditMode(kLutEditExplodeColor);
  f.editor.SetParameter(12.9);
  EXPECT_EQ(f.editor.GetExplodeCount(), 12);
  f.editor.SetParameter(1e300);
  EXPECT_EQ(f.editor.GetExplodeCount(), 2147483647) << "a huge value is clamped, not undefined";
  f.editor.SetEditMode(kLutEditInsertColor);
  f.editor.changes.clear();
  f.editor.SetParameter(3);
  EXPECT_TRUE(f.editor.changes.empty());
  EXPECT_EQ(f.editor.GetExplodeCount(), 2147483647);
}

TEST(LutEditCore, DestroyingTheCoreClosesItsOpenDialog) {
  HistPtr lut = FourColourLut();
  // Declared outside the inner block because the editor keeps a reference to it and uses it while
  // being destroyed. The shared fixture would not do: its window dies together with the editor and
  // could not be asked afterwards.
  ScriptedLutWindow window;
  {
    RecordingEditor editor(window);
    editor.SetLutHandle(lut.get(), 1);
    editor.SetCurrentAt(0);
    editor.SetEditMode(kLutEditRemoveMinor);
    editor.OpenMinorDialog(nullptr);
    EXPECT_EQ(window.OpenDialogs(), 1);
  }
  EXPECT_EQ(window.OpenDialogs(), 0);
}

// ---- View transform ----

struct Point {
  int index;
  double x, y, z;
};

// Sorts the points by index because the lists compared may be in different orders, for example by
// depth. Matching by position would then compare different colours.
std::vector<Point> PointsOf(CLutColorList& list) {
  std::vector<Point> points;
  for (int pos = 0; pos < list.GetEntryCount(); ++pos) {
    const CLutColor* e = list.GetAt(pos);
    points.push_back({e->GetIndex(), e->x, e->y, e->z});
  }
  std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.index < b.index; });
  return points;
}

// The same for the editor's colours, read through GetEntryAt, which moves the editor's cursor.
std::vector<Point> PointsOf(CLutEditCore& core) {
  std::vector<Point> points;
  for (int pos = 0; pos < core.GetEntryCount(); ++pos) {
    const CLutColor* e = core.GetEntryAt(pos);
    points.push_back({e->GetIndex(), e->x, e->y, e->z});
  }
  std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.index < b.index; });
  return points;
}

// The size check must be an ASSERT, since the loop indexes both vectors by the first one's size.
// It ends only this function, so the calling test carries on. The tolerance of 1e-9 absorbs the
// rounding that separate turns add up.
void ExpectSamePoints(const std::vector<Point>& a, const std::vector<Point>& b, const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].index, b[i].index) << what;
    EXPECT_NEAR(a[i].x, b[i].x, 1e-9) << what << " index " << a[i].index;
    EXPECT_NEAR(a[i].y, b[i].y, 1e-9) << what << " index " << a[i].index;
    EXPECT_NEAR(a[i].z, b[i].z, 1e-9) << what << " index " << a[i].index;
  }
}

// Rotations do not commute, so this also pins the order: the turn given first in SetRotation is
// applied before the one given third. The frame and the colours are compared separately because
// they are separate lists that must turn together.
TEST(LutEditCore, StepwiseRotationsAccumulateToTheAbsoluteOne) {
  HistPtr lut = FourColourLut();
  EditorFixture stepwise(lut.get()), absolute(lut.get());
  stepwise.editor.SetSortOrder(kLutSortDepth);
  absolute.editor.SetSortOrder(kLutSortDepth);
  stepwise.editor.Rotate(30, 0, 0);
  stepwise.editor.Rotate(0, 0, 40);
  absolute.editor.SetRotation(30, 0, 40);
  ExpectSamePoints(PointsOf(stepwise.editor.GetFrameList()), PointsOf(absolute.editor.GetFrameList()), "frame");
  ExpectSamePoints(PointsOf(stepwise.editor), PointsOf(absolute.editor), "colours");

  // A rebuild from the palette reproduces the accumulated rotation.
  const std::vector<Point> turned = PointsOf(stepwise.editor);
  // The palette holds no rotation, so the rebuilt points match only if the editor keeps the
  // accumulated turn and applies it to the new list.
  stepwise.editor.RefreshFromHandle();
  ExpectSamePoints(turned, PointsOf(stepwise.editor), "rebuilt colours");
  // A depth-ordered list stays ordered far to near.
  for (int pos = 1; pos < stepwise.editor.GetEntryCount(); ++pos)
    EXPECT_GE(stepwise.editor.GetEntryAt(pos - 1)->z, stepwise.editor.GetEntryAt(pos)->z);
}

TEST(LutEditCore, AScaleOfZeroOrBelowIsRefusedAndChangesNothing) {
  HistPtr lut = FourColourLut();
  EditorFixture f(lut.get());
  const CLutColor* white = nullptr;
  // Starts at position 0 and then steps with -1 until null. The corner with index 7 is white, at
  // 1.0 on the x axis before scaling.
  for (CLutColor* corner = f.editor.GetFrameList().GetAt(0); corner; corner = f.editor.GetFrameList().GetAt(-1))
    if (corner->GetIndex() == 7) white = corner;
  ASSERT_NE(white, nullptr);
  // NaN is listed because every ordered comparison with it is false: a check for zero or below
  // would let it through, while a check for above zero refuses it.
  for (double factor : {0.0, -2.0, std::nan("")}) {
    EXPECT_FALSE(f.editor.SetScale(factor, factor, factor)) << factor;
    EXPECT_EQ(f.editor.GetScaleMatrix().Get(0, 0), 1.0);
    EXPECT_DOUBLE_EQ(white->x, 1.0);
  }
  EXPECT_TRUE(f.editor.SetScale(2, 2, 2));
  // The pointer was taken before the scaling, so this relies on the points being updated in place
  // and not rebuilt.
  EXPECT_DOUBLE_EQ(white->x, 2.0);
  EXPECT_TRUE(f.editor.SetScale(0.5, 0.5, 0.5));
  // The scale replaces the former one: 0.5 after 2 gives 0.5, where multiplying them would give
  // 1.0.
  EXPECT_DOUBLE_EQ(white->x, 0.5);
  // A channel from 0 to 255 is laid on -1 to 1 around 127.5, then scaled: red 200 gives 72.5 · 2 /
  // 255 ≈ 0.569, and half of that is about 0.284.
  EXPECT_NEAR(f.editor.GetEntryAt(0)->x, (200 - 127.5) * 2 / 255 * 0.5, 1e-12);
}

}  // namespace
}  // namespace luted_test
