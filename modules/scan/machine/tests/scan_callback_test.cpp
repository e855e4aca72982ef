// Scanner notifications reach the control's window as WM_USER+1 with the
// notification's id, in the order they were sent, from whatever thread the
// library sends them on.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "bounded_wait.h"
#include "pf/afxwin.h"
#include "pf/ui.h"
#include "scan_callback.h"
#include "scanner_bus_fixture.h"
#include "scanner_list.h"

namespace {

using scan_machine_test::ScannerBusTest;

class ScanCallbackTest : public ScannerBusTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.CreateEx(0, AfxRegisterWndClass(0), "Control", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  }
  void TearDown() override {
    list_.RemoveAll();
    ScannerBusTest::TearDown();
    window_.DestroyWindow();
  }

  // The notifications waiting for the window, taken from its queue.
  std::vector<int> TakeNotifications() {
    std::vector<int> ids;
    MSG msg{};
    while (::PeekMessageA(&msg, window_.m_hWnd, kScannerNotification, kScannerNotification, PM_REMOVE)) {
      EXPECT_EQ(msg.lParam, 0);
      ids.push_back(static_cast<int>(msg.wParam));
    }
    return ids;
  }

  CWnd window_;
  CScanCallback callback_{&window_};
  CScannerList list_;
};

TEST_F(ScanCallbackTest, NotificationsFromAnotherThreadArriveInOrder) {
  const std::vector<CXStringEnum> sent = {NOTIFY_WARMING_UP, NOTIFY_READY, NOTIFY_SCAN_STARTED, NOTIFY_SCSI_ERROR,
                                          NOTIFY_READY, NOTIFY_PRESCAN_REACHED_BOTTOM};
  std::thread scannerThread([&] {
    for (const CXStringEnum& notification : sent) static_cast<CSCallback&>(callback_).Notify(notification);
  });
  scannerThread.join();
  std::vector<int> expected;
  for (const CXStringEnum& notification : sent) expected.push_back(notification.Id());
  EXPECT_EQ(TakeNotifications(), expected);
}

// The callback registered through the list hears the scanner itself.
TEST_F(ScanCallbackTest, APreparedScannerReportsToTheWindow) {
  FindScanners({3});
  ASSERT_EQ(list_.Add((*set_)[0], &callback_), 0);
  list_.Get(-1)->Prepare();
  std::vector<int> ids;
  ASSERT_TRUE(suite_test::WaitUntil("the readiness notification", [&] {
    for (int id : TakeNotifications()) ids.push_back(id);
    return !ids.empty() && ids.back() == NOTIFY_READY.Id();
  }));
}

}  // namespace
