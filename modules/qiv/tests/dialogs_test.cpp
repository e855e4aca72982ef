// The small dialogs: the colour space and unit dialogs run modally with a
// scripted operator, and the image information read from TIFF files that
// ImageMagick writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "dialog_test_support.h"
#include "dialogs/color_space_dialog.h"
#include "dialogs/image_info_dialog.h"
#include "dialogs/units_dialog.h"
#include "qiv_ids.h"
#include "temp_folder.h"

namespace {

using qiv::CColorSpaceDlg;
using qiv::CImageInfoDlg;
using qiv::CUnitsDlg;
using qiv_test::Checked;
using qiv_test::ItemText;
using qiv_test::PostClick;
using qiv_test::RunScripted;
using qiv_test::Scripted;

// What a radio dialog showed when it opened.
struct Shown {
  bool first = false;
  bool second = false;
  // Control id of the window that had the focus; 0 if the script never ran.
  int focus = 0;
};

// ---------------------------------------------------------------------------
// Radio dialogs

struct RadioCase {
  // Also becomes the last part of the test's name, so it must be unique within its table and hold
  // only letters and digits.
  const char* name;
  int stored;      // the value the dialog is given
  int click;       // the button the operator clicks (0: none)
  int ending;      // IDOK or IDCANCEL
  bool first;      // what the dialog showed
  bool second;
  // 0 leaves the focus unchecked.
  int focus;
  int result;      // the value afterwards
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const RadioCase& c, std::ostream* out) { *out << c.name; }

// Runs the radio dialog with the case's operator: it looks at the two
// buttons `first` and `second`, clicks and ends; checks what was shown and
// the dialog's result.
template <typename Dialog>
void ExpectRadioRun(Scripted<Dialog>& dialog, int first, int second, const RadioCase& c) {
  Shown shown;
  // Capturing by reference works because RunScripted returns only after the modal loop has ended,
  // so the locals outlive the script. The template argument is spelled out since a lambda cannot
  // be deduced as a std::function.
  const INT_PTR result = RunScripted<Dialog>(dialog, [&](Scripted<Dialog>* d) {
    // The script runs inside OnInitDialog, after the dialog's own initialisation and before any
    // posted click is handled, so these reads give the opening state.
    shown.first = Checked(d->m_hWnd, first);
    shown.second = Checked(d->m_hWnd, second);
    shown.focus = ::GetDlgCtrlID(::GetFocus());
    // The operator clicks once the dialog is shown.
    if (c.click) ::PostMessageA(::GetDlgItem(d->m_hWnd, c.click), BM_CLICK, 0, 0);
    // Posted after the button click, and the queue keeps that order: the choice is made before OK
    // or Cancel ends the dialog. Swapped, the dialog would end with the stored value still chosen.
    PostClick(d, c.ending);
  });
  EXPECT_EQ(result, c.ending);
  EXPECT_EQ(shown.first, c.first);
  EXPECT_EQ(shown.second, c.second);
  if (c.focus) {
    EXPECT_EQ(shown.focus, c.focus);
  }
}

class ColorSpaceDialog : public ::testing::TestWithParam<RadioCase> {};

TEST_P(ColorSpaceDialog, ShowsTheStoredSpaceAndTakesTheChoiceOnOk) {
  const RadioCase& c = GetParam();
  Scripted<CColorSpaceDlg> dialog;
  // The value goes in before the run, since the buttons are set from it when the dialog
  // initialises.
  dialog.SetColorSpace(c.stored);
  ExpectRadioRun(dialog, qiv::kColorSpaceRgbButton, qiv::kColorSpaceHsvButton, c);
  int value = 0;
  EXPECT_EQ(dialog.GetColorSpace(&value), 1);
  EXPECT_EQ(value, c.result);
}

// The value 7 matches neither button: nothing is checked, and OK without a click hands 7 back. In
// CancelKeeps the operator clicks RGB on a stored HSV, but Cancel drops the click and HSV remains.
const RadioCase kColorSpaceCases[] = {
    {"RgbKept", qiv::kColorSpaceRgb, 0, IDOK, true, false, qiv::kColorSpaceRgbButton, qiv::kColorSpaceRgb},
    {"HsvKept", qiv::kColorSpaceHsv, 0, IDOK, false, true, qiv::kColorSpaceHsvButton, qiv::kColorSpaceHsv},
    {"RgbToHsv", qiv::kColorSpaceRgb, qiv::kColorSpaceHsvButton, IDOK, true, false, 0, qiv::kColorSpaceHsv},
    {"UnknownShowsNoneAndOkKeepsIt", 7, 0, IDOK, false, false, 0, 7},
    {"UnknownThenRgb", 7, qiv::kColorSpaceRgbButton, IDOK, false, false, 0, qiv::kColorSpaceRgb},
    {"CancelKeeps", qiv::kColorSpaceHsv, qiv::kColorSpaceRgbButton, IDCANCEL, false, true, 0, qiv::kColorSpaceHsv},
};
// The generator turns each row into a named test, such as
// Table/ColorSpaceDialog.ShowsTheStoredSpaceAndTakesTheChoiceOnOk/RgbKept, which can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(Table, ColorSpaceDialog, ::testing::ValuesIn(kColorSpaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ColorSpaceDialogValue, ANullOutputIsRefused) {
  CColorSpaceDlg dialog;
  EXPECT_EQ(dialog.GetColorSpace(nullptr), 0);
}

class UnitsDialog : public ::testing::TestWithParam<RadioCase> {};

TEST_P(UnitsDialog, ShowsTheStoredUnitAndTakesTheChoiceOnOk) {
  const RadioCase& c = GetParam();
  Scripted<CUnitsDlg> dialog;
  // The cast is needed because RadioCase keeps plain integers to serve both dialogs.
  dialog.SetUnit(static_cast<qiv::DisplayUnit>(c.stored));
  ExpectRadioRun(dialog, qiv::kUnitsInchButton, qiv::kUnitsMillimetreButton, c);
  EXPECT_EQ(dialog.Unit(), c.result);
}

// Scanner units have no button of their own and show as millimetres. OK then stores millimetres
// even without a click, while Cancel leaves scanner units in place.
const RadioCase kUnitsCases[] = {
    {"InchKept", qiv::kUnitInch, 0, IDOK, true, false, qiv::kUnitsInchButton, qiv::kUnitInch},
    {"MillimetreKept", qiv::kUnitMillimetre, 0, IDOK, false, true, qiv::kUnitsMillimetreButton,
     qiv::kUnitMillimetre},
    {"ScannerUnitsShowAsMillimetre", qiv::kUnitScanner, 0, IDOK, false, true, qiv::kUnitsMillimetreButton,
     qiv::kUnitMillimetre},
    {"MillimetreToInch", qiv::kUnitMillimetre, qiv::kUnitsInchButton, IDOK, false, true, 0, qiv::kUnitInch},
    {"CancelKeepsScannerUnits", qiv::kUnitScanner, qiv::kUnitsInchButton, IDCANCEL, false, true, 0,
     qiv::kUnitScanner},
};
INSTANTIATE_TEST_SUITE_P(Table, UnitsDialog, ::testing::ValuesIn(kUnitsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Image information

long FileSize(const std::string& path) {
  struct stat info {};
  // A failed stat gives -1, which no real size text can match, so a missing file fails the
  // comparison instead of passing as empty.
  return ::stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

class ImageInformation : public ::testing::Test {
 protected:
  // The folder member is constructed before SetUp runs, so the path exists when ImageMagick writes
  // to it. If the picture cannot be made, the fatal assertion keeps the test body from running.
  void SetUp() override { ASSERT_TRUE(qiv_test::MakeTiff(folder.path() + "/page.tif", 1000, 500, 300)); }
  std::string File() const { return folder.path() + "/page.tif"; }
  suite_test::TempFolder folder{"imageinfo"};
};

TEST_F(ImageInformation, ATiffShowsWidthByHeightResolutionSizeAndFormat) {
  const qiv::ImageInfoFields fields = qiv::ImageInfoTexts(File().c_str());
  EXPECT_STREQ(fields.path, File().c_str());
  EXPECT_STREQ(fields.widthHeight, "1000 X 500");
  EXPECT_STREQ(fields.resolution, "300 Dpi");
  // Compared with the size on disk, because the number of bytes ImageMagick writes is not fixed by
  // this test.
  EXPECT_EQ(std::string(fields.fileSize), std::to_string(FileSize(File())) + " bytes");
  const std::string format(fields.format);
  EXPECT_NE(format.find(": "), std::string::npos) << format;
  EXPECT_NE(format.find(" Bit "), std::string::npos) << format;
  // The search also differs from 0 when nothing is found, so this check means something only
  // together with the npos check above.
  EXPECT_NE(format.find(": "), 0u) << "the format name is missing: " << format;
}

TEST_F(ImageInformation, APathLongerThanTheOldBuffersIsUsedWhole) {
  // Deep folders make a path of more than 300 characters, which the old
  // fixed buffers of 256 and 260 characters cut short.
  std::string deep = folder.path();
  // Each round adds 26 characters and creates one level, since mkdir makes no parents. From a
  // shorter start the loop ends at 320 to 345 characters, and "/page.tif" adds 9 more, which puts
  // the file name past 300.
  while (deep.size() < 320) {
    deep += "/a-rather-long-folder-name";
    ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0) << deep;
  }
  const std::string file = deep + "/page.tif";
  ASSERT_GT(file.size(), 300u);
  ASSERT_TRUE(qiv_test::MakeTiff(file, 1000, 500, 300));
  const qiv::ImageInfoFields fields = qiv::ImageInfoTexts(file.c_str());
  EXPECT_STREQ(fields.path, file.c_str());
  EXPECT_STREQ(fields.widthHeight, "1000 X 500");
}

TEST_F(ImageInformation, ABackslashSeparatorNamesTheSameFile) {
  // SetUp wrote the file with a slash. The text fields must come from that file while the path is
  // shown exactly as given, backslash included.
  const std::string file = folder.path() + "\\page.tif";
  const qiv::ImageInfoFields fields = qiv::ImageInfoTexts(file.c_str());
  EXPECT_STREQ(fields.path, file.c_str());
  EXPECT_STREQ(fields.widthHeight, "1000 X 500");
  EXPECT_STREQ(fields.resolution, "300 Dpi");
}

TEST(ImageInformationWithoutImage, ShortPathsGiveEmptyTextsAndAMissingFileOnlyItsPath) {
  struct Case {
    const char* path;
    const char* shownPath;
  };
  // The three short paths have at most three characters and lose even their path text; the longer
  // missing file keeps it. Naming Case in each element lets the compiler deduce the list's type.
  for (const Case& c : {Case{"", ""}, Case{"a.t", ""}, Case{"C:\\", ""},
                        Case{"/no/such/folder/page.tif", "/no/such/folder/page.tif"}}) {
    SCOPED_TRACE(c.path);
    const qiv::ImageInfoFields fields = qiv::ImageInfoTexts(c.path);
    EXPECT_STREQ(fields.path, c.shownPath);
    EXPECT_STREQ(fields.fileSize, "");
    EXPECT_STREQ(fields.resolution, "");
    EXPECT_STREQ(fields.widthHeight, "");
    EXPECT_STREQ(fields.format, "");
  }
}

TEST_F(ImageInformation, TheDialogShowsTheTextsAndOkCloses) {
  Scripted<CImageInfoDlg> dialog(CString(File().c_str()));
  std::string path, size, resolution, widthHeight, format;
  // The texts are copied out during the run because the controls are gone once DoModal returns.
  // The dialog object's own strings remain readable afterwards and serve as the expected values.
  const INT_PTR result = RunScripted<CImageInfoDlg>(dialog, [&](Scripted<CImageInfoDlg>* d) {
    path = ItemText(d->m_hWnd, qiv::kImageInfoPath);
    size = ItemText(d->m_hWnd, qiv::kImageInfoFileSize);
    resolution = ItemText(d->m_hWnd, qiv::kImageInfoResolution);
    widthHeight = ItemText(d->m_hWnd, qiv::kImageInfoWidthHeight);
    format = ItemText(d->m_hWnd, qiv::kImageInfoFormat);
    PostClick(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(path, File());
  EXPECT_EQ(size, std::string(dialog.m_strFileSize));
  EXPECT_EQ(resolution, "300 Dpi");
  EXPECT_EQ(widthHeight, "1000 X 500");
  EXPECT_EQ(format, std::string(dialog.m_strFormat));
  EXPECT_FALSE(format.empty());
}

}  // namespace
