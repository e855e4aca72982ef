// A scan along the road to the emulated SCSI Xpress printer of the
// simulated bus: the read thread writes every line to the printer's output
// device; the device closes on the image library's close worker, whose
// finished callback reaches the output relay there; the relay posts the end
// to the control's window and the window thread releases the device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "bounded_wait.h"
#include "numbered_scan.h"
#include "output_test_support.h"
#include "pf/aspi_simbus.h"
#include "pf/clock.h"
#include "pf/thread.h"
#include "rastra_cfinputdevice.h"
#include "rastra_cfoutputdevice.h"
#include "rastra_stdoutputdevice.h"
#include "road_window_test.h"
#include "scan_events.h"
#include "scan_output_relay.h"
#include "scoped_env.h"
#include "scsilink.h"
#include "temp_folder.h"
#include "xpress_test_util.h"

namespace {

using road_threads_test::NumberedScan;
using road_threads_test::NumberingOwner;

constexpr int kPrintedLines = 40;
constexpr int kPrintedWidth = 48;

// The control's part of the relay: the released device is deleted on the
// thread that releases it, which is noted.
class ReleasingOwner : public CScanOutputOwner {
 public:
  explicit ReleasingOwner(CFOutputDevice* device) : m_device(device) {}
  CFOutputDevice* Device() const { return m_device.get(); }
  int released = 0;
  DWORD releaseThread = 0;

  void ReleaseOutputDevice(CFOutputDevice* device) override {
    ++released;
    releaseThread = ::GetCurrentThreadId();
    if (device == m_device.get()) m_device.reset();
  }

 private:
  std::unique_ptr<CFOutputDevice> m_device;
};

class RoadPrinterThreadsTest : public road_test::RoadWindowTest {
 protected:
  void SetUp() override {
    RoadWindowTest::SetUp();
    if (HasFatalFailure()) return;
    const std::string config = folder.path() + "/bus.conf";
    std::ofstream(config) << "adapter 0 sparrow\n"
                             "scanner 0:2 preset=gen4-bw\n"
                             "printer 0:5 product=Xpress\n";
    bus = std::make_unique<suite_test::ScopedEnv>("PF_ASPI_SIMBUS", config.c_str());
    shm = std::make_unique<suite_test::ScopedEnv>("PF_SCSILINK_SHM",
                                                  ("scan-road-threads-" + std::to_string(getpid())).c_str());
    dir = std::make_unique<suite_test::ScopedEnv>("PF_SCSILINK_DIR", folder.path().c_str());
    clock = std::make_unique<PfManualClock>(xpress_test::kClockStart);
    ASSERT_EQ(scanOpenLib(), SCAN_OK);
    printer = pf::aspi::InstalledBus()->DeviceAs<pf::aspi::EmulatedPrinter>(0, 5);
    ASSERT_NE(printer, nullptr) << "no Xpress printer at 0:5 of the configured bus";
  }
  void TearDown() override {
    ci_abort();
    ci_close(CI_HANDLE_WRITE);
    for (int i = 0; i < 100 && scanCloseLib() == SCAN_OK; ++i) {
    }
    printer.reset();
    clock.reset();
    dir.reset();
    shm.reset();
    bus.reset();
    RoadWindowTest::TearDown();
  }

  suite_test::TempFolder folder{"roadprinter"};
  std::unique_ptr<suite_test::ScopedEnv> bus, shm, dir;
  std::unique_ptr<PfManualClock> clock;
  std::shared_ptr<pf::aspi::EmulatedPrinter> printer;
};

TEST_F(RoadPrinterThreadsTest, ScanToTheXpressPrinterIsReleasedOnTheWindowThread) {
  output_test::ScriptedUi ui;
  auto* job = new CIStdOutputDevice(CI_TYPE_XEROX_XPRESS, CI_DT_RGB, CString(), CI_SINK_SCSI);
  job->SetPrintBySCSI(true);
  job->AllowCancelDialog(1);
  ReleasingOwner outputs(new CFOutputDevice(job));
  CFOutputDevice* output = outputs.Device();
  CScanOutputRelay relay(outputs);
  relay.SetWindow(window.m_hWnd);
  relay.Watch(output);
  ASSERT_EQ(output->Open(300, kPrintedLines), 1);

  CScanInputDevice device;
  CFInputDevice input(static_cast<CIInputDevice*>(&device), false);
  ASSERT_EQ(input.Open(0), 1);
  NumberingOwner lines;
  lines.write = [output](CIImageData& line) { return output->Write(&line) == 1; };
  NumberedScan scan(device, dtRGB, kPrintedWidth, 3 * kPrintedWidth, kPrintedLines, 4);
  CScanReadRoad road(lines);
  road.Thread().SetWindow(window.m_hWnd);
  ReadPipeRequest request;
  request.scanWindow = true;
  ASSERT_TRUE(road.OpenReadPipe(input, nullptr, dtRGB, request));
  {
    // The printer's waits (a second each) pass on the manual clock.
    xpress_test::SleepDriver driver(*clock);
    road.Thread().Resume();
    MSG msg{};
    ASSERT_TRUE(suite_test::WaitUntil("the end of the scan", [&] {
      while (TakeMessage(kReadThreadEvent, &msg)) {
        road.Thread().EventMessageProcessed();
        if (reinterpret_cast<const CXStringEnum*>(msg.lParam) == &evNoMoreScanData) return true;
      }
      return false;
    }));
    EXPECT_FALSE(TakeMessage(kReadThreadWriteFailed, &msg)) << "a line could not be printed";
  }
  ASSERT_TRUE(road.Thread().Pause());
  EXPECT_EQ(road.CloseReadPipe(), 1);
  std::vector<int> expected(kPrintedLines);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(lines.Numbers(), expected);

  {
    // The job closes on the close worker; Close returns at once. The
    // device's release waits for the worker, which the clock lets pass.
    xpress_test::SleepDriver driver(*clock);
    EXPECT_EQ(output->Close(), 1);
    MSG finished{};
    ASSERT_TRUE(suite_test::WaitUntil("the output relay's message from the close worker",
                                      [&] { return TakeMessage(kOutputDeviceFinished, &finished); }));
    EXPECT_EQ(outputs.released, 0) << "the close worker released the device itself";
    EXPECT_NE(ui.CloseWindowThread(), std::this_thread::get_id()) << "the job did not close on a worker";
    relay.OnFinishedMessage(finished.lParam);
  }
  EXPECT_EQ(outputs.released, 1);
  EXPECT_EQ(outputs.releaseThread, ::GetCurrentThreadId());
  EXPECT_EQ(outputs.Device(), nullptr);
  EXPECT_GE(printer->Printed().size(), 4u * kPrintedLines) << "the printer did not get every line";
}

}  // namespace
