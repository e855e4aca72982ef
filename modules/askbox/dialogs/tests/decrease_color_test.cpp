// The colour reduction dialog on a real viewer with a real colour image:
// what it opens with and remembers in the registry, an adaptive palette on
// the viewer's own LUT, a custom palette from a LUT or a palette file, and a
// file that neither reader takes.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "askbox_dialogs_ids.h"
#include "basekit_lutfile.h"
#include "bxl_common_dialogs.h"
#include "decrease_color_dlg.h"
#include "decrease_color_settings.h"
#include "dialogs_fixture.h"
#include "module_file_title.h"
#include "pf/debug_output.h"
#include "scripted_message_boxes.h"
#include "window_picture.h"

namespace askbox_test {
namespace {

using Rgb = std::array<int, 3>;
// The position in this list is the palette index that WritePaletteFiles gives the colour. The
// custom palette test compares with these values exactly, so both file formats have to bring them
// back unchanged.
const std::vector<Rgb> kFilePalette = {{0, 0, 0}, {255, 0, 0}, {0, 200, 0}, {30, 60, 250}, {255, 255, 255}};

// What a run of the dialog showed.
struct Shown {
  bool adaptiveChecked = false;
  bool customChecked = false;
  bool pathEnabled = false;
  bool countEnabled = false;
  bool browseEnabled = false;
  std::string count;
};

// Reads the controls of the open dialog, so a step has to call it before the dialog is closed.
Shown Look(HWND dialog) {
  Shown shown;
  shown.adaptiveChecked = ::IsDlgButtonChecked(dialog, IDC_COLOR_ADAPTIVE) == BST_CHECKED;
  shown.customChecked = ::IsDlgButtonChecked(dialog, IDC_COLOR_CUSTOM) == BST_CHECKED;
  shown.pathEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_COLOR_PATH));
  shown.countEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_COLOR_COUNT));
  shown.browseEnabled = ::IsWindowEnabled(::GetDlgItem(dialog, IDC_COLOR_BROWSE));
  char text[32] = {};
  ::GetDlgItemTextA(dialog, IDC_COLOR_COUNT, text, sizeof text);
  shown.count = text;
  return shown;
}

// CheckRadioButton only moves the mark and sends no command. The click after it is what makes the
// dialog enable the path field and read the choice into m_nRadio; without it OK would still follow
// the old choice.
void ChooseCustom(HWND dialog, const std::string& path) {
  ::CheckRadioButton(dialog, IDC_COLOR_ADAPTIVE, IDC_COLOR_CUSTOM, IDC_COLOR_CUSTOM);
  Click(dialog, IDC_COLOR_CUSTOM);
  ::SetDlgItemTextA(dialog, IDC_COLOR_PATH, path.c_str());
}

// The stored bytes of a value, and its type; empty when it is missing.
struct Stored {
  DWORD type = 0;
  std::vector<BYTE> bytes;
};

// Starts each test with no stored settings, a colour image open in the viewer, and the same five
// colours written as a palette file and as a LUT file. Run opens the dialog through the common
// object, and Value, Palette and UsedColours then look at what it left in the registry and in the
// viewer's LUT.
class DecreaseColor : public ViewerDialogTest {
 protected:
  void SetUp() override {
    ViewerDialogTest::SetUp();
    // A failed assertion in the base SetUp only leaves that function, so without this check the
    // code below would go on with no viewer.
    if (HasFatalFailure()) return;
    keyPath = std::string(CDecreaseColorSettings::KeyPath(GetModuleFileTitle()));
    // Values left by an earlier run would replace the defaults the first test expects. The result
    // is not checked, because the key may well be absent.
    RegDeleteKeyA(HKEY_CURRENT_USER, keyPath.c_str());
    const std::string image = folder.File("colour.tif");
    ASSERT_TRUE(MakeColourTiff(96, 64, image));
    ASSERT_TRUE(Open(image));
    lut = ColorHistFromId(static_cast<DWORD>(viewer.GetLutHandle()));
    ASSERT_NE(lut, nullptr) << "the viewer hands out no LUT";
    palFile = folder.File("colours.pal");
    lutFile = folder.File("colours.lut");
    WritePaletteFiles();
  }

  void WritePaletteFiles() {
    ColorHist* colours = ColorHistCreate();
    for (std::size_t i = 0; i < kFilePalette.size(); ++i) {
      ColorHistSetIndexRgb(colours, kFilePalette[i][0], kFilePalette[i][1], kFilePalette[i][2], static_cast<int>(i));
    }
    {
      // The block ends the file object, and with it the open file, before a test reads the path.
      CXPalFile file(palFile.c_str(), CFile::modeCreate | CFile::modeWrite);
      ASSERT_TRUE(file.Write(colours));
    }
    {
      CXLutFile file(lutFile.c_str(), CFile::modeCreate | CFile::modeWrite);
      ASSERT_TRUE(file.Write(colours));
    }
    ColorHistDestroy(colours);
  }

  // Looks for a value, not for the key: the settings object creates the key whenever the dialog
  // runs, so after Cancel the key exists and only its values are missing.
  Stored Value(const char* name) const {
    Stored stored;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return stored;
    // Larger than the four bytes expected, so that a value of a wrong length up to 16 bytes shows
    // in the comparison.
    BYTE data[16] = {};
    DWORD size = sizeof data;
    if (RegQueryValueExA(key, name, nullptr, &stored.type, data, &size) == ERROR_SUCCESS) {
      stored.bytes.assign(data, data + size);
    }
    RegCloseKey(key);
    return stored;
  }

  // The palette entries of the viewer's LUT that pixels use.
  std::vector<Rgb> UsedColours() const {
    std::vector<Rgb> used;
    for (int i = 0; i < 256; ++i) {
      // Entries without pixels are left out, as they say nothing about how far the image was
      // reduced.
      if (ColorHistGetIndexColorCount(lut, i) <= 0) continue;
      Rgb rgb{};
      ColorHistGetIndexRgb(lut, &rgb[0], &rgb[1], &rgb[2], i);
      used.push_back(rgb);
    }
    return used;
  }

  // Takes all 256 entries, used or not, so that comparing two snapshots also finds a change in an
  // entry without pixels.
  std::vector<Rgb> Palette() const {
    std::vector<Rgb> palette(256);
    for (int i = 0; i < 256; ++i) ColorHistGetIndexRgb(lut, &palette[i][0], &palette[i][1], &palette[i][2], i);
    return palette;
  }

  // Runs DoDecreaseColor8Bit; `step` gets the dialog until it answers true.
  int Run(const char* what, const std::function<bool(HWND)>& step) {
    BxlCommonDialogs dialogs;
    // DoDecreaseColor8Bit answers 0 or 1, so -1 remains only if it never returned.
    int result = -1;
    Drive(
        what,
        [&](HWND active) { return ::GetDlgItem(active, IDC_COLOR_CUSTOM) ? step(active) : false; },
        [&] { result = dialogs.DoDecreaseColor8Bit(&viewer); });
    return result;
  }

  std::string keyPath;
  ColorHist* lut = nullptr;
  std::string palFile;
  std::string lutFile;
};

TEST_F(DecreaseColor, FirstRunOpensAdaptiveWith256AndCancelLeavesRegistryAndLut) {
  const std::vector<Rgb> before = Palette();
  Shown shown;
  const int result = Run("first run", [&](HWND dialog) {
    shown = Look(dialog);
    const WindowPictureFacts facts = SaveWindowPicture(dialog, "askbox-decrease-color-135.png");
    EXPECT_TRUE(facts.saved) << facts.path;
    PostClick(dialog, IDCANCEL);
    return true;
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(shown.adaptiveChecked);
  EXPECT_FALSE(shown.customChecked);
  // With no stored value Read leaves the dialog's own number alone, so this is the default count.
  EXPECT_EQ(shown.count, "256");
  EXPECT_TRUE(shown.countEnabled);
  EXPECT_FALSE(shown.pathEnabled);
  EXPECT_FALSE(shown.browseEnabled);
  EXPECT_TRUE(Value("Colors").bytes.empty()) << "Cancel stored the number of colours";
  EXPECT_TRUE(Value("Adaptive").bytes.empty());
  EXPECT_EQ(Palette(), before) << "Cancel changed the viewer's LUT";
}

TEST_F(DecreaseColor, AdaptiveQuantisesTheViewersLutAndStoresFourByteBinaries) {
  Run("adaptive", [&](HWND dialog) {
    ::SetDlgItemTextA(dialog, IDC_COLOR_COUNT, "8");
    PostClick(dialog, IDOK);
    return true;
  });
  const std::vector<Rgb> used = UsedColours();
  // The lower bound catches a reduction that collapses the whole image into one colour.
  EXPECT_GE(used.size(), 2u);
  EXPECT_LE(used.size(), 8u) << "the LUT was not reduced to 8 colours";
  const Stored colors = Value("Colors");
  EXPECT_EQ(colors.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(colors.bytes, (std::vector<BYTE>{8, 0, 0, 0}));
  const Stored adaptive = Value("Adaptive");
  EXPECT_EQ(adaptive.type, static_cast<DWORD>(REG_BINARY));
  // The stored number is the index of the radio button: 0 for adaptive, 1 for custom.
  EXPECT_EQ(adaptive.bytes, (std::vector<BYTE>{0, 0, 0, 0}));
}

TEST_F(DecreaseColor, CustomPaletteFromEitherFileKindGoesToTheViewerAndIsRemembered) {
  for (const std::string* file : {&palFile, &lutFile}) {
    SCOPED_TRACE(*file);
    Run("custom", [&](HWND dialog) {
      ChooseCustom(dialog, *file);
      PostClick(dialog, IDOK);
      return true;
    });
    // Read through the pointer taken in SetUp, so the test also relies on the viewer keeping the
    // same LUT object when it is handed the new palette.
    const std::vector<Rgb> used = UsedColours();
    ASSERT_FALSE(used.empty());
    // Only membership is checked: pixels go to their nearest entry, so some of the file's colours
    // may stay unused.
    for (const Rgb& rgb : used) {
      EXPECT_NE(std::find(kFilePalette.begin(), kFilePalette.end(), rgb), kFilePalette.end())
          << "a used entry " << rgb[0] << "," << rgb[1] << "," << rgb[2] << " is not the file's";
    }
    EXPECT_EQ(Value("Adaptive").bytes, (std::vector<BYTE>{1, 0, 0, 0}));
  }
  // The next run opens on the custom palette.
  Shown shown;
  Run("after custom", [&](HWND dialog) {
    shown = Look(dialog);
    PostClick(dialog, IDCANCEL);
    return true;
  });
  EXPECT_TRUE(shown.customChecked);
  EXPECT_TRUE(shown.pathEnabled);
  EXPECT_TRUE(shown.browseEnabled);
  EXPECT_FALSE(shown.countEnabled);
}

TEST_F(DecreaseColor, BrowseChoosesAnExistingPaletteFileForThePath) {
  constexpr int kFileNameField = 1152;
  // The step is called again and again with whichever window is active, so the stage records how
  // far the exchange has come: Browse not yet clicked, chooser expected, chooser confirmed.
  enum class Stage { kColours, kChooser, kBack } stage = Stage::kColours;
  std::string pathShown;
  BxlCommonDialogs dialogs;
  Drive("browse", [&](HWND active) {
    if (HWND name = control_test::ChildById(active, kFileNameField)) {
      // The file dialog over the colour dialog.
      ::SetWindowTextA(name, palFile.c_str());
      PostClick(active, IDOK);
      stage = Stage::kBack;
      return false;
    }
    if (!::GetDlgItem(active, IDC_COLOR_CUSTOM)) return false;
    if (stage == Stage::kColours) {
      // The path starts empty, so the text found later can only come from the chooser.
      ChooseCustom(active, "");
      // Posted, because Browse runs the chooser's own modal loop; a sent click would not return
      // until the chooser had closed, and this step could not fill it in.
      PostClick(active, IDC_COLOR_BROWSE);
      stage = Stage::kChooser;
      return false;
    }
    // The colour dialog can still be active before the chooser appears; the step then waits
    // without clicking Browse a second time.
    if (stage != Stage::kBack) return false;
    char text[512] = {};
    ::GetDlgItemTextA(active, IDC_COLOR_PATH, text, sizeof text);
    pathShown = text;
    PostClick(active, IDOK);
    return true;
  }, [&] { dialogs.DoDecreaseColor8Bit(&viewer); });
  EXPECT_EQ(pathShown, palFile);
  EXPECT_EQ(Value("Adaptive").bytes, (std::vector<BYTE>{1, 0, 0, 0})) << "the chosen file was not accepted";
}

TEST_F(DecreaseColor, AFileMissingOrUnreadableBeepsAndKeepsTheDialogOpen) {
  // Has a palette's extension but plain text inside, so it passes the check for an existing file
  // and has to be refused by both readers. The missing file fails at the earlier check.
  const std::string notAPalette = folder.File("notes.pal");
  {
    std::FILE* f = std::fopen(notAPalette.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("just some text\r\n", f);
    std::fclose(f);
  }
  const std::vector<Rgb> before = Palette();
  for (const std::string& path : {folder.File("missing.pal"), notAPalette}) {
    SCOPED_TRACE(path);
    // Drops beeps from before this round, so that the count below belongs to this refusal alone.
    PfTakeBeeps();
    bool stayed = false, focused = false;
    Run("refused file", [&](HWND dialog) {
      ChooseCustom(dialog, path);
      // Sent, not posted, so that OnOK has finished when the next lines look at the window and the
      // focus.
      Click(dialog, IDOK);
      stayed = ::IsWindowVisible(dialog) != FALSE;
      focused = ::GetFocus() == ::GetDlgItem(dialog, IDC_COLOR_PATH);
      PostClick(dialog, IDCANCEL);
      return true;
    });
    EXPECT_TRUE(stayed) << "the dialog closed on a file it could not read";
    EXPECT_TRUE(focused) << "the path did not get the focus";
    EXPECT_EQ(PfTakeBeeps().size(), 1u) << "no beep";
  }
  EXPECT_EQ(Palette(), before);
  EXPECT_TRUE(Value("Adaptive").bytes.empty()) << "Cancel stored the choice";
}

TEST_F(DecreaseColor, ACountOutsideTheRangeIsRefused) {
  bool stayed = false;
  Run("range", [&](HWND dialog) {
    ::SetDlgItemTextA(dialog, IDC_COLOR_COUNT, "257");
    // Has to be in place before OK is clicked, since the range check shows its message box during
    // that click.
    suite_test::ScriptedMessageBoxes boxes;
    Click(dialog, IDOK);
    stayed = ::IsWindowVisible(dialog) != FALSE;
    EXPECT_EQ(boxes.boxes.size(), 1u) << "no message for the refused number";
    PostClick(dialog, IDCANCEL);
    return true;
  });
  // The refused exchange makes the base class return before it ends the dialog, so nothing reaches
  // the settings either.
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(Value("Colors").bytes.empty());
}

}  // namespace
}  // namespace askbox_test
