// The output device's finished callback: released at once on the window
// thread, posted from another thread and released when the window handles
// the message; a late end of a forgotten device does nothing.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "pf/afxwin.h"
#include "road_window_test.h"
#include "pf/thread.h"
#include "pf/ui.h"
#include "rastra_facade.h"
#include "scan_output_relay.h"
#include "scan_road_ids.h"

namespace {

class RecordingOwner : public CScanOutputOwner {
 public:
  std::vector<CFOutputDevice*> released;
  std::vector<DWORD> threads;
  void ReleaseOutputDevice(CFOutputDevice* device) override {
    released.push_back(device);
    threads.push_back(::GetCurrentThreadId());
    delete device;
  }
};

CFOutputDevice* NewDevice() {
  char path[] = "/nonexistent/scan.tif";
  return rastra::CreateOutputFile(path, 31, 1);
}

class OutputRelayTest : public road_test::RoadWindowTest {
 protected:
  void SetUp() override {
    RoadWindowTest::SetUp();
    if (HasFatalFailure()) return;
    relay.SetWindow(window.m_hWnd);
  }

  RecordingOwner owner;
  CScanOutputRelay relay{owner};
};

TEST_F(OutputRelayTest, FinishedOnTheWindowThreadReleasesAtOnce) {
  CFOutputDevice* device = NewDevice();
  ASSERT_NE(device, nullptr);
  relay.Watch(device);
  CScanOutputRelay::OnFinished(&relay);
  ASSERT_EQ(owner.released.size(), 1u);
  EXPECT_EQ(owner.released[0], device);
  CScanOutputRelay::OnFinished(&relay);  // a second end finds nothing to release
  EXPECT_EQ(owner.released.size(), 1u);
}

TEST_F(OutputRelayTest, FinishedOnAnotherThreadIsReleasedByTheWindowThread) {
  CFOutputDevice* device = NewDevice();
  ASSERT_NE(device, nullptr);
  relay.Watch(device);
  std::thread closer([&] { CScanOutputRelay::OnFinished(&relay); });
  closer.join();
  EXPECT_TRUE(owner.released.empty()) << "the closing thread released the device";
  MSG msg{};
  ASSERT_TRUE(::PeekMessageA(&msg, window.m_hWnd, kOutputDeviceFinished, kOutputDeviceFinished, PM_REMOVE));
  relay.OnFinishedMessage(msg.lParam);
  ASSERT_EQ(owner.released.size(), 1u);
  EXPECT_EQ(owner.released[0], device);
  EXPECT_EQ(owner.threads[0], ::GetCurrentThreadId());
}

TEST_F(OutputRelayTest, LateEndOfAForgottenDeviceIsIgnored) {
  CFOutputDevice* device = NewDevice();
  ASSERT_NE(device, nullptr);
  relay.Watch(device);
  std::thread closer([&] { CScanOutputRelay::OnFinished(&relay); });
  closer.join();
  relay.Forget(device);
  delete device;
  MSG msg{};
  ASSERT_TRUE(::PeekMessageA(&msg, window.m_hWnd, kOutputDeviceFinished, kOutputDeviceFinished, PM_REMOVE));
  relay.OnFinishedMessage(msg.lParam);
  EXPECT_TRUE(owner.released.empty());
}

}  // namespace
