/*
 * Runs the palette operations of CColorHistHandle on real ColorHist handles and checks who
 * destroys which handle, when the modified flag rises, and which entries end up free, locked or
 * selected. A typical test calls NewHandle, fills histogram and palette through the helpers, runs
 * one operation and reads the result back through the holder or the raw ColorHist functions. Where
 * the preparation itself raises the modified flag, SetModified(0) separates it from the operation
 * under test. A raw handle made by a test stays the test's to destroy unless it is given to
 * ReleaseHandle.
 */
#include "color_hist_handle.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lut_view_settings.h"

namespace {

// One colour with channels from 0 to 255, and how many pixels have it.
struct Pixels {
  int r, g, b;
  int count;
};

// Counts the pixels into the histogram of `holder` (the colour map is left
// to the palette operation under test).
void CountPixels(CColorHistHandle& holder, const std::vector<Pixels>& pixels) {
  for (const Pixels& p : pixels) ColorHistIncCountByValue(holder.GetHandle(), p.r, p.g, p.b, p.count);
}

// Gives entry `index` the colour and maps the colour's cell to it.
void MapEntry(ColorHist* h, int index, int r, int g, int b) {
  // The palette colour and the colour map are separate tables, so setting one does not set the
  // other. Both calls take the index last.
  ColorHistSetIndexRgb(h, r, g, b, index);
  ColorHistSetColorMap(h, r, g, b, index);
}

int SelectedEntries(const CColorHistHandle& holder) {
  int n = 0;
  // IsSelected returns a number, so it is compared first; each selected entry then adds exactly 1
  // whatever the number is.
  for (int i = 0; i < CColorHistHandle::kPaletteSize; ++i) n += holder.IsSelected(i) > 0;
  return n;
}

TEST(ColorHistHandleTest, ReleasingAnotherHandleKeepsTheOwnOne) {
  CColorHistHandle holder;
  holder.NewHandle();
  ColorHist* own = holder.GetHandle();
  ASSERT_NE(own, nullptr);
  // The value -1 reads the setting instead of changing it, as it does for ColorHistSetHsvSpace
  // further down.
  EXPECT_EQ(ColorHistEnableMapping(own, -1), 1) << "a new handle maps colours";
  // Raises the modified flag, so that the two releases below can show the difference: releasing
  // another handle keeps it, releasing the own one clears it.
  holder.SetEntryColor(0, MakeLutColorRecord(1, 2, 3));
  ASSERT_EQ(holder.IsModified(), 1);

  ColorHist* other = ColorHistCreate();
  holder.ReleaseHandle(other);
  EXPECT_EQ(ColorHistVerify(other), 0) << "the other handle is destroyed";
  EXPECT_EQ(holder.GetHandle(), own);
  EXPECT_EQ(ColorHistVerify(own), 1);
  EXPECT_EQ(holder.IsModified(), 1);

  // Null stands for the holder's own handle, which is destroyed and leaves the holder empty.
  holder.ReleaseHandle(nullptr);
  EXPECT_EQ(holder.GetHandle(), nullptr);
  EXPECT_EQ(ColorHistVerify(own), 0);
  EXPECT_EQ(holder.IsModified(), 0);
}

TEST(ColorHistHandleTest, AdoptingACopyKeepsTheCallersHandleAndRefusesBadOnes) {
  CColorHistHandle holder;
  holder.NewHandle();
  ColorHist* before = holder.GetHandle();

  ColorHist* dead = ColorHistCreate();
  ColorHistDestroy(dead);
  // A destroyed handle and null are both refused with 0. The copy has to succeed before the old
  // handle is given up, otherwise a failure would leave the holder without a palette.
  EXPECT_EQ(holder.AdoptCopyOf(dead), 0);
  EXPECT_EQ(holder.AdoptCopyOf(nullptr), 0);
  EXPECT_EQ(holder.GetHandle(), before) << "a failed copy keeps the old handle";

  ColorHist* source = ColorHistCreate();
  // A recognisable colour in entry 3, by which ContainsRgb later shows that the palette came along
  // with the copy.
  ColorHistSetIndexRgb(source, 9, 8, 7, 3);
  ASSERT_EQ(holder.AdoptCopyOf(source), 1);
  EXPECT_NE(holder.GetHandle(), source);
  EXPECT_EQ(ColorHistVerify(source), 1) << "the caller keeps its handle";
  EXPECT_EQ(ColorHistVerify(before), 0) << "the old own handle is gone";
  EXPECT_EQ(holder.ContainsRgb(9, 8, 7), 1);
  EXPECT_EQ(ColorHistEnableMapping(holder.GetHandle(), -1), 1);
  // An adopted palette counts as unchanged, so the flag tells of edits made after adopting.
  EXPECT_EQ(holder.IsModified(), 0);
  ColorHistDestroy(source);
}

TEST(ColorHistHandleTest, WithoutAHandleEveryOperationIsRefusedQuietly) {
  CColorHistHandle holder;
  unsigned char quads[16 * 4] = {};
  const LutColorRecord red = MakeLutColorRecord(255, 0, 0);
  // The operations that return a number are wrapped as functions so that one loop can expect 0
  // from each. Those without a result follow the loop and only have to return normally.
  const std::vector<std::pair<std::string, std::function<int()>>> calls = {
      {"Remap", [&] { return holder.Remap(); }},
      {"SetEntryColor", [&] { return holder.SetEntryColor(1, red); }},
      {"InsertColorAt", [&] { return holder.InsertColorAt(red, 1); }},
      {"RemoveEntry", [&] { return holder.RemoveEntry(1); }},
      {"RemoveSelectedEntries", [&] { return holder.RemoveSelectedEntries(1); }},
      {"MergeInto", [&] { return holder.MergeInto(1, 2); }},
      {"Explode", [&] { return holder.Explode(1, 4, quads); }},
      {"UpdateHits", [&] { return holder.UpdateHits(); }},
      {"BuildPalette linear", [&] { return holder.BuildPalette(2, 2, 2, kLutMethodLinear, 0, 0); }},
      {"BuildPalette adaptive", [&] { return holder.BuildPalette(5, 5, 5, kLutMethodPhoto, 8, 0); }},
      {"IsFree", [&] { return holder.IsFree(1); }},
      {"IsLocked", [&] { return holder.IsLocked(1); }},
      {"Lock", [&] { return holder.Lock(1); }},
      {"GetPixelCount", [&] { return holder.GetPixelCount(1); }},
      {"GetUsedEntryCount", [&] { return holder.GetUsedEntryCount(); }},
      {"ContainsRgb", [&] { return holder.ContainsRgb(0, 0, 0); }},
      {"History", [&] { return holder.History(kLutHistorySave); }},
      {"EnableQuantised", [&] { return holder.EnableQuantised(); }},
  };
  for (const auto& [name, call] : calls) EXPECT_EQ(call(), 0) << name;
  holder.SelectSimilarToCurrent(10);
  holder.LockSelected();
  holder.CopyPaletteFrom(nullptr);
  holder.CopyColorMapFrom(nullptr);
  holder.SetHsvSpace(1);
  // Without a handle the current index reads -2 and an entry's colour reads as black.
  EXPECT_EQ(holder.GetCurrentIndex(), -2);
  EXPECT_EQ(holder.GetEntryColor(0).r, 0.0);
  EXPECT_EQ(holder.IsModified(), 0);
  EXPECT_EQ(holder.GetHandle(), nullptr);
}

TEST(ColorHistHandleTest, ModifiedFlagFollowsWhatChanged) {
  const LutColorRecord colour = MakeLutColorRecord(40, 50, 60);
  struct Case {
    const char* name;
    std::function<int(CColorHistHandle&)> change;
    int modified;
  };
  // The flag does not simply follow the result. A bad index, an entry in use, a locked entry and
  // an explode into one colour leave it at 0, yet a merge of an entry into itself is expected to
  // raise it although it is refused.
  const Case cases[] = {
      {"entry colour set", [&](CColorHistHandle& w) { return w.SetEntryColor(4, colour); }, 1},
      {"entry colour with a bad index", [&](CColorHistHandle& w) { return w.SetEntryColor(256, colour); }, 0},
      {"insert into an entry in use", [&](CColorHistHandle& w) { return w.InsertColorAt(colour, 4); }, 0},
      {"insert into a free entry",
       [&](CColorHistHandle& w) {
         w.RemoveEntry(4);
         // RemoveEntry has raised the flag already; clearing it here makes the final 1 prove that
         // the insertion raised it again.
         w.SetModified(0);
         return w.InsertColorAt(colour, 4);
       },
       1},
      {"remove a locked entry",
       [&](CColorHistHandle& w) {
         // The expected 0 covers two things: locking is no change to the palette, and a locked
         // entry is not removed.
         w.Lock(4);
         return w.RemoveEntry(4);
       },
       0},
      {"explode into one colour",
       [&](CColorHistHandle& w) {
         unsigned char quads[4] = {};
         return w.Explode(4, 1, quads);
       },
       0},
      {"merge refused for itself", [&](CColorHistHandle& w) { return w.MergeInto(4, 4); }, 1},
      {"select similar",
       [&](CColorHistHandle& w) {
         // Choosing a current entry and selecting others changes no colour, so the flag stays
         // down. The 1 returned only fits the common signature.
         w.SetCurrentIndex(4);
         w.SelectSimilarToCurrent(50);
         return 1;
       },
       0},
      {"remap", [&](CColorHistHandle& w) { return w.Remap(); }, 1},
  };
  for (const Case& c : cases) {
    // A new holder for each case, since a flag raised by one case would otherwise carry over to
    // the next.
    CColorHistHandle holder;
    holder.NewHandle();
    c.change(holder);
    EXPECT_EQ(holder.IsModified(), c.modified) << c.name;
  }
}

TEST(ColorHistHandleTest, EntryColoursAreTruncatedAndComeBackWithHsv) {
  CColorHistHandle holder;
  holder.NewHandle();
  // The fractions are chosen so that rounding would show: 200.9, 100.5 and 0.99 must give 200, 100
  // and 0, not 201, 101 and 1.
  ASSERT_EQ(holder.SetEntryColor(7, LutColorRecord{200.9, 100.5, 0.99}), 1);
  const LutColorRecord back = holder.GetEntryColor(7);
  EXPECT_EQ(back.r, 200.0);
  EXPECT_EQ(back.g, 100.0);
  EXPECT_EQ(back.b, 0.0);
  // Value and hue are derived from the stored whole numbers; the given 200.9 would have led to a
  // value of 200.9.
  EXPECT_EQ(back.v, 200.0);
  EXPECT_EQ(back.h, MakeLutColorRecord(200, 100, 0).h);
}

TEST(ColorHistHandleTest, RemovingSelectedEntriesSkipsLockedOnes) {
  CColorHistHandle holder;
  holder.NewHandle();
  holder.SetEntryColor(3, MakeLutColorRecord(30, 30, 30));
  holder.SetEntryColor(5, MakeLutColorRecord(9, 9, 9));
  holder.Select(3);
  holder.Select(5);
  holder.Lock(5);
  // Setting the two colours raised the flag, so it is cleared for the removal to raise it by
  // itself.
  holder.SetModified(0);

  EXPECT_EQ(holder.RemoveSelectedEntries(0), 1);
  EXPECT_NE(holder.IsFree(3), 0);
  EXPECT_EQ(holder.GetEntryColor(3).r, 0.0) << "a removed entry turns black";
  EXPECT_EQ(holder.IsFree(5), 0);
  // The locked entry keeps its colour and its place in the selection, so a later removal would
  // still find it once it is unlocked.
  EXPECT_GT(holder.IsSelected(5), 0);
  EXPECT_EQ(holder.GetEntryColor(5).r, 9.0);
  EXPECT_EQ(holder.IsModified(), 1);

  holder.SetModified(0);
  holder.UnselectAll();
  EXPECT_EQ(holder.RemoveSelectedEntries(1), 0);
  EXPECT_EQ(holder.IsModified(), 0) << "nothing removed, nothing changed";
}

TEST(ColorHistHandleTest, SelectSimilarUsesThreeTimesTheSquaredDistance) {
  CColorHistHandle holder;
  holder.NewHandle();
  // Blacks out the whole palette first, so that no colour of the new handle lies near the test
  // colours. Black is at squared distance 3 * 100 * 100 = 30000 from entry 10, far beyond the
  // limit.
  for (int i = 0; i < CColorHistHandle::kPaletteSize; ++i) holder.SetEntryColor(i, MakeLutColorRecord(0, 0, 0));
  holder.SetEntryColor(10, MakeLutColorRecord(100, 100, 100));
  holder.SetEntryColor(11, MakeLutColorRecord(110, 100, 100));  // squared distance 100
  holder.SetEntryColor(12, MakeLutColorRecord(100, 100, 111));  // 121
  holder.SetEntryColor(13, MakeLutColorRecord(104, 104, 104));  // 48
  holder.Select(20);

  holder.SelectSimilarToCurrent(6);  // no current entry yet
  EXPECT_GT(holder.IsSelected(20), 0) << "without a current entry nothing changes";

  holder.SetCurrentIndex(10);
  // The limit is 3 * 6 * 6 = 108: distances 100 and 48 fall inside, 121 falls outside.
  holder.SelectSimilarToCurrent(6);  // limit 108
  EXPECT_GT(holder.IsSelected(10), 0) << "the current entry itself";
  EXPECT_GT(holder.IsSelected(11), 0);
  EXPECT_GT(holder.IsSelected(13), 0);
  EXPECT_EQ(holder.IsSelected(12), 0);
  EXPECT_EQ(holder.IsSelected(20), 0) << "the old selection is cleared";
  EXPECT_EQ(SelectedEntries(holder), 3);
}

TEST(ColorHistHandleTest, LockingFollowsTheSelection) {
  CColorHistHandle holder;
  holder.NewHandle();
  holder.Select(2);
  holder.Select(9);
  holder.LockSelected();
  EXPECT_NE(holder.IsLocked(2), 0);
  EXPECT_NE(holder.IsLocked(9), 0);
  EXPECT_EQ(holder.IsLocked(3), 0);
  // Entry 9 leaves the selection while locked. UnlockSelected then reaches entry 2 only, which
  // shows that a lock outlives the selection that set it.
  holder.Unselect(9);
  holder.UnlockSelected();
  EXPECT_EQ(holder.IsLocked(2), 0);
  EXPECT_NE(holder.IsLocked(9), 0);
}

TEST(ColorHistHandleTest, MergeMovesPixelsAndFreesTheSource) {
  CColorHistHandle holder;
  holder.NewHandle();
  ColorHist* h = holder.GetHandle();
  MapEntry(h, 1, 200, 0, 0);
  MapEntry(h, 2, 0, 0, 200);
  CountPixels(holder, {{200, 0, 0, 5}, {0, 0, 200, 7}});
  // Fills the entries' pixel counts from the histogram. It has to run before Lock(1), because it
  // also releases locks, as the UpdateHits test below shows.
  holder.UpdateHits();
  ASSERT_EQ(holder.GetPixelCount(1), 5);

  holder.Lock(1);
  EXPECT_EQ(holder.MergeInto(1, 2), 0) << "a locked entry stays";
  holder.Unlock(1);
  EXPECT_NE(holder.MergeInto(1, 2), 0);
  // The 5 pixels of entry 1 join the 7 of entry 2 without another UpdateHits.
  EXPECT_EQ(holder.GetPixelCount(2), 12);
  EXPECT_NE(holder.IsFree(1), 0);
  // The cell of the merged colour has to point to the target, or later counts of it would go to
  // the freed entry.
  EXPECT_EQ(ColorHistGetColorMap(h, 200, 0, 0), 2);
}

TEST(ColorHistHandleTest, LinearPaletteFreesTheEntriesNoPixelReaches) {
  CColorHistHandle holder;
  holder.NewHandle();
  CountPixels(holder, {{250, 250, 250, 40}, {10, 200, 30, 3}, {128, 64, 32, 9}});
  holder.Lock(253);
  // The grid has 6 * 7 * 6 = 252 colours in entries 0 to 251, which leaves 252 to 255 free.
  ASSERT_EQ(holder.BuildPalette(6, 7, 6, kLutMethodLinear, 0, 0), 1);
  for (int i = 252; i < 256; ++i) EXPECT_NE(holder.IsFree(i), 0) << "entry " << i;
  EXPECT_EQ(holder.IsLocked(253), 0) << "building unlocks";
  // Three colours were counted, so no more than three entries can have pixels; fewer is allowed,
  // as two colours may share a grid entry.
  EXPECT_LE(holder.GetUsedEntryCount(), 3) << "only entries that received pixels stay";
  EXPECT_EQ(holder.ContainsRgb(255, 255, 255), 1) << "the grid's white corner";
  EXPECT_EQ(holder.IsModified(), 1);
}

TEST(ColorHistHandleTest, AdaptivePaletteReplacesTheHandleWithAQuantisedOne) {
  CColorHistHandle holder;
  holder.NewHandle();
  ColorHist* before = holder.GetHandle();
  std::vector<Pixels> pixels;
  // Twelve different colours with counts from 10 to 21. Only 4 entries are asked for below, so the
  // palette cannot simply take over each colour.
  for (int i = 0; i < 12; ++i) pixels.push_back({i * 20, 255 - i * 20, (i * 70) % 256, 10 + i});
  CountPixels(holder, pixels);

  EXPECT_EQ(holder.BuildPalette(5, 5, 5, kLutMethodMaps, 4, kLutSpaceHsv), 1);
  // The old handle is destroyed by this operation, so a pointer fetched before it must not be used
  // afterwards.
  EXPECT_NE(holder.GetHandle(), before);
  EXPECT_EQ(ColorHistVerify(before), 0);
  EXPECT_GE(holder.GetUsedEntryCount(), 1);
  EXPECT_LE(holder.GetUsedEntryCount(), 4);
  EXPECT_NE(ColorHistSetHsvSpace(holder.GetHandle(), -1), 0) << "the new LUT keeps the distance asked for";
  EXPECT_EQ(ColorHistIsQuantisize(holder.GetHandle()), 1);
  EXPECT_EQ(holder.IsModified(), 1);
}

TEST(ColorHistHandleTest, PaletteAndColourMapCopies) {
  ColorHist* source = ColorHistCreate();
  // Each entry gets a colour of its own, for example (7, 248, 3) for entry 7, so that a shifted or
  // skipped entry would show.
  for (int i = 0; i < CColorHistHandle::kPaletteSize; ++i) ColorHistSetIndexRgb(source, i, 255 - i, i / 2, i);
  // This colour is not that of entry 7, so finding 7 in the holder later shows that the map itself
  // was copied.
  ColorHistSetColorMap(source, 8, 16, 24, 7);

  CColorHistHandle holder;
  holder.NewHandle();
  // Gives the holder a lock, a selection and a free entry, which copying the palette has to clear.
  holder.Lock(6);
  holder.Select(6);
  holder.RemoveEntry(30);
  holder.CopyPaletteFrom(source);
  holder.CopyColorMapFrom(source);
  for (int i = 0; i < CColorHistHandle::kPaletteSize; ++i) {
    const LutColorRecord c = holder.GetEntryColor(i);
    ASSERT_EQ(c.r, i);
    ASSERT_EQ(c.g, 255 - i);
    EXPECT_EQ(holder.IsFree(i), 0) << i;
  }
  EXPECT_EQ(holder.IsLocked(6), 0);
  EXPECT_EQ(holder.IsSelected(6), 0);
  EXPECT_EQ(ColorHistGetColorMap(holder.GetHandle(), 8, 16, 24), 7);
  EXPECT_EQ(holder.IsModified(), 1);
  ColorHistDestroy(source);
}

TEST(ColorHistHandleTest, UpdateHitsRecountsAndFreesEmptyEntries) {
  CColorHistHandle holder;
  holder.NewHandle();
  ColorHist* h = holder.GetHandle();
  MapEntry(h, 4, 60, 60, 60);
  CountPixels(holder, {{60, 60, 60, 11}});
  holder.Lock(4);
  // Entry 5 has no pixels. Its lock does not save it from being freed, and the lock on entry 4 is
  // gone too although that entry stays in use.
  holder.Lock(5);
  holder.UpdateHits();
  EXPECT_EQ(holder.GetPixelCount(4), 11);
  EXPECT_EQ(holder.IsInUse(4), 1);
  EXPECT_EQ(holder.IsInUse(5), 0);
  EXPECT_EQ(holder.IsLocked(4), 0);
}

TEST(ColorHistHandleTest, HistorySavesAndUndoesThroughTheHandle) {
  CColorHistHandle holder;
  holder.NewHandle();
  holder.SetEntryColor(1, MakeLutColorRecord(10, 10, 10));
  EXPECT_EQ(holder.History(kLutHistoryCanUndo), 0);
  // Undo returns to the last saved state, so the save has to come before the change. Until then
  // there is nothing to undo, and afterwards entry 1 goes from 90 back to 10.
  holder.History(kLutHistorySave);
  holder.SetEntryColor(1, MakeLutColorRecord(90, 90, 90));
  EXPECT_NE(holder.History(kLutHistoryCanUndo), 0);
  holder.History(kLutHistoryUndo);
  EXPECT_EQ(holder.GetEntryColor(1).r, 10.0);
}

}  // namespace
