// The colour pages: channel exponents and saturation factors of the three
// methods, the length of their tables, the brightness/saturation/balance and
// gamma curve dialogs with their reports, presets, log columns and the
// pictures of their templates.
#include "so_page_rgb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_scan_log.h"
#include "page_log_record.h"
#include "page_picture.h"
#include "so_page_uibc_resource.h"
#include "so_page_uibc_test_support.h"
#include "temp_folder.h"

namespace {

using namespace tone_page_test;

// An RGB page that records the tables and saturation factors it hands on.
class RecordingRgbPage : public ScriptedPage<CSOPageRGB> {
 public:
  using ScriptedPage<CSOPageRGB>::ScriptedPage;
  struct Tables {
    std::vector<BYTE> red, green, blue;
  };
  std::vector<Tables> tables;
  std::vector<double> saturations;
  void ApplyGammaTables(const BYTE* red, const BYTE* green, const BYTE* blue, int length) override {
    tables.push_back({{red, red + length}, {green, green + length}, {blue, blue + length}});
  }
  void ApplySaturation(double factor) override { saturations.push_back(factor); }
  void ApplyToScanner() override {}
  void Forget() {
    tables.clear();
    saturations.clear();
  }
};

class ColourPage : public TonePageTest<RecordingRgbPage, CSRGBOptionSet> {
 protected:
  ColourPage() : TonePageTest(IDD_PAGE_RGB) {}
  void Load(const CScanPreset& preset) {
    CScanPreset copy = preset;
    ASSERT_EQ(page_.LoadPreset(&copy), 1);
  }
};

TEST_F(ColourPage, BalanceSteepensItsChannelOnly) {
  EXPECT_DOUBLE_EQ(CSOPageRGBBasic::ChannelExponent(0, 100), 1.24);
  EXPECT_DOUBLE_EQ(CSOPageRGBBasic::ChannelExponent(100, 100), 1.48 * 1.24);
  CScanPreset preset = Preset(kScanModeRgbColour, kColourLightnessBalance);
  preset.SetBalanceRed(100);
  Load(preset);
  page_.ApplyValues();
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
  AttributeScanner scanner;
  scanner.Set(naSizeOfGammaTable, GetParam().gammaTable);
  scanner.Set(naSizeOfFeatureRAM, GetParam().featureRam);
  CScannerEntry entry(&scanner);
  ASSERT_EQ(page_.Attach(&entry), 1);
  const size_t length = static_cast<size_t>(GetParam().length);
  for (int method : {kColourBrightnessContrast, kColourLightnessBalance, kColourGammaCurve}) {
    Load(Preset(kScanModeRgbColour, method));
    page_.tables.clear();
    page_.ApplyValues();
    ASSERT_EQ(page_.tables.size(), 1u);
    const size_t wanted = method == kColourGammaCurve ? 256u : length;
    EXPECT_EQ(page_.tables[0].red.size(), wanted) << "method " << method;
    EXPECT_EQ(page_.tables[0].blue.size(), wanted) << "method " << method;
  }
  page_.tables.clear();
  page_.ApplyBrightnessContrast(10, 20);
  ASSERT_EQ(page_.tables.size(), 1u);
  EXPECT_EQ(page_.tables[0].green, BrightnessContrastTable(10, 20, GetParam().length));
  page_.Detach();
}

// A scanner without a gamma table size falls back as the grey pages do.
INSTANTIATE_TEST_SUITE_P(Sources, ColourTableLength,
                         ::testing::Values(TableLengthCase{1024, 0, 1024}, TableLengthCase{0, 2048, 2048},
                                           TableLengthCase{0, 0, 256}));

TEST_F(ColourPage, CancellingTheBalanceDialogKeepsTheLastReport) {
  Open();
  page_.script = [&](CDialog& dialog) {
    auto& balance = dynamic_cast<CBrightnessDlg&>(dialog);
    EXPECT_EQ(balance.m_red, 0) << "the dialog opens with the page's values";
    balance.m_red = 100;
    balance.m_saturation = -100;
    SendApplied(page_, kBrightnessApplied, balance);
    balance.m_red = -50;  // moved after the report, then cancelled
    return static_cast<INT_PTR>(IDCANCEL);
  };
  Click(IDC_PAGE_METHOD_LIGHTNESS);
  ASSERT_EQ(page_.opened, std::vector<std::string>{"balance"}) << "method 1 opens its dialog";
  EXPECT_EQ(page_.GetBalanceRed(), 100);
  EXPECT_EQ(page_.GetSaturation(), -100);
  ASSERT_FALSE(page_.tables.empty());
  EXPECT_EQ(page_.tables.back().red, GammaTable(1.24, 256));
  ASSERT_FALSE(page_.saturations.empty());
  EXPECT_DOUBLE_EQ(page_.saturations.back(), 0.4);
  EXPECT_EQ(Changes(), 1u) << "the report is announced, the cancel is not";
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page_.m_hWnd, IDC_PAGE_BALANCE_DIALOG)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page_.m_hWnd, IDC_PAGE_BRIGHTNESS_EDIT)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page_.m_hWnd, IDC_PAGE_GAMMA_CURVE_DIALOG)));

  // OK takes the dialog's final values.
  page_.script = [&](CDialog& dialog) {
    auto& balance = dynamic_cast<CBrightnessDlg&>(dialog);
    EXPECT_EQ(balance.m_red, 100);
    balance.m_blue = 40;
    return static_cast<INT_PTR>(IDOK);
  };
  Click(IDC_PAGE_BALANCE_DIALOG);
  EXPECT_EQ(page_.GetBalanceBlue(), 40);
  EXPECT_EQ(page_.tables.back().blue, GammaTable(1 + 0.0024 * 40, 256));
  EXPECT_EQ(Changes(), 2u);
}

TEST_F(ColourPage, ReportsOfOtherDialogsAreIgnored) {
  Open();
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
    EXPECT_TRUE(curve.Create());
    SendApplied(page_, kGammaCurveApplied, curve);
    curve.DestroyWindow();
    return static_cast<INT_PTR>(IDCANCEL);
  };
  Click(IDC_PAGE_METHOD_GAMMA_CURVE);
  ASSERT_EQ(page_.opened, std::vector<std::string>{"curve"});
  ASSERT_EQ(page_.tables.size(), 2u) << "the method's tables, then the reported ones";
  EXPECT_EQ(page_.tables[1].red.size(), 256u);
  EXPECT_EQ(page_.saturations, std::vector<double>{1.0});
  EXPECT_EQ(Changes(), 1u);
}

TEST_F(ColourPage, PresetsOpenTheirMethodsDialogOnTheShownPage) {
  Open();
  Load(Preset(kScanModeRgbColour, kColourLightnessBalance));
  EXPECT_EQ(page_.opened, std::vector<std::string>{"balance"});
  Load(Preset(kScanModeRgbColour, kColourBrightnessContrast));
  EXPECT_EQ(page_.opened.size(), 1u) << "method 0 has no dialog";
  EXPECT_GT(Changes(), 0u);

  CScanPreset grey = Preset(kScanModeGreyTone, kColourLightnessBalance);
  EXPECT_EQ(page_.LoadPreset(&grey), 0) << "another mode's preset is refused";
  EXPECT_EQ(page_.MatchesPreset(&grey), 0);
  CScanPreset stored(3, "stored", 0);
  ASSERT_EQ(page_.StorePreset(&stored), 1);
  EXPECT_EQ(stored.GetScanMode(), kScanModeRgbColour);
  EXPECT_EQ(page_.MatchesPreset(&stored), 1);
  stored.SetBalanceGreen(1);
  EXPECT_EQ(page_.MatchesPreset(&stored), 0);
}

TEST_F(ColourPage, SetAdjustmentMethodIgnoresUnknownMethods) {
  page_.SetAdjustmentMethod(3);
  page_.SetAdjustmentMethod(-1);
  EXPECT_EQ(page_.GetAdjustmentMethod(), kColourBrightnessContrast);
  page_.SetAdjustmentMethod(kColourGammaCurve);
  EXPECT_EQ(page_.GetAdjustmentMethod(), kColourGammaCurve);
}

TEST_F(ColourPage, LogColumnsByMethod) {
  CScanPreset preset = Preset(kScanModeRgbColour, kColourBrightnessContrast);
  preset.SetBrightness(7);
  preset.SetContrast(-3);
  preset.SetLightness(9);
  preset.SetSaturation(-8);
  preset.SetBalanceRed(1);
  preset.SetBalanceGreen(2);
  preset.SetBalanceBlue(3);
  // The colour page logs its filters besides.
  const auto filters = [](RecordingRgbPage& page) {
    return page_log_test::Columns{{kLogBlurFilter, std::to_string(page.GetEffectiveBlur())},
                                  {kLogSharpnessFilter, "0"}};
  };
  ExpectLogColumns(IDD_PAGE_RGB_GEN5, preset,
                   {
                       {kColourBrightnessContrast, {{kLogBrightness, "7"}, {kLogContrast, "-3"}}},
                       {kColourLightnessBalance,
                        {{kLogLightness, "9"},
                         {kLogSaturation, "-8"},
                         {kLogBalanceRed, "1"},
                         {kLogBalanceGreen, "2"},
                         {kLogBalanceBlue, "3"}}},
                       {kColourGammaCurve, {{kLogGammaCurve, "Yes"}}},
                   },
                   filters);
}

class ColourPictures : public ColourPage, public ::testing::WithParamInterface<PagePictureCase> {};

TEST_P(ColourPictures, Template) { SaveTemplatePicture(GetParam().templateId, GetParam().name); }

// Both colour templates: a click on a method button checks it alone and
// opens the method's dialog (balance for lightness, curve for the curves).
class ColourMethodButtons : public ColourPage, public ::testing::WithParamInterface<PagePictureCase> {};

TEST_P(ColourMethodButtons, AClickedMethodIsTheOnlyOneCheckedAndTheCurvesOpenTheirDialog) {
  int method = -1;
  EXPECT_EQ(OpenedByEachMethodButton(GetParam().templateId, &method),
            (std::vector<std::string>{"curve", "balance", "curve"}));
}

INSTANTIATE_TEST_SUITE_P(Templates, ColourMethodButtons,
                         ::testing::Values(PagePictureCase{IDD_PAGE_RGB, "144"},
                                           PagePictureCase{IDD_PAGE_RGB_GEN5, "145"}));

INSTANTIATE_TEST_SUITE_P(Generations, ColourPictures,
                         ::testing::Values(PagePictureCase{IDD_PAGE_RGB, "page-rgb-144.png"},
                                           PagePictureCase{IDD_PAGE_RGB_GEN5, "page-rgb-145.png"}));

}  // namespace
