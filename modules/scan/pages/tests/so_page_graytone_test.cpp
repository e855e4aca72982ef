// The grey-tone pages: the length of their tables by the scanner's
// attributes, the three adjustment methods, the delayed brightness, contrast
// and lightness edits, the gamma curve dialog, presets, log columns, the
// registry section and the pictures of their templates.
#include "so_page_graytone.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "basekit_ini.h"
#include "batch_scan_log.h"
#include "so_page_uibc_resource.h"
#include "so_page_uibc_test_support.h"
#include "temp_folder.h"
#include "page_picture.h"

namespace {

using namespace tone_page_test;

// A grey-tone page that records the tables it hands on.
template <typename Page>
class RecordingGreyPage : public ScriptedPage<Page> {
 public:
  using ScriptedPage<Page>::ScriptedPage;
  // Each table is copied, so its contents stay comparable however long the page keeps its buffer,
  // and the number of entries tells how often the page handed a table on.
  std::vector<std::vector<BYTE>> tables;
  int applied = 0;
  void ApplyGammaTable(const BYTE* table, int length) override { tables.emplace_back(table, table + length); }
  void ApplyToScanner() override { ++applied; }
};

using GreyPage = RecordingGreyPage<CSOPageGraytone>;
using PhotoPage = RecordingGreyPage<CSOPageGraytoneDither>;

// The page starts without window and without scanner; a test adds either with Open or
// AttachScanner. Members are destroyed in reverse order, so page_ goes before the entry, scanner,
// host and owner it was given. Keep page_ last.
class GreyTonePage : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(page_.SetNotifyWindow(&owner_)); }
  // A test that never called Open has no window, hence the check. The window is destroyed here,
  // while host_ and owner_ still exist, and the pump then delivers what is left in the queue.
  void TearDown() override {
    if (page_.GetSafeHwnd()) page_.DestroyWindow();
    PumpPending();
  }
  // Both attributes are set before Attach, so the page finds them whenever it reads them. A failed
  // ASSERT leaves only this helper; the calling test goes on.
  void AttachScanner(int gammaTable, int featureRam) {
    scanner_.Set(naSizeOfGammaTable, gammaTable);
    scanner_.Set(naSizeOfFeatureRAM, featureRam);
    ASSERT_EQ(page_.Attach(&entry_), 1);
  }
  // Messages and tables caused by creating and showing the page are dropped, so tests count from
  // zero. The counter applied is not reset, so a test that expects applied to be 1 also proves
  // that opening applied nothing.
  void Open() {
    ASSERT_TRUE(page_.Create(page_.GetTemplateId(), &host_)) << "the page's window";
    ShowPage(host_, page_);
    owner_.received.clear();
    page_.tables.clear();
  }
  // Setting the text raises the edit's change notification as typing would, but the manual clock
  // stands still, so a delayed edit stays pending until Advance.
  void Type(int id, const char* text) {
    page_.SetDlgItemText(id, text);
    PumpPending();
  }
  void Click(int radio) { ClickButton(page_, radio); }
  // The clock has to move before the pump, since work that depends on elapsed time can only be
  // found due once the new time is in place.
  void Advance(ULONGLONG milliseconds) {
    clock_.Advance(milliseconds);
    PumpPending();
  }
  size_t Changes() const { return owner_.Of(kPageValuesChanged).size(); }

  PfManualClock clock_{5000};
  RecordingOwner owner_;
  PageHost host_;
  AttributeScanner scanner_;
  CScannerEntry entry_{&scanner_};
  GreyPage page_{IDD_PAGE_GRAYTONE};
};

class GreyToneTableLength : public GreyTonePage, public ::testing::WithParamInterface<TableLengthCase> {};

// One preset object is reused and only its method changes, so a difference in table length can
// come only from the method or from the scanner's attributes.
TEST_P(GreyToneTableLength, BrightnessAndLightnessTablesTakeTheScannersLength) {
  AttachScanner(GetParam().gammaTable, GetParam().featureRam);
  EXPECT_EQ(page_.GetTableLength(), GetParam().length);
  CScanPreset preset = Preset(kScanModeGreyTone, kGreyBrightnessContrast);
  for (int method : {kGreyBrightnessContrast, kGreyLightness}) {
    preset.SetAdjustmentMethod(method);
    ASSERT_EQ(page_.LoadPreset(&preset), 1);
    // Loading the preset may already hand tables on. Clearing here makes the expected count of one
    // belong to ApplyValues alone.
    page_.tables.clear();
    page_.ApplyValues();
    ASSERT_EQ(page_.tables.size(), 1u);
    EXPECT_EQ(page_.tables[0].size(), static_cast<size_t>(GetParam().length)) << "method " << method;
  }
  // In the cases with a scanner length of 1024, 4096 or 512 this step shows that the curve does
  // not follow GetTableLength.
  preset.SetAdjustmentMethod(kGreyGammaCurve);
  ASSERT_EQ(page_.LoadPreset(&preset), 1);
  page_.tables.clear();
  page_.ApplyValues();
  ASSERT_EQ(page_.tables.size(), 1u);
  EXPECT_EQ(page_.tables[0].size(), 256u) << "a drawn curve always has 256 entries";
  page_.Detach();
}

// A gamma table size above 1 wins, so 1024 beats a feature RAM of 4096. Sizes 0 and 1 fall back to
// the feature RAM, giving 4096 and 512 here, and with no feature RAM either the length is 256. The
// negative size -3 ends at 256 too.
INSTANTIATE_TEST_SUITE_P(Sources, GreyToneTableLength,
                         ::testing::Values(TableLengthCase{1024, 4096, 1024}, TableLengthCase{0, 4096, 4096},
                                           TableLengthCase{0, 0, 256}, TableLengthCase{1, 0, 256},
                                           TableLengthCase{1, 512, 512}, TableLengthCase{-3, 0, 256}));

// The exponent is 1 + 0.0048 * lightness: -100 gives 0.52, 60 gives 1.288 and 100 gives 1.48. No
// scanner is attached, so the tables have 256 entries.
TEST_F(GreyTonePage, LightnessTablesFollowTheExponent) {
  EXPECT_DOUBLE_EQ(CSOPageBasicGraytone::LightnessExponent(-100), 0.52);
  EXPECT_DOUBLE_EQ(CSOPageBasicGraytone::LightnessExponent(100), 1.48);
  CScanPreset preset = Preset(kScanModeGreyTone, kGreyLightness);
  for (int lightness : {0, -100, 60}) {
    preset.SetLightness(lightness);
    ASSERT_EQ(page_.LoadPreset(&preset), 1);
    page_.tables.clear();
    page_.ApplyValues();
    ASSERT_EQ(page_.tables.size(), 1u);
    EXPECT_EQ(page_.tables[0], GammaTable(1 + 0.0048 * lightness, 256)) << lightness;
  }
  // This checks the helper that supplies the expected tables: with exponent 1, entry i must be i.
  // Without it, page and helper could share an error unnoticed.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(GammaTable(1.0, 256)[i], i) << "lightness 0 is the straight line";
}

// Refusal is tested in both directions. The refused preset carries the lightness method while the
// page still has its default, so a partly loaded preset would show in the method.
TEST_F(GreyTonePage, PresetsOfTheOtherGreyModeAreRefused) {
  PhotoPage photo(IDD_PAGE_GRAYTONE);
  CScanPreset grey = Preset(kScanModeGreyTone, kGreyLightness);
  CScanPreset dithered = Preset(kScanModeBwPhoto, kGreyLightness);
  EXPECT_EQ(page_.LoadPreset(&dithered), 0);
  EXPECT_EQ(photo.LoadPreset(&grey), 0);
  EXPECT_EQ(page_.GetAdjustmentMethod(), kGreyBrightnessContrast) << "a refused preset changes nothing";
  EXPECT_EQ(page_.LoadPreset(&grey), 1);
  EXPECT_EQ(photo.LoadPreset(&dithered), 1);

  // The preset starts with mode 0, so the photo mode found afterwards was written by StorePreset.
  CScanPreset stored(2, "stored", 0);
  ASSERT_EQ(photo.StorePreset(&stored), 1);
  EXPECT_EQ(stored.GetScanMode(), kScanModeBwPhoto);
  EXPECT_EQ(photo.MatchesPreset(&stored), 1);
  EXPECT_EQ(page_.MatchesPreset(&stored), 0) << "another mode's preset never matches";
  // Only the curve string changes after a successful match, so it alone causes the mismatch, even
  // though the loaded method was lightness and not the curve.
  stored.SetGammaCurve("C01G1100");
  EXPECT_EQ(photo.MatchesPreset(&stored), 0) << "the curve strings are compared";
}

// Every edit restarts the wait of 600 ms. Ten edits with 599 ms after each take 5990 ms in all and
// still apply nothing; one more millisecond completes the wait after the last edit, and only its
// value, 40, is used.
TEST_F(GreyTonePage, TenQuickBrightnessEditsApplyOnce) {
  Open();
  const char* values[] = {"1", "12", "-1", "-10", "5", "50", "5", "50", "45", "40"};
  for (const char* value : values) {
    Type(IDC_PAGE_BRIGHTNESS_EDIT, value);
    Advance(599);
  }
  EXPECT_TRUE(page_.tables.empty()) << "nothing before the quiet time";
  Advance(1);
  EXPECT_EQ(page_.GetBrightness(), 40);
  ASSERT_EQ(page_.tables.size(), 1u);
  EXPECT_EQ(page_.tables[0], BrightnessContrastTable(40, 0, 256));
  EXPECT_EQ(Changes(), 1u);
  EXPECT_EQ(page_.applied, 1);
  // The full 600 ms pass after the contrast edit is emptied, so a pending edit would have fired by
  // now. The table count must stay at one.
  Type(IDC_PAGE_CONTRAST_EDIT, "");
  Advance(600);
  EXPECT_EQ(page_.tables.size(), 1u) << "an empty edit is no change";
}

// The sign does not count as a digit: "-100" is kept whole with four characters, while "1000"
// loses its last digit and becomes "100".
TEST_F(GreyTonePage, ToneEditsTakeThreeDigitsAndASign) {
  Open();
  Click(IDC_PAGE_METHOD_LIGHTNESS);
  // With the lightness method chosen the brightness edit is disabled, so each edit is enabled by
  // hand before it gets the focus.
  for (int id : {IDC_PAGE_BRIGHTNESS_EDIT, IDC_PAGE_CONTRAST_EDIT, IDC_PAGE_LIGHTNESS_EDIT}) {
    const HWND edit = ::GetDlgItem(page_.m_hWnd, id);
    ::EnableWindow(edit, TRUE);
    for (const char* typed : {"-100", "1000"}) {
      page_.SetDlgItemText(id, "");
      ::SetFocus(edit);
      // The characters are sent one by one as WM_CHAR, because setting the whole text would bypass
      // the limit an edit control puts on typing.
      for (const char* c = typed; *c; ++c) ::SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(*c), 1);
      CString text;
      page_.GetDlgItemText(id, text);
      EXPECT_STREQ(text, typed[0] == '-' ? "-100" : "100") << "edit " << id << " typed " << typed;
    }
  }
}

// Switching the method applies at once, with lightness still 0 and so exponent 1.0. The typed
// value waits for the quiet time; -500 is then held to -100, which gives exponent 0.52.
TEST_F(GreyTonePage, LightnessEditAppliesItsTableAfterTheQuietTime) {
  Open();
  Click(IDC_PAGE_METHOD_LIGHTNESS);
  ASSERT_EQ(page_.tables.size(), 1u) << "switching to lightness applies its table at once";
  EXPECT_EQ(page_.tables[0], GammaTable(1.0, 256));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page_.m_hWnd, IDC_PAGE_BRIGHTNESS_EDIT)));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page_.m_hWnd, IDC_PAGE_LIGHTNESS_EDIT)));
  Type(IDC_PAGE_LIGHTNESS_EDIT, "-500");
  Advance(600);
  EXPECT_EQ(page_.GetLightness(), -100) << "held to the limit";
  ASSERT_EQ(page_.tables.size(), 2u);
  EXPECT_EQ(page_.tables[1], GammaTable(0.52, 256));
}

TEST_F(GreyTonePage, TheCurveDialogReportsAndCancelKeepsTheLastReport) {
  Open();
  const std::string reported = "C01G1100P0000000P1255255P0128200";
  // The script stands in for the modal run: it creates the dialog's window, sends one report as
  // the Apply button would, and ends with IDCANCEL. The reference cast throws if the page opened
  // any other dialog.
  page_.script = [&](CDialog& dialog) {
    auto& curve = dynamic_cast<CGammaCurveDlg&>(dialog);
    EXPECT_TRUE(curve.Create());
    SendApplied(page_, kGammaCurveApplied, curve);
    curve.DestroyWindow();
    return static_cast<INT_PTR>(IDCANCEL);
  };
  Click(IDC_PAGE_METHOD_GAMMA_CURVE);
  ASSERT_EQ(page_.opened, std::vector<std::string>{"curve"}) << "method 2 opens the dialog";
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page_.m_hWnd, IDC_PAGE_GAMMA_CURVE_DIALOG)));
  // The method's table first, then the one the dialog reported.
  ASSERT_EQ(page_.tables.size(), 2u);
  EXPECT_EQ(page_.tables[1].size(), 256u);
  // Two tables were handed on but only one change was announced, and the cancel that followed
  // added neither.
  EXPECT_EQ(Changes(), 1u) << "the report is announced";

  // A report from a dialog the page did not open is ignored.
  CGammaCurveDlg stranger(&page_, TRUE, "");
  // The stranger has the right type and was built on this page, so neither of these is enough for
  // a report to be accepted.
  SendApplied(page_, kGammaCurveApplied, stranger);
  EXPECT_EQ(page_.tables.size(), 2u);

  // Cancel without a report leaves the table as it is.
  page_.script = nullptr;
  // The second entry in opened proves that the button did open the dialog again, so the unchanged
  // table count is not just a click that went nowhere.
  page_.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PAGE_GAMMA_CURVE_DIALOG, BN_CLICKED), 0);
  EXPECT_EQ(page_.opened.size(), 2u);
  EXPECT_EQ(page_.tables.size(), 2u);
}

TEST_F(GreyTonePage, AMethodTwoPresetOpensTheCurveDialogOnTheShownPage) {
  Open();
  CScanPreset preset = Preset(kScanModeGreyTone, kGreyGammaCurve);
  ASSERT_EQ(page_.LoadPreset(&preset), 1);
  EXPECT_EQ(page_.opened, std::vector<std::string>{"curve"});
  EXPECT_EQ(::IsDlgButtonChecked(page_.m_hWnd, IDC_PAGE_METHOD_GAMMA_CURVE), BST_CHECKED);

  // A second page is needed because page_ already has its window. The method is taken over all the
  // same; only the dialog is left out.
  GreyPage hidden(IDD_PAGE_GRAYTONE);
  ASSERT_EQ(hidden.LoadPreset(&preset), 1);
  EXPECT_TRUE(hidden.opened.empty()) << "a page without window opens nothing";
  EXPECT_EQ(hidden.GetAdjustmentMethod(), kGreyGammaCurve);
}

TEST_F(GreyTonePage, LogColumnsByMethod) {
  suite_test::TempFolder folder{"grey-log"};
  struct Case {
    int method;
    std::vector<std::pair<int, std::string>> entries;
  };
  const Case cases[] = {
      {kGreyBrightnessContrast, {{kLogBrightness, "7"}, {kLogContrast, "-3"}}},
      {kGreyLightness, {{kLogLightness, "9"}}},
      {kGreyGammaCurve, {{kLogGammaCurve, "Yes"}}},
  };
  // Every preset carries brightness, contrast and lightness, whatever its method, so a column that
  // belongs to another method would show up in the record.
  for (const Case& c : cases) {
    CScanPreset preset = Preset(kScanModeGreyTone, c.method);
    preset.SetBrightness(7);
    preset.SetContrast(-3);
    preset.SetLightness(9);
    GreyPage page(IDD_PAGE_GRAYTONE);
    ASSERT_EQ(page.LoadPreset(&preset), 1);
    const std::string written =
        LogRecord(folder.path() + "/page.log", [&](CBatchScanLog& log) { page.AddLogItems(&log); });
    // The expected record is written through the same log class, so the comparison covers columns
    // and texts without tying the test to the file's layout.
    const std::string wanted = LogRecord(folder.path() + "/expected.log", [&](CBatchScanLog& expected) {
      for (const auto& [column, text] : c.entries) expected.SetEntry(column, text.c_str());
    });
    EXPECT_EQ(written, wanted) << "method " << c.method;
  }
}

TEST_F(GreyTonePage, ValuesLiveInThePagesSectionUnderTheScanner) {
  CXIni store;
  store.SetMainSection("Software\\GreyPageTest\\scan");
  // The entry has no scanner, which is why the section read back below starts with "Unknown
  // scanner".
  CScannerEntry entry(nullptr);
  page_.SetInitialization(&store);
  page_.Attach(&entry);
  CScanPreset preset = Preset(kScanModeGreyTone, kGreyLightness);
  preset.SetLightness(-42);
  preset.SetGammaCurve("C01G1100");
  page_.LoadPreset(&preset);
  page_.Detach();

  // A separate reader with its own section looks at the stored values, so they cannot come from
  // state held by the page or by its store.
  CXIni reader;
  reader.SetMainSection("Software\\GreyPageTest\\scan");
  reader.SetSection("Unknown scanner\\Page Graytone");
  int lightness = 0;
  int method = 0;
  reader.ReadValue("Lightness", 0, lightness);
  reader.ReadValue("Graytone method", 0, method);
  EXPECT_EQ(lightness, -42);
  EXPECT_EQ(method, kGreyLightness);

  // A fresh page gets the values from Attach alone; SetInitialization comes first so that it has a
  // store to read from.
  GreyPage other(IDD_PAGE_GRAYTONE);
  other.SetInitialization(&store);
  other.Attach(&entry);
  EXPECT_EQ(other.GetLightness(), -42);
  EXPECT_STREQ(other.GetGammaCurveString(), "C01G1100");
  other.Detach();
}

// Both grey modes are created here from the same template, so the group's caption is what tells
// the user which page is shown.
TEST_F(GreyTonePage, ThePhotoPageNamesItsGroup) {
  PhotoPage photo(IDD_PAGE_GRAYTONE);
  ASSERT_TRUE(photo.Create(IDD_PAGE_GRAYTONE, &host_));
  CString caption;
  photo.GetDlgItemText(IDC_PAGE_TONE_GROUP, caption);
  EXPECT_STREQ(caption, "B/W photo");
  photo.DestroyWindow();
  PumpPending();
}

class GreyTonePictures : public GreyTonePage, public ::testing::WithParamInterface<PagePictureCase> {};

// The test makes its own page because page_ is bound to one template, while the template here
// comes from the parameter. TearDown looks after page_ only, so this window is destroyed by hand.
TEST_P(GreyTonePictures, Template) {
  GreyPage page(GetParam().templateId);
  CSGraytoneOptionSet set = FilterOptionSet<CSGraytoneOptionSet>();
  page.SetOptionSet(&set);
  ASSERT_TRUE(page.Create(GetParam().templateId, &host_));
  page_picture::SaveShownPagePicture(page, host_, GetParam().name);
  page.DestroyWindow();
  PumpPending();
}

// Every grey-tone template: a click on a method button checks it alone, and
// the gamma curve button opens the curve dialog.
class GreyToneMethodButtons : public GreyTonePage, public ::testing::WithParamInterface<PagePictureCase> {};

TEST_P(GreyToneMethodButtons, AClickedMethodIsTheOnlyOneCheckedAndTheCurveOpensItsDialog) {
  GreyPage page(GetParam().templateId);
  CSGraytoneOptionSet set = FilterOptionSet<CSGraytoneOptionSet>();
  page.SetOptionSet(&set);
  // The fixture's SetUp registered owner_ with page_ only; this local page needs its own
  // registration before it is created.
  ASSERT_TRUE(page.SetNotifyWindow(&owner_));
  ASSERT_TRUE(page.Create(GetParam().templateId, &host_));
  ShowPage(host_, page);
  ClickEachMethodButton(page);
  // Clicking through the buttons must open the curve dialog exactly twice and leave the gamma
  // curve as the chosen method.
  EXPECT_EQ(page.opened, (std::vector<std::string>{"curve", "curve"}));
  EXPECT_EQ(page.GetAdjustmentMethod(), kGreyGammaCurve);
  page.DestroyWindow();
  PumpPending();
}

// Only the template is read from these cases; the name plays no part in this test. A new template
// belongs in this list and in the one for the pictures.
INSTANTIATE_TEST_SUITE_P(Templates, GreyToneMethodButtons,
                         ::testing::Values(PagePictureCase{IDD_PAGE_GRAYTONE, "140"},
                                           PagePictureCase{IDD_PAGE_GRAYTONE_GEN5, "141"},
                                           PagePictureCase{IDD_PAGE_GRAYTONE_BLUR, "142"}));

// Here the name is the picture's file name, so it has to differ for each template or one picture
// would overwrite another.
INSTANTIATE_TEST_SUITE_P(Generations, GreyTonePictures,
                         ::testing::Values(PagePictureCase{IDD_PAGE_GRAYTONE, "page-graytone-140.png"},
                                           PagePictureCase{IDD_PAGE_GRAYTONE_GEN5, "page-graytone-141.png"},
                                           PagePictureCase{IDD_PAGE_GRAYTONE_BLUR, "page-graytone-142.png"}));

}  // namespace
