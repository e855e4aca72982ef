// Scanner notifications sent on the scanner library's thread reach the
// control's window as WM_USER+1, in the order they were sent.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "pf/afxwin.h"
#include "pf/ui.h"
#include "plexor_vocabulary.h"
#include "scan_callback.h"

namespace {

// A second thread sends a fixed sequence of notifications 50 times through the callback, whose
// target is a window of the main thread. The main thread then drains its message queue and
// compares the ids in wParam with the sequence sent.
TEST(NotificationThreads, NotificationsFromTheScannerThreadArriveInOrder) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "Control", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  CScanCallback callback(&window);
  // NOTIFY_READY occurs twice, so merged duplicates would show up as a difference.
  const std::vector<CXStringEnum> sent = {NOTIFY_WARMING_UP, NOTIFY_READY, NOTIFY_SCAN_STARTED, NOTIFY_SCSI_ERROR,
                                          NOTIFY_READY, NOTIFY_PRESCAN_REACHED_BOTTOM};
  constexpr int kRounds = 50;
  std::thread scannerThread([&] {
    for (int round = 0; round < kRounds; ++round) {
      for (const CXStringEnum& notification : sent) static_cast<CSCallback&>(callback).Notify(notification);
    }
  });
  // No messages are pumped until the join returns, so Notify must not wait for the window; all 50
  // x 6 = 300 messages are queued by then.
  scannerThread.join();
  std::vector<int> expected;
  for (int round = 0; round < kRounds; ++round) {
    for (const CXStringEnum& notification : sent) expected.push_back(notification.Id());
  }
  std::vector<int> arrived;
  MSG msg{};
  while (::PeekMessageA(&msg, window.m_hWnd, kScannerNotification, kScannerNotification, PM_REMOVE)) {
    EXPECT_EQ(msg.lParam, 0);
    arrived.push_back(static_cast<int>(msg.wParam));
  }
  EXPECT_EQ(arrived, expected);
  window.DestroyWindow();
}

}  // namespace
