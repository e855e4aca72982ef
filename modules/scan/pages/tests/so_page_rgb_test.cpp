// The colour pages: channel exponents and saturation factors of the three
// methods, the length of their tables, the brightness/saturation/balance and
// gamma curve dialogs with their reports, presets, log columns and the
// pictures of their templates.
#include "so_page_rgb.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "batch_scan_log.h"
#include "so_page_uibc_resource.h"
#include "so_page_uibc_test_support.h"
#include "temp_folder.h"
#include "page_picture.h"

namespace {

using namespace tone_page_test;

// An RGB page that records the tables and saturation factors it hands on.
class RecordingRgbPage : public ScriptedPage<CSOPageRGB> {
 public:
  using ScriptedPage<CSOPageRGB>::ScriptedPage;
  // The three channel tables of one ApplyGammaTables call, held as copies so that they stay
  // readable after the page's own buffers are gone.
  struct Tables {
    std::vector<BYTE> red, green, blue;
  };
  // One element for each call, in call order. Tests count them to see how often the page handed
  // something on, and read the last one for the values in force.
  std::vector<Tables> tables;
  std::vector<double> saturations;
  // The vectors take their size from length, which is how the table length tests see what the page
  // chose.
  void ApplyGammaTables(const BYTE* red, const BYTE* green, const BYTE* blue, int length) override {
    tables.push_back({{red, red + length}, {green, green + length}, {blue, blue + length}});
  }
  void ApplySaturation(double factor) override { saturations.push_back(factor); }
  // Left empty, so that these tests look only at the tables and factors recorded above.
  void ApplyToScanner() override {}
};

// page_ has no window until Open is called. Tests of plain values work without one; tests that
// click buttons or count notices call Open first.
class ColourPage : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(page_.SetNotifyWindow(&owner_)); }
  // Runs before the members are destroyed, so messages still waiting are handled while owner_ and
  // host_ exist.
  void TearDown() override {
    if (page_.GetSafeHwnd()) page_.DestroyWindow();
    PumpPending();
  }
  // The records are cleared last, after ShowPage has pumped the messages. Whatever creating and
  // showing the page reported is therefore not counted, and each test starts from zero.
  void Open() {
    ASSERT_TRUE(page_.Create(page_.GetTemplateId(), &host_)) << "the page's window";
    ShowPage(host_, page_);
    owner_.received.clear();
    page_.tables.clear();
    page_.saturations.clear();
  }
  // LoadPreset takes a pointer to a preset that is not const, hence the copy. It returns 1 when
  // the preset is accepted.
  void Load(const CScanPreset& preset) {
    CScanPreset copy = preset;
    ASSERT_EQ(page_.LoadPreset(&copy), 1);
  }
  void Click(int id) { ClickButton(page_, id); }
  size_t Changes() const { return owner_.Of(kPageValuesChanged).size(); }

  // The members are destroyed in reverse order, so the clock, the owner and the host all outlive
  // the page that works with them.
  PfManualClock clock_{5000};
  RecordingOwner owner_;
  PageHost host_;
  RecordingRgbPage page_{IDD_PAGE_RGB};
};

TEST_F(ColourPage, BalanceSteepensItsChannelOnly) {
  // The two factors multiply. A balance of 100 gives 1 + 0.0024 * 100 = 1.24, and a first argument
  // of 100 gives 1.48.
  EXPECT_DOUBLE_EQ(CSOPageRGBBasic::ChannelExponent(0, 100), 1.24);
  EXPECT_DOUBLE_EQ(CSOPageRGBBasic::ChannelExponent(100, 100), 1.48 * 1.24);
  CScanPreset preset = Preset(kScanModeRgbColour, kColourLightnessBalance);
  preset.SetBalanceRed(100);
  Load(preset);
  page_.ApplyValues();
  // One apply hands on exactly one set of tables. With no scanner attached they have 256 entries.
  ASSERT_EQ(page_.tables.size(), 1u);
  EXPECT_EQ(page_.tables[0].red, GammaTable(1.24, 256));
  EXPECT_EQ(page_.tables[0].green, GammaTable(1.0, 256));
  EXPECT_EQ(page_.tables[0].blue, GammaTable(1.0, 256));
}

struct SaturationCase {
  int method;
  int saturation;
  double factor;
};

class ColourSaturation : public ColourPage, public ::testing::WithParamInterface<SaturationCase> {};

TEST_P(ColourSaturation, FactorOfTheMethod) {
  CScanPreset preset = Preset(kScanModeRgbColour, GetParam().method);
  preset.SetSaturation(GetParam().saturation);
  Load(preset);
  page_.ApplyValues();
  // The factor is handed on once even where it is 1.0, so a method without saturation still states
  // its neutral value.
  ASSERT_EQ(page_.saturations.size(), 1u);
  EXPECT_DOUBLE_EQ(page_.saturations[0], GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(Methods, ColourSaturation,
                         ::testing::Values(SaturationCase{kColourLightnessBalance, -900, 0.4},
                                           SaturationCase{kColourLightnessBalance, -100, 0.4},
                                           SaturationCase{kColourLightnessBalance, 100, 1.6},
                                           SaturationCase{kColourLightnessBalance, 0, 1.0},
                                           SaturationCase{kColourBrightnessContrast, 100, 1.0},
                                           SaturationCase{kColourGammaCurve, -100, 1.0}));

class ColourTableLength : public ColourPage, public ::testing::WithParamInterface<TableLengthCase> {};

TEST_P(ColourTableLength, TablesTakeTheScannersLengthAndCurvesHave256) {
  // The attributes are set before Attach, so the page finds them from its first look at the
  // scanner.
  AttributeScanner scanner;
  scanner.Set(naSizeOfGammaTable, GetParam().gammaTable);
  scanner.Set(naSizeOfFeatureRAM, GetParam().featureRam);
  CScannerEntry entry(&scanner);
  ASSERT_EQ(page_.Attach(&entry), 1);
  const size_t length = static_cast<size_t>(GetParam().length);
  for (int method : {kColourBrightnessContrast, kColourLightnessBalance, kColourGammaCurve}) {
    Load(Preset(kScanModeRgbColour, method));
    // Drops whatever loading the preset handed on, so that the count below is that of ApplyValues
    // alone.
    page_.tables.clear();
    page_.ApplyValues();
    ASSERT_EQ(page_.tables.size(), 1u);
    // Curve tables keep 256 entries even when the scanner's own length is 1024 or 2048.
    const size_t wanted = method == kColourGammaCurve ? 256u : length;
    EXPECT_EQ(page_.tables[0].red.size(), wanted) << "method " << method;
    EXPECT_EQ(page_.tables[0].blue.size(), wanted) << "method " << method;
  }
  page_.tables.clear();
  // The curve method is still the chosen one after the loop, yet this call hands on tables of the
  // scanner's length at once.
  page_.ApplyBrightnessContrast(10, 20);
  ASSERT_EQ(page_.tables.size(), 1u);
  EXPECT_EQ(page_.tables[0].green, BrightnessContrastTable(10, 20, GetParam().length));
  // page_ belongs to the fixture and outlives entry and scanner, which end with this body, so it
  // has to let go of them here.
  page_.Detach();
}

// A scanner without a gamma table size falls back as the grey pages do.
INSTANTIATE_TEST_SUITE_P(Sources, ColourTableLength,
                         ::testing::Values(TableLengthCase{1024, 0, 1024}, TableLengthCase{0, 2048, 2048},
                                           TableLengthCase{0, 0, 256}));

TEST_F(ColourPage, CancellingTheBalanceDialogKeepsTheLastReport) {
  Open();
  // The script runs inside the click, in place of the modal loop. It has to be set before the
  // button is clicked.
  page_.script = [&](CDialog& dialog) {
    auto& balance = dynamic_cast<CBrightnessDlg&>(dialog);
    EXPECT_EQ(balance.m_red, 0) << "the dialog opens with the page's values";
    balance.m_red = 100;
    balance.m_saturation = -100;
    // The message is sent, not posted: the page has read 100 and -100 before the next line moves
    // the red value.
    SendApplied(page_, kBrightnessApplied, balance);
    balance.m_red = -50;  // moved after the report, then cancelled
    return static_cast<INT_PTR>(IDCANCEL);
  };
  Click(IDC_PAGE_METHOD_LIGHTNESS);
  ASSERT_EQ(page_.opened, std::vector<std::string>{"balance"}) << "method 1 opens its dialog";
  EXPECT_EQ(page_.GetBalanceRed(), 100);
  EXPECT_EQ(page_.GetSaturation(), -100);
  ASSERT_FALSE(page_.tables.empty());
  // A red balance of 100 gives the exponent 1.24; the -50 set after the report would give another
  // table.
  EXPECT_EQ(page_.tables.back().red, GammaTable(1.24, 256));
  ASSERT_FALSE(page_.saturations.empty());
  EXPECT_DOUBLE_EQ(page_.saturations.back(), 0.4);
  EXPECT_EQ(Changes(), 1u) << "the report is announced, the cancel is not";
  // Only the controls of the chosen method can be used: its dialog button is enabled, the
  // brightness field and the curve button are not.
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page_.m_hWnd, IDC_PAGE_BALANCE_DIALOG)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page_.m_hWnd, IDC_PAGE_BRIGHTNESS_EDIT)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page_.m_hWnd, IDC_PAGE_GAMMA_CURVE_DIALOG)));

  // OK takes the dialog's final values.
  page_.script = [&](CDialog& dialog) {
    auto& balance = dynamic_cast<CBrightnessDlg&>(dialog);
    // The dialog opens again with the reported 100, not with the -50 that was cancelled.
    EXPECT_EQ(balance.m_red, 100);
    balance.m_blue = 40;
    // No report is sent this time; the page reads the dialog's values because of the IDOK alone.
    return static_cast<INT_PTR>(IDOK);
  };
  Click(IDC_PAGE_BALANCE_DIALOG);
  EXPECT_EQ(page_.GetBalanceBlue(), 40);
  // A blue balance of 40 gives the exponent 1 + 0.096 = 1.096.
  EXPECT_EQ(page_.tables.back().blue, GammaTable(1 + 0.0024 * 40, 256));
  EXPECT_EQ(Changes(), 2u);
}

TEST_F(ColourPage, ReportsOfOtherDialogsAreIgnored) {
  Open();
  // The message is well formed, but the page is not running this dialog. Values, tables and
  // notices must all stay as they were.
  CBrightnessDlg stranger(&page_);
  stranger.m_red = 100;
  SendApplied(page_, kBrightnessApplied, stranger);
  EXPECT_EQ(page_.GetBalanceRed(), 0);
  EXPECT_TRUE(page_.tables.empty());
  EXPECT_EQ(Changes(), 0u);
}

TEST_F(ColourPage, TheCurveDialogReportsThreeTablesOf256) {
  Open();
  page_.script = [&](CDialog& dialog) {
    auto& curve = dynamic_cast<CGammaCurveDlg&>(dialog);
    // Makes the dialog's window without a modal loop, so that the report comes from a dialog that
    // really exists. The script destroys it again before it returns.
    EXPECT_TRUE(curve.Create());
    SendApplied(page_, kGammaCurveApplied, curve);
    curve.DestroyWindow();
    return static_cast<INT_PTR>(IDCANCEL);
  };
  Click(IDC_PAGE_METHOD_GAMMA_CURVE);
  ASSERT_EQ(page_.opened, std::vector<std::string>{"curve"});
  ASSERT_EQ(page_.tables.size(), 2u) << "the method's tables, then the reported ones";
  EXPECT_EQ(page_.tables[1].red.size(), 256u);
  // One factor against two sets of tables: choosing the method hands on both, the report hands on
  // tables only.
  EXPECT_EQ(page_.saturations, std::vector<double>{1.0});
  EXPECT_EQ(Changes(), 1u);
}

TEST_F(ColourPage, PresetsOpenTheirMethodsDialogOnTheShownPage) {
  Open();
  // There is no script here, so each dialog that opens is cancelled at once and only its name is
  // recorded.
  Load(Preset(kScanModeRgbColour, kColourLightnessBalance));
  EXPECT_EQ(page_.opened, std::vector<std::string>{"balance"});
  Load(Preset(kScanModeRgbColour, kColourBrightnessContrast));
  // The list still has its one entry from the preset before.
  EXPECT_EQ(page_.opened.size(), 1u) << "method 0 has no dialog";
  EXPECT_GT(Changes(), 0u);

  CScanPreset grey = Preset(kScanModeGreyTone, kColourLightnessBalance);
  // The grey preset carries the same method number, so the scan mode alone decides that it is
  // refused.
  EXPECT_EQ(page_.LoadPreset(&grey), 0) << "another mode's preset is refused";
  EXPECT_EQ(page_.MatchesPreset(&grey), 0);
  CScanPreset stored(3, "stored", 0);
  ASSERT_EQ(page_.StorePreset(&stored), 1);
  EXPECT_EQ(stored.GetScanMode(), kScanModeRgbColour);
  EXPECT_EQ(page_.MatchesPreset(&stored), 1);
  // A difference of 1 in a single channel is enough to end the match.
  stored.SetBalanceGreen(1);
  EXPECT_EQ(page_.MatchesPreset(&stored), 0);
}

TEST_F(ColourPage, SetAdjustmentMethodIgnoresUnknownMethods) {
  // 3 and -1 lie just outside the known methods. The page starts with brightness and contrast, so
  // an ignored call leaves that method in place.
  page_.SetAdjustmentMethod(3);
  page_.SetAdjustmentMethod(-1);
  EXPECT_EQ(page_.GetAdjustmentMethod(), kColourBrightnessContrast);
  page_.SetAdjustmentMethod(kColourGammaCurve);
  EXPECT_EQ(page_.GetAdjustmentMethod(), kColourGammaCurve);
}

TEST_F(ColourPage, LogColumnsByMethod) {
  suite_test::TempFolder folder{"rgb-log"};
  struct Case {
    int method;
    std::vector<std::pair<int, std::string>> entries;
  };
  const Case cases[] = {
      {kColourBrightnessContrast, {{kLogBrightness, "7"}, {kLogContrast, "-3"}}},
      {kColourLightnessBalance,
       {{kLogLightness, "9"},
        {kLogSaturation, "-8"},
        {kLogBalanceRed, "1"},
        {kLogBalanceGreen, "2"},
        {kLogBalanceBlue, "3"}}},
      {kColourGammaCurve, {{kLogGammaCurve, "Yes"}}},
  };
  // Each preset carries values for all the methods. A column of a method that is not chosen would
  // therefore show up in the record and fail the comparison.
  for (const Case& c : cases) {
    CScanPreset preset = Preset(kScanModeRgbColour, c.method);
    preset.SetBrightness(7);
    preset.SetContrast(-3);
    preset.SetLightness(9);
    preset.SetSaturation(-8);
    preset.SetBalanceRed(1);
    preset.SetBalanceGreen(2);
    preset.SetBalanceBlue(3);
    RecordingRgbPage page(IDD_PAGE_RGB_GEN5);
    ASSERT_EQ(page.LoadPreset(&preset), 1);
    const std::string written =
        LogRecord(folder.path() + "/page.log", [&](CBatchScanLog& log) { page.AddLogItems(&log); });
    // The expected record goes through the same log writer, so the test does not depend on the
    // layout of the file. Comparing whole records also finds columns that are too many, not just
    // missing ones.
    const std::string wanted = LogRecord(folder.path() + "/expected.log", [&](CBatchScanLog& expected) {
      for (const auto& [column, text] : c.entries) expected.SetEntry(column, text.c_str());
      // The filter columns are expected under every method. The blur is asked of the page, while
      // the sharpness is 0.
      expected.SetEntryNumber(kLogBlurFilter, page.GetEffectiveBlur());
      expected.SetEntryNumber(kLogSharpnessFilter, 0);
    });
    EXPECT_EQ(written, wanted) << "method " << c.method;
  }
}

class ColourPictures : public ColourPage, public ::testing::WithParamInterface<PagePictureCase> {};

TEST_P(ColourPictures, Template) {
  // The fixture's page_ is tied to one template, so the test makes its own page for the template
  // under test.
  RecordingRgbPage page(GetParam().templateId);
  CSRGBOptionSet set = FilterOptionSet<CSRGBOptionSet>();
  // The option set is given before the window is created, with a blur range of 1 to 8 and a
  // sharpening range of -3 to 3.
  page.SetOptionSet(&set);
  ASSERT_TRUE(page.Create(GetParam().templateId, &host_));
  page_picture::SaveShownPagePicture(page, host_, GetParam().name);
  // The window goes, and its last messages are handled, before the page and the option set leave
  // scope.
  page.DestroyWindow();
  PumpPending();
}

// Both colour templates: a click on a method button checks it alone and
// opens the method's dialog (balance for lightness, curve for the curves).
class ColourMethodButtons : public ColourPage, public ::testing::WithParamInterface<PagePictureCase> {};

TEST_P(ColourMethodButtons, AClickedMethodIsTheOnlyOneCheckedAndTheCurvesOpenTheirDialog) {
  RecordingRgbPage page(GetParam().templateId);
  CSRGBOptionSet set = FilterOptionSet<CSRGBOptionSet>();
  page.SetOptionSet(&set);
  // This page is not the fixture's, so it needs its own link to the owner, which SetUp made only
  // for page_.
  ASSERT_TRUE(page.SetNotifyWindow(&owner_));
  ASSERT_TRUE(page.Create(GetParam().templateId, &host_));
  ShowPage(host_, page);
  ClickEachMethodButton(page);
  // Four clicks open three dialogs: curve, lightness, brightness with contrast, then curve again.
  // The third click opens none. Each dialog is cancelled, and the clicked button keeps its check
  // all the same.
  EXPECT_EQ(page.opened, (std::vector<std::string>{"curve", "balance", "curve"}));
  page.DestroyWindow();
  PumpPending();
}

// The test reads only the template of each case.
INSTANTIATE_TEST_SUITE_P(Templates, ColourMethodButtons,
                         ::testing::Values(PagePictureCase{IDD_PAGE_RGB, "144"},
                                           PagePictureCase{IDD_PAGE_RGB_GEN5, "145"}));

// Here the name is used as well: the picture of the template is saved under it.
INSTANTIATE_TEST_SUITE_P(Generations, ColourPictures,
                         ::testing::Values(PagePictureCase{IDD_PAGE_RGB, "page-rgb-144.png"},
                                           PagePictureCase{IDD_PAGE_RGB_GEN5, "page-rgb-145.png"}));

}  // namespace
