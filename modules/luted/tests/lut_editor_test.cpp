// The LUT editor's creation, files, colour import and setup, with the
// dialogs scripted.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "basekit_lutfile.h"
#include "lut_edit_test_support.h"
#include "pf/commdlg.h"
#include "temp_folder.h"

namespace luted_test {
namespace {

using Kinds = std::vector<int>;

// Two pairs of greys lie 8 apart per channel and the green is far from both, which is what the
// reduction tests rest on. The 235 pixels are the total that a rebuilt LUT has to keep.
HistPtr SpreadLut() {
  return MakeLut({{64, 64, 64, 100}, {72, 72, 72, 10}, {160, 160, 160, 50}, {168, 168, 168, 5}, {8, 200, 40, 70}});
}

// The levels multiply to the size asked for, with green getting the extra step: 6 · 7 · 6 = 252
// and 5 · 6 · 5 = 150. A size without levels of its own, such as 200, 0 or -5, falls back to 2 · 2
// · 2.
TEST(LutEditorCreation, LinearSizesGiveTheirLevels) {
  struct Case {
    int colours;
    LutLinearLevels levels;
  };
  const Case cases[] = {{252, {6, 7, 6}}, {100, {5, 5, 4}}, {8, {2, 2, 2}}, {12, {2, 3, 2}},
                        {150, {5, 6, 5}}, {200, {2, 2, 2}}, {0, {2, 2, 2}}, {-5, {2, 2, 2}}};
  for (const Case& c : cases) {
    const LutLinearLevels got = LinearLevelsFor(c.colours);
    EXPECT_EQ(got.red, c.levels.red) << c.colours;
    EXPECT_EQ(got.green, c.levels.green) << c.colours;
    EXPECT_EQ(got.blue, c.levels.blue) << c.colours;
  }
}

TEST(LutEditorCreation, TheReductionDistanceIsAPercentOf255WhenReducingByDistance) {
  EXPECT_EQ(ReductionDistanceFor(1, 100), 255);
  // Two percent of 255 is 5.1, and the fraction is dropped.
  EXPECT_EQ(ReductionDistanceFor(1, 2), 5);
  EXPECT_EQ(ReductionDistanceFor(1, 0), 0);
  EXPECT_EQ(ReductionDistanceFor(0, 100), 0);
  // Stored percentages outside 0 to 100 are taken as they are, without overflow.
  EXPECT_EQ(ReductionDistanceFor(1, 1000), 2550);
  EXPECT_EQ(ReductionDistanceFor(1, -100), -255);
  // The product with 255 exceeds the int range at both extremes, so the result stops at the limit
  // instead of wrapping.
  EXPECT_EQ(ReductionDistanceFor(1, std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
  EXPECT_EQ(ReductionDistanceFor(1, std::numeric_limits<int>::min()), std::numeric_limits<int>::min());
}

// A stored method outside 0 to 3 reaches Create as it is: the dialog shows
// no method checked, and OK builds nothing and leaves the LUT as it was.
TEST(LutEditorCreation, AStoredMethodOutsideTheFourBuildsNothing) {
  HistPtr lut = SpreadLut();
  EditorFixture f(lut.get(), 1);
  // The settings are reached by reference, so the stored method can be set here without going
  // through a dialog.
  f.editor.CreationSettings().method = 7;
  const int used = ColorHistGetUsedPalColors(f.lut());
  const Rgb first = EntryRgb(f.lut(), 0);
  f.editor.changes.clear();
  EXPECT_EQ(f.editor.Create(nullptr, 0), CLutEditor::kCreateFailed);
  ASSERT_EQ(f.window.createShown.size(), 1u);
  EXPECT_EQ(f.window.createShown[0].method, 7);
  EXPECT_EQ(f.editor.CreationSettings().method, 7);
  EXPECT_EQ(ColorHistGetUsedPalColors(f.lut()), used);
  EXPECT_EQ(EntryRgb(f.lut(), 0).r, first.r);
  EXPECT_EQ(EntryRgb(f.lut(), 0).g, first.g);
  EXPECT_TRUE(f.editor.changes.empty()) << "nothing was built, nothing changed";
}

// The missing handle is noticed before the dialog opens, so the user is not asked for settings
// that could not be used.
TEST(LutEditorCreation, WithoutAHandleCreateAnswers0AndShowsNoDialog) {
  EditorFixture f;
  EXPECT_EQ(f.editor.Create(nullptr, 0), CLutEditor::kCreateFailed);
  EXPECT_TRUE(f.window.createShown.empty());
}

// The second argument of Create only preselects the area in the dialog. The handle request and the
// wait cursor come after an OK, so a cancel has nothing to take back. The other values checked are
// the defaults of a new editor.
TEST(LutEditorCreation, ACancelledCreateKeepsTheSettingsAndRequestsNoHandle) {
  HistPtr lut = SpreadLut();
  EditorFixture f(lut.get(), 0);
  f.window.createOk = false;
  EXPECT_EQ(f.editor.Create(nullptr, 1), CLutEditor::kCreateCancelled);
  ASSERT_EQ(f.window.createShown.size(), 1u);
  const LutCreateDialogValues& shown = f.window.createShown[0];
  EXPECT_EQ(shown.method, 0);
  EXPECT_EQ(shown.linearColors, 252);
  EXPECT_EQ(shown.distancePercent, 100);
  EXPECT_EQ(shown.adaptiveColors, 256);
  EXPECT_EQ(shown.colorSpace, 0);
  EXPECT_EQ(shown.useDistance, 0);
  EXPECT_EQ(shown.selectedArea, 1);
  EXPECT_TRUE(f.editor.requests.empty());
  EXPECT_EQ(f.window.waitBegun, 0);
  EXPECT_TRUE(f.editor.changes.empty());
  EXPECT_EQ(f.editor.IsQuantised(), 0);
}

TEST(LutEditorCreation, ALinearCreateBuildsTheGridOfTheChosenSize) {
  HistPtr lut = SpreadLut();
  EditorFixture f(lut.get(), 0);
  // Lets the scripted dialog hand back createAnswer as the user's edits.
  f.window.createEdits = true;
  f.window.createAnswer.method = kLutMethodLinear;
  f.window.createAnswer.linearColors = 252;
  f.window.createAnswer.selectedArea = 1;
  EXPECT_EQ(f.editor.Create(nullptr, 0), CLutEditor::kCreateBuilt);
  // Create was called with 0 but the dialog answered 1, so the request follows the dialog's answer
  // and not the argument.
  EXPECT_EQ(f.editor.requests, std::vector<int>{1});
  EXPECT_EQ(f.window.waitBegun, 1);
  // The wait that was begun has also been ended; a depth above 0 would leave the wait cursor on.
  EXPECT_EQ(f.window.waitDepth, 0);
  EXPECT_EQ(f.editor.CreationSettings().method, kLutMethodLinear);
  EXPECT_EQ(f.editor.IsQuantised(), 1);
  ASSERT_FALSE(f.editor.changes.empty());
  // Only the last notification is pinned, so a build may send earlier ones as long as it ends with
  // a whole change.
  EXPECT_EQ(f.editor.changes.back(), kLutChangeWhole);

  // Sets keep the distinct values of each channel, so their sizes are the numbers of levels: 6, 7
  // and 6. The grid fills entries 0 to 251, which leaves the last four free.
  std::set<int> reds, greens, blues;
  for (int i = 0; i < 252; ++i) {
    const Rgb c = EntryRgb(f.lut(), i);
    reds.insert(c.r), greens.insert(c.g), blues.insert(c.b);
  }
  EXPECT_EQ(reds.size(), 6u);
  EXPECT_EQ(greens.size(), 7u);
  EXPECT_EQ(blues.size(), 6u);
  for (int i = 252; i < 256; ++i) EXPECT_TRUE(IsFree(f.lut(), i)) << i;
  EXPECT_EQ(f.editor.GetTotalPixelCount(), 235) << "every pixel maps to a grid colour";
}

// At 100 percent the distance is 255. Two RGB colours differ by at most 255 per channel, so no
// pair lies farther apart than that, and the reduction goes on until one colour holds the 235
// pixels, although 16 were allowed.
TEST(LutEditorCreation, AnAdaptiveCreateReducingBy100PercentKeepsOneColour) {
  HistPtr lut = SpreadLut();
  EditorFixture f(lut.get(), 0);
  f.window.createEdits = true;
  f.window.createAnswer.method = kLutMethodPhoto;
  f.window.createAnswer.useDistance = 1;
  f.window.createAnswer.distancePercent = 100;
  f.window.createAnswer.adaptiveColors = 16;
  EXPECT_EQ(f.editor.Create(nullptr, 0), CLutEditor::kCreateBuilt);
  EXPECT_EQ(ColorHistGetUsedPalColors(f.lut()), 1);
  EXPECT_EQ(f.editor.GetEntryCount(), 1);
  EXPECT_EQ(f.editor.GetTotalPixelCount(), 235);
  EXPECT_EQ(f.editor.GetUseDistance(), 1);
}

TEST(LutEditorCreation, AnAdaptiveCreateMakesAtMostTheAskedColours) {
  HistPtr lut = SpreadLut();
  EditorFixture f(lut.get(), 0);
  f.window.createEdits = true;
  f.window.createAnswer.method = kLutMethodMaps;
  f.window.createAnswer.adaptiveColors = 3;
  EXPECT_EQ(f.editor.Create(nullptr, 0), CLutEditor::kCreateBuilt);
  // The number asked for is an upper limit, not a promise. The test accepts 2 or 3 colours and so
  // does not fix how the quantiser divides them.
  EXPECT_LE(ColorHistGetUsedPalColors(f.lut()), 3);
  EXPECT_GE(ColorHistGetUsedPalColors(f.lut()), 2);
  EXPECT_EQ(f.editor.CreationSettings().adaptiveColors, 3);
}

TEST(LutEditorCreation, TheLutIsBuiltFromTheHandleTheHostHandsInOnRequest) {
  HistPtr lut = SpreadLut();
  HistPtr selection = MakeLut({{8, 8, 8, 1000}, {248, 8, 8, 24}});
  EditorFixture f(lut.get(), 0);
  // With this set, the editor answers its own handle request by taking the given LUT, as a host
  // would do for a selected area.
  f.editor.handOver = selection.get();
  f.window.createEdits = true;
  f.window.createAnswer.method = kLutMethodPhoto;
  f.window.createAnswer.adaptiveColors = 256;
  EXPECT_EQ(f.editor.Create(nullptr, 1), CLutEditor::kCreateBuilt);
  // The two LUTs are told apart by their pixels: 1000 + 24 = 1024 come from the LUT handed in, 235
  // would come from the first. It holds just two colours, so two entries result although 256 were
  // allowed.
  EXPECT_EQ(f.editor.GetTotalPixelCount(), 1024);
  EXPECT_EQ(f.editor.GetEntryCount(), 2);
}

TEST(LutEditorCreation, ReducingBy2PercentUsesTheSmallestDistance8) {
  HistPtr lut = SpreadLut();
  EditorFixture f(lut.get());
  // Two percent gives 5, less than the 8 that separates the pairs, so they merge only because the
  // reduction raises the distance to its smallest value.
  f.editor.ReduceByDistance(ReductionDistanceFor(1, 2));
  // 72 lies 8 from 64 per channel (squared 192 = 3 · 8²) and goes; 168 lies
  // 8 from 160 and goes; the far green stays.
  EXPECT_EQ(ColorHistGetUsedPalColors(f.lut()), 3);
  EXPECT_TRUE(IsFree(f.lut(), 1));
  EXPECT_TRUE(IsFree(f.lut(), 3));
  // The neighbour's pixels move to the entry that stays: 100 + 10 = 110 here and 50 + 5 = 55
  // below.
  EXPECT_EQ(ColorHistGetIndexColorCount(f.lut(), 0), 110);
  EXPECT_EQ(ColorHistGetIndexColorCount(f.lut(), 2), 55);
  // The reduction must leave no lock and no current entry behind. A leftover lock would make later
  // merges and removals pass over the entry.
  for (int i = 0; i < 256; ++i) ASSERT_FALSE(IsLocked(f.lut(), i)) << i;
  EXPECT_EQ(ColorHistGetCurSelect(f.lut()), -1);
}

// The greys are 9 apart per channel: 3 · 9² = 243 exceeds the limit of 3 · 8² = 192, so both stay.
TEST(LutEditorCreation, ReductionKeepsColoursBeyondTheDistance) {
  HistPtr lut = MakeLut({{64, 64, 64, 100}, {73, 73, 73, 10}});
  EditorFixture f(lut.get());
  f.editor.ReduceByDistance(8);
  EXPECT_EQ(ColorHistGetUsedPalColors(f.lut()), 2);
}

// ---- Files ----

class LutEditorFiles : public ::testing::Test {
 protected:
  suite_test::TempFolder folder{"luted"};

  // Returns the path as a string which the caller has to keep, since the scripted dialog is given
  // only a pointer to its characters. The check is an EXPECT because an ASSERT cannot be used in a
  // function that returns a value.
  std::string WritePalette(const char* name, std::initializer_list<Swatch> swatches) {
    HistPtr lut = MakeLut(swatches);
    const std::string path = folder.path() + "/" + name;
    CXPalFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_TRUE(file.Write(lut.get()));
    return path;
  }
};

TEST_F(LutEditorFiles, CreateFromAPaletteFileTakesItsColours) {
  const std::string path = WritePalette("colours.pal", {{248, 0, 0, 1}, {0, 0, 248, 1}});
  HistPtr lut = SpreadLut();
  EditorFixture f(lut.get(), 0);
  f.window.createEdits = true;
  f.window.createAnswer.method = kLutMethodFile;
  f.window.createAnswer.paletteFile = path.c_str();
  EXPECT_EQ(f.editor.Create(nullptr, 0), CLutEditor::kCreateBuilt);
  EXPECT_EQ(EntryRgb(f.lut(), 0), (Rgb{248, 0, 0}));
  EXPECT_EQ(EntryRgb(f.lut(), 1), (Rgb{0, 0, 248}));
  EXPECT_EQ(f.editor.IsModified(), 0);
  EXPECT_EQ(f.editor.IsQuantised(), 1);
  // The file supplies the colours only. The 235 pixels are still those of the LUT, now mapped to
  // the file's palette.
  EXPECT_EQ(f.editor.GetTotalPixelCount(), 235);
  EXPECT_TRUE(f.window.errorBoxes.empty());

  // The next dialog starts without a file again.
  f.window.createOk = false;
  f.editor.Create(nullptr, 0);
  // The file is forgotten after one use, while the chosen method is kept for the next dialog.
  EXPECT_STREQ(f.window.createShown.back().paletteFile, "");
  EXPECT_EQ(f.window.createShown.back().method, kLutMethodFile);
}

TEST_F(LutEditorFiles, CreateFromAMissingFileAnswers0WithAMessageAndKeepsTheLut) {
  HistPtr lut = SpreadLut();
  EditorFixture f(lut.get());
  const PaletteState before = PaletteOf(f.lut());
  const std::string path = folder.path() + "/none.pal";
  f.window.createEdits = true;
  f.window.createAnswer.method = kLutMethodFile;
  f.window.createAnswer.paletteFile = path.c_str();
  EXPECT_EQ(f.editor.Create(nullptr, 0), CLutEditor::kCreateFailed);
  ASSERT_EQ(f.window.errorBoxes.size(), 1u);
  // The message has to name the file, but its wording is left open.
  EXPECT_NE(f.window.errorBoxes[0].find(path), std::string::npos) << f.window.errorBoxes[0];
  EXPECT_EQ(PaletteOf(f.lut()), before);
  // The failure path must end the wait as well.
  EXPECT_EQ(f.window.waitDepth, 0);
}

TEST_F(LutEditorFiles, SaveAndOpenCarryTheLutAndTheLastPath) {
  HistPtr lut = SpreadLut();
  EditorFixture f(lut.get());
  const PaletteState saved = PaletteOf(f.lut());
  const std::string path = folder.path() + "/view.lut";
  // The scripted dialog answers with this path both when saving and when opening, so the file
  // written first is the one read back.
  f.window.filePath = path;
  EXPECT_EQ(f.editor.Save(nullptr, ""), 1);
  ASSERT_EQ(f.window.fileRequests.size(), 1u);
  // Refers into a vector that grows with the next file dialog, so it must not be used after Open
  // is called below.
  const LutFileDialogRequest& save = f.window.fileRequests[0];
  EXPECT_FALSE(save.open);
  EXPECT_STREQ(save.initialName, "Default.lut");
  EXPECT_STREQ(save.filter, "LUT Files(*.lut)|*.lut||");
  EXPECT_STREQ(save.defaultExtension, "*.lut");
  EXPECT_EQ(save.flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  EXPECT_STREQ(f.editor.GetLastPath(), path.c_str());

  // Merging entry 1 into entry 0 sets the modified flag and empties an entry, which gives Open
  // something to restore and a flag to clear.
  f.editor.SetCurrentAt(0);
  f.editor.ToggleSelectAt(1);
  ASSERT_EQ(f.editor.MergeSelected(), 1);
  ASSERT_EQ(f.editor.IsModified(), 1);
  f.editor.changes.clear();
  EXPECT_EQ(f.editor.Open(nullptr, "mine.lut"), 1);
  const LutFileDialogRequest& open = f.window.fileRequests.back();
  EXPECT_TRUE(open.open);
  EXPECT_STREQ(open.initialName, "mine.lut");
  EXPECT_EQ(open.flags, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
  EXPECT_EQ(f.editor.changes, Kinds{kLutChangeWhole});
  EXPECT_EQ(f.editor.IsModified(), 0);
  for (int i : {0, 1, 2, 3, 4}) EXPECT_EQ(EntryRgb(f.lut(), i), saved.colours[i]) << i;
  EXPECT_EQ(ColorHistGetIndexColorCount(f.lut(), 1), 10) << "the opened map sends entry 1 its pixels again";
}

TEST_F(LutEditorFiles, OpeningAFileThatIsNotALutKeepsTheLutAndThePath) {
  HistPtr lut = SpreadLut();
  EditorFixture f(lut.get());
  // A known path set beforehand shows that a failed open leaves it alone, which an empty one could
  // not.
  f.editor.SetLastPath("before.lut");
  const PaletteState before = PaletteOf(f.lut());
  struct Case {
    std::string path;
    bool reported;
  };
  // A file that cannot be opened is reported with its path. A readable file of the wrong kind and
  // an empty path also answer 0, but without an error box from the editor.
  const Case cases[] = {
      {folder.File("text.lut", "not a LUT\r\n"), false}, {folder.path() + "/missing.lut", true}, {"", false}};
  for (const Case& c : cases) {
    f.window.errorBoxes.clear();
    f.window.filePath = c.path;
    EXPECT_EQ(f.editor.Open(nullptr, nullptr), 0) << c.path;
    // Without a suggested name the open dialog starts with the pattern, whereas saving under an
    // empty name starts with Default.lut.
    EXPECT_STREQ(f.window.fileRequests.back().initialName, "*.lut");
    EXPECT_STREQ(f.editor.GetLastPath(), "before.lut") << c.path;
    EXPECT_EQ(PaletteOf(f.lut()), before) << c.path;
    EXPECT_EQ(f.window.errorBoxes.size(), c.reported ? 1u : 0u) << c.path;
    if (c.reported) {
      EXPECT_NE(f.window.errorBoxes[0].find(c.path), std::string::npos) << f.window.errorBoxes[0];
    }
  }
}

TEST_F(LutEditorFiles, SavingToAnUnwritablePathAnswers0WithAMessage) {
  HistPtr lut = SpreadLut();
  EditorFixture f(lut.get());
  f.editor.SetCurrentAt(0);
  f.editor.ToggleSelectAt(1);
  // Sets the modified flag first, so the check at the end can show that a failed save does not
  // clear it.
  f.editor.MergeSelected();
  const std::string path = folder.path() + "/no/such/folder/view.lut";
  f.window.filePath = path;
  EXPECT_EQ(f.editor.Save(nullptr, "view.lut"), 0);
  ASSERT_EQ(f.window.errorBoxes.size(), 1u);
  EXPECT_NE(f.window.errorBoxes[0].find(path), std::string::npos) << f.window.errorBoxes[0];
  EXPECT_STREQ(f.editor.GetLastPath(), "");
  EXPECT_EQ(f.editor.IsModified(), 1);
}

TEST_F(LutEditorFiles, FileOperationsNeedTheirMethodAndADialogOk) {
  HistPtr lut = SpreadLut();
  EditorFixture unquantised(lut.get(), 0);
  unquantised.window.filePath = folder.path() + "/a.lut";
  EXPECT_EQ(unquantised.editor.Save(nullptr, ""), 0) << "Save LUT needs a quantised LUT";
  // The save is refused before a dialog appears, whereas the cancelled editor below shows one for
  // each of its two calls.
  EXPECT_TRUE(unquantised.window.fileRequests.empty());

  EditorFixture cancelled(lut.get());
  cancelled.window.fileOk = false;
  cancelled.window.filePath = folder.path() + "/a.lut";
  EXPECT_EQ(cancelled.editor.Save(nullptr, ""), 0);
  EXPECT_EQ(cancelled.editor.Open(nullptr, ""), 0);
  EXPECT_EQ(cancelled.window.fileRequests.size(), 2u);
}

// ---- Import and setup ----

TEST(LutEditorImport, AColourAlreadyPresentInsertsNothingButLeavesASnapshot) {
  HistPtr lut = SpreadLut();
  // The free entries are black, so black counts as present.
  for (const Rgb colour : {Rgb{72, 72, 72}, Rgb{0, 0, 0}}) {
    EditorFixture f(lut.get());
    // The added 0.6 must be cut off: 72.6 counts as 72 and 0.6 as 0, both present. Rounding up to
    // 73 or 1 would make a new colour and change the palette.
    f.window.importAnswer.current = MakeLutColorRecord(colour.r + 0.6, colour.g, colour.b);
    const PaletteState before = PaletteOf(f.lut());
    f.editor.ImportColor(nullptr);
    EXPECT_EQ(f.window.importShown, 1);
    EXPECT_EQ(PaletteOf(f.lut()), before);
    // The import notifies once and keeps its snapshot after an OK even if no colour went in,
    // unlike an explode that produces nothing.
    EXPECT_EQ(f.editor.changes, Kinds{kLutChangeWhole});
    EXPECT_EQ(f.editor.IsMethodAvailable(kLutEditUndo, kLutScopePublic), 1);
  }
}

// Two entries are free and four colours are chosen. (9, 8, 7) takes entry 10, black is skipped
// because the other entries already hold it, (6, 5, 4) takes entry 20, and (3, 2, 1) finds no
// room. A skipped colour uses up no entry.
TEST(LutEditorImport, ChosenColoursGoInProtectedInListOrderUntilThePaletteIsFull) {
  HistPtr lut = MakeFullLut();
  for (int i : {10, 20}) ColorHistRemoveIndexColor(lut.get(), i);
  EditorFixture f(lut.get());
  f.window.importAnswer.current = MakeLutColorRecord(1, 1, 1);
  for (const Rgb c : {Rgb{9, 8, 7}, Rgb{0, 0, 0}, Rgb{6, 5, 4}, Rgb{3, 2, 1}})
    f.window.importAnswer.chosen.push_back(MakeLutColorRecord(c.r, c.g, c.b));
  f.editor.ImportColor(nullptr);
  EXPECT_EQ(EntryRgb(f.lut(), 10), (Rgb{9, 8, 7}));
  EXPECT_EQ(EntryRgb(f.lut(), 20), (Rgb{6, 5, 4}));
  EXPECT_FALSE(f.editor.ContainsRgb(3, 2, 1)) << "no room was left";
  EXPECT_FALSE(f.editor.ContainsRgb(1, 1, 1)) << "the current colour counts only without a list";
  for (int i : {10, 20}) {
    EXPECT_TRUE(IsLocked(f.lut(), i)) << i;
    EXPECT_FALSE(IsSelected(f.lut(), i)) << i;
  }
  // The palette is full again, so the method that filled it is no longer offered.
  EXPECT_EQ(f.editor.IsMethodAvailable(kLutEditImportColor, kLutScopePublic), 0);
}

TEST(LutEditorImport, ACancelledImportChangesNothing) {
  HistPtr lut = SpreadLut();
  EditorFixture f(lut.get());
  f.window.importOk = false;
  f.editor.ImportColor(nullptr);
  EXPECT_EQ(f.window.importShown, 1);
  EXPECT_TRUE(f.editor.changes.empty());
  // The snapshot is taken only after the dialog's OK, so a cancel leaves no undo step that would
  // restore nothing.
  EXPECT_EQ(f.editor.IsMethodAvailable(kLutEditUndo, kLutScopePublic), 0);
}

// Setup needs no handle, so the editor here has none. The second dialog is cancelled, yet it opens
// with the choices kept from the first, and the cancel leaves them in place.
TEST(LutEditorSetup, KeepsTheChoicesOfAnOkAndShowsThemNextTime) {
  EditorFixture f;
  f.window.setupAnswer = {1, 2};
  f.editor.Setup(nullptr);
  EXPECT_EQ(f.editor.GetSetupChoices().distanceSpace, 1);
  EXPECT_EQ(f.editor.GetSetupChoices().method, 2);
  f.window.setupOk = false;
  f.editor.Setup(nullptr);
  ASSERT_EQ(f.window.setupShown.size(), 2u);
  EXPECT_EQ(f.window.setupShown[1].distanceSpace, 1);
  EXPECT_EQ(f.window.setupShown[1].method, 2);
  EXPECT_EQ(f.editor.GetSetupChoices().method, 2);
}

}  // namespace
}  // namespace luted_test
