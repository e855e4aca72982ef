// The LUT colour page: a scan refused until a LUT file was loaded; loading
// takes the table into the option set, the palette into the scan input
// device and brightness, contrast and blur from the file's records; a file
// with a bad palette or map changes nothing; the table reaches the scanner
// once; values in the page's own section.
#include "so_page_rgb_classified.h"

#include <gtest/gtest.h>

#include <string>

#include "basekit_ini.h"
#include "control_test_support.h"
#include "indexed_page_fakes.h"
#include "lut_file_bytes.h"
#include "page_picture.h"
#include "plexor_optionsets.h"
#include "scan_error_dlg_resource.h"
#include "scan_preset.h"
#include "scanner_bus_fixture.h"
#include "scanner_list_entry.h"
#include "so_page_basic_resource.h"
#include "so_page_rgb_indexed.h"
#include "so_page_rgb_indexed_resource.h"
#include "so_page_uibc_resource.h"
#include "so_page_uibc_test_support.h"
#include "temp_folder.h"
#include "views_test_support.h"
#include "window_picture.h"

namespace {

using indexed_page_test::FakeScanInputDevice;
using lut_page_test::LutBytes;
using lut_page_test::Ramp;
using LutPage = indexed_page_test::ScriptedPage<CSOPageRGBClassified>;

class LutColourPage : public indexed_page_test::PageFixture<CSOPageRGBClassified> {
 protected:
  // Returns the full path for LoadLutFile. A second file under the same name replaces the first,
  // so a test that needs both passes its own names.
  std::string Write(const LutBytes& bytes, const char* name = "table.lut") {
    const std::string path = folder_.path() + "/" + name;
    bytes.Write(path);
    return path;
  }

  suite_test::TempFolder folder_{"lut-page"};
};

// The recorded warnings are never cleared here, so a count that is still 1 at the end shows that
// the second IsReadyToScan added none.
TEST_F(LutColourPage, RefusesToScanUntilALutIsLoaded) {
  EXPECT_EQ(page_.IsReadyToScan(1), 0);
  ASSERT_EQ(page_.warnings.size(), 1u);
  EXPECT_EQ(page_.warnings[0], static_cast<UINT>(IDS_LUT_FILE_NOT_LOADED));
  LutBytes bytes;
  bytes.palette = Ramp(4);
  ASSERT_EQ(page_.LoadLutFile(Write(bytes).c_str()), 1);
  EXPECT_EQ(page_.IsReadyToScan(1), 1);
  EXPECT_EQ(page_.warnings.size(), 1u) << "a loaded LUT warns no more";
}

// The records go into the file as they stand; the four numbers after them are the page's expected
// state once the file is loaded.
struct RecordCase {
  const char* what;
  std::vector<std::pair<std::string, int>> records;
  int blurOn;
  int blurSize;
  int brightness;
  int contrast;
};

class LutRecords : public LutColourPage, public ::testing::WithParamInterface<RecordCase> {};

// The starting values, blur on with size 8, brightness 11, contrast 22 and the balance method,
// differ from what the cases expect, apart from the blur size that is meant to survive. A value
// the load failed to set would therefore show.
TEST_P(LutRecords, SetBlurBrightnessAndContrast) {
  const RecordCase& c = GetParam();
  page_.SetBlurFilter(1, 8);
  page_.SetBrightnessContrast(11, 22);
  page_.SetAdjustmentMethod(kColourLightnessBalance);
  LutBytes bytes;
  bytes.palette = Ramp(3);
  bytes.records = c.records;
  ASSERT_EQ(page_.LoadLutFile(Write(bytes).c_str()), 1);
  EXPECT_EQ(page_.GetBlurOn(), c.blurOn);
  EXPECT_EQ(page_.GetBlurSize(), c.blurSize) << "switching blur off keeps the size";
  EXPECT_EQ(page_.GetBrightness(), c.brightness);
  EXPECT_EQ(page_.GetContrast(), c.contrast);
  EXPECT_EQ(page_.GetAdjustmentMethod(), kColourBrightnessContrast);
}

// Without "BL" the blur goes off and its size stays 8. Brightness counts only together with
// contrast: "BR" 20 without "CO" gives 0 and 0, and neither the 20 nor the earlier 11 and 22
// remain. The first field becomes part of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, LutRecords,
    ::testing::Values(RecordCase{"AllThree", {{"CO", 30}, {"BR", 20}, {"BL", 4}}, 1, 4, 20, 30},
                      RecordCase{"NoBlur", {{"CO", 30}, {"BR", 20}}, 0, 8, 20, 30},
                      RecordCase{"BrightnessAlone", {{"BR", 20}}, 0, 8, 0, 0},
                      RecordCase{"NoRecords", {}, 0, 8, 0, 0}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.what); });

// Entries 0 to 199 are black and 200 to 255 keep their colours. Those 56 and black, counted once,
// make the 57 expected in the info text.
TEST_F(LutColourPage, LoadHandsTableAndPaletteOnAndCountsUsedColours) {
  LutBytes bytes;
  bytes.palette = Ramp(256);
  for (int i = 0; i < 200; ++i) bytes.palette[i] = {0, 0, 0};  // entry 0 among them
  bytes.map[5] = 7;
  const std::string path = Write(bytes);
  ASSERT_EQ(page_.LoadLutFile(path.c_str()), 1);
  EXPECT_TRUE(set_.IsLUTChanged());
  EXPECT_EQ(set_.GetLUTSize(), 32768);
  EXPECT_EQ(set_.GetPaletteSize(), 256);
  EXPECT_EQ(set_.GetLUTBuffer()[5], 7);
  ASSERT_NE(device_.GetPalette(), nullptr);
  EXPECT_EQ(device_.GetPalette()->GetSize(), 256);
  EXPECT_EQ(device_.GetPalette()->GetColor(255).rgbtRed, 255);
  CString pattern;
  ASSERT_TRUE(pattern.LoadString(IDS_LUT_FILE_INFO));
  ASSERT_EQ(panel_.infoTexts.size(), 1u);
  const std::string info = panel_.infoTexts[0];
  EXPECT_NE(info.find("57"), std::string::npos) << info;
  EXPECT_NE(info.find(path), std::string::npos) << info;
  EXPECT_STREQ(page_.GetLutFile(), path.c_str());
  EXPECT_EQ(page_.ShowModeDetails(), 1);
  EXPECT_EQ(panel_.infoTexts.back(), info) << "the details show the same text again";
}

// A good file is loaded first, with values that are easy to recognise: 8 colours, map entry 1 set
// to 3, brightness 20 and blur size 4. Each refused file must leave all of them in place, in the
// page, the option set and the device alike.
TEST_F(LutColourPage, BadFileIsRefusedAndChangesNothing) {
  LutBytes good;
  good.palette = Ramp(8);
  good.records = {{"CO", 30}, {"BR", 20}, {"BL", 4}};
  good.map[1] = 3;
  const std::string goodPath = Write(good);
  ASSERT_EQ(page_.LoadLutFile(goodPath.c_str()), 1);
  const std::vector<std::string> infoBefore = panel_.infoTexts;

  LutBytes tooMany;
  tooMany.palette = Ramp(257);
  LutBytes shortMap;
  shortMap.palette = Ramp(8);
  shortMap.map.resize(1000);
  // One file has 257 colours, one more than the full palette of 256; the other has a map of 1000
  // entries instead of 32768. Their own names keep the good file on disk intact.
  for (const auto& [name, bytes] : {std::pair{"many.lut", tooMany}, {"short.lut", shortMap}}) {
    // Clearing in each round makes the count of one mean that this very file was reported, and
    // reported once.
    page_.warnings.clear();
    EXPECT_EQ(page_.LoadLutFile(Write(bytes, name).c_str()), 0) << name;
    ASSERT_EQ(page_.warnings.size(), 1u) << name;
    EXPECT_EQ(page_.warnings[0], static_cast<UINT>(IDS_LUT_FILE_UNREADABLE));
    EXPECT_EQ(set_.GetPaletteSize(), 8) << name;
    ASSERT_NE(set_.GetLUTBuffer(), nullptr) << name;
    EXPECT_EQ(set_.GetLUTBuffer()[1], 3) << name;
    EXPECT_EQ(device_.GetPalette()->GetSize(), 8) << name;
    EXPECT_EQ(page_.GetBrightness(), 20);
    EXPECT_EQ(page_.GetBlurSize(), 4);
    EXPECT_STREQ(page_.GetLutFile(), goodPath.c_str());
    EXPECT_EQ(panel_.infoTexts, infoBefore);
  }
  EXPECT_EQ(page_.LoadLutFile((folder_.path() + "/missing.lut").c_str()), 0);
  EXPECT_EQ(page_.warnings.back(), static_cast<UINT>(IDS_LUT_FILE_UNREADABLE));
}

// A cancel is not an error, so it must not warn. The dialog count shows that the file dialog was
// really reached.
TEST_F(LutColourPage, CancelledFileDialogLoadsNothing) {
  page_.answer = IDCANCEL;
  page_.EditModeDetails();
  EXPECT_EQ(page_.dialogs, 1);
  EXPECT_EQ(page_.IsLutLoaded(), 0);
  EXPECT_TRUE(page_.warnings.empty());
}

TEST_F(LutColourPage, PresetsOfOtherModesAreRefused) {
  CScanPreset preset(1, "lut", 0);
  ASSERT_EQ(page_.StorePreset(&preset), 1);
  EXPECT_EQ(preset.GetScanMode(), kScanModeLutColour);
  EXPECT_EQ(page_.MatchesPreset(&preset), 1);
  // The refusal also holds the other way round: the indexed colour page neither loads nor matches
  // a preset stored by the LUT page.
  CSOPageRGBIndexed indexed;
  EXPECT_EQ(indexed.LoadPreset(&preset), 0);
  EXPECT_EQ(indexed.MatchesPreset(&preset), 0);
  // Only the mode changes in a preset the page matched a moment ago, so the mode alone decides the
  // refusal.
  preset.SetScanMode(kScanModeIndexedColour);
  EXPECT_EQ(page_.LoadPreset(&preset), 0);
}

// This uses the page class itself and not the scripted one, so a real modal box opens and has to
// be answered from outside while IsReadyToScan waits. The result starts at -1 so that the 0 can
// only come from that call.
TEST_F(LutColourPage, DefaultWarningIsTheFileWarningBox) {
  CSOPageRGBClassified page;
  std::string shown;
  int result = -1;
  const bool driven = control_test::DriveModal(
      "LUT warning box",
      [&](HWND active) {
        HWND text = ::GetDlgItem(active, IDC_SCAN_ERROR_TEXT);
        // A window without the error text is not the box expected here; returning false leaves it
        // unanswered.
        if (!text) return false;
        char buffer[512] = {};
        ::GetWindowTextA(text, buffer, sizeof buffer);
        // The text is copied before OK is posted, because the control is gone once the box has
        // closed.
        shown = buffer;
        ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
      },
      [&] { result = page.IsReadyToScan(1); });
  ASSERT_TRUE(driven);
  EXPECT_EQ(result, 0);
  CString expected;
  ASSERT_TRUE(expected.LoadString(IDS_LUT_FILE_NOT_LOADED));
  EXPECT_EQ(shown, std::string(expected));
}

// On a scanner: the table goes with the first application only, and the
// page keeps its values in its own section of the scanner's model.
class LutColourPageOnScanner : public scan_machine_test::ScannerBusTest {};

// The set has to be the one the entry owns, since that is where the test looks for the table after
// ApplyToScanner.
TEST_F(LutColourPageOnScanner, TableTravelsOnceAndValuesStayInTheSection) {
  FindScanners({3});
  CScannerEntry entry((*set_)[0]);
  entry.Prepare();
  ASSERT_NE(entry.GetRGBIndexedOptionSet(), nullptr);
  CXIni store;
  store.SetMainSection("Software\\LutPageTest\\scan");
  LutPage page;
  page.SetInitialization(&store);
  ASSERT_EQ(page.Attach(&entry), 1);
  CSRGBIndexedOptionSet* set = entry.GetRGBIndexedOptionSet();
  EXPECT_EQ(page.GetIndexedSet(), set);

  LutBytes bytes;
  bytes.palette = Ramp(16);
  const std::string path = folder_.path() + "/scanner.lut";
  bytes.Write(path);
  ASSERT_EQ(page.LoadLutFile(path.c_str()), 1);
  // The table must be present before it is sent; otherwise the null buffer below would prove
  // nothing.
  ASSERT_NE(set->GetLUTBuffer(), nullptr);
  page.ApplyToScanner();
  EXPECT_EQ(set->GetLUTBuffer(), nullptr) << "the set still holds the table after sending it";
  EXPECT_EQ(set->IsLUTChanged(), 0);
  // With the buffer gone and the changed flag cleared, a second application finds no table to send
  // and must not bring one back.
  page.ApplyToScanner();
  EXPECT_EQ(set->GetLUTBuffer(), nullptr);

  CString scanner;
  page.GetScannerName(scanner);
  CXIni reader;
  reader.SetMainSection("Software\\LutPageTest\\scan");
  // The section is put together from the scanner's name and the page's own section name, so pages
  // and scanners do not overwrite each other's values.
  reader.SetSection(scanner + "\\" + CSOPageRGBClassified::kSection);
  CString stored;
  // The value is read while the page is still attached, so it was not written by Detach.
  reader.ReadValue("LUT file", "", stored);
  EXPECT_STREQ(stored, path.c_str()) << "written when the file was loaded";
  page.Detach();
}

// The shown page: a loaded LUT's brightness and contrast reach the edits and
// tick the brightness/contrast method; the pictures of both pages.
class ShownIndexedSetPages : public indexed_page_test::PageFixture<CSOPageRGBClassified> {
 protected:
  // host_ belongs to this class and is destroyed before page_ in the base class. The page's window
  // therefore has to go here, while its parent still exists.
  void TearDown() override {
    if (page_.GetSafeHwnd()) page_.DestroyWindow();
    views_test::PumpPending();
  }
  suite_test::TempFolder folder_{"lut-page-shown"};
  tone_page_test::PageHost host_;
};

TEST_F(ShownIndexedSetPages, LoadedLutShowsItsBrightnessAndContrast) {
  // The page starts with the balance method, so the tick found on brightness/contrast must come
  // from loading the file.
  page_.SetAdjustmentMethod(kColourLightnessBalance);
  ASSERT_TRUE(page_.Create(page_.GetTemplateId(), &host_));
  host_.ShowWindow(SW_SHOW);
  page_.ShowWindow(SW_SHOW);
  views_test::PumpPending();
  page_.script = [](CDialog&) {};
  page_.answer = IDCANCEL;  // the balance dialog, should the method open it
  LutBytes bytes;
  bytes.palette = Ramp(16);
  bytes.records = {{"CO", 30}, {"BR", 20}};
  const std::string path = folder_.path() + "/shown.lut";
  bytes.Write(path);
  ASSERT_EQ(page_.LoadLutFile(path.c_str()), 1);
  views_test::PumpPending();
  // TRUE asks for a signed reading of the edits; the file's "BR" 20 and "CO" 30 must arrive there
  // unchanged.
  EXPECT_EQ(::GetDlgItemInt(page_.m_hWnd, IDC_PAGE_BRIGHTNESS_EDIT, nullptr, TRUE), 20u);
  EXPECT_EQ(::GetDlgItemInt(page_.m_hWnd, IDC_PAGE_CONTRAST_EDIT, nullptr, TRUE), 30u);
  EXPECT_EQ(::IsDlgButtonChecked(page_.m_hWnd, IDC_PAGE_METHOD_BRIGHTNESS_CONTRAST), static_cast<UINT>(BST_CHECKED));
  // The file has no "BL" record, so blur has to appear switched off.
  EXPECT_EQ(::IsDlgButtonChecked(page_.m_hWnd, IDC_PAGE_BLUR_ON), static_cast<UINT>(BST_UNCHECKED));
  const WindowPictureFacts facts = SaveWindowPicture(page_.m_hWnd, "page-rgb-classified-144.png");
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 2) << "the page shows its controls";
}

// The indexed colour page is a local object that shares the fixture's option set and host. Its
// window is not covered by TearDown and is destroyed here.
TEST_F(ShownIndexedSetPages, IndexedPagePicture) {
  indexed_page_test::ScriptedPage<CSOPageRGBIndexed> page;
  page.SetOptionSet(&set_);
  ASSERT_TRUE(page.Create(page.GetTemplateId(), &host_));
  page_picture::SaveShownPagePicture(page, host_, "page-rgb-indexed-144.png");
  page.DestroyWindow();
  views_test::PumpPending();
}

}  // namespace
