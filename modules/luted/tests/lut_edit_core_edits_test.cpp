// The LUT editor core's selections and edits: what each changes in the LUT,
// the snapshot it leaves, and the one notification it sends.
#include <gtest/gtest.h>

#include <vector>

#include "lut_edit_test_support.h"

namespace luted_test {
namespace {

using Kinds = std::vector<int>;

// Entries 0, 1 and 2 share one colour (their pixels lie in three cells);
// entry 2 is protected; entry 3 is far away.
HistPtr ThreeGreysLut() {
  // The counts tell which entries gave up their pixels: 150 is entries 0 and 1, 180 is entries 0,
  // 1 and 2. The total of 190 must survive every edit made on this LUT.
  return MakeLut(
      {{64, 64, 64, 100}, {64, 64, 64, 50, 72, 72, 72}, {64, 64, 64, 30, 80, 80, 80, true}, {200, 0, 0, 10}});
}

// Reads the flags from the LUT's 256 entries, not from the editor's list, so a selected entry that
// the list leaves out would still show up. The result ascends, so expected lists must be written
// in ascending order.
std::vector<int> SelectedIndexes(ColorHist* h) {
  std::vector<int> indexes;
  for (int i = 0; i < 256; ++i)
    if (IsSelected(h, i)) indexes.push_back(i);
  return indexes;
}

// Selecting and merging treat the protected entry differently: the distance takes in entry 2, but
// the merge passes over it and leaves it its 30 pixels. Entry 0 is current and so the target of
// the merge; it ends with 100 + 50 = 150.
TEST(LutEditCoreEdits, MergeSimilarAtDistanceZeroTakesTheEqualColoursButNoLockedOne) {
  HistPtr lut = ThreeGreysLut();
  EditorFixture f(lut.get());
  ASSERT_EQ(f.editor.SetCurrentAt(0), 1);
  f.editor.SetEditMode(kLutEditMergeSimilar);
  f.editor.OpenSimilarDialog(nullptr);
  f.editor.changes.clear();
  // Setting the parameter reselects at once, without a separate call. At distance 0 the three
  // entries of (64, 64, 64) match, the current one included, and (200, 0, 0) stays out.
  f.editor.SetParameter(0);
  EXPECT_EQ(f.editor.changes, Kinds{kLutChangeFlags});
  EXPECT_EQ(SelectedIndexes(f.lut()), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(f.editor.GetSelectedCount(), 3);

  f.editor.changes.clear();
  EXPECT_EQ(f.editor.MergeSelected(), 1);
  EXPECT_EQ(f.editor.changes, Kinds{kLutChangeWhole});
  EXPECT_EQ(ColorHistGetIndexColorCount(f.lut(), 0), 150);
  EXPECT_TRUE(IsFree(f.lut(), 1));
  EXPECT_FALSE(IsFree(f.lut(), 2));
  EXPECT_EQ(ColorHistGetIndexColorCount(f.lut(), 2), 30);
  EXPECT_EQ(f.editor.IsModified(), 1);
  EXPECT_EQ(f.editor.IsMethodAvailable(kLutEditUndo, kLutScopePublic), 1);
}

// Unlike a merge, a removal has no target, so the current entry goes as well. No dialog is opened
// here: in this mode the parameter alone makes the selection.
TEST(LutEditCoreEdits, RemoveSimilarRemovesTheCurrentColourToo) {
  HistPtr lut = ThreeGreysLut();
  EditorFixture f(lut.get());
  f.editor.SetCurrentAt(0);
  f.editor.SetEditMode(kLutEditRemoveSimilar);
  f.editor.SetParameter(0);
  f.editor.changes.clear();
  EXPECT_EQ(f.editor.RemoveSelected(), 2) << "entries 0 and 1; the protected 2 stays";
  EXPECT_EQ(f.editor.changes, Kinds{kLutChangeWhole});
  EXPECT_TRUE(IsFree(f.lut(), 0));
  EXPECT_TRUE(IsFree(f.lut(), 1));
  // The list is rebuilt after the removal, so a freed index can no longer be found in it.
  EXPECT_EQ(f.editor.FindEntryByIndex(0), nullptr);
  // The freed pixels go to the nearest entry in use: the protected grey.
  EXPECT_EQ(ColorHistGetIndexColorCount(f.lut(), 2), 180);
  // Together with the 180 above this gives 190, so the removal lost no pixel and sent none to the
  // red entry.
  EXPECT_EQ(ColorHistGetIndexColorCount(f.lut(), 3), 10);
}

// The limit is inclusive: 0.75 percent of 1,000,000 is 7500, so 7500 is taken and 7501 is not. No
// parameter is set, so this also pins the default that the dialog opens with. The entry of 100
// pixels is small enough but locked, which leaves three selected.
TEST(LutEditCoreEdits, RemoveMinorSelectsUnlockedEntriesOfOneTo7500PixelsOfAMillion) {
  struct Case {
    int count;
    bool locked;
    bool selected;
  };
  const Case cases[] = {{7500, false, true}, {7501, false, false}, {1, false, true},
                        {100, true, false},  {3000, false, true},  {981'898, false, false}};
  HistPtr lut = MakeLut({{8, 8, 8, 7500},
                         {40, 8, 8, 7501},
                         {80, 8, 8, 1},
                         {120, 8, 8, 100, -1, -1, -1, true},
                         {160, 8, 8, 3000},
                         {200, 8, 8, 981'898}});
  EditorFixture f(lut.get());
  // The limit is a share of this total, so the boundary cases mean nothing if a changed swatch
  // moves the sum away from a million.
  ASSERT_EQ(f.editor.GetTotalPixelCount(), 1'000'000);
  f.editor.SetEditMode(kLutEditRemoveMinor);
  f.editor.OpenMinorDialog(nullptr);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(IsSelected(f.lut(), i), cases[i].selected) << cases[i].count;
  EXPECT_EQ(f.editor.GetSelectedCount(), 3);
}

// The current entry's 5 pixels lie in a single cell, so there is nothing to split, whether fewer,
// as many or more colours are asked for than it has pixels. The snapshot is taken before the
// outcome is known, so undo becomes available although the palette is unchanged and no
// notification goes out.
TEST(LutEditCoreEdits, ExplodeThatProducesNothingLeavesOnlyASnapshot) {
  for (int count : {1, 5, 6}) {
    HistPtr lut = MakeLut({{64, 64, 64, 5}, {200, 0, 0, 10}});
    EditorFixture f(lut.get());
    f.editor.SetCurrentAt(0);
    f.editor.SetEditMode(kLutEditExplodeColor);
    f.editor.SetParameter(count);
    const PaletteState before = PaletteOf(f.lut());
    f.editor.changes.clear();
    EXPECT_EQ(f.editor.ExplodeCurrent(), 0) << count;
    EXPECT_TRUE(f.editor.changes.empty()) << count;
    EXPECT_EQ(PaletteOf(f.lut()), before) << count;
    EXPECT_EQ(f.editor.IsMethodAvailable(kLutEditUndo, kLutScopePublic), 1) << count;
    // Asking for more steps than there are undoes what is there and still answers 1. The following
    // 0 proves that the failed explode left exactly one snapshot.
    EXPECT_EQ(f.editor.Undo(5), 1);
    EXPECT_EQ(f.editor.Undo(1), 0);
  }
}

TEST(LutEditCoreEdits, ExplodeSplitsTheCurrentEntryAndKeepsItsColourExactly) {
  // One entry whose pixels lie in four far-apart cells.
  HistPtr lut = MakeLut({{100, 100, 100, 40}, {250, 250, 250, 5}});
  for (const Rgb cell : {Rgb{40, 40, 40}, Rgb{160, 40, 40}, Rgb{40, 160, 40}, Rgb{40, 40, 160}}) {
    // Counting and mapping go together: pixels are added to a cell, and the cell is then sent to
    // entry 0, as MakeLut does for its swatches.
    ColorHistIncCountByValue(lut.get(), cell.r, cell.g, cell.b, 10);
    ColorHistSetColorMap(lut.get(), cell.r, cell.g, cell.b, 0);
  }
  // These pixels came after MakeLut had tallied its entries, so the counts are brought up to date
  // before the editor takes its copy. Entry 0 then holds 40 + 4 · 10 = 80.
  ColorHistUpdateHitOnPalColor(lut.get());
  EditorFixture f(lut.get());
  f.editor.SetCurrentAt(0);
  f.editor.SetEditMode(kLutEditExplodeColor);
  f.editor.OpenExplodeDialog(nullptr);
  f.editor.SetParameter(4);
  const int usedBefore = ColorHistGetUsedPalColors(f.lut());
  f.editor.changes.clear();
  EXPECT_EQ(f.editor.ExplodeCurrent(), 1);
  EXPECT_EQ(f.editor.changes, Kinds{kLutChangeWhole});
  // Only growth is checked, not an exact number, so the test does not depend on how the pixels are
  // divided among the new colours.
  EXPECT_GT(ColorHistGetUsedPalColors(f.lut()), usedBefore);
  EXPECT_EQ(f.editor.ContainsRgb(100, 100, 100), 1) << "the old current colour stays in the palette";
  // The total is 40 + 4 · 10 + 5 = 85: the explode moves pixels between entries but loses none.
  EXPECT_EQ(f.editor.GetTotalPixelCount(), 85);
}

TEST(LutEditCoreEdits, UndoAnswersWhetherAStepWasUndone) {
  HistPtr lut = ThreeGreysLut();
  EditorFixture f(lut.get());
  EXPECT_EQ(f.editor.Undo(1), 0);
  EXPECT_EQ(f.editor.Undo(0), 0);
  EXPECT_TRUE(f.editor.changes.empty()) << "nothing undone, nothing told";

  const PaletteState before = PaletteOf(f.lut());
  f.editor.SetCurrentAt(0);
  f.editor.ToggleSelectAt(1);
  ASSERT_EQ(f.editor.MergeSelected(), 1);
  // Guards the comparison after the undo, which would hold trivially if the merge had changed
  // nothing.
  ASSERT_NE(PaletteOf(f.lut()), before);
  f.editor.changes.clear();
  EXPECT_EQ(f.editor.Undo(3), 1);
  EXPECT_EQ(f.editor.changes, Kinds{kLutChangeWhole});
  EXPECT_EQ(PaletteOf(f.lut()), before);
  // Entry 1 was selected when the merge ran, yet the undo brings back the palette without that
  // selection.
  EXPECT_TRUE(SelectedIndexes(f.lut()).empty());
  EXPECT_EQ(f.editor.IsMethodAvailable(kLutEditUndo, kLutScopePublic), 0);
}

TEST(LutEditCoreEdits, AColourToInsertDoesNotSurviveARebuild) {
  HistPtr lut = ThreeGreysLut();
  EditorFixture f(lut.get());
  f.editor.SetEditMode(kLutEditInsertColor);
  f.editor.SetColorToInsert(10, 200, 30);
  // A new sort order rebuilds the list, and the rebuild drops the colour waiting to be inserted.
  // The insertion below then answers 0 and the palette keeps its 4 entries.
  f.editor.SetSortOrder(kLutSortPixelCount);
  EXPECT_EQ(f.editor.GetColorToInsert(), nullptr);
  EXPECT_EQ(f.editor.InsertPendingColor(), 0);
  EXPECT_EQ(ColorHistGetUsedPalColors(f.lut()), 4);

  // Fractions are cut off, not rounded: 10.7 and 30.9 become 10 and 30, where rounding would give
  // 11 and 31. Entries 0 to 3 are in use, so the colour lands in entry 4 and becomes current.
  f.editor.SetColorToInsert(10.7, 200.2, 30.9);
  f.editor.changes.clear();
  EXPECT_EQ(f.editor.InsertPendingColor(), 1);
  EXPECT_EQ(f.editor.changes, Kinds{kLutChangeWhole});
  EXPECT_EQ(EntryRgb(f.lut(), 4), (Rgb{10, 200, 30}));
  EXPECT_EQ(f.editor.GetCurrentIndex(), 4);
}

TEST(LutEditCoreEdits, InsertionTakesTheLowestFreeEntryThatIsNotLocked) {
  HistPtr lut = MakeFullLut();
  ColorHistRemoveIndexColor(lut.get(), 100);
  ColorHistLockIndex(lut.get(), 100, 1);
  EditorFixture f(lut.get());
  EXPECT_EQ(f.editor.InsertFree(1, 2, 3, false), -1) << "the only free entry is locked";
  EXPECT_TRUE(SelectedIndexes(f.lut()).empty());
  f.editor.SetColorToInsert(1, 2, 3);
  EXPECT_EQ(f.editor.InsertPendingColor(), 0);

  // This goes through f.lut(), the editor's own copy. Freeing the entry in the original handle
  // would not reach the editor.
  ColorHistRemoveIndexColor(f.lut(), 200);
  // Entry 100 is lower and free but locked, so the search passes over it and takes 200. The new
  // entry comes out selected.
  EXPECT_EQ(f.editor.InsertFree(1, 2, 3, false), 200);
  EXPECT_EQ(EntryRgb(f.lut(), 200), (Rgb{1, 2, 3}));
  EXPECT_EQ(SelectedIndexes(f.lut()), std::vector<int>{200});
}

TEST(LutEditCoreEdits, AProtectedColourCannotBeSelected) {
  HistPtr lut = ThreeGreysLut();
  EditorFixture f(lut.get());
  f.editor.SetEditMode(kLutEditMergeColor);
  ASSERT_EQ(f.editor.ToggleSelectRgb(200, 0, 0), 1);
  EXPECT_EQ(f.editor.ToggleProtectRgb(200, 0, 0), 1);
  EXPECT_EQ(f.editor.IsSelectedRgb(200, 0, 0), 1) << "protecting leaves the selection";
  EXPECT_EQ(f.editor.IsProtectedRgb(200, 0, 0), 1);
  EXPECT_TRUE(IsLocked(f.lut(), 3));
  f.editor.changes.clear();
  // The entry is still selected, so this toggle would deselect it. The protection refuses the
  // toggle in that direction too: one stop box, no notification, and the flag stays as it was.
  EXPECT_EQ(f.editor.ToggleSelectRgb(200, 0, 0), 0);
  EXPECT_EQ(f.window.stopBoxes, std::vector<UINT>{kLutStringProtectedNotSelectable});
  EXPECT_TRUE(f.editor.changes.empty());
  EXPECT_EQ(f.editor.GetSelectedCount(), 1);
  EXPECT_TRUE(IsSelected(f.lut(), 3));
  EXPECT_EQ(f.editor.ToggleSelectRgb(1, 1, 1), 0) << "a colour not in the list";
}

TEST(LutEditCoreEdits, EachModeAppliesItsOwnOperation) {
  // Entry 1 is selected and entry 0 current; what is left of entry 1 tells
  // which operation ran.
  struct Case {
    int mode;
    int result;
    bool oneFree;       // merged or removed
    bool oneBlackened;  // removed
  };
  const Case cases[] = {
      {kLutEditProtectColor, 0, false, false}, {kLutEditPickColor, 0, false, false},
      {kLutEditMergeColor, 1, true, false},    {kLutEditMergeSimilar, 1, true, false},
      {kLutEditRemoveColor, 1, true, true},    {kLutEditRemoveSimilar, 1, true, true},
      {kLutEditRemoveMinor, 1, true, true},    {kLutEditInsertColor, 0, false, false},
  };
  // Each mode gets a fresh LUT because a merge or removal frees entry 1. Both bring entry 0 to
  // 150, since (120, 64, 64) is nearer to (64, 64, 64) than to (200, 200, 200), so the colour left
  // in entry 1 is what tells them apart.
  for (const Case& c : cases) {
    HistPtr lut = MakeLut({{64, 64, 64, 100}, {120, 64, 64, 50}, {200, 200, 200, 10}});
    EditorFixture f(lut.get());
    f.editor.SetCurrentAt(0);
    f.editor.SetEditMode(c.mode);
    f.editor.ToggleSelectAt(1);
    EXPECT_EQ(f.editor.RunApplyOperation(), c.result) << c.mode;
    EXPECT_EQ(IsFree(f.lut(), 1), c.oneFree) << c.mode;
    EXPECT_EQ(EntryRgb(f.lut(), 1) == (Rgb{0, 0, 0}), c.oneBlackened) << c.mode;
    EXPECT_EQ(ColorHistGetIndexColorCount(f.lut(), 0), c.oneFree ? 150 : 100) << c.mode;
  }
}

// An empty list of kinds means that the call must stay silent, either because it changes nothing
// or because it only turns or scales the view.
TEST(LutEditCoreEdits, EachChangingOperationNotifiesOnceWithItsKind) {
  struct Case {
    const char* name;
    void (*run)(RecordingEditor&);
    Kinds kinds;
  };
  const Case cases[] = {
      {"toggle select", [](RecordingEditor& e) { e.ToggleSelectAt(3); }, {kLutChangeFlags}},
      {"toggle protect", [](RecordingEditor& e) { e.ToggleProtectAt(3); }, {kLutChangeFlags}},
      {"set current", [](RecordingEditor& e) { e.SetCurrentAt(1); }, {kLutChangeCurrent}},
      {"clear selection", [](RecordingEditor& e) { e.ClearSelection(); }, {}},
      {"select similar", [](RecordingEditor& e) { e.SelectSimilar(10); }, {kLutChangeFlags}},
      {"select minor", [](RecordingEditor& e) { e.SelectMinor(0.5); }, {kLutChangeFlags}},
      {"show all", [](RecordingEditor& e) { e.SetShowAllEntries(1); }, {kLutChangeWhole}},
      {"remove without selection", [](RecordingEditor& e) { e.RemoveSelected(); }, {}},
      {"merge without selection", [](RecordingEditor& e) { e.MergeSelected(); }, {}},
      {"insert without colour", [](RecordingEditor& e) { e.InsertPendingColor(); }, {}},
      {"rotate", [](RecordingEditor& e) { e.Rotate(10, 20, 30); }, {}},
      {"scale", [](RecordingEditor& e) { e.SetScale(2, 2, 2); }, {}},
  };
  for (const Case& c : cases) {
    HistPtr lut = ThreeGreysLut();
    EditorFixture f(lut.get());
    f.editor.SetCurrentAt(0);
    // Making entry 0 current sends a notification of its own, which must not count toward the
    // operation under test.
    f.editor.changes.clear();
    c.run(f.editor);
    EXPECT_EQ(f.editor.changes, c.kinds) << c.name;
  }
}

}  // namespace
}  // namespace luted_test
