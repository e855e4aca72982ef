// The settings page: the resolution and its method, the typed limits, the
// paper method and its menu items, the aperture-card scanner, oversize, the
// width and its offset, the measuring unit and the stored values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "basekit_ini.h"
#include "pf/controls.h"
#include "plexor_vocabulary.h"
#include "so_page_settings_fixture.h"

namespace settings_page_test {
namespace {

using SettingsPage = SettingsPageTest;

// No resolution is chosen here, so the 400 has to come from the option set. It must agree in three
// places: the page's value, the text selected in the combo and the last record sent to the panel.
TEST_F(SettingsPage, StoredDpiZeroShowsTheOptionSetsResolution) {
  SetResolutions({100, 200, 300, 400, 600}, 400);
  Open();
  EXPECT_EQ(page_.GetResolution(), 400);
  EXPECT_EQ(SelectedText(IDC_SETTINGS_RESOLUTION), "400");
  ASSERT_FALSE(panel_.records.empty()) << "attaching sends the page's record";
  EXPECT_EQ(LastRecord().GetResolution(), 400);
}

TEST_F(SettingsPage, TurboListsFrom300AndLiftsALowerResolution) {
  Open();
  // 200 lies below 300, the lowest entry of the turbo list, so the switch has to lift it. Starting
  // from 400 would leave nothing to lift.
  page_.SelectResolution(200);
  page_.Command(ID_DPI_TURBO);
  EXPECT_EQ(ComboTexts(IDC_SETTINGS_RESOLUTION), (std::vector<std::string>{"300", "400", "600"}));
  EXPECT_EQ(page_.GetResolution(), 300);
  EXPECT_EQ(page_.IsTurboDpiMethod(), 1);
  EXPECT_EQ(LastRecord().GetTurbo(), 1);
  page_.Command(ID_DPI_NORMAL);
  // Turbo leaves three of the five resolutions, so the two below 300 must come back here.
  EXPECT_EQ(ComboTexts(IDC_SETTINGS_RESOLUTION).size(), 5u) << "normal lists every resolution again";
  EXPECT_EQ(LastRecord().GetTurbo(), 0);
}

TEST_F(SettingsPage, IndexedModesTurnTurboToNormalAndDisableIt) {
  for (int mode : {kScanModeIndexedColour, kScanModeLutColour}) {
    Open();
    // Turbo is chosen before the mode, so it is the change of mode that has to turn the method
    // back to normal.
    page_.SelectDpiMethod(kDpiMethodTurbo);
    ASSERT_EQ(page_.SelectMode(mode), 1);
    page_.UpdateDpiMenu();
    EXPECT_EQ(page_.GetDpiMethod(), kDpiMethodNormal) << mode;
    EXPECT_EQ(page_.GetDpiMenu().IsEnabled(ID_DPI_TURBO), 0) << mode;
    // Going back to grey tone shows that the turbo item follows the current mode and does not stay
    // disabled once an indexed mode was chosen. The item's state is read only after UpdateDpiMenu.
    page_.SelectMode(kScanModeGreyTone);
    page_.UpdateDpiMenu();
    EXPECT_EQ(page_.GetDpiMenu().IsEnabled(ID_DPI_TURBO), 1) << mode;
    // Both rounds use the same page object, so its window has to go before Open makes the next
    // one.
    page_.DestroyWindow();
  }
}

TEST_F(SettingsPage, PhysicalResolutionTakesTheScannersAndDisablesTheList) {
  Open();
  page_.Command(ID_DPI_PHYSICAL);
  EXPECT_EQ(page_.GetResolution(), 400);
  // The operator cannot choose from a disabled list, so the record has to carry the resolution
  // that the method itself set.
  EXPECT_FALSE(page_.GetDlgItem(IDC_SETTINGS_RESOLUTION)->IsWindowEnabled());
  EXPECT_EQ(LastRecord().GetResolution(), 400);
}

TEST_F(SettingsPage, ApertureCardScannerLimitsTheMenusAndSendsTheCardWindow) {
  // The type is set before Open, so the menus are already limited when the page comes up, without
  // a command from the operator.
  scanner_.Set(naType, 2);
  Open();
  EXPECT_EQ(page_.GetDpiMenu().IsEnabled(ID_DPI_TURBO), 0);
  EXPECT_EQ(page_.GetDpiMenu().IsEnabled(ID_DPI_PHYSICAL), 0);
  EXPECT_EQ(page_.GetPaperMenu().IsEnabled(ID_PAPER_WIDTH), 0);
  EXPECT_EQ(page_.GetPaperMenu().IsChecked(ID_PAPER_CENTRE_LOAD), 1);
  EXPECT_EQ(page_.GetPaperMenu().IsEnabled(ID_PAPER_CENTRE_LOAD), 0);
  page_.Command(ID_PAPER_AUTOMATIC);
  const CSOScanSettings record = LastRecord();
  EXPECT_EQ(record.GetPaperMethod(), kPaperAutomaticSize);
  CSOScanSettings copy = record;
  // The record carries 210 mm next to the reduction of 15, so the page does not divide the width
  // itself. The panel does that for a card scanner in ApplySettings: with a ratio of 1 the option
  // page would get 14 mm.
  EXPECT_NEAR(copy.GetWidth().GetMM(), 210.0, 1e-9);
  EXPECT_EQ(copy.GetXOffset().GetMM(), 0.0);
  EXPECT_EQ(copy.GetReduction(), 15.0);
  EXPECT_EQ(copy.GetSizeDetermined(), 0);
  EXPECT_EQ(page_.GetAutosizeMethod(), kAutosizeHollerith);
}

// One scanner type and paper method, with the command that must then stand first in the submenu at
// position 4 of the paper menu.
struct PaperItemCase {
  const char* name;
  int type;
  int method;
  UINT item;
};

class PaperSettingsItem : public SettingsPageTest, public ::testing::WithParamInterface<PaperItemCase> {};

// The submenu's first item depends on type and method together: automatic size gives the Y offset
// on type 0 but keeps the paper sizes on type 2.
TEST_P(PaperSettingsItem, AutomaticPaperElsewhereOffersTheYOffset) {
  const PaperItemCase& c = GetParam();
  scanner_.Set(naType, c.type);
  Open();
  page_.SelectPaperMethod(c.method);
  HMENU settings = page_.GetPaperMenu().GetPopupAt(4);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(::GetMenuItemID(settings, 0), c.item);
  // An entry that opens a submenu has no command id of its own, so its state is read by position.
  // For such an entry GetMenuState also returns the number of subitems in the high byte, hence the
  // mask before the comparison.
  const UINT state = ::GetMenuState(page_.GetPaperMenu().GetPopup(), 4, MF_BYPOSITION);
  EXPECT_EQ((state & MF_GRAYED) != 0, c.method == kPaperWidthGiven);
}

// WideAutomatic and CardAutomatic differ only in the scanner type. WideWidth is the one row whose
// submenu is greyed, and its first item is still the paper sizes.
INSTANTIATE_TEST_SUITE_P(
    Methods, PaperSettingsItem,
    ::testing::Values(PaperItemCase{"WideStandard", 0, kPaperStandardFormat, ID_PAPER_SIZES},
                      PaperItemCase{"WideAutomatic", 0, kPaperAutomaticSize, ID_PAPER_Y_OFFSET},
                      PaperItemCase{"CardAutomatic", 2, kPaperAutomaticSize, ID_PAPER_SIZES},
                      PaperItemCase{"WideWidth", 0, kPaperWidthGiven, ID_PAPER_SIZES}),
    [](const ::testing::TestParamInfo<PaperItemCase>& info) { return std::string(info.param.name); });

struct CentreLoadCase {
  const char* name;
  int reported;  // naIsCentered
  bool greyed;
  int checked;  // the place shown while greyed
};
// GoogleTest finds this by the argument's type. Without it a case would be printed as raw bytes,
// which hold the address of the name and can differ from run to run.
void PrintTo(const CentreLoadCase& c, std::ostream* os) { *os << c.name; }

class PaperCentreLoadItem : public SettingsPageTest, public ::testing::WithParamInterface<CentreLoadCase> {};

// A scanner that fixes the paper's place shows it in the greyed item, and
// the item's command changes nothing; otherwise the operator's click ticks
// or unticks it and tells the panel.
TEST_P(PaperCentreLoadItem, IsGreyedAtThePlaceTheScannerFixes) {
  const CentreLoadCase& c = GetParam();
  scanner_.Set(naIsCentered, c.reported);
  Open();
  CPagePopupMenu& menu = page_.GetPaperMenu();
  EXPECT_EQ(menu.IsEnabled(ID_PAPER_CENTRE_LOAD), c.greyed ? 0 : 1);
  // The tick is compared only where the scanner fixes it. In the FreeChoice row the 0 in the last
  // column is not looked at.
  if (c.greyed) {
    EXPECT_EQ(menu.IsChecked(ID_PAPER_CENTRE_LOAD), c.checked);
  }
  // The tick is read before the click, so the free case needs no assumption about how the page
  // starts: the click must give 1 - before.
  const int before = menu.IsChecked(ID_PAPER_CENTRE_LOAD);
  page_.Command(ID_PAPER_CENTRE_LOAD);
  const int after = c.greyed ? before : 1 - before;
  EXPECT_EQ(menu.IsChecked(ID_PAPER_CENTRE_LOAD), after);
  // The whole list is compared, so a greyed item must have told the panel nothing, neither on
  // opening nor on the command, and a free one exactly one value.
  EXPECT_EQ(panel_.centred, c.greyed ? std::vector<int>{} : std::vector<int>{after});
}

// The reported values 0 and 1 fix the paper at the side or in the centre. Only 2 leaves the choice
// to the operator.
INSTANTIATE_TEST_SUITE_P(Positions, PaperCentreLoadItem,
                         ::testing::Values(CentreLoadCase{"FixedSide", 0, true, 0},
                                           CentreLoadCase{"FixedCentre", 1, true, 1},
                                           CentreLoadCase{"FreeChoice", 2, false, 0}),
                         [](const ::testing::TestParamInfo<CentreLoadCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(SettingsPage, TypedResolutionsKeepToTheScannersLimits) {
  scanner_.Set(naVariableDPISupport, 1);
  scanner_.Set(naMinDpiX, 50);
  scanner_.Set(naMaxDpiX, 1680);
  Open();
  EXPECT_EQ(page_.IsResolutionEditable(), 1);
  EXPECT_EQ(page_.GetTypedHighest(), 1800) << "1680 reported means 1800 typed";
  // The style bit is tested because IsWindowVisible would also answer false for a shown combo
  // while a parent window is hidden.
  EXPECT_TRUE(page_.GetDlgItem(IDC_SETTINGS_RESOLUTION_TYPED)->GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(page_.GetDlgItem(IDC_SETTINGS_RESOLUTION)->GetStyle() & WS_VISIBLE);
  // The text field is a child window of the combo with the control id 1001. Writing to it stands
  // for the operator's typing.
  HWND edit = ::GetDlgItem(page_.GetDlgItem(IDC_SETTINGS_RESOLUTION_TYPED)->m_hWnd, 1001);
  ASSERT_NE(edit, nullptr);
  ::SetWindowTextA(edit, "1750");
  PumpPending();
  EXPECT_EQ(page_.GetResolution(), 1750) << "four characters are taken";
  ::SetWindowTextA(edit, "2500");
  // 2500 is lowered to the typed highest of 1800, not to the 1680 the scanner reported.
  PumpPending();
  EXPECT_EQ(page_.GetResolution(), 1800);
  // The count is taken just before the field is cleared, so a record sent for the empty text would
  // show.
  const size_t sent = panel_.records.size();
  ::SetWindowTextA(edit, "");
  PumpPending();
  EXPECT_EQ(page_.GetResolution(), 1800) << "a cleared field changes nothing";
  EXPECT_EQ(panel_.records.size(), sent);
}

TEST_F(SettingsPage, TypedResolutionAboveTheDefaultLimitBecomesTheLimit) {
  scanner_.Set(naVariableDPISupport, 1);
  scanner_.Set(naMinDpiX, 25);
  // A reported 800 is itself the typed limit, unlike the 1680 of the test above, which is raised
  // to 1800. So 900 becomes 800, and the page is ready with the corrected value.
  scanner_.Set(naMaxDpiX, 800);
  Open();
  HWND edit = ::GetDlgItem(page_.GetDlgItem(IDC_SETTINGS_RESOLUTION_TYPED)->m_hWnd, 1001);
  ::SetWindowTextA(edit, "900");
  PumpPending();
  EXPECT_EQ(page_.GetResolution(), 800);
  EXPECT_EQ(page_.IsReadyToScan(1), 1);
}

TEST_F(SettingsPage, AListedResolutionAboveThePlaceholderLimitIsReady) {
  SetResolutions({300, 600, 1200}, 1200);
  Open();
  // This makes sure that 1200 was not lowered on opening. Otherwise the readiness below would be
  // tested at a smaller value.
  ASSERT_EQ(page_.GetResolution(), 1200);
  EXPECT_EQ(page_.IsReadyToScan(1), 1) << "only typed resolutions keep to the typed limits";
}

TEST_F(SettingsPage, ScannerUnitsShowTwoDecimalsAndReturnToTheChosenUnit) {
  Open();
  // The inch is chosen first so that the second command has a known unit to return to. The same
  // command switches scanner units on and off.
  page_.SetUnit(kUnitInch);
  page_.Command(ID_PAPER_SCANNER_UNITS);
  EXPECT_EQ(page_.GetUnit(), kUnitScannerUnits);
  EXPECT_EQ(page_.GetPaperMenu().IsChecked(ID_PAPER_SCANNER_UNITS), 1);
  // FromHandlePermanent gives only an object that is attached to the handle, or null, and not a
  // temporary wrapper. The cast therefore relies on the page having attached its own edit class to
  // the field.
  auto* edit = static_cast<CXEditDouble*>(CWnd::FromHandlePermanent(page_.GetDlgItem(IDC_SETTINGS_WIDTH)->m_hWnd));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetNumberOfDigits(), 2);
  auto* spin = static_cast<CXSpinButtonCtrlDouble*>(CWnd::FromHandlePermanent(page_.GetDlgItem(IDC_SETTINGS_WIDTH_SPIN)->m_hWnd));
  ASSERT_NE(spin, nullptr);
  EXPECT_DOUBLE_EQ(spin->GetStepFactor(), 0.1);
  // Calling back() on an empty vector is undefined, so the test stops here if nothing was sent.
  ASSERT_FALSE(panel_.scannerUnits.empty());
  EXPECT_EQ(panel_.scannerUnits.back(), 1);
  page_.Command(ID_PAPER_SCANNER_UNITS);
  EXPECT_EQ(page_.GetUnit(), kUnitInch);
  EXPECT_EQ(panel_.scannerUnits.back(), 0);
}

TEST_F(SettingsPage, OversizeMarksTheNamesAndScalesTheFormat) {
  Open();
  int a4 = 8;
  page_.SelectPaperFormat(a4);
  // Windows sends CBN_SELCHANGE for a choice made by the user, not for one set by code, so the
  // test sends it to make the page take the format.
  page_.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SETTINGS_PAPER, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(page_.GetDlgItem(IDC_SETTINGS_PAPER)->m_hWnd));
  ASSERT_EQ(page_.GetPaperFormatId(), 8);
  page_.Command(ID_PAPER_OVERSIZE_2);
  const std::vector<std::string> names = ComboTexts(IDC_SETTINGS_PAPER);
  ASSERT_FALSE(names.empty());
  // The suffix is six characters long with its two leading spaces. A name shorter than that would
  // make substr throw, because size() - 6 wraps round.
  for (const std::string& name : names) EXPECT_EQ(name.substr(name.size() - 6), "  + 2%") << name;
  CSOScanSettings record = LastRecord();
  // 2% oversize turns 210 x 297 mm into 214.2 x 302.94 mm. The tolerance allows for rounding in
  // the unit conversion.
  EXPECT_NEAR(record.GetWidth().GetMM(), 210.0 * 1.02, 1e-9);
  EXPECT_NEAR(record.GetLength().GetMM(), 297.0 * 1.02, 1e-9);
  // Changing the paper method must not take the oversize mark off the names.
  page_.Command(ID_PAPER_AUTOMATIC);
  for (const std::string& name : ComboTexts(IDC_SETTINGS_PAPER)) EXPECT_EQ(name.substr(name.size() - 6), "  + 2%") << name;
}

struct OffsetCase {
  double offset, width, minWidth, maxWidth, expected;
};

TEST(SettingsPageOffset, StaysWithinTheScanWidth) {
  // The offset may use what the width leaves free: 36 - 30 = 6, so 2 stays and 10 becomes 6, while
  // a width of 36 leaves 0. In the last case the width 2 is below the minimum of 4.24 and the
  // result is 0, although 34 would be free.
  for (const OffsetCase& c : {OffsetCase{2.0, 36.0, 4.24, 36.0, 0.0}, OffsetCase{2.0, 30.0, 4.24, 36.0, 2.0},
                              OffsetCase{10.0, 30.0, 4.24, 36.0, 6.0}, OffsetCase{35.0, 2.0, 4.24, 36.0, 0.0}}) {
    EXPECT_DOUBLE_EQ(CSOPageSettings::ClampOffset(c.offset, c.width, c.minWidth, c.maxWidth), c.expected)
        << c.offset << " + " << c.width;
  }
}

TEST_F(SettingsPage, TypedWidthOfTheWholeScannerMovesTheOffsetToZero) {
  Open();
  page_.SetUnit(kUnitInch);
  page_.Command(ID_PAPER_WIDTH);
  CWnd* offset = page_.GetDlgItem(IDC_SETTINGS_X_OFFSET);
  // The offset is typed first and is valid until the width arrives: 2 + 36 would reach 38 inches,
  // so the page has to give up the offset and keep the width.
  offset->SetWindowText("2.00");
  page_.GetDlgItem(IDC_SETTINGS_WIDTH)->SetWindowText("36.00");
  PumpPending();
  EXPECT_DOUBLE_EQ(page_.GetWidthShown(), 36.0);
  EXPECT_DOUBLE_EQ(page_.GetXOffsetShown(), 0.0);
  CSOScanSettings record = LastRecord();
  EXPECT_EQ(record.GetPaperMethod(), kPaperWidthGiven);
  EXPECT_NEAR(record.GetWidth().GetInch(), 36.0, 1e-9);
  EXPECT_EQ(record.GetXOffset().GetInch(), 0.0);
}

TEST_F(SettingsPage, StoredOrderKeepsUnknownIdsAndAppendsMissingFormats) {
  // The order is written before Open, so the page finds it when it reads its stored values. The
  // writer reaches them through the same main section as the page's store.
  CXIni writer;
  writer.SetMainSection(main_.c_str());
  writer.SetSection("Unknown scanner\\Page Settings\\Paper Format Succession");
  const int stored[] = {9, 777, 8};
  writer.WriteValue("Number of paper formats", 3);
  for (int i = 0; i < 3; ++i) {
    char key[64];
    // The index is padded to four digits, so the first key is "Paper format 0000 in the list has
    // ID".
    std::snprintf(key, sizeof key, "Paper format %04d in the list has ID", i);
    writer.WriteValue(key, stored[i]);
  }
  // The page's values live under the product id; the fake scanner has none.
  Open();
  const std::vector<std::uint16_t>& order = page_.GetPaperOrder();
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], 9);
  EXPECT_EQ(order[1], 777) << "an id without a format keeps its place";
  EXPECT_EQ(order[2], 8);
  const std::vector<std::string> names = ComboTexts(IDC_SETTINGS_PAPER);
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[0], "A4 landscape");
  // The combo skips 777, so its second name belongs to the third stored id. A position in the
  // combo is therefore not a position in the order.
  EXPECT_EQ(names[1], "A4 portrait");
  EXPECT_EQ(static_cast<int>(order.size()), static_cast<int>(names.size()) + 1)
      << "every listed format is in the order, the unknown id too";
}

TEST_F(SettingsPage, WritesTheWidthIn1200thInchAndClampsTheStoredCardColumn) {
  Open(false);
  // The width below reaches the page only through this autosize method, so the test stops if
  // another one is in force.
  ASSERT_EQ(page_.GetAutosizeMethod(), kAutosizeDetectedWidth);
  // The detected width used unchanged becomes the page's width.
  ASSERT_EQ(page_.SetDetectedPaperSize(CXValue(0.0, CXValue::Millimetre, 1), CXValue(210.0, CXValue::Millimetre, 1)), 1);
  // The store is read only after Detach, when the page has finished with it.
  page_.Detach();
  CXIni reader;
  reader.SetMainSection(main_.c_str());
  reader.SetSection("Unknown scanner\\Page Settings");
  double width = 0.0;
  reader.ReadValue("Width", 0.0, width);
  // 210 mm / 25.4 * 1200 = 9921.26, stored as the whole number 9921.
  EXPECT_EQ(width, 9921.0);
  reader.WriteValue("Hollerith autosize column", 0);
  // A second page object is used so that the column can only come from the store and not from a
  // value the first page still holds.
  ScriptedSettingsPage other;
  other.SetInitialization(&store_);
  ASSERT_EQ(other.Attach(&entry_), 1);
  EXPECT_EQ(other.GetHollerithColumn(), 1) << "a stored column 0 reads as the first column";
  other.Detach();
}

}  // namespace
}  // namespace settings_page_test
