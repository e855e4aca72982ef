// The preferences sheet: what its pages show of the record and the scanner,
// what OK stores back, the range check of the prescan lengths, and pictures
// of its three pages.
#include "preferences_dlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "attribute_scanner.h"
#include "bounded_wait.h"
#include "dialog_texts.h"
#include "pf/controls.h"
#include "plexor_genericscanner.h"
#include "plexor_vocabulary.h"
#include "preferences_dlg.h"
#include "preferences_resource.h"
#include "scripted_message_boxes.h"
#include "window_picture.h"

namespace {

using scan_dialogs_test::ItemText;
using scan_dialogs_test::WindowText;

// The cases pass these two numbers as naType and compare them with the traits' type, so both must
// stay equal to the values that the code under test tells apart.
constexpr int kCardScannerType = 2;
constexpr int kA3ScannerType = 1;

bool Enabled(HWND page, int id) { return ::IsWindowEnabled(::GetDlgItem(page, id)) != FALSE; }
bool Checked(HWND page, int id) { return ::IsDlgButtonChecked(page, id) == BST_CHECKED; }

// A scanner whose attributes the test sets.
using AttributeScanner = scan_machine_test::AttributeScanner<CSGenericScanner>;

// One row holds both sides of the check: the first four numbers are set as the scanner's
// attributes, the rest is what the traits must say. The type is input and expectation at once,
// because it has to come through unchanged.
struct TraitsCase {
  const char* name;
  int type, centred, generation, color;
  int paperPositionMode;
  BOOL speedEnabled, colorSupport;
};
void PrintTo(const TraitsCase& c, std::ostream* os) { *os << c.name; }

class PreferencesScannerTraitsOf : public ::testing::TestWithParam<TraitsCase> {};

// The speed follows from the generation alone in these rows: 4 gives FALSE, while 5 and 6 give
// TRUE. The rows with 4 and 5 thus hold the boundary from both sides, and moving it by one
// generation breaks one of them.
TEST_P(PreferencesScannerTraitsOf, ReadsTheScannersAttributes) {
  const TraitsCase& c = GetParam();
  AttributeScanner scanner;
  scanner.Set(naType, c.type);
  scanner.Set(naIsCentered, c.centred);
  scanner.Set(naGeneration, c.generation);
  scanner.Set(naColorSupport, c.color);
  const PreferencesScannerTraits traits = PreferencesScannerTraits::Of(&scanner);
  EXPECT_EQ(traits.type, c.type);
  EXPECT_EQ(traits.paperPositionMode, c.paperPositionMode);
  EXPECT_EQ(traits.speedEnabled, c.speedEnabled);
  EXPECT_EQ(traits.colorSupport, c.colorSupport);
}

// The paper position constants also serve as the reported naIsCentered, so a row reads as reported
// against resulting mode. The first two rows pass the report through; the last reports the fixed
// side and must come out as the fixed centre.
INSTANTIATE_TEST_SUITE_P(
    Scanners, PreferencesScannerTraitsOf,
    ::testing::Values(TraitsCase{"FreeChoice", 0, kPaperFreeChoice, 5, 1, kPaperFreeChoice, TRUE, TRUE},
                      TraitsCase{"FixedSide", 0, kPaperFixedSide, 4, 0, kPaperFixedSide, FALSE, FALSE},
                      // An aperture-card scanner's paper lies in the centre whatever it reports.
                      TraitsCase{"ApertureCard", kCardScannerType, kPaperFixedSide, 6, 0, kPaperFixedCentre, TRUE, FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

// A null scanner is a legal argument and has no attributes to ask. The position stays the
// operator's choice, while speed and colour count as unsupported.
TEST(PreferencesScannerTraitsOf, NoScannerLeavesThePositionFree) {
  const PreferencesScannerTraits traits = PreferencesScannerTraits::Of(nullptr);
  EXPECT_EQ(traits.paperPositionMode, kPaperFreeChoice);
  EXPECT_FALSE(traits.speedEnabled);
  EXPECT_FALSE(traits.colorSupport);
}

TEST(PreferencesResolutionIndex, UnknownResolutionsGoToOneHundred) {
  // Four resolutions have an index of their own; 75 and 0 have none and take index 1, which is 100
  // dpi. Only the first element names std::pair, and the braced ones after it take its type.
  for (const auto& [dpi, index] : {std::pair{50, 0}, {100, 1}, {150, 2}, {200, 3}, {75, 1}, {0, 1}}) {
    EXPECT_EQ(CSOPreferencesDlg::ResolutionIndex(dpi), index) << dpi;
  }
  // The way back covers the valid indexes 0 to 3 and their neighbours on both sides: -1 and 4 give
  // 100 dpi, so an index out of range never yields a resolution outside the list.
  for (const auto& [index, dpi] : {std::pair{0, 50}, {1, 100}, {2, 150}, {3, 200}, {-1, 100}, {4, 100}}) {
    EXPECT_EQ(CSOPreferencesDlg::ResolutionOfIndex(index), dpi) << index;
  }
}

// A sheet shown modelessly over a record that was read with its defaults.
class PreferencesSheet : public ::testing::Test {
 protected:
  // The unit must be known before a sheet opens, since the prescan page shows its name and checks
  // the lengths against its range. Tests that need millimetres set the unit again before Open.
  PreferencesSheet() { record.SetUnit(kUnitInch); }
  // Fill the record before calling this, because the pages show the values it holds when the sheet
  // is opened. The page argument picks the page that is active first.
  void Open(const PreferencesScannerTraits& scanner, int page = 0) {
    sheet = std::make_unique<CSOPreferencesDlg>(&record, scanner, IDS_SCAN_SETTINGS_CAPTION, nullptr, page);
    ASSERT_TRUE(sheet->Create());
    SettleWindows();
  }
  // The page is activated before its handle is read, so the tests work on the window of a page
  // that has been shown.
  HWND Page(int index) {
    sheet->SetActivePage(index);
    return sheet->GetPage(index)->m_hWnd;
  }
  // SendMessage returns only after the sheet has handled the click, so a test can look at the
  // result on its next line. The tests then call StoreBack to bring the values into the record.
  void PressOk() { ::SendMessageA(sheet->m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }
  // After an accepted OK the window may be gone already, hence the check of the handle. A sheet
  // that a test left open is destroyed here, before the fixture's members go.
  void TearDown() override {
    if (sheet && sheet->m_hWnd) sheet->DestroyWindow();
  }

  CSOPreferences record;
  // Declared after the record because the sheet works on it through a pointer: members are
  // destroyed in reverse order, so the sheet goes first.
  std::unique_ptr<CSOPreferencesDlg> sheet;
};

TEST_F(PreferencesSheet, HasItsCaptionAndThreePages) {
  Open({});
  EXPECT_EQ(WindowText(sheet->m_hWnd), "Scan Settings");
  EXPECT_EQ(sheet->GetPageCount(), 3);
}

// A speed of 0 stands for no stored value and is shown as 100 %. OK then stores what the slider
// shows, so the 0 becomes 100 although the operator moved nothing.
TEST_F(PreferencesSheet, SpeedZeroShowsAndStoresOneHundred) {
  record.m_nScanSpeed = 0;
  Open({.speedEnabled = TRUE});
  const HWND general = Page(0);
  EXPECT_EQ(::SendMessageA(::GetDlgItem(general, IDC_PREF_SPEED_SLIDER), TBM_GETPOS, 0, 0), 100);
  EXPECT_EQ(ItemText(general, IDC_PREF_SPEED_TEXT), "100 %");
  EXPECT_TRUE(Enabled(general, IDC_PREF_SPEED_SLIDER));
  PressOk();
  sheet->StoreBack();
  EXPECT_EQ(record.m_nScanSpeed, 100);
}

// The stored 40 must not show through: without speed support the text beside the slider is empty,
// not "40 %".
TEST_F(PreferencesSheet, ScannerWithoutSpeedDisablesTheSlider) {
  record.m_nScanSpeed = 40;
  Open({.speedEnabled = FALSE});
  const HWND general = Page(0);
  EXPECT_FALSE(Enabled(general, IDC_PREF_SPEED_SLIDER));
  EXPECT_FALSE(Enabled(general, IDC_PREF_SPEED_GROUP));
  EXPECT_EQ(ItemText(general, IDC_PREF_SPEED_TEXT), "");
}

struct PositionCase {
  const char* name;
  int type;
  PaperPositionMode mode;
  int stored;  // the record's position after the operator chose the side
};
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

// The fixture base already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class PreferencesSheetPaperPosition : public PreferencesSheet, public ::testing::WithParamInterface<PositionCase> {};

// The record starts at the centre and the operator picks the side, so the stored value tells
// whether StoreBack took the choice. Both rows use the free mode: type 0 stores the side, type 1
// keeps the centre, so it is the type that decides and not the mode.
TEST_P(PreferencesSheetPaperPosition, StoresTheOperatorsChoiceOnlyOnTypeZero) {
  const PositionCase& c = GetParam();
  record.m_nPaperPosition = kPaperCentre;
  Open({.type = c.type, .paperPositionMode = c.mode});
  const HWND general = Page(0);
  ::CheckRadioButton(general, IDC_PREF_PAPER_SIDE, IDC_PREF_PAPER_CENTRE, IDC_PREF_PAPER_SIDE);
  PressOk();
  sheet->StoreBack();
  EXPECT_EQ(record.m_nPaperPosition, c.stored);
}

INSTANTIATE_TEST_SUITE_P(Types, PreferencesSheetPaperPosition,
                         ::testing::Values(PositionCase{"FreeScanner", 0, kPaperFreeChoice, kPaperSide},
                                           PositionCase{"A3Scanner", kA3ScannerType, kPaperFreeChoice, kPaperCentre}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesSheet, CardScannerShowsCentreAndFixesIt) {
  AttributeScanner scanner;
  scanner.Set(naType, kCardScannerType);
  record.m_nPaperPosition = kPaperSide;
  // The traits come from the scanner itself, so this test runs the whole way from naType to the
  // disabled buttons. What the page shows and what the record keeps differ on purpose: centre on
  // the screen, side in the record.
  Open(PreferencesScannerTraits::Of(&scanner));
  const HWND general = Page(0);
  EXPECT_TRUE(Checked(general, IDC_PREF_PAPER_CENTRE));
  EXPECT_FALSE(Checked(general, IDC_PREF_PAPER_SIDE));
  for (int id : {IDC_PREF_PAPER_GROUP, IDC_PREF_PAPER_SIDE, IDC_PREF_PAPER_CENTRE}) EXPECT_FALSE(Enabled(general, id));
  PressOk();
  sheet->StoreBack();
  EXPECT_EQ(record.m_nPaperPosition, kPaperSide) << "a card scanner's position is not the operator's";
}

// Three kinds of value go through the page: one shown and left alone (Hollerith codes), one ticked
// by the operator (file size), and a radio choice moved from abbreviated to full. An untouched
// value must survive OK as well as a changed one.
TEST_F(PreferencesSheet, LogPageExchangesTheNineValues) {
  record.m_nLogHollerithCodes = 1;
  record.m_nLogDpi = 0;
  record.m_nLogFileFormat = kLogAbbreviated;
  Open({}, 1);
  const HWND log = Page(1);
  EXPECT_TRUE(Checked(log, IDC_PREF_LOG_HOLLERITH));
  EXPECT_FALSE(Checked(log, IDC_PREF_LOG_DPI));
  EXPECT_TRUE(Checked(log, IDC_PREF_LOG_ABBREVIATED));
  ::CheckDlgButton(log, IDC_PREF_LOG_FILE_SIZE, BST_CHECKED);
  ::CheckRadioButton(log, IDC_PREF_LOG_FULL, IDC_PREF_LOG_ABBREVIATED, IDC_PREF_LOG_FULL);
  PressOk();
  sheet->StoreBack();
  EXPECT_EQ(record.m_nLogFileSize, 1);
  EXPECT_EQ(record.m_nLogHollerithCodes, 1);
  EXPECT_EQ(record.m_nLogFileFormat, kLogFull);
}

// The list has no entry for 75, so the page selects 100 and OK writes that back without any action
// by the operator. 150 has its own entry and passes through unchanged.
TEST_F(PreferencesSheet, HistogramResolutionOf75ShowsAndStores100) {
  record.m_nHistogramPrescanResolution = 75;
  record.m_nIndexPrescanResolution = 150;
  Open({.colorSupport = TRUE}, 2);
  const HWND prescan = Page(2);
  EXPECT_EQ(ItemText(prescan, IDC_PREF_HISTOGRAM_RESOLUTION), "100");
  EXPECT_EQ(ItemText(prescan, IDC_PREF_INDEX_RESOLUTION), "150");
  EXPECT_TRUE(Enabled(prescan, IDC_PREF_INDEX_RESOLUTION));
  PressOk();
  sheet->StoreBack();
  EXPECT_EQ(record.m_nHistogramPrescanResolution, 100);
  EXPECT_EQ(record.m_nIndexPrescanResolution, 150);
}

TEST_F(PreferencesSheet, WithoutColourTheIndexResolutionIsDisabled) {
  Open({.colorSupport = FALSE}, 2);
  const HWND prescan = Page(2);
  for (int id : {IDC_PREF_INDEX_LABEL, IDC_PREF_INDEX_DPI, IDC_PREF_INDEX_RESOLUTION}) EXPECT_FALSE(Enabled(prescan, id));
}

TEST_F(PreferencesSheet, LengthOutsideTheUnitsRangeKeepsTheSheetOpen) {
  record.SetUnit(kUnitMillimetre);
  record.m_nAlignmentPrescanLength = 100;
  record.m_nPaperSizePrescanLength = 120;
  Open({}, 2);
  const HWND prescan = Page(2);
  EXPECT_EQ(ItemText(prescan, IDC_PREF_ALIGNMENT_UNIT), "mm");
  EXPECT_EQ(ItemText(prescan, IDC_PREF_ALIGNMENT_LENGTH), "100");
  ::SetDlgItemTextA(prescan, IDC_PREF_ALIGNMENT_LENGTH, "300");
  {
    // The script lives only in this block, so it answers the one message about 300 mm, which is
    // above the 250 mm maximum, and is gone before the second OK.
    suite_test::ScriptedMessageBoxes boxes;
    PressOk();
    EXPECT_EQ(boxes.Count(), 1);
  }
  // An ASSERT, because the steps after it type into the page again and need its window. The second
  // try uses 250, the maximum itself, which must be accepted.
  ASSERT_NE(sheet->m_hWnd, nullptr) << "the sheet closed over a length out of range";
  ::SetDlgItemTextA(prescan, IDC_PREF_ALIGNMENT_LENGTH, "250");
  PressOk();
  sheet->StoreBack();
  EXPECT_EQ(record.m_nAlignmentPrescanLength, 250);
  EXPECT_EQ(record.m_nPaperSizePrescanLength, 120);
}

TEST_F(PreferencesSheet, InchesShowTheirUnit) {
  Open({}, 2);
  const HWND prescan = Page(2);
  EXPECT_EQ(ItemText(prescan, IDC_PREF_PAPER_SIZE_UNIT), "inch");
}

// A modal sheet that, once on the screen, saves a picture of each page and
// closes.
class PicturedSheet : public CSOPreferencesDlg {
 public:
  using CSOPreferencesDlg::CSOPreferencesDlg;
  // The command is posted, not sent, so it is handled by the modal loop after the initialisation
  // has returned. Taken directly here, the pictures would show a sheet that is not yet on the
  // screen.
  BOOL OnInitDialog() override {
    const BOOL result = CSOPreferencesDlg::OnInitDialog();
    ::PostMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(kTakePictures, 0), 0);
    return result;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) != kTakePictures) return CSOPreferencesDlg::OnCommand(wParam, lParam);
    // The button states are read while the window still exists; after DoModal has returned there
    // is nothing left to ask.
    buttonsShown = ::IsWindowVisible(::GetDlgItem(m_hWnd, IDOK)) && ::IsWindowVisible(::GetDlgItem(m_hWnd, IDCANCEL));
    // An Apply button that is missing and one that is hidden both count as not shown.
    applyShown = ::GetDlgItem(m_hWnd, ID_APPLY_NOW) && ::IsWindowVisible(::GetDlgItem(m_hWnd, ID_APPLY_NOW));
    const char* names[] = {"scan-preferences-general.png", "scan-preferences-log.png", "scan-preferences-prescan.png"};
    for (int page = 0; page < 3; ++page) {
      SetActivePage(page);
      saved[page] = SaveWindowPicture(m_hWnd, names[page]).saved;
    }
    // This ends the modal loop and makes DoModal return IDCANCEL, the value the test expects.
    EndDialog(IDCANCEL);
    return TRUE;
  }
  // OnCommand takes every command with this number for itself, so it must differ from the ids of
  // the sheet's own controls.
  static constexpr int kTakePictures = 0x7F00;
  // Each flag starts at the value that fails the test, so a run in which the posted command never
  // arrives cannot pass.
  bool buttonsShown = false;
  bool applyShown = true;
  bool saved[3] = {};
};

TEST(PreferencesSheetPictures, EachOfTheThreePages) {
  CSOPreferences record;
  record.SetUnit(kUnitMillimetre);
  record.m_nAlignmentPrescanLength = 100;
  record.m_nPaperSizePrescanLength = 150;
  record.m_nScanSpeed = 80;
  PicturedSheet sheet(&record, PreferencesScannerTraits{.speedEnabled = TRUE, .colorSupport = TRUE},
                      IDS_SCAN_SETTINGS_CAPTION);
  // The watchdog has to exist before DoModal, which does not return until the sheet ends.
  suite_test::QuitWatchdog watchdog("the preferences sheet to close after its pictures");
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_TRUE(sheet.buttonsShown);
  EXPECT_FALSE(sheet.applyShown);
  for (bool saved : sheet.saved) EXPECT_TRUE(saved);
}

}  // namespace
