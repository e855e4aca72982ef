// The close worker of the standard output device: a SCSI Xpress job with a
// finished callback closes on a thread of its own while the printer, an
// emulated one on the simulated bus, prints. Close returns at once; the
// device is not ready for destruction until the callback, run on the
// worker, has returned; deleting the device waits for the worker, and the
// callback may delete the device itself. A program of its own, so that the
// ThreadSanitizer build can make and run it alone.
#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "output_test_support.h"
#include "rastra_globalstorage.h"
#include "rastra_stdoutputdevice.h"
#include "xpress_test_util.h"

namespace {

using output_test::ScriptedUi;

constexpr int kLines = 12;
constexpr int kWidth = 48;

// Holds a callback until the test opens it.
class Gate {
 public:
  void Open() { open_.store(true, std::memory_order_release); }
  // Bounded: a gate never opened fails the test instead of hanging it.
  void Pass() {
    const auto held = suite_test::WaitUntil("the test to open the callback's gate",
                                            [this] { return open_.load(std::memory_order_acquire); });
    if (!held) ADD_FAILURE() << held.message();
  }

 private:
  std::atomic<bool> open_{false};
};

// What the finished callback saw.
struct Probe {
  CIStdOutputDevice* device = nullptr;
  Gate* gate = nullptr;
  bool deleteDevice = false;
  std::atomic<bool> entered{false};
  std::atomic<bool> returned{false};
  std::atomic<int> readyInside{-1};
  std::thread::id thread;
};

void OnFinished(void* data) {
  auto* probe = static_cast<Probe*>(data);
  probe->thread = std::this_thread::get_id();
  probe->readyInside.store(probe->device->IsReadyForDestruction());
  probe->entered.store(true);
  if (probe->gate) probe->gate->Pass();
  // Still the device's: whoever deletes it has waited.
  EXPECT_EQ(0, probe->device->IsReadyForDestruction());
  if (probe->deleteDevice) delete probe->device;
  probe->returned.store(true);
}

class CloseWorker : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMP");
    clock_ = std::make_unique<PfManualClock>(xpress_test::kClockStart);
    bus_ = std::make_unique<xpress_test::PrinterBus>(tmp ? tmp : "/tmp");
    ASSERT_TRUE(bus_->Opened());
    CIIniStorage* store = rastra_GetGlobalStorage();
    store->SetSection("XpressOptions");
    store->WriteValue("Resolution", 360);
    store->WriteValue("Roll", 0);
    store->WriteValue("Position", -1);
    store->WriteValue("PrintMode", 2);
  }
  void TearDown() override {
    ci_abort();
    ci_close(CI_HANDLE_WRITE);
    bus_.reset();
    clock_.reset();
  }

  // An opened SCSI Xpress output that allows its cancel window, with the
  // lines of one job written.
  std::unique_ptr<CIStdOutputDevice> PrintedJob(Probe* probe) {
    auto device = std::make_unique<CIStdOutputDevice>(CI_TYPE_XEROX_XPRESS, CI_DT_RGB, CString(), CI_SINK_SCSI);
    device->SetPrintBySCSI(true);
    device->AllowCancelDialog(1);
    if (probe) {
      probe->device = device.get();
      device->SetOnFinishedCallback(probe, OnFinished);
    }
    EXPECT_EQ(1, device->Open(CString(), 300, 0));
    for (int i = 0; i < kLines; ++i) {
      std::vector<uint8_t> bytes = xpress_test::ColourLine(kWidth, i);
      CIImageData line(bytes.data(), kWidth, 3, CI_DT_RGB);
      EXPECT_EQ(1, device->Write(&line)) << "line " << i;
    }
    return device;
  }

  // Plane lines the printer received: four per job line at least.
  bool JobPrinted() const { return bus_->Printed().size() >= 4u * kLines; }

  ScriptedUi ui_;
  std::unique_ptr<PfManualClock> clock_;
  std::unique_ptr<xpress_test::PrinterBus> bus_;
};

TEST_F(CloseWorker, FirstLineSetsTheStoredXpressOptions) {
  auto device = PrintedJob(nullptr);
  ci_ioctl_cmd block{};
  block.type = CI_TYPE_XEROX_XPRESS;
  ci_ioctl(CI_HANDLE_WRITE, CI_IOCTL_GET, &block);
  EXPECT_EQ(360, block.words[0]);
  EXPECT_EQ(0, block.words[1]);
  EXPECT_EQ(-1, block.words[2]);
  EXPECT_EQ(2, block.words[3]);
  xpress_test::SleepDriver driver(*clock_);
  const auto watchdog = xpress_test::ClockWatchdog(*clock_, "the closing of the job on the caller's thread");
  // Without a callback the job closes here: ready at once.
  EXPECT_EQ(1, device->Close());
  EXPECT_EQ(1, device->IsReadyForDestruction());
  EXPECT_EQ(0, ui_.CloseWindows());
  EXPECT_TRUE(JobPrinted());
}

TEST_F(CloseWorker, CloseReturnsAtOnceAndTheCallbackRunsOnTheWorker) {
  Gate gate;
  Probe probe;
  probe.gate = &gate;
  auto device = PrintedJob(&probe);
  xpress_test::SleepDriver driver(*clock_);
  EXPECT_EQ(1, device->Close());
  // The callback cannot have returned: it waits at the gate.
  EXPECT_EQ(0, device->IsReadyForDestruction());
  ASSERT_TRUE(suite_test::WaitUntil("the finished callback to be called", [&] { return probe.entered.load(); }));
  EXPECT_NE(std::this_thread::get_id(), probe.thread);
  EXPECT_EQ(0, probe.readyInside.load());
  EXPECT_EQ(0, device->IsReadyForDestruction());
  // The printer has printed before the callback was called; the worker
  // showed the cancel window and took it down again.
  EXPECT_TRUE(JobPrinted());
  EXPECT_EQ(1, ui_.CloseWindows());
  EXPECT_EQ(1, ui_.CloseWindowsDestroyed());
  EXPECT_EQ(probe.thread, ui_.CloseWindowThread());
  EXPECT_EQ(device.get(), ui_.CloseWindowDevice());
  gate.Open();
  ASSERT_TRUE(suite_test::WaitUntil("the device to become ready for destruction",
                                    [&] { return device->IsReadyForDestruction() == 1; }));
  EXPECT_TRUE(probe.returned.load());
}

// The deleting thread waits in the destructor (keeping its messages
// flowing through the device interface) until the callback has returned.
TEST_F(CloseWorker, DeletingWhileClosingWaitsForTheWorker) {
  Gate gate;
  Probe probe;
  probe.gate = &gate;
  CIStdOutputDevice* device = PrintedJob(&probe).release();
  xpress_test::SleepDriver driver(*clock_);
  ASSERT_EQ(1, device->Close());
  ASSERT_TRUE(suite_test::WaitUntil("the finished callback to be called", [&] { return probe.entered.load(); }));
  std::atomic<bool> deleted{false};
  std::thread deleter([&] {
    delete device;
    deleted.store(true);
  });
  const std::thread::id deleterId = deleter.get_id();
  const bool waiting = suite_test::WaitUntil("the deleting thread to wait for the worker, or to return",
                                             [&] { return deleted.load() || ui_.PumpedOn(deleterId); });
  EXPECT_TRUE(waiting);
  EXPECT_FALSE(deleted.load()) << "the device was deleted while its callback ran";
  EXPECT_FALSE(probe.returned.load());
  gate.Open();
  EXPECT_TRUE(suite_test::WaitUntil("the deleting thread to return", [&] { return deleted.load(); }));
  deleter.join();
  EXPECT_TRUE(probe.returned.load());
}

TEST_F(CloseWorker, TheCallbackMayDeleteTheDevice) {
  Probe probe;
  probe.deleteDevice = true;
  CIStdOutputDevice* device = PrintedJob(&probe).release();
  xpress_test::SleepDriver driver(*clock_);
  ASSERT_EQ(1, device->Close());
  ASSERT_TRUE(suite_test::WaitUntil("the callback that deletes the device to return",
                                    [&] { return probe.returned.load(); }));
  EXPECT_TRUE(JobPrinted());
  // The writing channel is free for the next job.
  EXPECT_TRUE(xpress_test::OpenXpress(0, std::string(std::getenv("TMP") ? std::getenv("TMP") : "/tmp") + "/x.xpr",
                                      CI_SINK_FILE));
}

// A cancelled job, or one whose cancel window is not allowed, closes on the
// caller's thread: nothing goes to a worker.
TEST_F(CloseWorker, CancelledOrWithoutCancelWindowClosesHere) {
  for (const bool cancelled : {true, false}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "cancel window not allowed");
    Probe probe;
    auto device = PrintedJob(&probe);
    if (cancelled) device->Cancel();
    else device->AllowCancelDialog(0);
    xpress_test::SleepDriver driver(*clock_);
    const auto watchdog = xpress_test::ClockWatchdog(*clock_, "the closing of the job on the caller's thread");
    EXPECT_EQ(1, device->Close());
    EXPECT_EQ(1, device->IsReadyForDestruction());
    EXPECT_FALSE(probe.entered.load());
  }
  EXPECT_EQ(0, ui_.CloseWindows());
}

}  // namespace
