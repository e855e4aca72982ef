// A waitable kind added outside the kernel takes part in the waits.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "bounded_wait.h"
#include "kernel_test_support.h"

namespace {

// Signalled while it holds tokens; each wait takes one.
class TokenBox : public PfWaitable {
 public:
  bool IsSignalledFor(DWORD) const override { return tokens_ > 0; }
  // Takes a token without checking, so it relies on IsSignalledFor having been true; otherwise the
  // count would fall below zero.
  bool Acquire(DWORD) override {
    --tokens_;
    return false;
  }
  void Put() {
    // The count rises and the waiters are signalled under one hold of the kernel lock, the token
    // first so that a woken waiter finds it.
    std::lock_guard<std::mutex> guard(PfKernelLock());
    ++tokens_;
    SignalWaiters();
  }

 private:
  int tokens_ = 0;
};

TEST(Waitables, AKindOfAnotherLayerWaitsAlongsideKernelObjects) {
  auto box = std::make_shared<TokenBox>();
  ScopedHandle boxHandle(PfInsertHandle(box));
  ScopedHandle event(NewEvent(false, false));
  PfManualClock clock;
  std::atomic<DWORD> result{WAIT_FAILED};
  HANDLE thread = StartThread([&] {
    const HANDLE handles[] = {event.get(), boxHandle.get()};
    result = WaitForMultipleObjects(2, handles, FALSE, 60000);
    return 0u;
  });
  ASSERT_TRUE(suite_test::WaitForPendingWaits(clock, 1, "the thread's wait on the event and the box"));
  box->Put();
  ASSERT_TRUE(suite_test::WaitForHandle("the thread released by the box to end", thread));
  JoinThread(thread);
  EXPECT_EQ(result.load(), WAIT_OBJECT_0 + 1);

  // The thread took the first token, so this one brings the count from 0 to 1: the first poll
  // takes it and the second times out.
  box->Put();
  const std::shared_ptr<PfWaitable> objects[] = {box};
  EXPECT_EQ(PfWaitForObjects(objects, FALSE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(PfWaitForObjects(objects, FALSE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(PfLookupHandleAs<TokenBox>(boxHandle.get()), box);
}

}  // namespace
