// Scans from start to end as a host runs them: the control driven through
// the component layer on the simulated bus, an emulated scanner with a
// netpbm page, the file dialog answered by script, and the written TIFF read
// back by libtiff's own tools.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pf/aspi_simbus.h"
#include "pf/registry.h"
#include "peer_process.h"
#include "scan_ctrl_test_support.h"
#include "scan_method_ids.h"
#include "scan_mode_id.h"
#include "stored_page_format.h"
#include "window_picture.h"

namespace {

using namespace scan_ctrl_test;

constexpr int kPageWidth = 480;
constexpr int kPageHeight = 320;

// A page of the emulated scanner and the scan mode that reads it.
struct PageCase {
  const char* name;
  char kind;  // '4' bilevel (1 = black), '6' RGB
  int scanMode;
};

// A netpbm page of 32-pixel squares that a person recognises in the
// previews, with rows and neighbours that differ: bilevel squares with a
// line of dots every seventh row; colour squares over a red and a green
// gradient.
std::vector<BYTE> MakePage(char kind) {
  const std::string header = std::string("P") + kind + "\n" + std::to_string(kPageWidth) + " " +
                             std::to_string(kPageHeight) + (kind == '4' ? "\n" : "\n255\n");
  std::vector<BYTE> page(header.begin(), header.end());
  for (int y = 0; y < kPageHeight; ++y) {
    for (int x = 0; x < kPageWidth; ++x) {
      const bool dark = ((x / 32) + (y / 32)) % 2 == 1;
      if (kind == '6') {
        page.push_back(static_cast<BYTE>(x * 255 / kPageWidth));
        page.push_back(static_cast<BYTE>(y * 255 / kPageHeight));
        page.push_back(dark ? 40 : 220);
      } else if (x % 8 == 0) {
        const BYTE squares = dark ? 0xFF : 0x00;
        page.push_back(static_cast<BYTE>(y % 7 == 0 ? squares ^ 0x81 : squares));
      }
    }
  }
  return page;
}

// The raster of a page, as the page stores it.
std::vector<BYTE> PageRows(const std::vector<BYTE>& page, char kind) {
  const std::size_t rowBytes = kind == '4' ? kPageWidth / 8 : kPageWidth * 3;
  const std::size_t raster = rowBytes * kPageHeight;
  return std::vector<BYTE>(page.end() - static_cast<std::ptrdiff_t>(raster), page.end());
}

void PrintTo(const PageCase& page, std::ostream* out) { *out << page.name; }

using scan_test::ScriptedSaveDialog;

// The decoded strips of the first image of a TIFF as libtiff's tiffinfo
// dumps them, the rows one after the other; with its width and length.
struct TiffDump {
  int width = 0;
  int length = 0;
  std::string photometric;
  std::vector<BYTE> data;
};

::testing::AssertionResult DumpTiff(const std::string& tiff, const std::string& folder, TiffDump& dump) {
  const std::string out = folder + "/tiffinfo.txt";
  const int status = suite_test::RunPeer({"/usr/bin/tiffinfo", "-d", tiff}, "", out, folder + "/tiffinfo.err");
  if (status != 0) return ::testing::AssertionFailure() << "tiffinfo -d " << tiff << " ended with " << status;
  std::ifstream in(out);
  std::string line;
  bool inStrip = false;
  while (std::getline(in, line)) {
    if (line.find("Image Width:") != std::string::npos) {
      std::sscanf(line.c_str(), " Image Width: %d Image Length: %d", &dump.width, &dump.length);
    } else if (line.find("Photometric Interpretation:") != std::string::npos) {
      dump.photometric = line.substr(line.find(':') + 2);
    } else if (line.rfind("Strip ", 0) == 0) {
      inStrip = true;
    } else if (inStrip && !line.empty() && line[0] == ' ') {
      std::istringstream bytes(line);
      unsigned value = 0;
      while (bytes >> std::hex >> value) dump.data.push_back(static_cast<BYTE>(value));
    }
  }
  return ::testing::AssertionSuccess();
}

class ScanCtrlEndToEnd : public ScanCtrlTest, public ::testing::WithParamInterface<PageCase> {
 protected:
  void SetUp() override {
    page_ = MakePage(GetParam().kind);
    ScanCtrlTest::SetUp();
    InstallScanners({3});
    scanner_ = pf::aspi::InstalledBus()->DeviceAs<pf::aspi::EmulatedScanner>(0, 3);
    ASSERT_TRUE(scanner_);
    std::string error;
    ASSERT_TRUE(scanner_->SetImage(page_, error)) << error;
    ASSERT_NO_FATAL_FAILURE(StoreScannerPage(kPageWidth, kPageHeight, GetParam().scanMode));
    ASSERT_NO_FATAL_FAILURE(Place());
    ASSERT_NO_FATAL_FAILURE(Start());
  }

  void ScanToTheEnd() { ScanCtrlTest::ScanToTheEnd(20000); }

  // The StateChanged values without the group changes, which must be among
  // them.
  std::vector<LONG> StatesWithoutGroupChanges() const {
    const std::vector<LONG> states = States();
    EXPECT_NE(std::count(states.begin(), states.end(), kScanStateGroupChanged), 0) << "no group change announced";
    return ScanCtrlTest::StatesWithoutGroupChanges();
  }

  // The TIFF holds the page's pixels, as libtiff decodes them.
  void ExpectPagePixels(const std::string& tiff) {
    TiffDump dump;
    ASSERT_TRUE(DumpTiff(tiff, folder_.path(), dump));
    EXPECT_EQ(dump.width, kPageWidth);
    EXPECT_EQ(dump.length, kPageHeight);
    std::vector<BYTE> expected = PageRows(page_, GetParam().kind);
    // A bilevel TIFF whose zero is black holds the page's bits inverted.
    if (GetParam().kind == '4' && dump.photometric.find("min-is-black") != std::string::npos)
      for (BYTE& b : expected) b = static_cast<BYTE>(~b);
    EXPECT_EQ(dump.data, expected) << dump.photometric;
  }

  std::vector<BYTE> page_;
  std::shared_ptr<pf::aspi::EmulatedScanner> scanner_;
};

TEST_P(ScanCtrlEndToEnd, ScanToFileWritesTheScannersPixelsIntoATiff) {
  ScriptedSaveDialog dialog;
  dialog.answer = folder_.path() + "/scan.tif";
  EXPECT_EQ(I4(scan_dispid::kSetScanDestination, {Arg::I4(kScanDestinationFile)}), kScanDestinationFile);
  ASSERT_NO_FATAL_FAILURE(ScanToTheEnd());
  EXPECT_EQ(dialog.runs, 1);
  EXPECT_EQ(StatesWithoutGroupChanges(),
            (std::vector<LONG>{kScanningStarted, kScanningStopped, kScanCompleted, kScanningStopped}));
  EXPECT_EQ(events_->CountOf(scan_dispid::kFilenameChanged), 1u);
  // The host's handler reads the name the operator just chose.
  EXPECT_EQ(events_->NamesHeard(), std::vector<std::string>{dialog.answer});
  EXPECT_EQ(events_->CountOf(scan_dispid::kViewFile), 0u);
  EXPECT_EQ(Text(scan_dispid::kGetFilename, {}), dialog.answer);
  ExpectPagePixels(dialog.answer);
}

TEST_P(ScanCtrlEndToEnd, ScanToViewerWritesTheTemporaryTiffAndAsksToViewItOnce) {
  ScriptedSaveDialog dialog;
  I4(scan_dispid::kSetScanDestination, {Arg::I4(kScanDestinationViewer)});
  ASSERT_NO_FATAL_FAILURE(ScanToTheEnd());
  EXPECT_EQ(dialog.runs, 0) << "the viewer's file needs no dialog";
  EXPECT_EQ(StatesWithoutGroupChanges(),
            (std::vector<LONG>{kScanningStarted, kScanningStopped, kScanCompleted, kScanningStopped}));
  // The host is asked to view the file once the scanner is ready again.
  EXPECT_TRUE(PumpUntil([&] { return events_->CountOf(scan_dispid::kViewFile) > 0; }, "ViewFile"));
  PumpPending();
  EXPECT_EQ(events_->CountOf(scan_dispid::kViewFile), 1u);
  const std::string file = Text(scan_dispid::kGetFilename, {});
  ASSERT_GE(file.size(), 12u);
  EXPECT_EQ(file.substr(file.size() - 12), "/tmpfile.tif");
  EXPECT_NE(I4(scan_dispid::kIsFilenameValid), 0);
  ExpectPagePixels(file);
  // A second scan writes the same file again and asks once more.
  ASSERT_NO_FATAL_FAILURE(ScanToTheEnd());
  EXPECT_TRUE(PumpUntil([&] { return events_->CountOf(scan_dispid::kViewFile) > 0; }, "ViewFile"));
  PumpPending();
  EXPECT_EQ(events_->CountOf(scan_dispid::kViewFile), 1u);
  EXPECT_EQ(Text(scan_dispid::kGetFilename, {}), file);
}

TEST_P(ScanCtrlEndToEnd, ASearchWithBusRescanAfterActivationLeavesThePanelOnTheNewScanner) {
  // The search replaces the scanner entries the panel's pages were attached
  // to; a scan after it must run on the new ones.
  ASSERT_EQ(I4(scan_dispid::kRescanScsiBus, {Arg::I4(0)}), 1);
  ScriptedSaveDialog dialog;
  dialog.answer = folder_.path() + "/rescanned.tif";
  EXPECT_EQ(I4(scan_dispid::kSetScanDestination, {Arg::I4(kScanDestinationFile)}), kScanDestinationFile);
  ASSERT_NO_FATAL_FAILURE(ScanToTheEnd());
  EXPECT_EQ(dialog.runs, 1);
  ExpectPagePixels(dialog.answer);
}

TEST_P(ScanCtrlEndToEnd, PrescanShowsThePageUntilStopped) {
  using namespace scan_dispid;
  events_->Clear();
  EXPECT_EQ(I4(kDoScan, {Arg::I4(kScanMethodForward)}), 0) << "the machine takes the command";
  // Down the page to its end, where the machine waits for the operator: it
  // offers Eject and Stop, and no more Halt. (Backward depends on the
  // scan mode.)
  const auto waitsForOperator = [&] {
    return I4(kIsMethodAvailable, {Arg::I4(kScanMethodEject)}) != 0 &&
           I4(kIsMethodAvailable, {Arg::I4(kScanMethodStop)}) != 0 &&
           I4(kIsMethodAvailable, {Arg::I4(kScanMethodHalt)}) == 0;
  };
  ASSERT_TRUE(PumpUntil(waitsForOperator, "the prescan to reach the end of the page", 20000))
      << "state changes so far: " << ::testing::PrintToString(States());
  PumpPending();
  EXPECT_EQ(StatesWithoutGroupChanges(), (std::vector<LONG>{kScanningStarted}));
  const std::string name = std::string("scan-ctrl-prescan-") + GetParam().name + ".png";
  const WindowPictureFacts facts = SaveWindowPicture(window_, name.c_str());
  ASSERT_TRUE(facts.taken);
  EXPECT_TRUE(facts.saved) << facts.path;
  EXPECT_GT(facts.colours, 2) << "panel and previews with the page";
  // Stop ends the prescan; the machine gets ready and may close unasked.
  EXPECT_EQ(I4(kDoScan, {Arg::I4(kScanMethodStop)}), 0);
  ASSERT_TRUE(PumpUntil([&] { return I4(kIsMethodAvailable, {Arg::I4(kScanMethodForward)}) != 0 &&
                                     I4(kIsMethodAvailable, {Arg::I4(kScanMethodStop)}) == 0; },
                        "the machine to be ready after Stop", 20000));
  EXPECT_EQ(StatesWithoutGroupChanges(), (std::vector<LONG>{kScanningStarted, kScanningStopped}));
  EXPECT_NE(I4(kCanClose), 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, ScanCtrlEndToEnd,
                         ::testing::Values(PageCase{"BilevelPbm", '4', kScanModeBwThreshold},
                                           PageCase{"ColourPpm", '6', kScanModeRgbColour}),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

}  // namespace
