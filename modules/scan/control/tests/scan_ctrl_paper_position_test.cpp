// Where the scanner takes its paper. A scanner that fixes the place (at the
// side or centred; an aperture-card scanner centres every card, whatever
// it reports) has its way whatever the preference "Paper position" and the
// Paper menu say, and the menu's "Paper centre load" is greyed. A scanner
// that leaves the choice takes the paper where the preference puts it at
// the start and after a confirmed preferences sheet, and where the
// operator ticks the menu between. After every step the scanner's flag and
// the menu's check mark agree; and a scan of a selection is placed on the
// glass by the flag the scanner centres its window by.
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "paper_position.h"
#include "pf/aspi_simbus.h"
#include "preferences_resource.h"
#include "progress_and_batch_resource.h"
#include "scan_ctrl_inprocess.h"
#include "scan_method_ids.h"
#include "scan_mode_id.h"
#include "scan_settings.h"
#include "scan_view_set.h"
#include "scanner_list_entry.h"
#include "scripted_save_dialog.h"
#include "so_page_settings.h"
#include "so_page_settings_resource.h"
#include "so_scan_panel.h"
#include "stored_page_format.h"

namespace {

using namespace scan_ctrl_test;
// Where an emulated scanner says it takes its paper, and lays the page.
using Loading = pf::aspi::PaperPosition;

// The scanner under test and a second one that leaves the choice; the
// scanner search finds them in this order.
constexpr int kTestedTarget = 3;
constexpr int kFreeTarget = 4;
// The setup sheet's row that chooses the scanner (a combo box).
constexpr int kSetupScannerRow = 100;

struct LoadingCase {
  const char* name;
  ScannerPreset preset;
  Loading loading;
  int preference;  // "Paper position" when the host starts
};
void PrintTo(const LoadingCase& c, std::ostream* out) { *out << c.name; }

// The control in the test's process and the Paper menu of its settings
// page.
class PaperMenuTest : public InProcessScanCtrlTest {
 protected:
  CSOPageSettings* SettingsPage() const {
    return dynamic_cast<CSOPageSettings*>(ctrl_->GetScanPanel()->GetSettingsPage());
  }

  // The operator chooses "Paper centre load" when its check mark is not
  // `centred`. The command comes as the menu sends it; the page ignores it
  // while the item is greyed.
  void Tick(int centred) {
    CSOPageSettings* page = SettingsPage();
    ASSERT_TRUE(page && page->GetSafeHwnd()) << "the scan panel shows no settings page";
    if (page->GetPaperMenu().IsChecked(ID_PAPER_CENTRE_LOAD) == centred) return;
    page->SendMessage(WM_COMMAND, MAKEWPARAM(ID_PAPER_CENTRE_LOAD, 0), 0);
  }
};

class ScanCtrlPaperPosition : public PaperMenuTest, public ::testing::WithParamInterface<LoadingCase> {
 protected:
  void SetUp() override {
    PaperMenuTest::SetUp();
    const LoadingCase& c = GetParam();
    auto bus = std::make_shared<pf::aspi::Bus>();
    bus->AddAdapter("sparrow");
    auto tested = std::make_shared<pf::aspi::EmulatedScanner>(c.preset);
    tested->SetPaperPosition(c.loading);
    auto free = std::make_shared<pf::aspi::EmulatedScanner>(ScannerPreset::Gen4Colour);
    free->SetPaperPosition(Loading::Free);
    ASSERT_TRUE(bus->Attach(0, kTestedTarget, tested));
    ASSERT_TRUE(bus->Attach(0, kFreeTarget, free));
    pf::aspi::InstallBus(bus);
    StoreScanSettings("Preferences", {{"Paper position", std::to_string(c.preference)},
                                      {"Current scanner ID", std::to_string(kTestedTarget)}});
    ASSERT_NO_FATAL_FAILURE(PlaceAndStart());
    ASSERT_EQ(I4(scan_dispid::kGetScannerHandle), kTestedTarget);
  }

  bool Card() const { return GetParam().preset == ScannerPreset::ApertureCard; }
  // Whether the scanner under test fixes the paper's place, and the place.
  bool Fixed() const { return Card() || GetParam().loading != Loading::Free; }
  int FixedCentred() const { return Card() || GetParam().loading == Loading::Centre ? 1 : 0; }
  // Where the scanner under test takes the paper when the operator chose
  // `centred`.
  int Tested(int centred) const { return Fixed() ? FixedCentred() : centred; }

  // The scanner's flag, the menu's check mark and the item's state.
  void ExpectPaper(const char* when, int centred, bool greyed) {
    SCOPED_TRACE(when);
    CScannerEntry* entry = ctrl_->GetCurrentScanner();
    CSOPageSettings* page = SettingsPage();
    ASSERT_TRUE(entry && page);
    EXPECT_EQ(entry->GetScanner()->IsPaperLoadCentered(), centred) << "the flag the scanner centres by";
    const CPagePopupMenu& menu = page->GetPaperMenu();
    EXPECT_EQ(menu.IsChecked(ID_PAPER_CENTRE_LOAD), centred) << "the Paper menu's check mark";
    EXPECT_EQ(menu.IsEnabled(ID_PAPER_CENTRE_LOAD), greyed ? 0 : 1) << "the Paper menu's item greyed";
  }

  // The scanner at `target` chosen in the scanner setup sheet and taken
  // with OK.
  void ChooseScanner(int target) {
    const int row = target == kTestedTarget ? 0 : 1;
    ASSERT_TRUE(DriveModal(
        "the scanner setup sheet",
        [&](HWND active) {
          HWND rows = active ? ::GetDlgItem(active, kSetupScannerRow) : nullptr;
          if (!rows) return false;
          ::SendMessageA(rows, CB_SETCURSEL, row, 0);
          ::SendMessageA(active, WM_COMMAND, MAKEWPARAM(kSetupScannerRow, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(rows));
          ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
          return true;
        },
        [&] { EXPECT_EQ(Call(control_.Get(), scan_dispid::kInvokeScannerSetup, DISPATCH_METHOD, {}), S_OK); }));
    ASSERT_EQ(I4(scan_dispid::kGetScannerHandle), target);
  }

  // The preferences sheet confirmed as it comes.
  void ConfirmPreferences() {
    ASSERT_TRUE(DriveModal(
        "the preferences sheet",
        [](HWND active) {
          if (ChildById(active, IDC_PREF_PAPER_CENTRE) == nullptr) return false;
          ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
          return true;
        },
        [&] { EXPECT_EQ(Call(control_.Get(), scan_dispid::kInvokePreferences, DISPATCH_METHOD, {}), S_OK); }));
  }

  // A batch scan asked for: in its dialog the log options open the
  // preferences sheet at its Log page, which is confirmed as it comes; then
  // the batch is cancelled.
  void ConfirmPreferencesOfTheBatchDialog() {
    EXPECT_EQ(I4(scan_dispid::kSetBatchScan, {Arg::Bool(true)}), 0);
    bool optionsAsked = false;
    bool sheetConfirmed = false;
    ASSERT_TRUE(DriveModal(
        "the batch scan dialog and its preferences sheet",
        [&](HWND active) {
          if (ChildById(active, IDC_PREF_LOG_FILE_SIZE) != nullptr) {
            if (!sheetConfirmed) ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            sheetConfirmed = true;
            return false;
          }
          if (::GetDlgItem(active, IDC_BATCH_FIRST_NUMBER) == nullptr) return false;
          if (!optionsAsked) {
            optionsAsked = true;
            ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDC_BATCH_LOG_OPTIONS, BN_CLICKED), 0);
            return false;
          }
          if (!sheetConfirmed) return false;
          ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
          return true;
        },
        [&] { EXPECT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodScan)}), 0); }));
    EXPECT_TRUE(sheetConfirmed) << "the log options showed no preferences sheet";
    I4(scan_dispid::kSetBatchScan, {Arg::Bool(false)});
  }
};

TEST_P(ScanCtrlPaperPosition, TheScannersOwnPlaceDecidesAndThePaperMenuShowsIt) {
  const int preferred = GetParam().preference == kPaperCentre ? 1 : 0;
  const int ticked = 1 - preferred;
  ExpectPaper("at the start", Tested(preferred), Fixed());

  Tick(ticked);
  ExpectPaper("after the operator's tick", Tested(ticked), Fixed());
  ctrl_->ApplyPanelSettings(ctrl_->GetSettingsRecord());
  ExpectPaper("after a settings record", Tested(ticked), Fixed());
  // The window of an automatic paper size lies where the edges were found:
  // no centring, except on a card scanner.
  const int sizeCode = ctrl_->GetSettingsRecord().GetAutosizeMethod();
  SetPaper(kPaperAutomaticSize, sizeCode);
  ExpectPaper("after a record of automatic paper size", Card() ? 1 : 0, Fixed());
  SetPaper(kPaperStandardFormat, sizeCode);
  ExpectPaper("after a record of a standard format", Tested(ticked), Fixed());

  // A greyed item took no tick: the scanner that leaves the choice takes
  // the preference's place.
  ASSERT_NO_FATAL_FAILURE(ChooseScanner(kFreeTarget));
  ExpectPaper("on the scanner that leaves the choice", Fixed() ? preferred : ticked, false);
  Tick(ticked);
  ASSERT_NO_FATAL_FAILURE(ChooseScanner(kTestedTarget));
  ExpectPaper("back on the scanner under test", Tested(ticked), Fixed());

  // The sheet stores the place a wide-format scanner fixes as the
  // preference; the preference decides for the scanner that leaves the
  // choice.
  ASSERT_NO_FATAL_FAILURE(ConfirmPreferences());
  ExpectPaper("after the preferences sheet", Tested(preferred), Fixed());
  Tick(ticked);
  ctrl_->ApplyPanelSettings(ctrl_->GetSettingsRecord());
  ExpectPaper("after a tick and a settings record", Tested(ticked), Fixed());
  ASSERT_NO_FATAL_FAILURE(ConfirmPreferencesOfTheBatchDialog());
  ExpectPaper("after the batch dialog's preferences sheet", Tested(preferred), Fixed());
}

INSTANTIATE_TEST_SUITE_P(
    Scanners, ScanCtrlPaperPosition,
    ::testing::Values(LoadingCase{"SidePreferCentre", ScannerPreset::Gen4Colour, Loading::Side, kPaperCentre},
                      LoadingCase{"SidePreferSide", ScannerPreset::Gen4Colour, Loading::Side, kPaperSide},
                      LoadingCase{"CentrePreferSide", ScannerPreset::Gen4Colour, Loading::Centre, kPaperSide},
                      LoadingCase{"CentrePreferCentre", ScannerPreset::Gen4Colour, Loading::Centre, kPaperCentre},
                      LoadingCase{"FreePreferSide", ScannerPreset::Gen4Colour, Loading::Free, kPaperSide},
                      LoadingCase{"FreePreferCentre", ScannerPreset::Gen4Colour, Loading::Free, kPaperCentre},
                      // A card scanner that reports the side still centres its cards.
                      LoadingCase{"CardPreferSide", ScannerPreset::ApertureCard, Loading::Side, kPaperSide}),
    [](const ::testing::TestParamInfo<LoadingCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// A scan of a selection

// The paper format, in pixels at the scan's resolution.
constexpr int kPaperWidth = 480;
constexpr int kPaperHeight = 320;
constexpr int kScanDpi = 300;
constexpr int k1200thsPerInch = 1200;
// The scanners' glass, naMaxScanWidth in 1/1200 inch.
constexpr int kWideGlass = 43200;
constexpr int kCardGlass = 3000;
// The selection on the paper, in pixels at the scan's resolution.
constexpr RECT kSelection{60, 40, 300, 200};
// The page is white with a black band down the column where the
// selection's left edge lies, this many pixels to each side of it.
constexpr int kMarkHalfWidth = 8;
// A card is taller than its frame.
constexpr int kCardImageHeight = 2200;

// What the written file's first column shows: the page's mark, the white
// glass beside the page, or (a card's frame, scanned at a resolution of its
// own and reduced) nothing compared.
enum FirstColumn { kFirstColumnMark, kFirstColumnGlass, kFirstColumnNotCompared };

struct SelectionCase {
  const char* name;
  int preference;  // "Paper position" when the host starts
  int tick;        // the Paper menu's "Paper centre load" the operator wants
  int paperMethod;
  Loading loading;  // where the scanner says it takes the paper, and lays it
  bool card;        // the aperture-card scanner, which centres every card
  bool centred;     // the window is placed on a paper centred on the glass
  FirstColumn firstColumn;
};
void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }

class ScanCtrlSelectionWindow : public PaperMenuTest, public ::testing::WithParamInterface<SelectionCase> {
 protected:
  void SetUp() override {
    PaperMenuTest::SetUp();
    const SelectionCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(InstallScanner(c.card ? ScannerPreset::ApertureCard : ScannerPreset::Gen4Colour));
    scanner_->SetPaperPosition(c.loading);
    const int mark = kSelection.left;
    const int height = c.card ? kCardImageHeight : kPaperHeight;
    const std::string header = "P5\n" + std::to_string(kPaperWidth) + " " + std::to_string(height) + "\n255\n";
    std::vector<BYTE> page(header.begin(), header.end());
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < kPaperWidth; ++x) page.push_back(std::abs(x - mark) < kMarkHalfWidth ? 0 : 255);
    }
    std::string error;
    ASSERT_TRUE(scanner_->SetImage(page, error)) << error;
    scan_test::StorePageFormat({kSettingsKey, c.card ? "EMULATED ACS    " : "EMULATED G4 CLR ", kPaperWidth,
                                kPaperHeight, kScanDpi, kScanModeBwThreshold});
    StoreScanSettings("Preferences", {{"Paper position", std::to_string(c.preference)}});
    ASSERT_NO_FATAL_FAILURE(PlaceAndStart());
    I4(scan_dispid::kSetScanDestination, {Arg::I4(kScanDestinationFile)});
  }

  // The selection in every preview, and the scan window function on.
  void Select(const RECT& paper) {
    CScanViewSet* views = ctrl_->GetViews();
    const int current = views->CurrentIndex();
    for (ScanPreviewRole role : {kFirstSide, kSecondSide, kScrollWindow}) {
      ASSERT_TRUE(views->SetCurrent(ctrl_->GetPreviewId(role)));
      views->CreateCurrentTracker(paper, 1, 1);
    }
    views->SetCurrent(current);
    ctrl_->CScanMachine::SetScanWindow(1);
  }

  // The X offset of the last SET WINDOW the scanner received (bytes 14-17 of
  // the block, big-endian, 1/1200 inch).
  LONG WindowX() const {
    const std::vector<BYTE> block = scanner_->Window();
    EXPECT_GE(block.size(), 18u) << "the scanner received no window";
    if (block.size() < 18) return -1;
    return static_cast<LONG>((DWORD{block[14]} << 24) | (DWORD{block[15]} << 16) | (DWORD{block[16]} << 8) | block[17]);
  }

  // How many pixels of the file's first column are black, of how many.
  std::pair<int, int> BlackInFirstColumn(const std::string& file) {
    int width = 0, height = 0;
    const std::vector<BYTE> rgb = RgbPixels(file, folder_.path(), width, height);
    EXPECT_FALSE(rgb.empty()) << file;
    int black = 0;
    for (int y = 0; !rgb.empty() && y < height; ++y) black += rgb[static_cast<std::size_t>(y) * width * 3] == 0 ? 1 : 0;
    return {black, height};
  }
};

TEST_P(ScanCtrlSelectionWindow, TheSelectionLiesOnTheGlassWhereTheScannerCentresThePaper) {
  const SelectionCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Tick(c.tick));
  // The size from a card's code: the scan needs no measuring pass first.
  if (c.paperMethod != kPaperStandardFormat) SetPaper(c.paperMethod, kAutosizeHollerith);
  ASSERT_NO_FATAL_FAILURE(Select(kSelection));
  // The selection as the previews give it, in pixels on the paper.
  RECT selection{};
  ASSERT_TRUE(ctrl_->GetViews()->GetCurrentTrackerRect(&selection));
  scan_test::ScriptedSaveDialog dialog;
  dialog.answer = InFolder("selection.tif");
  ASSERT_NO_FATAL_FAILURE(ScanToTheEnd(20000));

  // On the glass, in 1/1200 inch: the selection's left edge on the paper,
  // and the paper's left edge on a glass that centres it. A card's paper
  // lies on it reduced, and read from its back.
  const CSOScanSettings& record = ctrl_->GetSettingsRecord();
  const double reduction = c.card ? record.GetReduction() / record.GetReductionRatio() : 1.0;
  const double pixel = k1200thsPerInch / (kScanDpi * reduction);
  const double paperWidth = kPaperWidth * pixel;
  const double paperLeft = c.centred ? ((c.card ? kCardGlass : kWideGlass) - paperWidth) / 2 : 0.0;
  const LONG selectionLeft = c.card ? kPaperWidth - selection.right : selection.left;
  EXPECT_NEAR(WindowX(), paperLeft + selectionLeft * pixel, pixel) << "within a pixel";
  // Where the scanner laid the page, the window finds the mark, or the
  // white glass beside the page.
  if (c.firstColumn == kFirstColumnNotCompared) return;
  const auto [black, height] = BlackInFirstColumn(dialog.answer);
  EXPECT_GT(height, 0);
  EXPECT_EQ(black, c.firstColumn == kFirstColumnMark ? height : 0) << "black pixels in the file's first column";
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanCtrlSelectionWindow,
                         ::testing::Values(
                             // A scanner that takes its paper at the side: no preference and no tick centres it.
                             SelectionCase{"SidePreferCentre", kPaperCentre, 1, kPaperStandardFormat, Loading::Side,
                                           false, false, kFirstColumnMark},
                             SelectionCase{"SideTickedCentre", kPaperSide, 1, kPaperStandardFormat, Loading::Side,
                                           false, false, kFirstColumnMark},
                             SelectionCase{"CentrePreferSide", kPaperSide, 0, kPaperStandardFormat, Loading::Centre,
                                           false, true, kFirstColumnMark},
                             // The operator's tick decides on a scanner that leaves the choice;
                             // unticked, the window lies at the side, beside the page laid centred.
                             SelectionCase{"FreePreferCentreUnticked", kPaperCentre, 0, kPaperStandardFormat,
                                           Loading::Free, false, false, kFirstColumnGlass},
                             SelectionCase{"FreePreferSideTicked", kPaperSide, 1, kPaperStandardFormat, Loading::Free,
                                           false, true, kFirstColumnMark},
                             SelectionCase{"FreePreferCentre", kPaperCentre, 1, kPaperStandardFormat, Loading::Free,
                                           false, true, kFirstColumnMark},
                             // Automatic paper size: the window lies where the paper's edges are
                             // found on the glass; none were measured here, so it is taken from
                             // the glass's edge.
                             SelectionCase{"FreeAutomatic", kPaperCentre, 1, kPaperAutomaticSize, Loading::Free, false,
                                           false, kFirstColumnGlass},
                             SelectionCase{"CentreAutomatic", kPaperCentre, 1, kPaperAutomaticSize, Loading::Centre,
                                           false, false, kFirstColumnGlass},
                             SelectionCase{"CardPreferSide", kPaperSide, 0, kPaperStandardFormat, Loading::Side, true,
                                           true, kFirstColumnNotCompared}),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
