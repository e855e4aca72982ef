// A scan to the viewer through qiv under a real X server (x_server_support.h:
// Xvfb, openbox, the program on Qt's xcb platform, real input through
// xdotool): a generation-5 colour scanner with a page on the simulated SCSI
// bus, Scan to Viewer and Scan chosen from the Scan menu with the keyboard,
// and the View tab showing the scan, named in the title, on a picture of the
// screen. The file the viewer shows holds the page's window; with Scan >
// Filters > Rotate Right chosen first, the page turned a quarter clockwise.
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "bounded_wait.h"
#include "pnm_image.h"
#include "qiv_ids.h"
#include "stored_page_format.h"
#include "x_server_support.h"

// File-local names in a namespace of their own: the unity batches put this
// source beside the other roads.
namespace scanner_road_x {

// The operator's paper format: a sheet of 480 x 320 pixels at 300 dpi, in
// the scan control's RGB colour mode.
constexpr int kSheetWidth = 480;
constexpr int kSheetHeight = 320;
constexpr int kDpi = 300;
constexpr int kRgbColourMode = 1007;
// The emulated generation-5 scanner's inquiry name, as the settings spell it.
constexpr char kScannerName[] = "EMULATED G5";
constexpr char kInquiryName[] = "EMULATED G5     ";
// How long an opened menu may take to close after its item's mnemonic.
constexpr std::chrono::milliseconds kMenuCloseLimit{3000};
// The page's four colour bars, left to right, 120 pixels wide each.
constexpr int kBarWidth = 120;
constexpr int kBars = 4;

class ScannerRoadX : public qiv_road::XRoadTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(XRoadTest::SetUp());
    // Colour bars, a person can tell the page on the screen.
    const control_test::CommandResult page = control_test::RunCommand(
        "convert -size 120x" + std::to_string(kSheetHeight) +
        " xc:crimson xc:gold xc:seagreen xc:navy +append -type TrueColor -depth 8 '" + WorkFolder() + "/page.ppm'");
    ASSERT_EQ(page.status, 0) << "ImageMagick's convert is needed: " << page.output;
    std::ofstream(WorkFolder() + "/simbus.conf")
        << "adapter 0 sparrow\nscanner 0:3 preset=gen5 image=" << WorkFolder() << "/page.ppm\n";
    ASSERT_NO_FATAL_FAILURE(scan_test::StorePageFormat(
        {"Software\\Bxl\\Qiv", kInquiryName, kSheetWidth, kSheetHeight, kDpi, kRgbColourMode}));
  }

  // The item of the Scan menu with the mnemonic `item`, chosen from the
  // keyboard once the program offers it: while the item is grey (the
  // scanner not ready yet) its key leaves the menu open, and a person closes
  // the menu and tries again. Alt+S is typed once for each try: a key that
  // opens no menu fails the road.
  void ChooseFromTheScanMenuWhenOffered(const std::string& item) {
    ASSERT_TRUE(WaitForMainWindowActive("the main window to take alt+s")) << Log();
    const std::size_t alone = VisibleWindows(qiv->pid()).size();
    ::testing::AssertionResult opened = ::testing::AssertionSuccess();
    const bool chosen = suite_test::WaitUntil("the Scan menu's item " + item + " to be offered", [&] {
      EXPECT_EQ(XDo("key alt+s").status, 0);
      opened = WaitForWindowCount(qiv->pid(), alone + 1, "the Scan menu to open after alt+s");
      if (!opened) return true;
      EXPECT_EQ(XDo("key " + item).status, 0);
      if (suite_test::WaitUntil(
              "the Scan menu to close", [&] { return VisibleWindows(qiv->pid()).size() == alone; }, kMenuCloseLimit))
        return true;
      EXPECT_EQ(XDo("key Escape").status, 0);
      EXPECT_TRUE(WaitForWindowCount(qiv->pid(), alone, "Escape to close the Scan menu"));
      return false;
    });
    ASSERT_TRUE(opened) << WhereKeysGo() << Log();
    ASSERT_TRUE(chosen) << Log();
  }

  // Scan to Viewer (`beforeScan` chosen once it is offered), then Scan; the
  // scan shown on the View tab, named in the title, on a picture of the
  // screen `picture`. The scan control's file, in a folder of its own in TMP.
  std::string ScanToTheViewer(const std::function<void()>& beforeScan, const std::string& picture) {
    // The pointer rests at the screen's right edge, where no tooltip comes
    // up to be counted among the program's windows.
    EXPECT_EQ(XDo("mousemove " + std::to_string(qiv_road::kScreenWidth - 1) + " " +
                  std::to_string(qiv_road::kScreenHeight / 2))
                  .status,
              0);
    // Scan to Viewer; then Scan, offered with the scanner ready.
    ChooseFromTheScanMenuWhenOffered("v");
    if (beforeScan) beforeScan();
    ChooseFromTheMenu("alt+s", "s");
    // While the scan runs the Scan tab's title names the scanner and the
    // scan's file; the View tab's names the file alone.
    std::string title;
    EXPECT_TRUE(suite_test::WaitUntil("the title to name the scan on the View tab",
                                      [&] {
                                        title = XDo("getwindowname " + window).output;
                                        return title.find("tmpfile.tif") != std::string::npos &&
                                               title.find(kScannerName) == std::string::npos;
                                      }))
        << title << Log();
    EXPECT_TRUE(WaitForStillScreen("the scan to be drawn on the View tab"));
    SaveScreen(picture);
    return TempFolder() + "/scan-" + std::to_string(getuid()) + "/tmpfile.tif";
  }
};

TEST_F(ScannerRoadX, AScanToTheViewerIsShownOnTheViewTabUnderXvfb) {
  ASSERT_NO_FATAL_FAILURE(StartQiv(true));
  const std::string scanned = ScanToTheViewer(nullptr, "qiv_scanner_road_x_view_tab.png");
  ASSERT_FALSE(HasFailure()) << Log();
  const control_test::CommandResult info = control_test::RunCommand("tiffinfo '" + scanned + "' 2>&1");
  EXPECT_EQ(info.status, 0) << "libtiff's tiffinfo reads no " << scanned << ": " << info.output;
  EXPECT_NE(info.output.find("Image Width: " + std::to_string(kSheetWidth) +
                             " Image Length: " + std::to_string(kSheetHeight)),
            std::string::npos)
      << info.output;
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
  // The program ended on the View tab: its toolbar shown, the Scan tab's not.
  EXPECT_TRUE(BarShownAtExit(qiv::kViewToolBar));
  EXPECT_FALSE(BarShownAtExit(qiv::kScanToolBar));
}

// Rotate Right turns the scan a quarter clockwise as the lines come: the
// page's left bar is the file's top band, its right bar the bottom one.
TEST_F(ScannerRoadX, AScanTurnedByRotateRightFromTheScanMenuIsShownTurned) {
  ASSERT_NO_FATAL_FAILURE(StartQiv(true));
  const std::string scanned = ScanToTheViewer([&] { ChooseFromTheMenu("alt+s", "l r"); },
                                              "qiv_scanner_road_x_turned_view_tab.png");
  ASSERT_FALSE(HasFailure()) << Log();
  const std::string ppm = WorkFolder() + "/turned.ppm";
  const control_test::CommandResult converted =
      control_test::RunCommand("convert '" + scanned + "' -depth 8 '" + ppm + "' 2>&1");
  ASSERT_EQ(converted.status, 0) << converted.output;
  pnm_test::PnmImage turned;
  ASSERT_TRUE(pnm_test::ReadPnmFile(ppm, turned));
  ASSERT_EQ(turned.width, kSheetHeight);
  ASSERT_EQ(turned.height, kSheetWidth);
  ASSERT_EQ(turned.kind, '6');
  // The strongest channel in the middle of each band, top to bottom:
  // crimson and gold red, sea green green, navy blue.
  const int strongest[kBars] = {0, 0, 1, 2};
  for (int bar = 0; bar < kBars; ++bar) {
    const int y = bar * kBarWidth + kBarWidth / 2;
    const uint8_t* px = turned.data.data() + (static_cast<size_t>(y) * turned.width + turned.width / 2) * 3;
    const int channel = static_cast<int>(std::max_element(px, px + 3) - px);
    EXPECT_EQ(channel, strongest[bar]) << "band " << bar << ": " << int{px[0]} << "," << int{px[1]} << ","
                                       << int{px[2]};
  }
  ASSERT_NO_FATAL_FAILURE(ExitFromTheMenu());
}

}  // namespace scanner_road_x
