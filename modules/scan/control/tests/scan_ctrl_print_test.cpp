// Scans to a printer as a host runs them: the control driven through the
// component layer on a simulated bus that carries an emulated colour
// scanner and the SCSI Xpress printer, the print dialog answered by script.
// The Xpress job closes on the image library's close worker and the window
// thread releases the output device; a printer with a raw queue gets the
// job that the spooler's recording back end keeps.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bounded_wait.h"
#include "fast_clock.h"
#include "pf/aspi_simbus.h"
#include "pf/clock.h"
#include "pf/spooler.h"
#include "rastra_globalstorage.h"
#include "rastra_imagedata.h"
#include "rastra_printer.h"
#include "rastra_selectors.h"
#include "scan_ctrl_test_support.h"
#include "scan_method_ids.h"
#include "scan_mode_id.h"
#include "scan_road_ids.h"
#include "scoped_env.h"
#include "whole_file.h"

namespace {

using namespace scan_ctrl_test;

// A page whose left half is white and right half black: the printer's
// planes show where the ink goes.
constexpr int kPrintPageWidth = 240;
constexpr int kPrintPageHeight = 160;
// The Xpress prints at 360 dpi what is scanned at 300.
constexpr int kPrintedWidth = kPrintPageWidth * 360 / 300;
constexpr int kPrintedLength = kPrintPageHeight * 360 / 300;
constexpr int kPlaneBytes = kPrintedWidth / 8;

constexpr const char* kPrintBus =
    "adapter 0 sparrow\n"
    "scanner 0:3 preset=gen4-colour image=page.ppm\n"
    "printer 0:5 product=Xpress\n";

void WriteHalfBlackPage(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << kPrintPageWidth << " " << kPrintPageHeight << "\n255\n";
  for (int y = 0; y < kPrintPageHeight; ++y)
    for (int x = 0; x < kPrintPageWidth; ++x) {
      const char value = x < kPrintPageWidth / 2 ? '\xFF' : '\0';
      out << value << value << value;
    }
}

// The print dialog, answered with the printer of `device` (none: Cancel).
class ScriptedPrintDialog : public CISelectorDialogs {
 public:
  ScriptedPrintDialog() : m_previous(CISetSelectorDialogs(this)) {}
  ~ScriptedPrintDialog() override { CISetSelectorDialogs(m_previous); }
  ScriptedPrintDialog(const ScriptedPrintDialog&) = delete;
  ScriptedPrintDialog& operator=(const ScriptedPrintDialog&) = delete;

  CIPrinter* RunPrintDialog(HWND, int dataType, bool, BYTE*, bool) override {
    ++runs;
    dataTypes.push_back(dataType);
    return device.empty() ? nullptr : new CIPrinter(CXString(device.c_str()));
  }

  std::string device;
  int runs = 0;
  std::vector<int> dataTypes;

 private:
  CISelectorDialogs* m_previous;
};

class ScanCtrlPrint : public ScanCtrlTest {
 protected:
  void SetUp() override {
    ScanCtrlTest::SetUp();
    // The clock comes before the control's threads.
    clock_ = std::make_unique<scan_test::FastClock>();
    WriteHalfBlackPage(folder_.path() + "/page.ppm");
    std::string error;
    auto bus = pf::aspi::BuildBusFromConfiguration(kPrintBus, folder_.path(), error);
    ASSERT_TRUE(bus) << error;
    printer_ = bus->DeviceAs<pf::aspi::EmulatedPrinter>(0, 5);
    ASSERT_TRUE(printer_);
    pf::aspi::InstallBus(bus);
    ASSERT_NO_FATAL_FAILURE(StoreScannerPage(kPrintPageWidth, kPrintPageHeight, kScanModeRgbColour));
    ASSERT_NO_FATAL_FAILURE(Place());
    ASSERT_NO_FATAL_FAILURE(Start());
    I4(scan_dispid::kSetScanDestination, {Arg::I4(kScanDestinationPrinter)});
  }
  void TearDown() override {
    ScanCtrlTest::TearDown();
    clock_.reset();
  }

  // The printer `device` through the profile `profile`, by SCSI or not.
  static void StorePrinter(const char* device, const char* profile, bool bySCSI) {
    CIIniStorage* store = rastra_GetGlobalStorage();
    store->SetSection("XpressOptions");
    store->WriteValue("Resolution", 360);
    store->WriteValue("Roll", 0);
    store->WriteValue("Position", -1);
    store->WriteValue("PrintMode", 2);
    store->SetSection("PrintOptions");
    store->WriteValue("PrintBySCSI", bySCSI ? 1 : 0);
    store->ChangeSection("Printers");
    store->ChangeSection(device);
    store->WriteValue("UseWindowsDriver", 0);
    store->WriteValue("Profile", profile);
    store->SetSection("PrintOptions");
  }

  // The printer "rawq" with a raw queue, whose jobs the spooler's recording
  // back end keeps in jobs_.
  void UseRawQueue() {
    ASSERT_EQ(::mkdir(jobs_.c_str(), 0700), 0);
    record_ = std::make_unique<suite_test::ScopedEnv>("PF_SPOOL_RECORD", jobs_.c_str());
    StorePrinter("rawq", "ENCAD NovaJet PRO", false);
  }

  // Runs DoScan(1) to the end and checks the state changes of a whole scan.
  void ScanToTheEnd() {
    ASSERT_NO_FATAL_FAILURE(ScanCtrlTest::ScanToTheEnd(60000));
    std::vector<LONG> states = States();
    states.erase(std::remove(states.begin(), states.end(), kScanStateGroupChanged), states.end());
    EXPECT_EQ(states, (std::vector<LONG>{kScanningStarted, kScanningStopped, kScanCompleted, kScanningStopped}));
  }

  std::unique_ptr<scan_test::FastClock> clock_;
  std::shared_ptr<pf::aspi::EmulatedPrinter> printer_;
  const std::string jobs_ = folder_.path() + "/jobs";
  std::unique_ptr<suite_test::ScopedEnv> record_;
};

std::uint32_t BigEndian32At(const std::vector<BYTE>& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

TEST_F(ScanCtrlPrint, ScanToTheXpressPrintsThePageAndTheWindowThreadReleasesTheDevice) {
  StorePrinter("Xpress", "HP DesignJet 2500C", true);
  ScriptedPrintDialog dialog;
  dialog.device = "Xpress";
  ASSERT_NO_FATAL_FAILURE(ScanToTheEnd());
  EXPECT_EQ(dialog.runs, 1);
  EXPECT_EQ(dialog.dataTypes, std::vector<int>{CI_DT_RGB});
  EXPECT_EQ(events_->CountOf(scan_dispid::kFilenameChanged), 1u);
  EXPECT_EQ(Text(scan_dispid::kGetFilename, {}), "Xerox Xpress");
  EXPECT_EQ(events_->NamesHeard(), std::vector<std::string>{"Xerox Xpress"}) << "the host reads the new name";

  // The job closes on the close worker, whose finished callback posts to
  // the control's window: until this thread handles it, the device is kept.
  MSG finished{};
  ASSERT_TRUE(suite_test::WaitUntil("the close worker's message to the control's window", [&] {
    return ::PeekMessageA(&finished, window_, kOutputDeviceFinished, kOutputDeviceFinished, PM_NOREMOVE) != FALSE;
  }));
  EXPECT_EQ(I4(scan_dispid::kIsFilenameValid), 0) << "the device was released off the window thread";
  EXPECT_TRUE(PumpUntil([&] { return I4(scan_dispid::kIsFilenameValid) != 0; }, "the window thread's release"));

  // What the printer received: the job of the page's size at 360 dpi, and
  // four planes a line, ink on the right half only.
  const std::vector<BYTE> job = printer_->JobBlock();
  ASSERT_GE(job.size(), 24u);
  EXPECT_EQ(BigEndian32At(job, 16), static_cast<std::uint32_t>(kPrintedWidth));
  EXPECT_EQ(BigEndian32At(job, 20), static_cast<std::uint32_t>(kPrintedLength));
  const std::vector<std::vector<BYTE>> planes = printer_->Printed();
  ASSERT_GE(planes.size(), 4u * kPrintedLength);
  int inked = 0;
  for (std::size_t i = 0; i < 4u * kPrintedLength; ++i) {
    const std::vector<BYTE>& plane = planes[i];
    ASSERT_EQ(plane.size(), static_cast<std::size_t>(kPlaneBytes)) << "plane " << i;
    const auto white = std::find_if(plane.begin(), plane.begin() + kPlaneBytes / 2 - 1, [](BYTE b) { return b != 0; });
    EXPECT_EQ(white, plane.begin() + kPlaneBytes / 2 - 1) << "ink on the white half, plane " << i;
    inked += std::count(plane.begin() + kPlaneBytes / 2 + 1, plane.end(), BYTE{0xFF}) > 0 ? 1 : 0;
  }
  EXPECT_EQ(inked, kPrintedLength) << "one plane a line inked on the black half";
  // What follows the page is blank.
  for (std::size_t i = 4u * kPrintedLength; i < planes.size(); ++i)
    EXPECT_EQ(std::count(planes[i].begin(), planes[i].end(), BYTE{0}), static_cast<std::ptrdiff_t>(planes[i].size()))
        << "transfer " << i << " after the page";
  EXPECT_FALSE(printer_->Printing());
}

TEST_F(ScanCtrlPrint, ScanToARawQueueSpoolsTheJob) {
  ASSERT_NO_FATAL_FAILURE(UseRawQueue());
  ScriptedPrintDialog dialog;
  dialog.device = "rawq";
  ASSERT_NO_FATAL_FAILURE(ScanToTheEnd());
  EXPECT_EQ(Text(scan_dispid::kGetFilename, {}), "rawq");
  EXPECT_NE(I4(scan_dispid::kIsFilenameValid), 0) << "the device is released when the job is closed";
  const std::vector<std::string> recorded = PfSpoolListJobs(jobs_);
  ASSERT_EQ(recorded.size(), 1u);
  PfSpoolJob job;
  ASSERT_TRUE(PfSpoolReadJob(recorded[0], job));
  EXPECT_EQ(job.printer, "rawq");
  EXPECT_EQ(job.datatype, "RAW");
  const std::string data(job.data.begin(), job.data.end());
  EXPECT_EQ(data.rfind("\x1B%-12345X", 0), std::string::npos) << "no PJL";
  EXPECT_NE(data.find("\x1B*r"), std::string::npos) << "no raster graphics in the job";
}

// Stop while the page's lines flow to the printer: the scan ends aborted
// (stopped, completed, stopped), the output is cancelled before it is
// closed and released on the window thread, and the control scans again.
class ScanCtrlPrintStop : public ScanCtrlPrint {
 protected:
  void TearDown() override {
    gate_->Open();
    ScanCtrlPrint::TearDown();
  }

  // Starts a scan whose first block of lines passes the scanner and whose
  // next read waits at the scanner; once `linesWritten` answers true (lines
  // reached the output), Stop.
  void StopWhileLinesFlow(const std::function<bool()>& linesWritten) {
    scanner_ = pf::aspi::InstalledBus()->DeviceAs<pf::aspi::EmulatedScanner>(0, 3);
    ASSERT_TRUE(scanner_);
    scanner_->HoldImageReads(gate_);
    events_->Clear();
    ASSERT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(1)}), 0) << "the machine takes the command";
    ASSERT_TRUE(PumpUntil([&] { return gate_->Held() >= 1; }, "the first image read at the scanner", 20000));
    // One read's lines pass; the next read waits.
    gate_->Pass();
    ASSERT_TRUE(PumpUntil([&] { return gate_->Held() >= 1; }, "the second image read at the scanner", 20000))
        << "the page fitted into one read";
    // The machine tells the host of its scanning group once the scan's
    // first line reached the control; a Stop before it would end a scan
    // without an image.
    ASSERT_TRUE(PumpUntil(
        [&] {
          const std::vector<LONG> s = States();
          const auto started = std::find(s.begin(), s.end(), kScanningStarted);
          return started != s.end() && std::find(started, s.end(), kScanStateGroupChanged) != s.end();
        },
        "the scan's first line at the control", 20000))
        << "state changes so far: " << ::testing::PrintToString(States());
    ASSERT_TRUE(PumpUntil(linesWritten, "the first lines at the output", 20000));
    PumpPending();
    EXPECT_EQ(I4(scan_dispid::kDoScan, {Arg::I4(kScanMethodStop)}), 0);
    ASSERT_TRUE(PumpUntil([&] { return I4(scan_dispid::kIsMethodAvailable, {Arg::I4(kScanMethodForward)}) != 0; },
                          "the machine to be ready after Stop", 20000))
        << "state changes so far: " << ::testing::PrintToString(States());
    PumpPending();
    std::vector<LONG> states = States();
    states.erase(std::remove(states.begin(), states.end(), kScanStateGroupChanged), states.end());
    EXPECT_EQ(states, (std::vector<LONG>{kScanningStarted, kScanningStopped, kScanCompleted, kScanningStopped}));
    EXPECT_NE(I4(scan_dispid::kIsFilenameValid), 0) << "the cancelled output is released";
    EXPECT_NE(I4(scan_dispid::kCanClose), 0);
    // Later scans read the page again.
    gate_->Open();
  }

  std::shared_ptr<pf::aspi::EmulatedScanner> scanner_;
  std::shared_ptr<pf::aspi::AnswerGate> gate_ = std::make_shared<pf::aspi::AnswerGate>();
};

TEST_F(ScanCtrlPrintStop, StopDuringAScanToTheXpressPrintsNothingAndTheNextScanPrintsThePage) {
  StorePrinter("Xpress", "HP DesignJet 2500C", true);
  ScriptedPrintDialog dialog;
  dialog.device = "Xpress";
  // The Xpress writer keeps the lines on the host until the job's end.
  ASSERT_NO_FATAL_FAILURE(StopWhileLinesFlow([] { return true; }));
  // The job's lines wait on the host until the job's length is known: the
  // cancelled job never reached the printer.
  EXPECT_EQ(printer_->JobBlock().size(), 0u) << "a job was set up";
  EXPECT_EQ(printer_->Printed().size(), 0u) << "lines of the stopped scan were printed";
  EXPECT_FALSE(printer_->Printing());
  // The next scan prints the whole page.
  ASSERT_NO_FATAL_FAILURE(ScanToTheEnd());
  EXPECT_EQ(dialog.runs, 2);
  EXPECT_TRUE(PumpUntil([&] { return I4(scan_dispid::kIsFilenameValid) != 0; }, "the window thread's release"));
  EXPECT_GE(printer_->Printed().size(), 4u * kPrintedLength);
  const std::vector<BYTE> job = printer_->JobBlock();
  ASSERT_GE(job.size(), 24u);
  EXPECT_EQ(BigEndian32At(job, 20), static_cast<std::uint32_t>(kPrintedLength));
  EXPECT_FALSE(printer_->Printing());
}

// The image library drops every byte written after the cancel and ends
// the queue's document with what came before: the spooler records a job
// cut at the Stop.
TEST_F(ScanCtrlPrintStop, StopDuringAScanToARawQueueSpoolsTheJobCutAtTheStop) {
  ASSERT_NO_FATAL_FAILURE(UseRawQueue());
  ScriptedPrintDialog dialog;
  dialog.device = "rawq";
  // The recording back end writes the open job into a hidden file of the
  // folder: a raster line in it shows the lines flowing.
  const auto rasterSpooled = [&] {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(jobs_, error)) {
      const std::string bytes = suite_test::ReadWholeFile(entry.path());
      if (bytes.find("\x1B*b") != std::string::npos) return true;
    }
    return false;
  };
  ASSERT_NO_FATAL_FAILURE(StopWhileLinesFlow(rasterSpooled));
  std::vector<std::string> recorded = PfSpoolListJobs(jobs_);
  ASSERT_EQ(recorded.size(), 1u);
  PfSpoolJob stopped;
  ASSERT_TRUE(PfSpoolReadJob(recorded[0], stopped));
  EXPECT_EQ(stopped.printer, "rawq");
  // The next scan spools the whole page.
  ASSERT_NO_FATAL_FAILURE(ScanToTheEnd());
  recorded = PfSpoolListJobs(jobs_);
  ASSERT_EQ(recorded.size(), 2u);
  std::sort(recorded.begin(), recorded.end());
  PfSpoolJob whole;
  ASSERT_TRUE(PfSpoolReadJob(recorded[1], whole));
  EXPECT_LT(stopped.data.size(), whole.data.size() / 2) << "the stopped job holds the page";
  const std::string data(stopped.data.begin(), stopped.data.end());
  EXPECT_NE(data.find("\x1B*r"), std::string::npos) << "no raster graphics before the Stop";
}

TEST_F(ScanCtrlPrint, CancelledPrintDialogStartsNoScan) {
  ScriptedPrintDialog dialog;
  events_->Clear();
  I4(scan_dispid::kDoScan, {Arg::I4(1)});
  PumpPending();
  EXPECT_EQ(dialog.runs, 1);
  std::vector<LONG> states = States();
  states.erase(std::remove(states.begin(), states.end(), kScanStateGroupChanged), states.end());
  EXPECT_EQ(states, std::vector<LONG>{}) << "no scan started";
  EXPECT_EQ(events_->CountOf(scan_dispid::kFilenameChanged), 0u);
  EXPECT_NE(I4(scan_dispid::kIsMethodAvailable, {Arg::I4(kScanMethodForward)}), 0);
}

}  // namespace
