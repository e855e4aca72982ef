// Scans from start to end as a host runs them, on an emulated scanner of
// every generation and on the aperture-card scanner: the file the operator
// names holds the scanned window at the chosen resolution, as libtiff's
// tiffinfo and ImageMagick's identify read it; the automatic scans whose
// option page measures a prescan first (indexed colour, the histogram
// threshold) scan with what the prescan measured; and an aperture-card
// batch names its file from the card's Hollerith code, making the
// template's folders.
#include <algorithm>
#include <array>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "index_color_resource.h"
#include "peer_process.h"
#include "pf/aspi_simbus.h"
#include "pf/controls.h"
#include "scan_ctrl_test_support.h"
#include "scan_method_ids.h"
#include "scan_mode_id.h"
#include "scripted_message_boxes.h"
#include "so_page_settings_resource.h"
#include "stored_page_format.h"
#include "whole_file.h"

namespace {

using namespace scan_ctrl_test;
using scan_test::ScriptedSaveDialog;

constexpr int kSheetWidth = 480;
constexpr int kSheetHeight = 320;
constexpr int kDpi = 300;
// A whole aperture card as the card scanner's image.
constexpr int kCardWidth = 3400;
constexpr int kCardHeight = 2200;
// The pencil band of the threshold test's page.
constexpr int kPencilWidth = kSheetWidth / 4;

// The scanner's name as its settings spell it: the 16 characters of its
// INQUIRY product field.
std::string InquiryName(const std::string& product) { return product + std::string(16 - product.size(), ' '); }

// A page in netpbm form: `kind` '5' grey or '6' colour, each pixel from
// `pixel(x, y)` (grey in the first byte).
template <typename Pixel>
std::vector<BYTE> NetpbmPage(char kind, Pixel pixel, int width = kSheetWidth, int height = kSheetHeight) {
  const std::string header =
      std::string("P") + kind + "\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<BYTE> page(header.begin(), header.end());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::array<BYTE, 3> c = pixel(x, y);
      page.push_back(c[0]);
      if (kind == '6') {
        page.push_back(c[1]);
        page.push_back(c[2]);
      }
    }
  }
  return page;
}

// The size ImageMagick's identify reads from a file.
PeerSize IdentifySize(const std::string& file, const std::string& folder) {
  PeerSize size;
  const std::string out = folder + "/identify.txt";
  EXPECT_EQ(suite_test::RunPeer({"/usr/bin/identify", "-format", "%w %h", file}, "", out, folder + "/identify.err"),
            0)
      << file;
  std::istringstream(suite_test::ReadWholeFile(out)) >> size.width >> size.length;
  return size;
}

class ScanCtrlGenerationTest : public ScanCtrlTest {
 protected:
  // The emulated scanner of `preset` at 0:3 with `page`, and the operator's
  // paper format of the page's size chosen for `product` in `scanMode`.
  void Prepare(ScannerPreset preset, const std::string& product, const std::vector<BYTE>& page, int scanMode) {
    InstallScanners({3}, preset);
    scanner_ = pf::aspi::InstalledBus()->DeviceAs<pf::aspi::EmulatedScanner>(0, 3);
    ASSERT_TRUE(scanner_);
    std::string error;
    ASSERT_TRUE(scanner_->SetImage(page, error)) << error;
    scan_test::StorePageFormat({kSettingsKey, InquiryName(product), kSheetWidth, kSheetHeight, kDpi, scanMode});
    // A batch's log goes to the test's folder.
    StoreScanSettings("Preferences", {{"Log to file", "0"}, {"Log file", folder_.path() + "/batch.log"}});
    ASSERT_NO_FATAL_FAILURE(Place());
    ASSERT_NO_FATAL_FAILURE(Start());
  }
  std::string InFolder(const std::string& name) const { return folder_.path() + "/" + name; }
  // The scan to a file the save dialog is answered with.
  void ScanToFile(const std::string& file) {
    ScriptedSaveDialog dialog;
    dialog.answer = file;
    EXPECT_EQ(I4(scan_dispid::kSetScanDestination, {Arg::I4(kScanDestinationFile)}), kScanDestinationFile);
    ASSERT_NO_FATAL_FAILURE(ScanToTheEnd(60000));
    EXPECT_EQ(dialog.runs, 1);
    EXPECT_EQ(Text(scan_dispid::kGetFilename, {}), file);
  }

  std::shared_ptr<pf::aspi::EmulatedScanner> scanner_;
};

// ---------------------------------------------------------------------------
// Every generation

struct ScannerModelCase {
  const char* name;
  ScannerPreset preset;
  const char* product;
};

void PrintTo(const ScannerModelCase& c, std::ostream* out) { *out << c.name; }

class ScanCtrlGenerations : public ScanCtrlGenerationTest, public ::testing::WithParamInterface<ScannerModelCase> {};

TEST_P(ScanCtrlGenerations, AScanToFileHoldsTheWindowAtTheChosenResolution) {
  // Black bars on white, a person can tell them apart in the file.
  // The aperture-card scanner scans the film frame at the card's middle at
  // its own high resolution (the option set's resolution times the card's
  // reduction): its page is a whole card, and the image library reduces the
  // frame to the chosen resolution.
  const bool card = GetParam().preset == ScannerPreset::ApertureCard;
  const std::vector<BYTE> page = NetpbmPage(
      '5',
      [](int x, int) {
        const BYTE v = (x / 40) % 2 ? 0 : 255;
        return std::array<BYTE, 3>{v, v, v};
      },
      card ? kCardWidth : kSheetWidth, card ? kCardHeight : kSheetHeight);
  ASSERT_NO_FATAL_FAILURE(Prepare(GetParam().preset, GetParam().product, page, kScanModeBwThreshold));
  const std::string file = InFolder(std::string("scan-") + GetParam().name + ".tif");
  ASSERT_NO_FATAL_FAILURE(ScanToFile(file));
  const PeerSize tiff = TiffinfoSize(file, folder_.path());
  EXPECT_EQ(tiff.width, kSheetWidth);
  EXPECT_EQ(tiff.length, kSheetHeight);
  const PeerSize identified = IdentifySize(file, folder_.path());
  EXPECT_EQ(identified.width, kSheetWidth);
  EXPECT_EQ(identified.length, kSheetHeight);
  int width = 0, height = 0;
  const std::vector<BYTE> rgb = RgbPixels(file, folder_.path(), width, height);
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kSheetWidth) * kSheetHeight * 3);
  // Column 20 is white, column 60 black, on the first and the last line.
  for (int y : {0, kSheetHeight - 1}) {
    EXPECT_EQ(rgb[(static_cast<std::size_t>(y) * kSheetWidth + 20) * 3], 255) << "line " << y;
    EXPECT_EQ(rgb[(static_cast<std::size_t>(y) * kSheetWidth + 60) * 3], 0) << "line " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Scanners, ScanCtrlGenerations,
                         ::testing::Values(ScannerModelCase{"Gen4Bw", ScannerPreset::Gen4Bw, "EMULATED G4 BW"},
                                           ScannerModelCase{"Gen4Colour", ScannerPreset::Gen4Colour, "EMULATED G4 CLR"},
                                           ScannerModelCase{"Gen5", ScannerPreset::Gen5, "EMULATED G5"},
                                           ScannerModelCase{"ApertureCard", ScannerPreset::ApertureCard,
                                                          "EMULATED ACS"}),
                         [](const ::testing::TestParamInfo<ScannerModelCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Automatic scans on the generation-4 colour scanner

class ScanCtrlAutomaticScans : public ScanCtrlGenerationTest {};

// Mode 1008 with the adaptive method: the operator confirms the index colour
// dialog from the settings page's "..." button; the scan's pre-step counts
// the colours of an index prescan and the page makes the colour map from
// them, which the scanner gets; the file holds the page's four colours.
TEST_F(ScanCtrlAutomaticScans, AnIndexedColourScanMakesItsMapFromTheIndexPrescan) {
  const std::array<std::array<BYTE, 3>, 4> bands = {
      {{200, 30, 30}, {30, 180, 40}, {40, 50, 200}, {240, 240, 240}}};
  // Bands of 20 pixels, the four colours over and over: the emulated
  // scanner takes the page as scanned at any resolution, so the prescan's
  // narrower lines hold every colour too.
  const auto bandOf = [](int x) { return static_cast<std::size_t>(x / 20 % 4); };
  const std::vector<BYTE> page = NetpbmPage('6', [&](int x, int) { return bands[bandOf(x)]; });
  ASSERT_NO_FATAL_FAILURE(Prepare(ScannerPreset::Gen4Colour, "EMULATED G4 CLR", page, kScanModeIndexedColour));
  HWND details = ChildById(window_, IDC_SETTINGS_MODE_DETAILS);
  ASSERT_NE(details, nullptr) << "the settings page's \"...\" button";
  ASSERT_TRUE(DriveModal(
      "the index colour dialog",
      [](HWND active) {
        if (::GetDlgItem(active, IDC_INDEX_PHOTOGRAPHS) == nullptr) return false;
        ::SendMessageA(::GetDlgItem(active, IDC_INDEX_PHOTOGRAPHS), BM_CLICK, 0, 0);
        ::SetDlgItemTextA(active, IDC_INDEX_COLOR_COUNT, "8");
        ::PostMessageA(active, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
      },
      [&] { ::SendMessageA(details, BM_CLICK, 0, 0); }));
  const std::string file = InFolder("indexed.tif");
  ASSERT_NO_FATAL_FAILURE(ScanToFile(file));
  EXPECT_EQ(StatesWithoutGroupChanges(), (std::vector<LONG>{kScanningStarted, kScanningStarted, kScanningStopped,
                                                             kScanCompleted, kScanningStopped}))
      << "the index prescan, then the scan";
  EXPECT_EQ(scanner_->Sent(1, 16).size(), 32768u) << "the colour map reached the scanner";
  const PeerSize tiff = TiffinfoSize(file, folder_.path());
  EXPECT_EQ(tiff.width, kSheetWidth);
  const std::string info = suite_test::ReadWholeFile(folder_.path() + "/tiffinfo.txt");
  EXPECT_NE(info.find("palette color"), std::string::npos) << info;
  int width = 0, height = 0;
  const std::vector<BYTE> rgb = RgbPixels(file, folder_.path(), width, height);
  ASSERT_EQ(width, kSheetWidth);
  ASSERT_EQ(height, kSheetHeight);
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kSheetWidth) * kSheetHeight * 3);
  for (int y : {0, kSheetHeight / 2, kSheetHeight - 1}) {
    for (int x = 10; x < kSheetWidth; x += 20) {
      const std::size_t at = (static_cast<std::size_t>(y) * kSheetWidth + static_cast<std::size_t>(x)) * 3;
      for (std::size_t c = 0; c < 3; ++c) {
        ASSERT_NEAR(rgb[at + c], bands[bandOf(x)][c], 16) << "line " << y << " column " << x << " component " << c;
      }
    }
  }
}

// Mode 1000 with the threshold taken automatically from the histogram: a
// sheet of paper (levels 200 to 239) with a band of faint pencil (140 to
// 159) down its left quarter. The default threshold 128 would leave the
// pencil white; the threshold the grey prescan finds lies between the
// pencil and the paper.
TEST_F(ScanCtrlAutomaticScans, AHistogramThresholdScanTakesTheThresholdFromTheGreyPrescan) {
  const std::vector<BYTE> page = NetpbmPage('5', [](int x, int) {
    const BYTE v = static_cast<BYTE>(x < kPencilWidth ? 140 + x % 20 : 200 + x % 40);
    return std::array<BYTE, 3>{v, v, v};
  });
  StoreScanSettings(InquiryName("EMULATED G4 CLR") + "\\Page B/W", {{"Threshold method", "1"}});
  ASSERT_NO_FATAL_FAILURE(Prepare(ScannerPreset::Gen4Colour, "EMULATED G4 CLR", page, kScanModeBwThreshold));
  const std::string file = InFolder("threshold.tif");
  ASSERT_NO_FATAL_FAILURE(ScanToFile(file));
  EXPECT_EQ(StatesWithoutGroupChanges(), (std::vector<LONG>{kScanningStarted, kScanningStarted, kScanningStopped,
                                                             kScanCompleted, kScanningStopped}))
      << "the histogram prescan, then the scan";
  // The bilevel windows the scanner was given: the scan's carries the
  // threshold the prescan found.
  std::vector<int> thresholds;
  for (const pf::aspi::Command& c : scanner_->LogOf(pf::aspi::kOpSetWindow)) {
    if (c.data.size() > 34 && c.data[33] == 0 && c.data[34] == 1) thresholds.push_back(c.data[31]);
  }
  ASSERT_FALSE(thresholds.empty());
  EXPECT_GT(thresholds.back(), 159) << ::testing::PrintToString(thresholds);
  EXPECT_LE(thresholds.back(), 200) << ::testing::PrintToString(thresholds);
  int width = 0, height = 0;
  const std::vector<BYTE> rgb = RgbPixels(file, folder_.path(), width, height);
  ASSERT_EQ(rgb.size(), static_cast<std::size_t>(kSheetWidth) * kSheetHeight * 3);
  const std::size_t middle = (kSheetHeight / 2) * static_cast<std::size_t>(kSheetWidth);
  for (int x : {0, 19, kPencilWidth - 1}) EXPECT_EQ(rgb[(middle + x) * 3], 0) << "the pencil is black: " << x;
  for (int x : {kPencilWidth, kSheetWidth - 1}) EXPECT_EQ(rgb[(middle + x) * 3], 255) << "the paper is white: " << x;
}

// ---------------------------------------------------------------------------
// An aperture-card batch

// The batch names the card's file from its Hollerith code through a
// template whose folders do not exist yet and whose folder part holds
// columns of the code; the operator confirms the batch dialog, the card is
// scanned, and Stop ends the batch before the next card.
TEST_F(ScanCtrlGenerationTest, AnApertureCardBatchNamesTheFileFromTheCardsCode) {
  const std::vector<BYTE> page = NetpbmPage(
      '5',
      [](int x, int y) {
        const BYTE v = (x / 32 + y / 32) % 2 ? 0 : 255;
        return std::array<BYTE, 3>{v, v, v};
      },
      kCardWidth, kCardHeight);
  StoreScanSettings("Preferences", {{"Batch file naming method", "1"},
                                    {"ACS batch scan filename template", InFolder("cards/#01#02/#09#10#11#12.tif")},
                                    {"ACS batch scan file format", std::to_string(kTiffFormat)},
                                    {"ACS batch scan file format extension", "tif"},
                                    {"Overwrite existing files", "1"}});
  ASSERT_NO_FATAL_FAILURE(Prepare(ScannerPreset::ApertureCard, "EMULATED ACS", page, kScanModeBwThreshold));
  scanner_->SetHollerithData(pf::aspi::PunchedCardSamples("AB CARD 0042", 6, true));
  EXPECT_EQ(I4(scan_dispid::kSetBatchScan, {Arg::Bool(true)}), 0);
  events_->Clear();
  ASSERT_TRUE(StartBatchThroughItsDialog());
  const auto completed = [&] {
    const std::vector<LONG> s = States();
    return std::count(s.begin(), s.end(), kScanCompleted);
  };
  ASSERT_TRUE(PumpUntil([&] { return completed() >= 1; }, "the card of the batch", 60000))
      << ::testing::PrintToString(States());
  const std::string file = InFolder("cards/AB/0042.tif");
  EXPECT_EQ(events_->NamesHeard(), std::vector<std::string>{file});
  ASSERT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodStop)}), 0);
  ASSERT_TRUE(PumpUntil([&] { return I4(scan_dispid::kIsMethodAvailable, {Arg::I4(kScanMethodScan)}) != 0; },
                        "the batch to end and the machine to be ready", 20000));
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  const PeerSize tiff = TiffinfoSize(file, folder_.path());
  EXPECT_EQ(tiff.width, kSheetWidth);
  EXPECT_EQ(tiff.length, kSheetHeight);
}

}  // namespace
