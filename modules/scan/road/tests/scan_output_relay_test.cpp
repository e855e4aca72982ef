// The output device's finished callback: released at once on the window
// thread, posted from another thread and released when the window handles
// the message; a late end of a forgotten device does nothing, also when a
// new device stands at its address.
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

  // The device ends on a closing thread of its own; the message the relay
  // posted for it (its lParam; 0 when none came).
  LPARAM EndOnAnotherThread() {
    std::thread closer([&] { CScanOutputRelay::OnFinished(&relay); });
    closer.join();
    MSG msg{};
    const bool posted =
        ::PeekMessageA(&msg, window.m_hWnd, kOutputDeviceFinished, kOutputDeviceFinished, PM_REMOVE) != FALSE;
    EXPECT_TRUE(posted) << "no message from the closing thread";
    return posted ? msg.lParam : 0;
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
  const LPARAM end = EndOnAnotherThread();
  EXPECT_TRUE(owner.released.empty()) << "the closing thread released the device";
  relay.OnFinishedMessage(end);
  ASSERT_EQ(owner.released.size(), 1u);
  EXPECT_EQ(owner.released[0], device);
  EXPECT_EQ(owner.threads[0], ::GetCurrentThreadId());
}

TEST_F(OutputRelayTest, LateEndOfAForgottenDeviceIsIgnored) {
  CFOutputDevice* device = NewDevice();
  ASSERT_NE(device, nullptr);
  relay.Watch(device);
  const LPARAM end = EndOnAnotherThread();
  relay.Forget(device);
  delete device;
  relay.OnFinishedMessage(end);
  EXPECT_TRUE(owner.released.empty());
}

// The host chose the next scan's output before the window handled the end
// of the last device: the device was released by the new choice, and the
// new device may be made at the same address. The late message is not
// about it.
TEST_F(OutputRelayTest, LateEndIsNotTakenForANewDeviceAtTheSameAddress) {
  CFOutputDevice* device = NewDevice();
  ASSERT_NE(device, nullptr);
  relay.Watch(device);
  const LPARAM late = EndOnAnotherThread();
  relay.Forget(device);
  relay.Watch(device);  // the next scan's device, where the last one was
  relay.OnFinishedMessage(late);
  EXPECT_TRUE(owner.released.empty()) << "the late end released the new device";
  // Its own end releases it.
  relay.OnFinishedMessage(EndOnAnotherThread());
  EXPECT_EQ(owner.released, std::vector<CFOutputDevice*>{device});
}

}  // namespace
