// The import colour dialog, opened modeless as the LUT editor shows it: the
// channel units of both modes, adding, replacing and removing colours with
// the strip growing in steps and shrinking at once, colours taken from
// palette files (a LUT file, a file without a palette, and PCX and TIFF
// files written by ImageMagick), the caller's result, and a picture.
#include "dialogs/import_color_dlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "basekit_lutfile.h"
#include "dialog_test_support.h"
#include "dialogs/luted_dialog_resource.h"
#include "huekit_colorhist.h"
#include "pf/controls.h"
#include "pf/resources.h"
#include "scripted_message_boxes.h"
#include "temp_folder.h"
#include "window_picture.h"

using namespace luted_test;

namespace {

// An import dialog whose file and palette dialogs are answered by the test,
// recording every client height it is given.
class AnsweredImportDlg : public CImportColorDlg {
 public:
  // An empty name stands for a cancelled file question, because AskPaletteFileName then returns
  // false.
  CString paletteFile;
  std::vector<std::tuple<int, int, int, int>> offered;  // r, g, b, index
  // These are positions in the offered list, not palette indexes; the two agree only where a
  // file's entry i carries index i.
  std::set<int> pick;                                   // positions to mark
  // Sizing can already happen while the dialog opens, so a test that counts heights clears this
  // list just before the action it measures.
  std::vector<int> heights;

  // The height is noted before the base class handles the message, so a further resize set off by
  // that handling would be listed after this one, in the order the sizes arrive.
  void OnSize(UINT type, int cx, int cy) override {
    heights.push_back(cy);
    CImportColorDlg::OnSize(type, cx, cy);
  }

 protected:
  bool AskPaletteFileName(CString& path) override {
    path = paletteFile;
    return !paletteFile.IsEmpty();
  }
  // Takes the place of the palette colour dialog: it copies out what the list offers, marks the
  // entries at the picked positions and returns true, as a confirmed dialog would. Entries are
  // appended to `offered`, so a test that imports more than once has to clear it in between.
  bool RunPaletteColors(CLutColorList& list) override {
    for (int i = 0; i < list.GetEntryCount(); ++i) {
      CLutColor* e = list.GetAt(i);
      // The casts drop any fraction, which lets the tests compare whole channel values exactly.
      offered.emplace_back(static_cast<int>(e->r), static_cast<int>(e->g), static_cast<int>(e->b), e->GetIndex());
      if (pick.count(i)) e->SetSelected(1);
    }
    return true;
  }
};

class ImportColor : public ::testing::Test {
 protected:
  // A failed ASSERT here is fatal, so googletest skips the test body and no test works on a dialog
  // that was not created. The dialog has to be shown as well, because IsWindowVisible reports a
  // child as hidden while its parent is hidden, and StripVisible relies on it.
  void SetUp() override {
    ASSERT_TRUE(dialog.Create(IDD_IMPORT_COLOR, nullptr));
    hwnd = dialog.m_hWnd;
    dialog.ShowWindow(SW_SHOW);
  }
  void TearDown() override { dialog.DestroyWindow(); }
  // The three edits are filled one after another, so the composed colour may pass through
  // in-between values; check it only after the last edit is done.
  void Type(int a, int b, int c) {
    const int ids[3] = {IDC_IMPORT_EDIT1, IDC_IMPORT_EDIT2, IDC_IMPORT_EDIT3};
    const int values[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) TypeText(hwnd, ids[i], std::to_string(values[i]).c_str());
  }
  int WindowHeight() const {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return r.bottom - r.top;
  }
  // Measures from the window's top edge to the strip's top edge, both in screen coordinates. That
  // is the height of a window that ends exactly where the strip would begin, so it gives the
  // expected compact size without a fixed pixel number.
  int CompactHeight() const {
    RECT window{}, strip{};
    ::GetWindowRect(hwnd, &window);
    ::GetWindowRect(::GetDlgItem(hwnd, IDC_IMPORT_STRIP), &strip);
    return strip.top - window.top;
  }
  // True only if the strip and its parent windows are shown; it says nothing about whether the
  // strip lies inside the window's current height.
  bool StripVisible() const { return ::IsWindowVisible(::GetDlgItem(hwnd, IDC_IMPORT_STRIP)) != FALSE; }

  AnsweredImportDlg dialog;
  HWND hwnd = nullptr;
};

// Reads the expected wording from the same string resources as the program, so a reworded message
// does not break the comparison.
std::string LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return static_cast<const char*>(text);
}

}  // namespace

TEST_F(ImportColor, ANewDialogOpensCompactInHsvWithABlackSwatch) {
  EXPECT_EQ(dialog.Mode(), kImportHsv);
  EXPECT_TRUE(Checked(hwnd, IDC_IMPORT_HSV));
  EXPECT_FALSE(Checked(hwnd, IDC_IMPORT_RGB));
  for (int id : {IDC_IMPORT_EDIT1, IDC_IMPORT_EDIT2, IDC_IMPORT_EDIT3}) EXPECT_EQ(ItemText(hwnd, id), "0");
  EXPECT_EQ(ItemText(hwnd, IDC_IMPORT_GROUP1), "色相");
  // In HSV mode the slider runs to 1000, not to 360 or 100, so a hue of 500 means half the circle,
  // 180 degrees.
  EXPECT_EQ(::SendMessageA(::GetDlgItem(hwnd, IDC_IMPORT_SLIDER1), TBM_GETRANGEMAX, 0, 0), 1000);
  const LutColorRecord& c = dialog.Current();
  EXPECT_EQ(std::make_tuple(c.r, c.g, c.b), std::make_tuple(0.0, 0.0, 0.0));
  EXPECT_FALSE(StripVisible());
  EXPECT_EQ(WindowHeight(), CompactHeight());
  // With an empty list there is no entry to remove or replace, so only adding is offered.
  EXPECT_FALSE(Enabled(hwnd, IDC_IMPORT_REMOVE));
  EXPECT_FALSE(Enabled(hwnd, IDC_IMPORT_REPLACE));
  EXPECT_TRUE(Enabled(hwnd, IDC_IMPORT_ADD));
}

TEST_F(ImportColor, ChannelsInBothUnitsAndTheSwitchKeepsTheColour) {
  // The inputs are HSV channels in thousandths, followed by the RGB values they must compose and
  // the texts the edits must show after the switch. For example hue 500 with full saturation and
  // value is cyan, 0, 255, 255.
  const struct {
    int c1, c2, c3;
    double r, g, b;
    const char* rgb[3];
  } cases[] = {
      {500, 1000, 1000, 0, 255, 255, {"0", "255", "255"}},  // hue 180, cyan
      {0, 1000, 1000, 255, 0, 0, {"255", "0", "0"}},
      {0, 0, 1000, 255, 255, 255, {"255", "255", "255"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.c1);
    // The round before left the dialog in RGB mode, where a typed 1000 would be held to 255, so
    // HSV has to be chosen again before typing.
    Click(hwnd, IDC_IMPORT_HSV);
    Type(c.c1, c.c2, c.c3);
    // This must be a copy: a reference could follow the dialog's own record through the switch,
    // and the hue check at the end would then compare a value with itself.
    const LutColorRecord composed = dialog.Current();
    // The conversion from HSV works in floating point, so a tiny tolerance is allowed here, while
    // the hue after the switch is compared exactly.
    EXPECT_NEAR(composed.r, c.r, 1e-9);
    EXPECT_NEAR(composed.g, c.g, 1e-9);
    EXPECT_NEAR(composed.b, c.b, 1e-9);
    Click(hwnd, IDC_IMPORT_RGB);
    EXPECT_EQ(dialog.Mode(), kImportRgb);
    EXPECT_EQ(ItemText(hwnd, IDC_IMPORT_GROUP1), "Red");
    EXPECT_EQ(ItemText(hwnd, IDC_IMPORT_EDIT1), c.rgb[0]);
    EXPECT_EQ(ItemText(hwnd, IDC_IMPORT_EDIT2), c.rgb[1]);
    EXPECT_EQ(ItemText(hwnd, IDC_IMPORT_EDIT3), c.rgb[2]);
    EXPECT_EQ(dialog.Current().h, composed.h) << "the switch keeps the colour itself";
  }
}

TEST_F(ImportColor, AColourAddedTwiceStaysOneEntryAndFreeIndexesAreReused) {
  Click(hwnd, IDC_IMPORT_RGB);
  Type(10, 20, 30);
  Click(hwnd, IDC_IMPORT_ADD);
  // Typing the same channels again and adding must leave one entry, and that entry stays the
  // strip's current one.
  Type(10, 20, 30);
  Click(hwnd, IDC_IMPORT_ADD);
  ASSERT_EQ(dialog.ImportList().GetEntryCount(), 1);
  CLutColor* first = dialog.ImportList().GetAt(0);
  EXPECT_EQ(dialog.Strip().GetCurrent(), first);
  EXPECT_EQ(first->GetIndex(), 0);
  EXPECT_TRUE(StripVisible());

  // Removing the only entry frees index 0. The next two colours must then take the lowest free
  // indexes, 40 getting 0 and 50 getting 1, instead of counting on from the removed one.
  Click(hwnd, IDC_IMPORT_REMOVE);
  for (int red : {40, 50}) {
    Type(red, 0, 0);
    Click(hwnd, IDC_IMPORT_ADD);
  }
  // A set is compared because the test cares which indexes are in use, not in what order the list
  // holds the entries.
  std::set<int> indexes;
  for (int i = 0; i < dialog.ImportList().GetEntryCount(); ++i)
    indexes.insert(dialog.ImportList().GetAt(i)->GetIndex());
  EXPECT_EQ(indexes, (std::set<int>{0, 1}));
  EXPECT_FALSE(Enabled(hwnd, IDC_IMPORT_ADD)) << "the colour just added is current";
  // One of the two entries goes and one stays, so the strip must remain open, unlike after the
  // removal that emptied the list.
  Click(hwnd, IDC_IMPORT_REMOVE);
  EXPECT_TRUE(Enabled(hwnd, IDC_IMPORT_ADD)) << "a remove that leaves entries offers adding again";
  EXPECT_TRUE(StripVisible());
}

TEST_F(ImportColor, TypedChannelsAreHeldToTheModesRange) {
  Click(hwnd, IDC_IMPORT_RGB);
  // RGB channels end at 255, so 1000 and 300 both become 255 while 40 passes unchanged.
  Type(1000, 300, 40);
  EXPECT_EQ(dialog.Channel(0), 255);
  EXPECT_EQ(dialog.Channel(1), 255);
  EXPECT_EQ(dialog.Channel(2), 40);
  // The slider has to follow the limited value, not the typed one.
  EXPECT_EQ(::SendMessageA(::GetDlgItem(hwnd, IDC_IMPORT_SLIDER1), TBM_GETPOS, 0, 0), 255);
}

TEST_F(ImportColor, TheStripGrowsInStepsAndShrinksAtOnce) {
  const int compact = WindowHeight();
  // Drops the sizes recorded while the dialog opened, so that only those of the coming growth are
  // counted.
  dialog.heights.clear();
  Click(hwnd, IDC_IMPORT_ADD);
  const int grown = WindowHeight();
  ASSERT_GT(grown, compact);
  // Window heights give the growth, while the recorded values are client heights; the frame is the
  // same before and after, so the difference fits both.
  const int n = grown - compact;
  // The division rounds up to steps of ten pixels, and one more size sets the exact height. A
  // growth of 34 gives (34 + 9) / 10 = 4 steps and 5 sizes; a growth of 40 gives 4 steps and 5
  // sizes too.
  EXPECT_EQ(static_cast<int>(dialog.heights.size()), (n + 9) / 10 + 1) << "steps, then the exact size";
  for (size_t i = 1; i < dialog.heights.size(); ++i) {
    // Strictly rising heights show that no size is repeated and the window never jumps back; the
    // limit of 10 shows that no step is skipped.
    EXPECT_GT(dialog.heights[i], dialog.heights[i - 1]);
    EXPECT_LE(dialog.heights[i] - dialog.heights[i - 1], 10);
  }
  // A client rectangle starts at 0, 0, so `right` is the strip's width and `bottom` its height.
  RECT strip{};
  ::GetClientRect(::GetDlgItem(hwnd, IDC_IMPORT_STRIP), &strip);
  EXPECT_EQ(strip.bottom, dialog.Strip().NeededHeight(strip.right)) << "the strip is as high as one row needs";

  dialog.heights.clear();
  // Removing the only entry empties the list, so the strip closes and the window returns to its
  // compact height in a single resize.
  Click(hwnd, IDC_IMPORT_REMOVE);
  EXPECT_EQ(dialog.heights.size(), 1u) << "no steps";
  EXPECT_EQ(WindowHeight(), compact);
  EXPECT_FALSE(StripVisible());
  EXPECT_FALSE(Enabled(hwnd, IDC_IMPORT_REMOVE));
}

TEST_F(ImportColor, ReplaceGivesTheSelectedEntryTheColourAndKeepsItsIndex) {
  Click(hwnd, IDC_IMPORT_RGB);
  Type(1, 2, 3);
  Click(hwnd, IDC_IMPORT_ADD);
  // The new channels change only the composed colour; the added entry keeps 1, 2, 3 until Replace
  // is clicked.
  Type(200, 100, 50);
  EXPECT_TRUE(Enabled(hwnd, IDC_IMPORT_REPLACE)) << "a changed channel offers the replacement";
  Click(hwnd, IDC_IMPORT_REPLACE);
  ASSERT_EQ(dialog.ImportList().GetEntryCount(), 1);
  const CLutColor* entry = dialog.ImportList().GetAt(0);
  EXPECT_EQ(std::make_tuple(entry->r, entry->g, entry->b), std::make_tuple(200.0, 100.0, 50.0));
  // Replacing must not work as a remove followed by an add that hands out an index afresh: the
  // entry is edited in place.
  EXPECT_EQ(entry->GetIndex(), 0);
}

TEST_F(ImportColor, TheResultIsTheListOrElseTheComposedColour) {
  Click(hwnd, IDC_IMPORT_RGB);
  Type(9, 8, 7);
  // With nothing in the list the result falls back to the composed colour, so the caller still
  // gets exactly one colour.
  std::vector<RGBTRIPLE> result = dialog.Result();
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(std::make_tuple(result[0].rgbtRed, result[0].rgbtGreen, result[0].rgbtBlue), std::make_tuple(9, 8, 7));
  Click(hwnd, IDC_IMPORT_ADD);
  Type(100, 110, 120);
  Click(hwnd, IDC_IMPORT_ADD);
  // This colour is typed but not added. As the list now has entries, it must stay out of the
  // result.
  Type(5, 5, 5);
  result = dialog.Result();
  ASSERT_EQ(result.size(), 2u) << "only the entries, not the composed colour";
}

TEST_F(ImportColor, AFileWithoutAPaletteGivesTheMessageAndChangesNothing) {
  suite_test::TempFolder folder("import");
  dialog.paletteFile = folder.File("notes.txt", "just some words, no palette at all\n").c_str();
  // Has to exist before the click, because the message comes up while the click is being handled.
  suite_test::ScriptedMessageBoxes boxes;
  Click(hwnd, IDC_IMPORT_FROM_PALETTE);
  ASSERT_EQ(boxes.Count(), 1);
  EXPECT_EQ(boxes.boxes[0].text, LoadText(IDS_NO_PALETTE_IN_FILE));
  // The mask leaves only the icon bits, so the buttons of the box are not part of the check.
  EXPECT_EQ(boxes.boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
  // Nothing offered means the palette dialog was never reached: the import stopped at the message.
  EXPECT_TRUE(dialog.offered.empty());
  EXPECT_EQ(dialog.ImportList().GetEntryCount(), 0);
}

TEST_F(ImportColor, ALutFileOffersAll256ColoursAndPickedOnesKeepTheirIndexes) {
  suite_test::TempFolder folder("import");
  const std::string path = folder.path() + "/grey.lut";
  {
    ColorHist* lut = ColorHistCreate();
    ASSERT_NE(lut, nullptr);
    // The values go in as green, blue, red. Index 7 is given 248, 3, 7 and is later offered as red
    // 7, green 248, blue 3. Since red equals the index, the 256 colours are all different.
    for (int i = 0; i < 256; ++i) ColorHistSetIndexRgb(lut, i, 255 - i, i / 2, i);
    // The enclosing block ends the life of this file object before the dialog opens the same path,
    // so the writer no longer holds the file by then.
    CXLutFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    ASSERT_TRUE(file.Write(lut));
    ColorHistDestroy(lut);
  }
  // A colour already in the list is skipped.
  Click(hwnd, IDC_IMPORT_RGB);
  // This is exactly the colour the file holds at index 3: red 3, green 255 - 3 = 252, blue 3 / 2 =
  // 1.
  Type(3, 252, 1);
  Click(hwnd, IDC_IMPORT_ADD);
  dialog.paletteFile = path.c_str();
  // Position 3 is picked on purpose although its colour is already listed. It is still offered but
  // not added again, so the list ends with 1 + 2 = 3 entries and index 3 is not among them.
  dialog.pick = {3, 7, 200};
  Click(hwnd, IDC_IMPORT_FROM_PALETTE);
  ASSERT_EQ(dialog.offered.size(), 256u);
  EXPECT_EQ(dialog.offered[7], std::make_tuple(7, 248, 3, 7));
  ASSERT_EQ(dialog.ImportList().GetEntryCount(), 3);
  std::set<int> indexes;
  for (int i = 0; i < 3; ++i) indexes.insert(dialog.ImportList().GetAt(i)->GetIndex());
  EXPECT_EQ(indexes, (std::set<int>{0, 7, 200})) << "the added colour 0 and the file's indexes 7 and 200";
  EXPECT_TRUE(StripVisible());
}

TEST_F(ImportColor, PictureWithAStrip) {
  Click(hwnd, IDC_IMPORT_RGB);
  for (int i = 0; i < 12; ++i) {
    // The odd factors modulo 256 give twelve different colours, so none is dropped as a duplicate.
    // For i = 5 the channels are 265 % 256 = 9, 485 % 256 = 229 and 155.
    Type((i * 53) % 256, (i * 97) % 256, (i * 31) % 256);
    Click(hwnd, IDC_IMPORT_ADD);
  }
  // Left unadded, so the picture shows a composed colour that differs from the entries in the
  // strip.
  Type(0, 160, 255);
  const WindowPictureFacts facts = SaveWindowPicture(hwnd, "luted-import-colour-214.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  // A blank or barely painted window would not reach this many colours.
  EXPECT_GT(facts.colours, 8);
}

namespace {

// The sixteen colours of the peer's palette files.
const std::vector<std::tuple<int, int, int>> kSixteen = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// ImageMagick writes `name` from a 16 x 1 picture of the sixteen colours as
// a palette image (PCX with 8 bits a pixel, TIFF with 4), at 100 dpi: the
// image library reads no TIFF without a resolution.
::testing::AssertionResult WriteWithImageMagick(const suite_test::TempFolder& folder, const std::string& name) {
  // Asking for the tool first gives a clear failure text. A machine without it fails the test and
  // does not skip it.
  if (std::system("command -v convert >/dev/null 2>&1") != 0) {
    return ::testing::AssertionFailure() << "convert (ImageMagick) is not installed";
  }
  // The header of a plain-text PPM: 16 pixels wide, 1 high, with channels up to 255.
  std::string ppm = "P3 16 1 255\n";
  for (const auto& [r, g, b] : kSixteen)
    ppm += std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + "\n";
  const std::string source = folder.File("sixteen.ppm", ppm);
  // The single quotes keep a folder path with spaces together as one shell argument.
  const std::string command =
      "convert '" + source + "' -type Palette -density 100 -units PixelsPerInch '" + folder.path() + "/" + name + "'";
  if (std::system(command.c_str()) != 0) return ::testing::AssertionFailure() << "failed: " << command;
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(ImportColor, PcxAndTiffPalettesWrittenByImageMagickOfferExactlyTheirColours) {
  for (const char* name : {"sixteen.pcx", "sixteen.tif"}) {
    SCOPED_TRACE(name);
    suite_test::TempFolder folder("peer");
    ASSERT_TRUE(WriteWithImageMagick(folder, name));
    // RunPaletteColors appends and the dialog is shared by both rounds, so the PCX colours would
    // otherwise be counted with the TIFF ones.
    dialog.offered.clear();
    dialog.paletteFile = (folder.path() + "/" + name).c_str();
    suite_test::ScriptedMessageBoxes boxes;
    Click(hwnd, IDC_IMPORT_FROM_PALETTE);
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_FALSE(dialog.offered.empty());
    // The set ignores order and repeats, so the writer may arrange the palette as it likes or fill
    // it with repeated colours; a colour outside the sixteen still fails the test.
    std::set<std::tuple<int, int, int>> colours;
    for (size_t i = 0; i < dialog.offered.size(); ++i) {
      const auto& [r, g, b, index] = dialog.offered[i];
      colours.insert({r, g, b});
      EXPECT_EQ(index, static_cast<int>(i)) << "entry i carries palette index i";
    }
    const std::set<std::tuple<int, int, int>> expected(kSixteen.begin(), kSixteen.end());
    EXPECT_EQ(colours, expected);
  }
}
