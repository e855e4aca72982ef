// The first scans an operator makes, under a real X server with a window
// manager (x_server_support.h), on a fresh registry and by keys alone: menus
// by Alt and their mnemonics, the scan panel's controls reached with Tab and
// typed into, dialogs by Tab, Enter and typed text.
//
// - qiv on the shipped simulated bus (scripts/simulated-bus/bus.conf), and on
//   the same bus with a generation-5 scanner: Scan > Scan to Viewer and Scan
//   with nothing changed (black and white, A0 portrait at 300 dpi), or in
//   grey or colour typed into the scan mode box. The View tab shows the scan,
//   the title names its file, and the file, read back by netpbm's tifftopnm,
//   holds the sample page whole at the scanner's side of the window, white
//   elsewhere, as the mode converts it.
// - An aperture-card scanner: its card comes out centred and mirrored (the
//   film read from its back) in black and white and, reversed, in grey; a
//   batch of two cards, stopped after the second, names two files that hold
//   the card.
// - A paper format whose Y offset lies below the page's end, made in the
//   Paper Sizes dialog: the scan gets no line, a message box says so, Enter
//   dismisses it, no file is left and the View tab keeps its image and title.
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bounded_wait.h"
#include "pnm_image.h"
#include "whole_file.h"
#include "x_server_support.h"

// File-local names in a namespace of their own: the unity batches put this
// source beside the other roads.
namespace first_scan_road_x {

namespace fs = std::filesystem;
using qiv_road::Quoted;

// The simulated bus that `scripts/run.sh --simulated` starts qiv on, its
// sample page beside it, and the preset of its scanner.
const std::string kShippedBusFolder = std::string(SUITE_TEST_SOURCE_DIR) + "/../../scripts/simulated-bus";
const std::string kShippedBus = kShippedBusFolder + "/bus.conf";
const std::string kSamplePage = kShippedBusFolder + "/page.ppm";
constexpr char kShippedPreset[] = "preset=gen4-colour";
constexpr char kShippedImage[] = "image=page.ppm";

// What a fresh registry scans: the first paper format the scanner's glass
// takes, at the resolution the scanner starts with.
constexpr double kMillimetresPerInch = 25.4;
constexpr int kDpi = 300;
constexpr double kA0PortraitWidthMm = 841, kA0PortraitLengthMm = 1189;
// The aperture-card scanner's first film format, S-A4 landscape: 210 x 297
// mm on film reduced 7.5 times, which it scans at its resolution times the
// reduction.
constexpr double kFilmWidthMm = 210, kFilmLengthMm = 297;
constexpr double kFilmReduction = 7.5;
constexpr int kFilmDpi = static_cast<int>(kDpi * kFilmReduction);
// The card's film frame, 1984/1200 inch long: the card scanner's window
// lies in its middle.
constexpr int kCardFrame1200 = 1984;
constexpr char kCardScanner[] = "EMULATED ACS";
// How far a scan may round the window's size and the card's middle.
constexpr int kPixelsRounded = 2;
// The grey a scanner may give a colour away from the page's own weights.
constexpr int kGreyTolerance = 2;

// The scan modes the roads scan in, the letter typed into the scan mode box
// for each (none: the mode a fresh registry starts with) and the netpbm
// image tifftopnm makes of its file.
struct ScanMode {
  const char* name;
  const char* letter;
  char netpbm;
};
const ScanMode kBlackAndWhite{"black_and_white", "", '4'};
const ScanMode kGrey{"grey", "g", '5'};
const ScanMode kColour{"colour", "c", '6'};

// Where the page lies in a scan: its top left corner, whether it is
// mirrored left to right, and whether the scanner reversed its greys (the
// white glass then black).
struct Placement {
  int left = 0;
  int top = 0;
  bool mirrored = false;
  bool reversed = false;
};

// The pixels of a row of a netpbm image of kind `kind` as red, green and
// blue; a bitmap's black (bit set) is 0, its white 255.
std::array<int, 3> PixelOf(char kind, const uint8_t* row, int x) {
  if (kind == '4') {
    const int v = row[x / 8] & (0x80 >> (x % 8)) ? 0 : 255;
    return {v, v, v};
  }
  if (kind == '5') return {row[x], row[x], row[x]};
  return {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
}

// The glass around the page: white, or black where the scanner reverses.
constexpr int kWhite = 255;
int GlassOf(bool reversed) { return reversed ? 0 : kWhite; }
bool IsGrey(const std::array<int, 3>& rgb, int grey) { return rgb[0] == grey && rgb[1] == grey && rgb[2] == grey; }

// The grey a scanner makes of a colour.
int GreyOf(const std::array<int, 3>& rgb) { return (rgb[0] * 299 + rgb[1] * 587 + rgb[2] * 114 + 500) / 1000; }

int PixelsOf(double millimetres, int dpi) { return static_cast<int>(std::lround(millimetres / kMillimetresPerInch * dpi)); }

// A TIFF file read back by netpbm's tifftopnm, row after row through a pipe
// (a colour scan of A0 at 300 dpi is 400 MB), bounded in time.
class TiffRows {
 public:
  TiffRows(const std::string& tiff, const std::string& errors)
      : pipe_(::popen(("timeout 300 tifftopnm " + Quoted(tiff) + " 2>" + Quoted(errors)).c_str(), "r")) {}
  ~TiffRows() {
    if (pipe_) ::pclose(pipe_);
  }
  TiffRows(const TiffRows&) = delete;
  TiffRows& operator=(const TiffRows&) = delete;

  ::testing::AssertionResult ReadHeader() {
    if (!pipe_) return ::testing::AssertionFailure() << "tifftopnm did not start";
    const std::string magic = Token();
    if (magic != "P4" && magic != "P5" && magic != "P6")
      return ::testing::AssertionFailure() << "tifftopnm wrote no binary netpbm image (\"" << magic << "\")";
    kind = magic[1];
    width = std::atoi(Token().c_str());
    height = std::atoi(Token().c_str());
    if (kind != '4' && Token() != "255") return ::testing::AssertionFailure() << "samples of more than 8 bits";
    if (width <= 0 || height <= 0) return ::testing::AssertionFailure() << "a size of " << width << " x " << height;
    row.resize(kind == '4' ? static_cast<std::size_t>(width + 7) / 8
                           : static_cast<std::size_t>(width) * (kind == '6' ? 3 : 1));
    return ::testing::AssertionSuccess();
  }
  // The next row into `row`; false when the data ends before it.
  bool Next() { return std::fread(row.data(), 1, row.size(), pipe_) == row.size(); }

  char kind = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> row;

 private:
  // A header token; the one blank after the last one is taken with it.
  std::string Token() {
    std::string token;
    for (int c = std::fgetc(pipe_); c != EOF; c = std::fgetc(pipe_)) {
      if (c == '#') {
        while (c != EOF && c != '\n') c = std::fgetc(pipe_);
      } else if (std::isspace(c)) {
        if (!token.empty()) break;
      } else {
        token += static_cast<char>(c);
      }
    }
    return token;
  }

  FILE* pipe_;
};

// The page as a scan must hold it, checked pixel by pixel as the rows come:
// the page's pixels where the scanner lays it (colours as they are, grey by
// the colours' weights, black and white by one threshold that parts the
// page's darker pixels from its lighter ones), white everywhere else.
class PageInScan {
 public:
  PageInScan(const pnm_test::PnmImage& page, const ScanMode& mode, Placement place)
      : page_(page), pixels_(pnm_test::RgbOf(page)), mode_(mode), place_(place) {}

  void Row(int y, char kind, const uint8_t* row, int width, std::size_t rowBytes) {
    const int pageRow = y - place_.top;
    // A row off the page is all glass: compared whole (a colour A0 scan has
    // 14000 of them), pixel by pixel only to name what differs.
    if (pageRow < 0 || pageRow >= page_.height) {
      if (glassRow_.size() != rowBytes) glassRow_ = GlassRow(kind, width, rowBytes);
      if (std::memcmp(row, glassRow_.data(), rowBytes) == 0) return;
    }
    for (int x = 0; x < width; ++x) {
      const std::array<int, 3> got = PixelOf(kind, row, x);
      int pageColumn = x - place_.left;
      if (pageRow < 0 || pageRow >= page_.height || pageColumn < 0 || pageColumn >= page_.width) {
        if (!IsGrey(got, GlassOf(place_.reversed))) Wrong(x, y, "the glass", got);
        continue;
      }
      if (place_.mirrored) pageColumn = page_.width - 1 - pageColumn;
      const uint8_t* p = &pixels_[3 * (static_cast<std::size_t>(pageRow) * page_.width + pageColumn)];
      const std::array<int, 3> want{p[0], p[1], p[2]};
      if (mode_.netpbm == kBlackAndWhite.netpbm) {
        const int grey = GreyOf(want);
        if (got[0] == 0) lightestBlack_ = std::max(lightestBlack_, grey);
        else darkestWhite_ = std::min(darkestWhite_, grey);
      } else if (mode_.netpbm == kGrey.netpbm) {
        const int grey = place_.reversed ? kWhite - GreyOf(want) : GreyOf(want);
        if (std::abs(got[0] - grey) > kGreyTolerance) Wrong(x, y, "the page's grey", got);
      } else if (got != want) {
        Wrong(x, y, "the page's colour", got);
      }
    }
  }

  ::testing::AssertionResult Verdict() const {
    if (wrong_ > 0)
      return ::testing::AssertionFailure() << wrong_ << " pixels unlike the page at " << place_.left << ","
                                           << place_.top << (place_.mirrored ? " mirrored" : "")
                                           << (place_.reversed ? " reversed" : "") << "; the first: "
                                           << firstWrong_;
    if (mode_.netpbm == kBlackAndWhite.netpbm && (lightestBlack_ < 0 || darkestWhite_ > kWhite))
      return ::testing::AssertionFailure() << "the page came out all " << (lightestBlack_ < 0 ? "white" : "black");
    if (mode_.netpbm == kBlackAndWhite.netpbm && lightestBlack_ >= darkestWhite_)
      return ::testing::AssertionFailure() << "no threshold parts the page: a pixel of grey " << lightestBlack_
                                           << " is black, one of grey " << darkestWhite_ << " white";
    return ::testing::AssertionSuccess();
  }

 private:
  // A row of the glass as the scan's kind of image codes it.
  std::vector<uint8_t> GlassRow(char kind, int width, std::size_t rowBytes) const {
    const int glass = GlassOf(place_.reversed);
    if (kind != kBlackAndWhite.netpbm) return std::vector<uint8_t>(rowBytes, static_cast<uint8_t>(glass));
    // A bitmap's black is a set bit; the bits past the last pixel stay 0.
    std::vector<uint8_t> bits(rowBytes, 0);
    if (glass == 0)
      for (int x = 0; x < width; ++x) bits[static_cast<std::size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return bits;
  }

  void Wrong(int x, int y, const char* wanted, const std::array<int, 3>& got) {
    if (wrong_++ > 0) return;
    std::ostringstream what;
    what << "at " << x << "," << y << " " << got[0] << "," << got[1] << "," << got[2] << " where " << wanted
         << " belongs";
    firstWrong_ = what.str();
  }

  const pnm_test::PnmImage& page_;
  const std::vector<uint8_t> pixels_;
  const ScanMode& mode_;
  const Placement place_;
  long long wrong_ = 0;
  std::string firstWrong_;
  // Of the page's greys: the lightest that came out black, the darkest
  // that came out white.
  int lightestBlack_ = -1;
  int darkestWhite_ = 256;
  std::vector<uint8_t> glassRow_;
};

class FirstScanRoadX : public qiv_road::XRoadTest {
 protected:
  void SetUp() override {
    if (qiv_road::Which("tifftopnm").empty()) GTEST_SKIP() << "netpbm's tifftopnm is not installed";
    ASSERT_NO_FATAL_FAILURE(XRoadTest::SetUp());
    ASSERT_TRUE(pnm_test::ReadPnmFile(kSamplePage, sample));
  }

  // qiv on the shipped bus file as it is.
  void StartOnTheShippedBus() { ASSERT_NO_FATAL_FAILURE(StartQiv(true, "PF_ASPI_SIMBUS=" + Quoted(kShippedBus))); }

  // qiv on the shipped bus with the scanner of `preset` holding `image`.
  void StartOnTheShippedBusWith(const std::string& preset, const std::string& image) {
    std::string bus = suite_test::ReadWholeFile(kShippedBus);
    const std::size_t presetAt = bus.find(kShippedPreset);
    ASSERT_NE(presetAt, std::string::npos) << kShippedBus << " names no " << kShippedPreset;
    bus.replace(presetAt, std::string(kShippedPreset).size(), "preset=" + preset);
    const std::size_t imageAt = bus.find(kShippedImage);
    ASSERT_NE(imageAt, std::string::npos) << kShippedBus << " names no " << kShippedImage;
    bus.replace(imageAt, std::string(kShippedImage).size(), "image=" + image);
    std::ofstream(WorkFolder() + "/simbus.conf") << bus;
    ASSERT_NO_FATAL_FAILURE(StartQiv(true));
  }

  // The Scan tab again (Window > Scan's Ctrl+Shift+S): its title names the
  // scanner.
  void BackToTheScanTab(const std::string& scanner) {
    ASSERT_TRUE(WaitForMainWindowActive("the main window to take Ctrl+Shift+S")) << Log();
    ASSERT_NO_FATAL_FAILURE(Keys("ctrl+shift+s"));
    ASSERT_TRUE(WaitForTitle(scanner)) << Log();
  }

  // The scan mode typed into its box: the Scan tab gives the focus to the
  // scan control, whose panel's third stop (after the preset box and its
  // menu button) is the scan mode box. The status bar's file size follows
  // the mode.
  void ChooseScanMode(const ScanMode& mode) {
    const std::string before = StatusBarPixels();
    ASSERT_NO_FATAL_FAILURE(Keys("Tab Tab Tab"));
    ASSERT_NO_FATAL_FAILURE(Type(mode.letter));
    ASSERT_TRUE(suite_test::WaitUntil(std::string("the status bar to follow the mode ") + mode.name,
                                      [&] { return StatusBarPixels() != before; }))
        << Log();
  }

  // Scan, with Scan to Viewer chosen: the View tab shows the scan, named in
  // the title without the scanner, on a picture of the screen `picture`.
  // The scan control's file, in a folder of its own in TMP.
  std::string ScanShownOnTheViewTab(const std::string& scanner, const std::string& picture) {
    // The pointer rests at the screen's right edge, where no tooltip comes
    // up to be counted among the program's windows.
    EXPECT_EQ(XDo("mousemove " + std::to_string(qiv_road::kScreenWidth - 1) + " " +
                  std::to_string(qiv_road::kScreenHeight / 2))
                  .status,
              0);
    ChooseFromTheMenu("alt+s", "s");
    // A colour A0 page is 400 MB to scan, write and show.
    EXPECT_TRUE(WaitForTitle("tmpfile.tif", scanner, kLongestScan)) << Log();
    EXPECT_TRUE(WaitForStillScreen("the scan to be drawn on the View tab"));
    SaveScreen(picture);
    return ScanFolder() + "/tmpfile.tif";
  }

  std::string ScanFolder() const { return TempFolder() + "/scan-" + std::to_string(getuid()); }

  // The scan at `tiff` holds the page of `mode` `width` x `height` pixels
  // large at `place`.
  void ExpectThePage(const std::string& tiff, const ScanMode& mode, int width, int height, Placement place,
                     const pnm_test::PnmImage& page) {
    SCOPED_TRACE(tiff + " in " + mode.name);
    const std::string errors = TempFolder() + "/tifftopnm.err";
    TiffRows rows(tiff, errors);
    ASSERT_TRUE(rows.ReadHeader()) << suite_test::ReadWholeFile(errors);
    ASSERT_EQ(rows.kind, mode.netpbm) << "the scan's kind of image";
    ASSERT_LE(std::abs(rows.width - width), kPixelsRounded) << rows.width << " pixels wide";
    ASSERT_LE(std::abs(rows.height - height), kPixelsRounded) << rows.height << " lines long";
    PageInScan check(page, mode, place);
    for (int y = 0; y < rows.height; ++y) {
      ASSERT_TRUE(rows.Next()) << "the image ends at line " << y << " of " << rows.height << ": "
                               << suite_test::ReadWholeFile(errors);
      check.Row(y, rows.kind, rows.row.data(), rows.width, rows.row.size());
    }
    ASSERT_TRUE(check.Verdict());
  }

  // Where the scan at `tiff` is not the glass's grey: the rectangle of its
  // pixels.
  struct Extent {
    int left = 0, top = 0, right = -1, bottom = -1;
    int width = 0, height = 0;  // the scan's own
  };
  Extent MarkedExtent(const std::string& tiff, int glass) {
    Extent e;
    const std::string errors = TempFolder() + "/tifftopnm.err";
    TiffRows rows(tiff, errors);
    EXPECT_TRUE(rows.ReadHeader()) << suite_test::ReadWholeFile(errors);
    e.width = rows.width, e.height = rows.height;
    e.left = rows.width, e.top = rows.height;
    for (int y = 0; y < rows.height && rows.Next(); ++y) {
      for (int x = 0; x < rows.width; ++x) {
        if (IsGrey(PixelOf(rows.kind, rows.row.data(), x), glass)) continue;
        e.left = std::min(e.left, x), e.right = std::max(e.right, x);
        e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
      }
    }
    return e;
  }

  // The card in the scan at `tiff`: the sample card's film frame (the sample
  // page marked up to its edges on its top rows), centred in the window of
  // the film format and mirrored, the film read from its back; a grey card
  // is reversed, as the scanner library asks the card scanner to reverse
  // grey images of film.
  void ExpectTheCard(const std::string& tiff, const ScanMode& mode) {
    const bool reversed = mode.netpbm == kGrey.netpbm;
    const Extent e = MarkedExtent(tiff, GlassOf(reversed));
    ASSERT_EQ(e.right - e.left + 1, sample.width) << "the card's marks across the scan " << tiff;
    const int middleX = e.left + sample.width / 2, middleY = e.top + sample.height / 2;
    ASSERT_LE(std::abs(middleX - e.width / 2), kPixelsRounded) << "the card's middle column in " << tiff;
    ASSERT_LE(std::abs(middleY - e.height / 2), kPixelsRounded) << "the card's middle line in " << tiff;
    ExpectThePage(tiff, mode, PixelsOf(kFilmWidthMm / kFilmReduction, kFilmDpi),
                  PixelsOf(kFilmLengthMm / kFilmReduction, kFilmDpi), Placement{e.left, e.top, true, reversed},
                  sample);
  }

  // The card the aperture-card scanner holds: the sample page in the middle
  // of the card's film frame, as long as the frame at the resolution the
  // scanner scans the film format at (the emulated scanner takes its page
  // as the whole card, from the card's top edge).
  std::string WriteCard() {
    const int frameLines = kCardFrame1200 * kFilmDpi / 1200;
    const int above = (frameLines - sample.height) / 2;
    const std::string path = WorkFolder() + "/card.ppm";
    std::ofstream card(path, std::ios::binary);
    card << "P6\n" << sample.width << " " << frameLines << "\n255\n";
    const std::string white(static_cast<std::size_t>(sample.width) * 3, '\xff');
    const std::vector<uint8_t> rgb = pnm_test::RgbOf(sample);
    for (int y = 0; y < frameLines; ++y) {
      const int row = y - above;
      if (row < 0 || row >= sample.height) {
        card << white;
      } else {
        card.write(reinterpret_cast<const char*>(&rgb[3 * static_cast<std::size_t>(row) * sample.width]),
                   static_cast<std::streamsize>(white.size()));
      }
    }
    return path;
  }

  // The records of the batch log in the folder qiv runs in, and its
  // banners (the batch's start and end).
  int BatchLogLines(const char* start) const {
    std::istringstream log(suite_test::ReadWholeFile(WorkFolder() + "/Batch.log"));
    int count = 0;
    for (std::string line; std::getline(log, line);) count += line.rfind(start, 0) == 0;
    return count;
  }

  // The files of a folder.
  static std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(folder, missing)) names.insert(entry.path().filename().string());
    return names;
  }

  // The main window's pixels.
  std::string MainWindowPixels() const {
    return ScreenPixels(Geometry("X"), Geometry("Y"), Geometry("WIDTH"), Geometry("HEIGHT"));
  }

  static constexpr std::chrono::minutes kLongestScan{4};
  pnm_test::PnmImage sample;
};

// The scanners a sheet's road runs on: the shipped bus as it is, and the
// same bus with another preset.
struct SheetScanner {
  const char* name;
  const char* preset;  // empty: the shipped bus file as it is
  const char* scanner;
};

class FirstScanOfASheetRoadX : public FirstScanRoadX,
                               public ::testing::WithParamInterface<std::tuple<SheetScanner, const ScanMode*>> {};

// Scan to Viewer, then Scan: in black and white with nothing changed, or in
// grey or colour typed into the scan mode box first. The scan is the window
// of A0 portrait at 300 dpi with the sample page whole at its top left
// corner, where a side-loading scanner lays it, white elsewhere.
TEST_P(FirstScanOfASheetRoadX, TheSamplePageIsScannedWholeInItsPlace) {
  const auto& [bus, mode] = GetParam();
  if (*bus.preset == '\0') {
    ASSERT_NO_FATAL_FAILURE(StartOnTheShippedBus());
  } else {
    ASSERT_NO_FATAL_FAILURE(StartOnTheShippedBusWith(bus.preset, kSamplePage));
  }
  ChooseFromTheScanMenuWhenOffered("v");
  if (*mode->letter != '\0') {
    EXPECT_TRUE(WaitForStillScreen("the scan panel to settle"));
    ASSERT_NO_FATAL_FAILURE(ChooseScanMode(*mode));
  }
  const std::string scanned =
      ScanShownOnTheViewTab(bus.scanner, std::string("qiv_first_scan_") + bus.name + "_" + mode->name + ".png");
  ASSERT_FALSE(HasFailure()) << Log();
  ASSERT_NO_FATAL_FAILURE(ExpectThePage(scanned, *mode, PixelsOf(kA0PortraitWidthMm, kDpi),
                                        PixelsOf(kA0PortraitLengthMm, kDpi), Placement{}, sample));
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
}

INSTANTIATE_TEST_SUITE_P(Buses, FirstScanOfASheetRoadX,
                         ::testing::Combine(::testing::Values(SheetScanner{"shipped_bus", "", "EMULATED G4 CLR"},
                                                              SheetScanner{"generation_5", "gen5", "EMULATED G5"}),
                                            ::testing::Values(&kBlackAndWhite, &kGrey, &kColour)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param)->name;
                         });

// The aperture-card scanner with the sample card: in black and white with
// nothing changed and in grey (reversed) the card comes out centred in the
// film format's window and mirrored.
TEST_F(FirstScanRoadX, AnApertureCardComesOutCentredAndMirroredInBlackAndWhiteAndGrey) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheShippedBusWith("aperture-card", WriteCard()));
  ChooseFromTheScanMenuWhenOffered("v");
  for (const ScanMode* mode : {&kBlackAndWhite, &kGrey}) {
    SCOPED_TRACE(mode->name);
    if (mode != &kBlackAndWhite) {
      ASSERT_NO_FATAL_FAILURE(BackToTheScanTab(kCardScanner));
      ASSERT_NO_FATAL_FAILURE(ChooseScanMode(*mode));
    }
    const std::string scanned =
        ScanShownOnTheViewTab(kCardScanner, std::string("qiv_first_scan_card_") + mode->name + ".png");
    ASSERT_FALSE(HasFailure()) << Log();
    ASSERT_NO_FATAL_FAILURE(ExpectTheCard(scanned, *mode));
  }
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
}

// Scan > Batch Scan and Scan on the aperture-card scanner: the batch
// dialog's scan file chosen through its "..." button (the stop after the
// Scan file box, Alt+S) and the batch started with Enter in that box; Scan >
// Stop once the batch log holds the second card. The batch named two files,
// both holding the card, and no third.
TEST_F(FirstScanRoadX, ABatchOfTwoApertureCardsNamesTwoFilesThatHoldTheCard) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheShippedBusWith("aperture-card", WriteCard()));
  ChooseFromTheScanMenuWhenOffered("a");
  ASSERT_NO_FATAL_FAILURE(ChooseFromTheMenu("alt+s", "s"));
  const std::string batch = WaitForDialog("^Continuous Scanning Settings$", "Scan to open the batch dialog");
  ASSERT_FALSE(batch.empty()) << Log();
  ASSERT_NO_FATAL_FAILURE(Keys("alt+s Tab space"));
  ASSERT_FALSE(WaitForDialog("^Save As$", "the batch dialog's ... button to ask for the scan file").empty()) << Log();
  ASSERT_NO_FATAL_FAILURE(Type("card.tif"));
  ASSERT_NO_FATAL_FAILURE(Keys("Return"));
  ASSERT_TRUE(WaitForWindowGone("^Save As$", "Enter to close the save dialog")) << Log();
  ASSERT_TRUE(WaitForActiveWindow(batch, "the batch dialog to be active again")) << Log();
  EXPECT_TRUE(WaitForStillScreen("the batch dialog to show the scan file"));
  SaveScreen("qiv_first_scan_card_batch_dialog.png");
  ASSERT_NO_FATAL_FAILURE(Keys("alt+s Return"));
  ASSERT_TRUE(WaitForWindowClosed(batch, "Enter to start the batch")) << Log();

  // Each card's record ends with a line of hyphens; the batch's start and
  // end are banners of asterisks.
  const char kRecordEnd[] = "----------------------------------------";
  const char kBanner[] = "********";
  ASSERT_TRUE(suite_test::WaitUntil(
      "the batch log to hold two cards", [&] { return BatchLogLines(kRecordEnd) >= 2; }, 2 * kLongestScan))
      << suite_test::ReadWholeFile(WorkFolder() + "/Batch.log") << Log();
  ASSERT_NO_FATAL_FAILURE(ChooseFromTheMenu("alt+s", "t"));
  ASSERT_TRUE(suite_test::WaitUntil(
      "the batch to end", [&] { return BatchLogLines(kBanner) == 2; }, kLongestScan))
      << suite_test::ReadWholeFile(WorkFolder() + "/Batch.log") << Log();
  EXPECT_TRUE(WaitForStillScreen("the batch's end to be drawn"));
  SaveScreen("qiv_first_scan_card_batch_stopped.png");
  const std::string log = suite_test::ReadWholeFile(WorkFolder() + "/Batch.log");
  EXPECT_EQ(BatchLogLines(kRecordEnd), 2) << log;
  std::set<std::string> cards;
  for (const std::string& name : FilesIn(WorkFolder()))
    if (name.rfind("card0", 0) == 0) cards.insert(name);
  EXPECT_EQ(cards, (std::set<std::string>{"card001.tif", "card002.tif"})) << log;
  for (const std::string& name : cards)
    ASSERT_NO_FATAL_FAILURE(ExpectTheCard(WorkFolder() + "/" + name, kBlackAndWhite));
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
}

// A scan shown on the View tab; then, on the Scan tab, the paper button's
// menu (the panel's seventh stop, opened with Space) > Paper settings >
// Paper size: the Paper Sizes dialog's add button makes a format whose
// cells Tab walks through, 200 x 200 mm at a Y offset of 100 mm, far below
// the page's end; Enter takes it. Scan: the scanner sends no line, a
// message box says so and Enter dismisses it; the scan leaves no file, and
// the View tab shows the earlier scan as before under its name.
TEST_F(FirstScanRoadX, AWindowBelowThePageGivesTheMessageLeavesNoFileAndKeepsTheViewTab) {
  constexpr char kScanner[] = "EMULATED G4 CLR";
  ASSERT_NO_FATAL_FAILURE(StartOnTheShippedBus());
  ChooseFromTheScanMenuWhenOffered("v");
  const std::string shown = ScanShownOnTheViewTab(kScanner, "qiv_first_scan_below_shown_before.png");
  ASSERT_FALSE(HasFailure()) << Log();
  const std::string shownBytes = suite_test::ReadWholeFile(shown);
  const std::string viewBefore = MainWindowPixels();

  ASSERT_NO_FATAL_FAILURE(BackToTheScanTab(kScanner));
  ASSERT_NO_FATAL_FAILURE(ChooseFromTheMenu("Tab Tab Tab Tab Tab Tab Tab space", "t z"));
  const std::string sizes = WaitForDialog("^Paper Sizes$", "Paper settings > Paper size to open its dialog");
  ASSERT_FALSE(sizes.empty()) << Log();
  // The list has the focus; Tab goes on to the add button.
  ASSERT_NO_FATAL_FAILURE(Keys("Tab space"));
  ASSERT_NO_FATAL_FAILURE(Type("Below the page"));
  for (const char* cell : {"200", "200", "0", "100"}) {
    ASSERT_NO_FATAL_FAILURE(Keys("Tab"));
    ASSERT_NO_FATAL_FAILURE(Type(cell));
  }
  ASSERT_NO_FATAL_FAILURE(Keys("Tab"));
  EXPECT_TRUE(WaitForStillScreen("the new format to be drawn"));
  SaveScreen("qiv_first_scan_below_paper_sizes.png");
  ASSERT_NO_FATAL_FAILURE(Keys("Return"));
  ASSERT_TRUE(WaitForWindowClosed(sizes, "Enter to take the paper sizes")) << Log();

  const std::set<std::string> before = FilesIn(ScanFolder());
  ASSERT_NO_FATAL_FAILURE(ChooseFromTheMenu("alt+s", "s"));
  const std::string box = WaitForDialog("^Road Scanner$", "the message that the scanner sent no image");
  ASSERT_FALSE(box.empty()) << Log();
  EXPECT_TRUE(WaitForStillScreen("the message box to be drawn"));
  SaveScreen("qiv_first_scan_below_no_image_message.png");
  ASSERT_NO_FATAL_FAILURE(Keys("Return"));
  ASSERT_TRUE(WaitForWindowClosed(box, "Enter to dismiss the message")) << Log();

  EXPECT_EQ(FilesIn(ScanFolder()), before);
  EXPECT_TRUE(suite_test::ReadWholeFile(shown) == shownBytes) << "the shown scan's file changed";
  EXPECT_TRUE(WaitForTitle("tmpfile.tif")) << Log();
  ASSERT_TRUE(WaitForMainWindowActive("the main window to take Ctrl+Shift+V")) << Log();
  ASSERT_NO_FATAL_FAILURE(Keys("ctrl+shift+v"));
  EXPECT_TRUE(WaitForTitle("tmpfile.tif", kScanner)) << Log();
  EXPECT_TRUE(WaitForStillScreen("the View tab to be drawn"));
  SaveScreen("qiv_first_scan_below_view_tab_kept.png");
  EXPECT_TRUE(MainWindowPixels() == viewBefore) << "the View tab shows other pixels than before the scan";
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
}

}  // namespace first_scan_road_x
