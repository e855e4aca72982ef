// The pre-step's progress: lines counted on the read thread move the bar on
// the window thread, with one message per batch of lines.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "pf/afxwin.h"
#include "road_window_test.h"
#include "pf/ui.h"
#include "scan_progress.h"
#include "scan_road_ids.h"

namespace {

// Drives CScanProgress with an owner that records the window calls as text and adds up the steps.
// CountLine runs on the reading thread and leaves the bar alone; the bar moves when the window
// thread handles the posted message through OnLinesCounted. The tests take messages from the queue
// by hand, which lets them look at the state before and after.
class RecordingProgressOwner : public CScanProgressOwner {
 public:
  std::vector<std::string> calls;
  int stepped = 0;
  bool createFails = false;
  bool CreateProgressWindow(int stringId, int range) override {
    calls.push_back("create " + std::to_string(stringId) + " " + std::to_string(range));
    return !createFails;
  }
  void StepProgressWindow(int lines) override { stepped += lines; }
  void DestroyProgressWindow() override { calls.push_back("destroy"); }
  void EnableControlWindow(bool enable) override { calls.push_back(enable ? "enable" : "disable"); }
};

class ProgressTest : public road_test::RoadWindowTest {
 protected:
  void SetUp() override {
    RoadWindowTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it must be checked
    // before the window is used.
    if (HasFatalFailure()) return;
    progress.SetWindow(window.m_hWnd);
  }

  int TakeCountMessages() {
    int messages = 0;
    MSG msg{};
    // Takes the place of the window's message handler. PM_REMOVE is needed for the loop to end,
    // and the id range leaves other messages in the queue.
    while (::PeekMessageA(&msg, window.m_hWnd, kProgressLinesCounted, kProgressLinesCounted, PM_REMOVE)) {
      ++messages;
      progress.OnLinesCounted();
    }
    return messages;
  }

  RecordingProgressOwner owner;
  CScanProgress progress{owner};
};

TEST_F(ProgressTest, WindowDisablesTheControlWhileOpen) {
  progress.Open(2117, 500);
  progress.Open(2111, 800);  // an open one is closed first
  progress.Close();
  progress.Close();
  // The second Open closes the first window before it creates its own, and the second Close adds
  // no call.
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"create 2117 500", "disable", "destroy", "enable", "create 2111 800",
                                                   "disable", "destroy", "enable"}));
  owner.calls.clear();
  owner.createFails = true;
  progress.Open(2132, 10);
  EXPECT_FALSE(progress.IsOpen());
  // No "disable" follows a failed create: with no window open, nothing would enable the control
  // again.
  EXPECT_EQ(owner.calls, std::vector<std::string>{"create 2132 10"});
}

TEST_F(ProgressTest, LinesCountedOnTheReadThreadMoveTheBarOnTheWindowThread) {
  progress.Open(2117, 500);
  std::thread reader([&] {
    for (int i = 0; i < 300; ++i) progress.CountLine();
  });
  reader.join();
  EXPECT_EQ(owner.stepped, 0) << "the read thread moved the bar";
  // The reader has been joined, so all 300 lines were counted before any message was handled, and
  // they share a single one.
  EXPECT_EQ(TakeCountMessages(), 1);
  EXPECT_EQ(owner.stepped, 300);
  progress.CountLine();
  // Handling the first message lets the next line post a new one; otherwise the bar would stop at
  // 300.
  EXPECT_EQ(TakeCountMessages(), 1);
  EXPECT_EQ(owner.stepped, 301);
  progress.Close();
  progress.CountLine();
  // Whether a message comes after Close is left open; what counts is that it no longer moves the
  // bar.
  TakeCountMessages();
  EXPECT_EQ(owner.stepped, 301);
}

}  // namespace
