// A scan along the road to the emulated SCSI Xpress printer of the
// simulated bus: the read thread writes every line to the printer's output
// device; the device closes on the image library's close worker, whose
// finished callback reaches the output relay there; the relay posts the end
// to the control's window and the window thread releases the device.
#include <gtest/gtest.h>
#include <unistd.h>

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
    bus = std::make_unique<xpress_test::PrinterBus>(folder.path());
    ASSERT_TRUE(bus->Opened()) << "the transport did not open over the printer's bus";
    clock = std::make_unique<PfManualClock>(xpress_test::kClockStart);
  }
  void TearDown() override {
    ci_abort();
    ci_close(CI_HANDLE_WRITE);
    clock.reset();
    bus.reset();
    RoadWindowTest::TearDown();
  }

  suite_test::TempFolder folder{"roadprinter"};
  std::unique_ptr<xpress_test::PrinterBus> bus;
  std::unique_ptr<PfManualClock> clock;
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
  EXPECT_GE(bus->Printed().size(), 4u * kPrintedLines) << "the printer did not get every line";
}

}  // namespace
