// Scans through qiv on every kind of scanner of the simulated SCSI bus, as
// an operator runs them (road_support.h: offscreen, in this process, the
// build's real controls, driven by menus, toolbar clicks and the dialogs'
// fields): a scan to a file on a generation-4 and a generation-5 scanner at
// the resolution chosen on the scan panel, an aperture-card batch that names
// its file from the card's Hollerith code, and a scan to the SCSI Xpress
// printer. The files are read back by libtiff's tiffinfo and ImageMagick.
//
// plexor drives no generation-3 sheet scanner (a generation-3 scanner that
// is not of the aperture-card type is not put in the scanner set): the
// generation-3 scanner of these roads is the aperture-card scanner.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "fast_clock.h"
#include "host_road_dialog_items.h"
#include "lut_create_dialog.h"
#include "pf/aspi_simbus.h"
#include "rastra_dialogdeviceui.h"
#include "rastra_filedialogs.h"
#include "rastra_printdialog.h"
#include "road_support.h"
#include "scripted_message_boxes.h"
#include "stored_page_format.h"
#include "views/scan_command_ids.h"
#include "qiv_test_access.h"

// File-local names in a namespace of their own: the unity batches put this
// source beside the other roads.
namespace scanner_roads {

namespace fs = std::filesystem;

// The operator's paper format: a sheet of 480 x 320 pixels at 300 dpi.
constexpr int kSheetWidth = 480;
constexpr int kSheetHeight = 320;
constexpr int kStoredDpi = 300;
// A whole aperture card as the card scanner's image: its film frame lies at
// the card's middle, which the scanner takes at its own high resolution.
constexpr int kCardWidth = 3400;
constexpr int kCardHeight = 2200;
// The resolution the card's file is chosen at on the scan panel.
constexpr int kCardDpi = 200;
// The bars of the pages, black and white in turn.
constexpr int kBarWidth = 40;
// The scan control's numbers of its scan modes.
constexpr int kBwThresholdMode = 1000;
constexpr int kRgbColourMode = 1007;
// The Xpress prints at 360 dpi what is scanned at 300.
constexpr int kXpressDpi = 360;
// The width and height of Qt's offscreen screen.
constexpr int kOffscreenScreenSide = 800;
// The SCSI printer's target on the bus.
constexpr int kPrinterTarget = 5;

using qiv_road::Quoted;

// A page of black and white bars (white first) in grey netpbm.
void WriteBars(const std::string& path, int width, int height) {
  std::string line(static_cast<std::size_t>(width), '\xFF');
  for (int x = 0; x < width; ++x)
    if (x / kBarWidth % 2) line[static_cast<std::size_t>(x)] = '\0';
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << width << " " << height << "\n255\n";
  for (int y = 0; y < height; ++y) out << line;
}

// "width x length" as libtiff's tiffinfo reads the TIFF file.
std::string TiffinfoSize(const std::string& path) {
  const control_test::CommandResult info = control_test::RunCommand("tiffinfo " + Quoted(path) + " 2>&1");
  EXPECT_EQ(info.status, 0) << "libtiff's tiffinfo is needed: " << info.output;
  int width = -1;
  int length = -1;
  const std::size_t at = info.output.find("Image Width: ");
  if (at != std::string::npos)
    std::sscanf(info.output.c_str() + at, "Image Width: %d Image Length: %d", &width, &length);
  return std::to_string(width) + " x " + std::to_string(length);
}

// The grey levels (0 to 255) ImageMagick reads in the first line of the
// image file at `columns`, blank-separated.
std::string FirstLineLevels(const std::string& path, std::initializer_list<int> columns) {
  std::string format;
  for (int x : columns)
    format += (format.empty() ? "" : " ") + std::string("%[fx:int(255*p{") + std::to_string(x) + ",0}.intensity+0.5)]";
  const control_test::CommandResult levels =
      control_test::RunCommand("convert " + Quoted(path) + " -format " + Quoted(format) + " info:");
  EXPECT_EQ(levels.status, 0) << "ImageMagick's convert is needed: " << levels.output;
  return levels.output;
}

// "width x length" of the sheet's window in pixels at `dpi`.
std::string SheetAt(int dpi) {
  return std::to_string(kSheetWidth * dpi / kStoredDpi) + " x " + std::to_string(kSheetHeight * dpi / kStoredDpi);
}

std::uint32_t BigEndian32At(const std::vector<BYTE>& bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
         bytes[at + 3];
}

class ScannerRoad : public qiv_road::InProcessRoad {
 protected:
  // The bus with one adapter and `devices` ("scanner 0:3 preset=... image=...",
  // "printer 0:5 product=Xpress", a line each), a printer queue for the
  // print dialog, whose jobs the spooler records, and the image library's
  // dialogs, as the program's main installs them.
  void UseBus(const std::string& devices) {
    std::ofstream(WorkFolder() + "/simbus.conf") << "adapter 0 sparrow\n" << devices;
    std::ofstream(WorkFolder() + "/queues") << "*Road Plotter\tidle\traw\tlab\tthe road's queue\n";
    fs::create_directories(WorkFolder() + "/spool");
    // A device table of this case's own: the cases of a shard share the
    // process.
    static int cases = 0;
    SetEnvironment({
        {"TMP", TempFolder()},
        {"PF_ASPI_SIMBUS", WorkFolder() + "/simbus.conf"},
        {"PF_SCSILINK_DIR", WorkFolder()},
        {"PF_SCSILINK_SHM", "qiv-scanner-roads-" + std::to_string(getpid()) + "-" + std::to_string(++cases)},
        {"PF_SPOOL_QUEUES", WorkFolder() + "/queues"},
        {"PF_SPOOL_RECORD", WorkFolder() + "/spool"},
    });
    rastra_InstallFileSelectorDialogs();
    rastra_InstallDialogDeviceUi();
  }
  // The operator's paper format of `width` x `height` pixels at 300 dpi for
  // the scanner named `inquiryName` (its 16-character inquiry name), laid at
  // the scanner's side, in `scanMode`.
  static void StoreSheet(const char* inquiryName, int scanMode, int width = kSheetWidth, int height = kSheetHeight) {
    ASSERT_NO_FATAL_FAILURE(
        scan_test::StorePageFormat({"Software\\Bxl\\Qiv", inquiryName, width, height, kStoredDpi, scanMode}));
  }

  // The program with its main window as large as Qt's offscreen screen, so
  // that a picture of the window shows all of it.
  void Start() { InProcessRoad::Start({}, kOffscreenScreenSide, kOffscreenScreenSide); }
  // Chooses the menu item at `path` once the program offers it.
  void ChooseWhenOffered(std::initializer_list<const char*> path) {
    ASSERT_TRUE(PumpFor("the menu item to be offered", [&] { return MenuItem(path) != 0; }));
    Choose(path);
  }
  // The Scan button of the Scan toolbar, clicked once the scanner is ready.
  void ClickScan() {
    ASSERT_TRUE(
        PumpFor("the scanner ready to scan", [&] { return ButtonOffered(qiv_test::Peek(frame).m_wndScanBar, qiv::kScanScan); }));
    ASSERT_TRUE(ClickButton(qiv_test::Peek(frame).m_wndScanBar, qiv::kScanScan));
  }
  // Picks `dpi` in the scan panel's resolution box, the list or the box
  // that takes typed values, whichever the scanner shows.
  void ChooseResolution(int dpi) {
    int box = IDC_SETTINGS_RESOLUTION;
    HWND shown = control_test::ChildById(qiv_test::Peek(frame->ScanView()).m_wndScan.m_hWnd, box);
    if (shown && !::IsWindowVisible(shown)) {
      box = IDC_SETTINGS_RESOLUTION_TYPED;
      shown = control_test::ChildById(qiv_test::Peek(frame->ScanView()).m_wndScan.m_hWnd, box);
    }
    ASSERT_TRUE(shown && ::IsWindowVisible(shown) && ::IsWindowEnabled(shown)) << "the panel shows no resolution box";
    const std::string text = std::to_string(dpi);
    const LRESULT at =
        ::SendMessageA(shown, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    ASSERT_GE(at, 0) << "the scanner offers no " << dpi << " dpi";
    ::SendMessageA(shown, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    ::SendMessageA(::GetParent(shown), WM_COMMAND, MAKEWPARAM(box, CBN_SELCHANGE), reinterpret_cast<LPARAM>(shown));
    qiv_test::Pump();
  }
  // Whether the scan's file is known to qiv: the scan completed.
  bool ScanFileKnown() const { return qiv_test::Peek(frame->ScanView()).m_bShowPending != 0 && qiv_test::Peek(frame->ScanView()).m_bFileKnown; }

  // Set by a case whose clock runs fast; it goes after the program.
  std::unique_ptr<scan_test::FastClock> fastClock;
};

// ---------------------------------------------------------------------------
// A scan to a file on the sheet scanners

struct SheetScanner {
  const char* name;
  const char* scanner;      // the bus's preset
  const char* inquiryName;  // as the settings spell it
  int scanMode;
  int dpi;  // chosen on the panel
};

void PrintTo(const SheetScanner& s, std::ostream* out) { *out << s.name; }

class ScannerFileRoad : public ScannerRoad, public ::testing::WithParamInterface<SheetScanner> {};

// Scan to File from the Scan menu, a resolution other than the stored one
// picked on the scan panel, the Scan button, the file named in the save
// dialog: the file holds the window (the sheet's size) at the chosen
// resolution, the page's bars where the page has them, and the title names
// it.
TEST_P(ScannerFileRoad, AScanToAFileHoldsTheWindowAtTheResolutionChosenOnThePanel) {
  const SheetScanner& s = GetParam();
  WriteBars(WorkFolder() + "/page.pgm", kSheetWidth, kSheetHeight);
  ASSERT_NO_FATAL_FAILURE(
      UseBus(std::string("scanner 0:3 preset=") + s.scanner + " image=" + WorkFolder() + "/page.pgm\n"));
  ASSERT_NO_FATAL_FAILURE(StoreSheet(s.inquiryName, s.scanMode));
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_NO_FATAL_FAILURE(ChooseWhenOffered({"&Scan", "Scan to F&ile"}));
  ASSERT_NO_FATAL_FAILURE(ChooseResolution(s.dpi));
  const std::string name = std::string(s.name) + ".tif";
  const std::string scanned = WorkFolder() + "/" + name;
  ASSERT_TRUE(FileDialog(scanned, [&] { ASSERT_NO_FATAL_FAILURE(ClickScan()); }));
  ASSERT_TRUE(PumpFor("the scan's completion", [&] { return ScanFileKnown(); }));
  // The emulated scanners take their page as scanned at any resolution: the
  // window at the chosen resolution is the page's top left corner.
  EXPECT_EQ(TiffinfoSize(scanned), SheetAt(s.dpi));
  EXPECT_EQ(Identify(scanned), SheetAt(s.dpi));
  EXPECT_EQ(FirstLineLevels(scanned, {kBarWidth / 2, kBarWidth * 3 / 2, kBarWidth * 5 / 2}), "255 0 255");
  EXPECT_NE(Caption().find(name), std::string::npos) << Caption();
  Picture((std::string("qiv_scanner_road_") + s.name + ".png").c_str());
}

INSTANTIATE_TEST_SUITE_P(Scanners, ScannerFileRoad,
                         ::testing::Values(SheetScanner{"Gen4Bw", "gen4-bw", "EMULATED G4 BW  ", kBwThresholdMode, 150},
                                           SheetScanner{"Gen5Colour", "gen5", "EMULATED G5     ", kRgbColourMode, 200}),
                         [](const ::testing::TestParamInfo<SheetScanner>& info) {
                           return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// An aperture-card batch

// Aperture Card Setup from the Scan menu: the file name template takes the
// card's first six columns in a folder that does not exist yet, TIFF, and
// the even card generation, the one the emulated card's code reads in; a
// resolution picked on the scan panel; Batch Scan, the Scan button, and the
// batch dialog's naming by Hollerith code: the card's file is named from its
// code ("BRIXAL DEMO 0042") and holds the film frame at the chosen
// resolution; Stop from the Scan menu ends the batch.
TEST_F(ScannerRoad, AnApertureCardBatchNamesItsFileFromTheCardsHollerithCode) {
  WriteBars(WorkFolder() + "/card.pgm", kCardWidth, kCardHeight);
  ASSERT_NO_FATAL_FAILURE(UseBus("scanner 0:3 preset=aperture-card image=" + WorkFolder() + "/card.pgm\n"));
  ASSERT_NO_FATAL_FAILURE(StoreSheet("EMULATED ACS    ", kBwThresholdMode));
  ASSERT_NO_FATAL_FAILURE(Start());
  COcxScan* scan = frame->ScanView();
  suite_test::ScriptedMessageBoxes boxes;
  const std::string cards = WorkFolder() + "/cards";
  ASSERT_TRUE(PumpFor("Aperture Card Setup to be offered", [&] {
    return MenuItem({"&Scan", "Aperture &Card Setup..."}) != 0;
  }));
  const bool setUp = control_test::DriveModal(
      "the aperture-card setup",
      [&](HWND active) {
        if (!active || !::GetDlgItem(active, IDC_CARD_TEMPLATE)) return false;
        ::SetDlgItemTextA(active, IDC_CARD_TEMPLATE, (cards + "/#01#02#03#04#05#06.tif").c_str());
        HWND formats = ::GetDlgItem(active, IDC_CARD_FORMAT);
        const LRESULT tiff =
            ::SendMessageA(formats, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("TIFF"));
        EXPECT_GE(tiff, 0) << "no TIFF among the card's file formats";
        ::SendMessageA(formats, CB_SETCURSEL, static_cast<WPARAM>(tiff), 0);
        ::SendMessageA(active, WM_COMMAND, MAKEWPARAM(IDC_CARD_FORMAT, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(formats));
        ::SendMessageA(::GetDlgItem(active, IDC_CARD_EVEN_GENERATION), BM_CLICK, 0, 0);
        qiv_test::PostClick(active, IDOK);
        return true;
      },
      [&] {
        Choose({"&Scan", "Aperture &Card Setup..."});
      });
  ASSERT_TRUE(setUp);
  ASSERT_NO_FATAL_FAILURE(ChooseResolution(kCardDpi));
  ASSERT_NO_FATAL_FAILURE(ChooseWhenOffered({"&Scan", "B&atch Scan"}));
  const bool started = control_test::DriveModal(
      "the batch scan dialog",
      [&](HWND active) {
        HWND byCode = active ? ::GetDlgItem(active, IDC_BATCH_BY_HOLLERITH) : nullptr;
        if (!byCode) return false;
        EXPECT_TRUE(::IsWindowEnabled(byCode)) << "the card scanner offers no naming by Hollerith code";
        ::SendMessageA(byCode, BM_CLICK, 0, 0);
        // No log: the batch's log would go to a file of the operator's.
        if (::IsDlgButtonChecked(active, IDC_BATCH_LOG_TO_FILE))
          ::SendMessageA(::GetDlgItem(active, IDC_BATCH_LOG_TO_FILE), BM_CLICK, 0, 0);
        qiv_test::PostClick(active, IDOK);
        return true;
      },
      [&] { ASSERT_NO_FATAL_FAILURE(ClickScan()); });
  ASSERT_TRUE(started);
  ASSERT_TRUE(PumpFor("the card's scan", [&] { return ScanFileKnown(); }));
  const std::string file = cards + "/BRIXAL.tif";
  EXPECT_EQ(std::string(scan->GetFilename()), file);
  EXPECT_NE(Caption().find("BRIXAL.tif"), std::string::npos) << Caption();
  // The batch waits for the next card until Stop.
  ASSERT_TRUE(PumpFor("Stop to be offered", [&] { return MenuItem({"&Scan", "S&top"}) != 0; }));
  Choose({"&Scan", "S&top"});
  ASSERT_TRUE(PumpFor("the batch to end", [&] { return ButtonOffered(qiv_test::Peek(frame).m_wndScanBar, qiv::kScanScan); }));
  ASSERT_TRUE(fs::exists(file)) << file;
  EXPECT_EQ(TiffinfoSize(file), SheetAt(kCardDpi));
  EXPECT_EQ(Identify(file), SheetAt(kCardDpi));
  EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.boxes[0].text : "");
  Picture("qiv_scanner_road_aperture_card.png");
}

// ---------------------------------------------------------------------------
// A scan to the Xpress

// Scan to Printer from the Scan menu, the Scan button, and in the print
// dialog the Xpress on the SCSI bus: the printer gets the page at its 360
// dpi, ink on the black half only, and the title names the printer. The
// printer's name is no file: the View tab opens nothing afterwards.
TEST_F(ScannerRoad, AScanToThePrinterPrintsThePageOnTheXpress) {
  // The Xpress writer polls the printer a second apart: the clock runs fast
  // from before the program's threads start to after they ended.
  fastClock = std::make_unique<scan_test::FastClock>();
  // A page whose left half is white and right half black, scanned in colour.
  constexpr int kPageWidth = kSheetWidth / 2;
  constexpr int kPageHeight = kSheetHeight / 2;
  ASSERT_NO_FATAL_FAILURE(Convert("-size " + std::to_string(kPageWidth / 2) + "x" + std::to_string(kPageHeight) +
                                      " xc:white xc:black +append -type TrueColor -depth 8",
                                  "page.ppm"));
  ASSERT_NO_FATAL_FAILURE(UseBus("scanner 0:3 preset=gen4-colour image=" + WorkFolder() +
                                 "/page.ppm\nprinter 0:" + std::to_string(kPrinterTarget) + " product=Xpress\n"));
  ASSERT_NO_FATAL_FAILURE(StoreSheet("EMULATED G4 CLR ", kRgbColourMode, kPageWidth, kPageHeight));
  ASSERT_NO_FATAL_FAILURE(Start());
  COcxScan* scan = frame->ScanView();
  ASSERT_NO_FATAL_FAILURE(ChooseWhenOffered({"&Scan", "Scan to &Printer"}));
  suite_test::ScriptedMessageBoxes boxes;
  const bool printed = control_test::DriveModal(
      "the print dialog",
      [&](HWND active) {
        HWND xpress = active ? ::GetDlgItem(active, CI_IDC_PRINT_SCSI) : nullptr;
        if (!xpress) return false;
        EXPECT_TRUE(::IsWindowVisible(xpress)) << "the print dialog offers no Xpress";
        ::SendMessageA(xpress, BM_CLICK, 0, 0);
        qiv_test::PostClick(active, IDOK);
        return true;
      },
      [&] { ASSERT_NO_FATAL_FAILURE(ClickScan()); });
  ASSERT_TRUE(printed);
  const std::shared_ptr<pf::aspi::EmulatedPrinter> printer =
      pf::aspi::InstalledBus()->DeviceAs<pf::aspi::EmulatedPrinter>(0, kPrinterTarget);
  ASSERT_TRUE(printer);
  ASSERT_TRUE(PumpFor("the scan's completion and the printed job", [&] {
    return qiv_test::Peek(scan).m_bShowPending != 0 && !printer->Printed().empty() && !printer->Printing();
  }));
  EXPECT_EQ(std::string(scan->GetFilename()), "Xerox Xpress");
  EXPECT_NE(Caption().find("Xerox Xpress"), std::string::npos) << Caption();

  // The job of the page's size at 360 dpi, and four planes a line with ink
  // on the right half only.
  constexpr int kPrintedWidth = kPageWidth * kXpressDpi / kStoredDpi;
  constexpr int kPrintedLength = kPageHeight * kXpressDpi / kStoredDpi;
  constexpr std::size_t kPlaneBytes = kPrintedWidth / 8;
  const std::vector<BYTE> job = printer->JobBlock();
  ASSERT_GE(job.size(), 24u);
  EXPECT_EQ(BigEndian32At(job, 16), static_cast<std::uint32_t>(kPrintedWidth));
  EXPECT_EQ(BigEndian32At(job, 20), static_cast<std::uint32_t>(kPrintedLength));
  const std::vector<std::vector<BYTE>> planes = printer->Printed();
  ASSERT_GE(planes.size(), 4u * kPrintedLength);
  int inked = 0;
  for (std::size_t i = 0; i < 4u * kPrintedLength; ++i) {
    const std::vector<BYTE>& plane = planes[i];
    ASSERT_EQ(plane.size(), kPlaneBytes) << "plane " << i;
    EXPECT_TRUE(std::all_of(plane.begin(), plane.begin() + kPlaneBytes / 2 - 1, [](BYTE b) { return b == 0; }))
        << "ink on the white half, plane " << i;
    inked += std::count(plane.begin() + kPlaneBytes / 2 + 1, plane.end(), BYTE{0xFF}) > 0 ? 1 : 0;
  }
  EXPECT_EQ(inked, kPrintedLength) << "one plane a line inked on the black half";
  Picture("qiv_scanner_road_printer.png");

  COcxView* image = frame->ImageView();
  ClickTab(qiv_test::Peek(image).m_nTabIndex);
  Idle();
  EXPECT_EQ(frame->Tabs().GetSelectedIndex(), qiv_test::Peek(image).m_nTabIndex);
  EXPECT_EQ(qiv_test::Peek(image).m_bImageOpen, 0) << qiv_test::Peek(image).m_strImagePath;
  EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.boxes[0].text : "");
}

}  // namespace scanner_roads
