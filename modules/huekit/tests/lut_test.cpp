// LUT editing on a colour histogram.
#include "huekit_test_util.h"

#include <functional>
#include <string>

using namespace huekit_test;

namespace {

// A LUT whose in-use entries are the given colours, each with pixels of its
// own colour (entry i gets i + 1 times `weight` pixels).
void lutOf(ColorHist* h, const std::vector<Rgb>& colours, int weight = 1) {
  // Every entry is freed first, so the entries past the given colours take no part in the remap
  // below and tests can count on them being free.
  freeAll(h);
  for (int i = 0; i < static_cast<int>(colours.size()); ++i) {
    putEntry(h, i, colours[i].r, colours[i].g, colours[i].b);
    // Each entry gets a different pixel count, which lets a test tell whose pixels went where.
    // With weight 1, entries 0, 1 and 2 hold 1, 2 and 3 pixels.
    addPixels(h, colours[i].r, colours[i].g, colours[i].b, (i + 1) * weight);
  }
  // The remap must come last: it points the cells at their nearest entries and brings the entry
  // counts in line with the pixels just added.
  ColorHistRemapColorsEx(h, 0, 0);
}

std::vector<int> selected(ColorHist* h) {
  // Walks all 256 entries from 0 upwards, so the result is in ascending order and can be compared
  // directly with a literal list. Free entries are listed too when their flag is set.
  std::vector<int> s;
  for (int e = 0; e < 256; ++e)
    if (isSelected(h, e)) s.push_back(e);
  return s;
}

}  // namespace

TEST(LutSelection, SimilarColoursWithinThreeTimesTheSquaredDistance) {
  Hist h;
  // A distance of 10 gives a limit of 3 * 10 * 10 = 300, and the limit itself still counts. Entry
  // 1 differs by 10 in each channel, 100 + 100 + 100 = 300, and is taken; entry 2 gives 256 + 36 +
  // 9 = 301 and is not.
  lutOf(h, {{100, 100, 100}, {110, 110, 110}, {116, 106, 103}, {0, 0, 0}});
  putEntry(h, 9, 101, 100, 100);
  ColorHistSetRemovePalColor(h, 9, 1);  // free entries count too
  EXPECT_EQ(LutSelectSimilar(h, 10), 0);  // no current entry
  LutSetCurSelectedIndex(h, 0);
  // The result only says that the selection was made: it is 1 although three entries end up
  // selected, the current one among them.
  EXPECT_EQ(LutSelectSimilar(h, 10), 1);
  // (110, 110, 110) lies at 300, (116, 106, 103) at 301.
  EXPECT_EQ(selected(h), (std::vector<int>{0, 1, 9}));
}

TEST(LutSelection, FirstAndNextSkipTheCurrentEntry) {
  Hist h;
  lutOf(h, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});
  // Entry 1 is selected here and becomes the current entry below, so the walk has one selected
  // entry that it must pass over.
  for (int e : {0, 1, 3}) LutSetSelectedColor(h, e, 1);
  int r = -1, g = -1, b = -1;
  EXPECT_EQ(LutGetFirstSelectedColor(h, &r, &g, &b), -1);  // no current entry
  LutSetCurSelectedIndex(h, 1);
  EXPECT_EQ(LutGetFirstSelectedColor(h, &r, &g, &b), 0);
  EXPECT_EQ((Rgb{r, g, b}), (Rgb{1, 1, 1}));
  // The search starts after the index passed in. From 0 it passes entry 1, which is current, and
  // entry 2, which is not selected, and stops at 3.
  EXPECT_EQ(LutGetNextSelectedColor(h, &r, &g, &b, 0), 3);
  EXPECT_EQ((Rgb{r, g, b}), (Rgb{4, 4, 4}));
  EXPECT_EQ(LutGetNextSelectedColor(h, &r, &g, &b, 3), -1);
  // The colour outputs are optional; with null pointers the index is still returned.
  EXPECT_EQ(LutGetFirstSelectedColor(h, nullptr, nullptr, nullptr), 0);
  // The count includes the current entry, unlike the walk above, which yields only 0 and 3.
  EXPECT_EQ(LutGetSelectCount(h), 3);
  EXPECT_EQ(LutInvertSelection(h), 1);
  // Inverting covers the whole table, free entries included: 256 - 3 = 253.
  EXPECT_EQ(LutGetSelectCount(h), 253);
  EXPECT_EQ(LutClearSelection(h), 1);
  // A second clear finds nothing selected and reports 0, so the result tells whether anything
  // changed.
  EXPECT_EQ(LutClearSelection(h), 0);
  EXPECT_EQ(LutSelectAll(h), 1);
  EXPECT_EQ(LutGetSelectCount(h), 256);
}

TEST(LutSelection, MinorEntriesAreSelectedUnlessLocked) {
  Hist h;
  lutOf(h, {{10, 0, 0}, {0, 90, 0}, {0, 0, 170}, {250, 250, 250}}, 10);  // 10, 20, 30, 40 pixels
  LutProtectIndex(h, 0, 1);
  // The limit is inclusive, so entry 2 with exactly 30 pixels is taken and entry 3 with 40 is not.
  // Entry 0 has only 10 pixels but is locked. The free entries, which hold no pixels, are not
  // selected either.
  EXPECT_EQ(LutSelectMinor(h, 30), 1);
  EXPECT_EQ(selected(h), (std::vector<int>{1, 2}));
}

TEST(LutProtection, ProtectAndUnprotectTheSelection) {
  Hist h;
  LutSetSelectedColor(h, 3, 1);
  LutSetSelectedColor(h, 8, 1);
  EXPECT_EQ(LutProtect(h), 1);
  // Passing -1 asks for the lock state without changing it. A locked entry answers 4 and an
  // unlocked one 0, so callers should test for non-zero and not for 1.
  EXPECT_EQ(LutProtectIndex(h, 3, -1), 4);
  EXPECT_EQ(LutProtectIndex(h, 8, -1), 4);
  EXPECT_EQ(LutProtectIndex(h, 4, -1), 0);
  // Nothing is selected again between the two calls, so unlocking relies on protecting having left
  // the selection in place.
  EXPECT_EQ(LutUnprotect(h), 1);
  EXPECT_EQ(LutProtectIndex(h, 3, -1), 0);
}

TEST(LutCurrentColour, SetRemapsTheCells) {
  Hist h;
  lutOf(h, {{0, 0, 0}, {255, 255, 255}});
  // Before the change this red is nearer to black (200 * 200 = 40000) than to white (3025 + 65025
  // + 65025 = 133075), so the remap puts its cell on entry 0.
  addPixels(h, 200, 0, 0, 5);
  ColorHistRemapColorsEx(h, 0, 0);
  // Without a current entry there is nothing to recolour, and the call reports 0.
  EXPECT_EQ(LutSetCurSelectedColor(h, 200, 0, 0), 0);
  LutSetCurSelectedIndex(h, 1);
  EXPECT_EQ(LutSetCurSelectedColor(h, 200, 0, 0), 1);
  // No remap is called here: setting the colour has itself moved the cell from entry 0 to entry 1,
  // which now matches exactly.
  EXPECT_EQ(ColorHistGetColorMap(h, 200, 0, 0), 1);
  int r, g, b;
  EXPECT_EQ(LutGetCurSelectedColor(h, &r, &g, &b), 1);
  EXPECT_EQ((Rgb{r, g, b}), (Rgb{200, 0, 0}));
}

TEST(LutAdd, PutsTheColourIntoTheLowestFreeEntry) {
  Hist h;
  lutOf(h, {{0, 0, 0}, {255, 255, 255}});
  // These pixels are added after the remap in lutOf, so their cell still names an old entry until
  // the add moves it.
  addPixels(h, 250, 10, 10, 4);
  const auto red = quad(250, 10, 10);
  const int e = LutAddColor(h, red.data(), 1);
  // Entries 0 and 1 are in use, which makes 2 the lowest free one. The result is the entry index,
  // not a success flag.
  EXPECT_EQ(e, 2);
  EXPECT_EQ(entryRgb(h, 2), (Rgb{250, 10, 10}));
  EXPECT_TRUE(isSelected(h, 2));
  EXPECT_EQ(ColorHistGetColorMap(h, 250, 10, 10), 2);
}

TEST(LutAdd, ALockedFreeEntryTakesNothing) {
  Hist h;
  lutOf(h, {{0, 0, 0}});
  LutProtectIndex(h, 1, 1);  // free and locked
  const State before = stateOf(h);
  const auto red = quad(250, 10, 10);
  // Entry 1 is the lowest free entry and is locked. The add gives up there and does not go on to
  // entry 2, although that one is free and unlocked.
  EXPECT_EQ(LutAddColor(h, red.data(), 1), -1);
  EXPECT_EQ(stateOf(h), before);
}

TEST(LutAdd, AFullPaletteTakesNothing) {
  Hist h;
  ColorHistInsertLinearPalette(h, 8, 8, 4);
  // Every entry gets a pixel of its own colour, so that the remap below leaves none of them
  // without pixels.
  for (int e = 0; e < 256; ++e) {
    const Rgb c = entryRgb(h, e);
    addPixels(h, c.r, c.g, c.b, 1);
  }
  ColorHistRemapColorsEx(h, 0, 0);
  ColorHistRemoveIndexColor(h, 7);  // free, but it has pixels
  const auto red = quad(250, 10, 10);
  // A free entry that still has pixels is not counted as available, so freeing entry 7 makes no
  // room.
  EXPECT_EQ(LutGetFreeColorCount(h), 0);
  EXPECT_EQ(LutAddColor(h, red.data(), 1), -1);
  EXPECT_NE(entryRgb(h, 7), (Rgb{250, 10, 10}));
}

TEST(LutRemoveColours, RemovesSelectedUnlockedEntries) {
  Hist h;
  lutOf(h, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
  LutSetSelectedColor(h, 1, 1);
  LutSetSelectedColor(h, 2, 1);
  // Entries 1 and 2 are both selected and differ only in this lock, so the lock alone decides
  // which one survives.
  LutProtectIndex(h, 2, 1);
  EXPECT_EQ(LutRemove(h), 1);
  EXPECT_TRUE(isFree(h, 1));
  EXPECT_EQ(entryRgb(h, 1), (Rgb{0, 0, 0}));
  EXPECT_FALSE(isFree(h, 2));
  // With entry 1 gone, the cell's own colour, red 99, is nearer to black (99 * 99 = 9801) than to
  // entry 2 (101 * 101 = 10201).
  EXPECT_EQ(ColorHistGetColorMap(h, 100, 0, 0), 0);  // remapped
}

TEST(LutRemoveColours, LockedSelectionRemovesNothingAndDoesNotRemap) {
  Hist h;
  lutOf(h, {{0, 0, 0}, {100, 0, 0}});
  LutSetSelectedColor(h, 1, 1);
  LutProtect(h);
  // The remap in lutOf leaves the quantised flag set. It has to be cleared before the snapshot, or
  // a further remap would leave no trace in the state.
  ColorHistEnableQuantisize(h, 0);
  const State before = stateOf(h);
  EXPECT_EQ(LutRemove(h), 0);
  EXPECT_EQ(stateOf(h), before);  // a remap would have set the quantised flag
}

TEST(LutInsertColours, EvenlySpacedLightestInTheLowestEntry) {
  Hist h;
  lutOf(h, {{50, 50, 50}});
  addPixels(h, 190, 190, 190, 3);
  addPixels(h, 60, 60, 60, 3);
  ColorHistRemapColorsEx(h, 0, 0);
  const auto black = quad(0, 0, 0), white = quad(255, 255, 255);
  // Three colours cut the range from black to white into four parts, and the end colours
  // themselves are not inserted: 255 * 3 / 4 = 191, 255 * 2 / 4 = 127 and 255 / 4 = 63, rounded
  // down. Entry 0 is in use, so they go into entries 1 to 3.
  EXPECT_EQ(LutInsert(h, black.data(), white.data(), 3, 0), 1);
  EXPECT_EQ(entryRgb(h, 1), (Rgb{191, 191, 191}));
  EXPECT_EQ(entryRgb(h, 2), (Rgb{127, 127, 127}));
  EXPECT_EQ(entryRgb(h, 3), (Rgb{63, 63, 63}));
  // Both greys sat on entry 0 before. The insert remaps, so 190 moves to the entry with 191 and 60
  // to the one with 63, which is nearer than the 50 of entry 0.
  EXPECT_EQ(ColorHistGetColorMap(h, 190, 190, 190), 1);
  EXPECT_EQ(ColorHistGetColorMap(h, 60, 60, 60), 3);
  EXPECT_TRUE(isSelected(h, 1));
}

TEST(LutInsertColours, RefusedCounts) {
  Hist h;
  lutOf(h, {{50, 50, 50}});
  const auto black = quad(0, 0, 0), white = quad(255, 255, 255);
  const State before = stateOf(h);
  // Entry 0 is the only one in use, so 255 entries are free, and a count of 255 is refused all the
  // same. The number of free entries is therefore not the only limit.
  for (int n : {0, -1, 255, 256}) EXPECT_EQ(LutInsert(h, black.data(), white.data(), n, 0), 0) << n;
  EXPECT_EQ(stateOf(h), before);
  // With 1 as the last argument the single new entry gets an end colour itself, white, and not a
  // grey between the two.
  EXPECT_EQ(LutInsert(h, white.data(), black.data(), 1, 1), 1);
  EXPECT_EQ(entryRgb(h, 1), (Rgb{255, 255, 255}));
}

TEST(LutCopyAndMerge, NeedACurrentEntry) {
  Hist h;
  lutOf(h, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
  // Everything is selected, so the missing current entry is the only thing that can stop the two
  // calls.
  LutSelectAll(h);
  const State before = stateOf(h);
  EXPECT_EQ(LutCopy(h), 0);
  EXPECT_EQ(LutMerge(h), 0);
  EXPECT_EQ(stateOf(h), before);
}

TEST(LutCopyAndMerge, CopyColoursAndMoveCells) {
  Hist h;
  lutOf(h, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {0, 0, 200}});
  LutSetCurSelectedIndex(h, 2);
  LutSetSelectedColor(h, 1, 1);
  // The current entry is the source and the selected ones are the targets: entry 1 takes the
  // colour of entry 2 and ends up locked.
  EXPECT_EQ(LutCopy(h), 1);
  EXPECT_EQ(entryRgb(h, 1), (Rgb{200, 0, 0}));
  EXPECT_TRUE(isLocked(h, 1));

  // Copying has changed the first histogram, so merging starts from a fresh one with the same
  // colours.
  Hist m;
  lutOf(m, {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {0, 0, 200}});
  LutSetCurSelectedIndex(m, 2);
  LutSetSelectedColor(m, 1, 1);
  LutSetSelectedColor(m, 3, 1);
  LutProtectIndex(m, 3, 1);
  EXPECT_EQ(LutMerge(m), 1);
  // The cells of selected entry 1 move to current entry 2. Entry 3 is selected as well but locked,
  // so its cells stay.
  EXPECT_EQ(ColorHistGetColorMap(m, 100, 0, 0), 2);
  EXPECT_EQ(ColorHistGetColorMap(m, 0, 0, 200), 3);
  // Entry 1 brought 2 pixels and entry 2 had 3 of its own.
  EXPECT_EQ(ColorHistGetIndexColorCount(m, 2), 2 + 3);
  EXPECT_TRUE(isFree(m, 1));
  EXPECT_TRUE(isLocked(m, 2));
}

TEST(LutSplit, OneColourValueIsLeftAsItWas) {
  Hist h;
  lutOf(h, {{0, 0, 0}, {100, 0, 0}}, 5);
  EXPECT_EQ(LutSplitColor(h), 0);
  LutSetCurSelectedIndex(h, 1);
  const State before = stateOf(h);
  // The result is 1 although nothing was split, so it does not prove that a new entry exists. Only
  // a missing current entry gives 0 here.
  EXPECT_EQ(LutSplitColor(h), 1);
  EXPECT_EQ(stateOf(h), before);
}

TEST(LutSplit, TwoColoursOfOneEntryBecomeTwoEntries) {
  Hist h;
  lutOf(h, {{128, 128, 128}});
  addPixels(h, 0, 0, 255, 5);
  addPixels(h, 255, 0, 0, 5);
  // Both colours are put on entry 0 explicitly, and the counts are then updated because the pixels
  // came after the last remap. Entry 0 now holds 1 + 5 + 5 = 11 pixels.
  ColorHistSetColorMap(h, 0, 0, 255, 0);
  ColorHistSetColorMap(h, 255, 0, 0, 0);
  ColorHistUpdateHitOnPalColor(h);
  LutSetCurSelectedIndex(h, 0);
  EXPECT_EQ(LutSplitColor(h), 1);
  EXPECT_NE(ColorHistGetColorMap(h, 0, 0, 255), ColorHistGetColorMap(h, 255, 0, 0));
  // The blue entry is pure blue, so the one grey pixel must have gone to the other half. That is
  // why the red side is checked only for being in use and not for an exact colour.
  EXPECT_EQ(entryRgb(h, ColorHistGetColorMap(h, 0, 0, 255)), (Rgb{0, 0, 255}));
  EXPECT_FALSE(isFree(h, ColorHistGetColorMap(h, 255, 0, 0)));
}

TEST(LutExplode, SplitsTheCurrentEntryIntoSeveralColours) {
  Hist h;
  lutOf(h, {{128, 128, 128}});
  // Eight colours from green towards red, 3 pixels each, all put on entry 0 so that it has enough
  // distinct colours to be divided.
  for (int i = 0; i < 8; ++i) {
    addPixels(h, 32 * i, 255 - 32 * i, 0, 3);
    ColorHistSetColorMap(h, 32 * i, 255 - 32 * i, 0, 0);
  }
  ColorHistUpdateHitOnPalColor(h);
  // No current entry gives -1, while a count below 2 gives 0, as the last line of the test shows.
  EXPECT_EQ(LutExplodeColor(h, 4), -1);
  LutSetCurSelectedIndex(h, 0);
  EXPECT_EQ(LutExplodeColor(h, 4), 4);
  // Four entries in total, not five: the exploded entry does not remain beside the new ones.
  EXPECT_EQ(ColorHistGetUsedPalColors(h), 4);
  EXPECT_EQ(LutExplodeColor(h, 1), 0);
}

TEST(LutReduce, DistanceIsLimitedTo8Through255) {
  // Cell colours, so every entry keeps its pixels. Squared distances: 64
  // between the first two, 256 and 320 from the third to them, 81 between
  // the last two.
  const std::vector<Rgb> colours = {{99, 99, 99}, {107, 99, 99}, {99, 99, 115}, {24, 206, 24}, {33, 206, 24}};
  // Each call builds its own histogram, since reducing changes the palette, and hands back the
  // whole state for comparison.
  auto reduced = [&](int distance) {
    Hist h;
    lutOf(h, colours);
    EXPECT_EQ(LutDistance(h, distance), 1);
    return stateOf(h);
  };
  const State at8 = reduced(8);
  // Unlimited, a distance of 3 would give 3 * 9 = 27 and join nothing, as the closest pair lies at
  // 64. Equality with the result for 8 shows that the value is raised.
  EXPECT_EQ(reduced(3), at8);
  EXPECT_EQ(reduced(-5), at8);
  // At 20 the limit is 3 * 400 = 1200, which also takes in the third colour at 256 and 320.
  EXPECT_NE(reduced(20), at8);
  EXPECT_EQ(reduced(1000), reduced(255));

  Hist h;
  lutOf(h, colours);
  // The factor 3 matters here: 81 is above 8 * 8 = 64 but within 3 * 64 = 192, so the last two
  // colours join, while 256 stays outside.
  LutDistance(h, 8);
  // Kept: the largest colour of each group; every entry ends unlocked.
  EXPECT_EQ(ColorHistGetUsedPalColors(h), 3);
  // Pixel counts decide who stays: entry 4 with 5 pixels wins over entry 3 with 4, and entry 1
  // with 2 over entry 0 with 1. Entry 2 is alone in its group.
  EXPECT_FALSE(isFree(h, 4));
  EXPECT_FALSE(isFree(h, 2));
  EXPECT_FALSE(isFree(h, 1));
  EXPECT_EQ(LutGetSelectCount(h), 0);
  for (int e = 0; e < 256; ++e) EXPECT_FALSE(isLocked(h, e));
  EXPECT_EQ(LutDistance(nullptr, 8), 0);

  Hist all;
  lutOf(all, colours);
  LutDistance(all, 1000);
  // 3 * 255 * 255 is the largest squared distance two RGB colours can have, so one group takes in
  // everything.
  EXPECT_EQ(ColorHistGetUsedPalColors(all), 1);
}

TEST(LutLookUp, CellWithPixelsElseNearest) {
  Hist h;
  lutOf(h, {{0, 0, 0}, {255, 255, 255}});
  addPixels(h, 240, 240, 240, 1);
  // The cell is put on black although white is nearer, so a lookup that searched instead of
  // reading the cell would return 1.
  ColorHistSetColorMap(h, 240, 240, 240, 0);
  EXPECT_EQ(LutRgbToPal(h, 240, 240, 240), 0);
  EXPECT_EQ(LutRgbToPal(h, 250, 250, 250), 1);
  // This cell has no pixels, so the answer comes from the nearest entry. The lookup of 250 above
  // falls into the same 5-bit cell as white, which does have pixels.
  EXPECT_EQ(LutRgbToPal(h, 20, 20, 20), 0);
  EXPECT_EQ(LutSetHsvSpace(h, 1), 0);
  // The result is the number of cells remapped, here all 32 * 32 * 32.
  EXPECT_EQ(LutRemap(h), 32768);
  EXPECT_EQ(LutRemapEx(h, 0, 0), 32768);
}

// Every editing function checks the handle before it reads the record.
TEST(LutHandles, BadHandlesAreRefused) {
  // A destroyed handle is not null, so a plain null check would let it through.
  ColorHist* dead = ColorHistCreate();
  ColorHistDestroy(dead);
  const auto q = quad(1, 2, 3);
  int r, g, b;
  // Each row holds the name, the call and the result for a bad handle. Functions that return an
  // entry index answer -1, because 0 is a valid entry.
  const std::vector<std::tuple<std::string, std::function<int(ColorHist*)>, int>> calls = {
      {"LutGetSelectCount", [](ColorHist* h) { return LutGetSelectCount(h); }, 0},
      {"LutSetSelectedColor", [](ColorHist* h) { return LutSetSelectedColor(h, 1, 1); }, 0},
      {"LutClearSelection", [](ColorHist* h) { return LutClearSelection(h); }, 0},
      {"LutSelectAll", [](ColorHist* h) { return LutSelectAll(h); }, 0},
      {"LutInvertSelection", [](ColorHist* h) { return LutInvertSelection(h); }, 0},
      {"LutGetCurrentSelected", [](ColorHist* h) { return LutGetCurrentSelected(h); }, -2},
      {"LutSetCurSelectedIndex", [](ColorHist* h) { return LutSetCurSelectedIndex(h, 1); }, -2},
      {"LutGetCurSelectedColor", [&](ColorHist* h) { return LutGetCurSelectedColor(h, &r, &g, &b); }, 0},
      {"LutSetCurSelectedColor", [](ColorHist* h) { return LutSetCurSelectedColor(h, 1, 2, 3); }, 0},
      {"LutGetFirstSelectedColor", [&](ColorHist* h) { return LutGetFirstSelectedColor(h, &r, &g, &b); }, -1},
      {"LutGetNextSelectedColor", [&](ColorHist* h) { return LutGetNextSelectedColor(h, &r, &g, &b, 0); }, -1},
      {"LutSelectMinor", [](ColorHist* h) { return LutSelectMinor(h, 10); }, 0},
      {"LutSelectSimilar", [](ColorHist* h) { return LutSelectSimilar(h, 10); }, 0},
      {"LutProtectIndex", [](ColorHist* h) { return LutProtectIndex(h, 1, 1); }, 0},
      {"LutProtect", [](ColorHist* h) { return LutProtect(h); }, 0},
      {"LutUnprotect", [](ColorHist* h) { return LutUnprotect(h); }, 0},
      {"LutGetFreeColorCount", [](ColorHist* h) { return LutGetFreeColorCount(h); }, 0},
      {"LutAddColor", [&](ColorHist* h) { return LutAddColor(h, q.data(), 1); }, -1},
      {"LutRemoveEx", [](ColorHist* h) { return LutRemoveEx(h, 1); }, 0},
      {"LutRemove", [](ColorHist* h) { return LutRemove(h); }, 0},
      {"LutInsert", [&](ColorHist* h) { return LutInsert(h, q.data(), q.data(), 2, 0); }, 0},
      {"LutCopy", [](ColorHist* h) { return LutCopy(h); }, 0},
      {"LutMerge", [](ColorHist* h) { return LutMerge(h); }, 0},
      {"LutSplitColor", [](ColorHist* h) { return LutSplitColor(h); }, 0},
      {"LutExplodeColor", [](ColorHist* h) { return LutExplodeColor(h, 4); }, 0},
      {"LutDistance", [](ColorHist* h) { return LutDistance(h, 10); }, 0},
      {"LutSetHsvSpace", [](ColorHist* h) { return LutSetHsvSpace(h, 1); }, -1},
      {"LutRemapEx", [](ColorHist* h) { return LutRemapEx(h, 0, 0); }, 0},
      {"LutRemap", [](ColorHist* h) { return LutRemap(h); }, 0},
      {"LutRgbToPal", [](ColorHist* h) { return LutRgbToPal(h, 1, 2, 3); }, -1},
      {"LutHistorySave", [](ColorHist* h) { return LutHistorySave(h); }, 0},
      {"LutHistoryUndo", [](ColorHist* h) { return LutHistoryUndo(h); }, 0},
      {"LutHistoryCanUndo", [](ColorHist* h) { return LutHistoryCanUndo(h); }, 0},
  };
  // Every call runs with both kinds of bad handle, and the name in the message tells which
  // function failed.
  for (ColorHist* bad : {dead, static_cast<ColorHist*>(nullptr)})
    for (const auto& [name, call, expected] : calls) EXPECT_EQ(call(bad), expected) << name;
}
