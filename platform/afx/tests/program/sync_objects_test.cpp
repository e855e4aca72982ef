// The framework's mutex and single lock: ownership by thread, recursion,
// release at the end of a scope, refusal of named objects and abandonment.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "bounded_wait.h"
#include "pf/afxmt.h"

namespace {

// Whether another thread can take the object without waiting (it gives it
// back at once when it could).
bool FreeForAnotherThread(CSyncObject& object) {
  bool taken = false;
  // The question has to come from a second thread: a mutex can be taken again by its owner, so
  // Lock(0) on the test's own thread would succeed even while it is held.
  std::thread other([&] {
    taken = object.Lock(0) != FALSE;
    if (taken) object.Unlock();
  });
  // The join makes the plain bool enough, since the other thread's write is finished before it is
  // read here.
  other.join();
  return taken;
}

TEST(SyncObjects, MutexIsOwnedByOneThreadAndCountsRecursion) {
  CMutex mutex;
  ASSERT_NE(static_cast<HANDLE>(mutex), nullptr);
  EXPECT_TRUE(FreeForAnotherThread(mutex));
  ASSERT_TRUE(mutex.Lock(0));
  ASSERT_TRUE(mutex.Lock(0)) << "the owner takes it again";
  EXPECT_FALSE(FreeForAnotherThread(mutex));
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_FALSE(FreeForAnotherThread(mutex)) << "one of two takes is still held";
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_TRUE(FreeForAnotherThread(mutex));
  // Two takes were matched by two releases above, so this third one has nothing to undo.
  EXPECT_FALSE(mutex.Unlock()) << "a mutex that is not held cannot be released";
}

TEST(SyncObjects, InitiallyOwnedMutexBelongsToItsCreator) {
  CMutex mutex(TRUE);
  EXPECT_FALSE(FreeForAnotherThread(mutex));
  EXPECT_TRUE(mutex.Unlock());
  EXPECT_TRUE(FreeForAnotherThread(mutex));
}

TEST(SyncObjects, NamedMutexIsRefused) {
  CMutex mutex(FALSE, "shared");
  EXPECT_EQ(static_cast<HANDLE>(mutex), nullptr);
  EXPECT_FALSE(mutex.Lock(0));
  EXPECT_FALSE(mutex.Unlock());
  // TRUE asks for the object in the constructor, which has no result to return, so IsLocked is
  // where the failed take shows.
  CSingleLock lock(&mutex, TRUE);
  EXPECT_FALSE(lock.IsLocked());
}

TEST(SyncObjects, AbandonedMutexGoesToTheNextWaiter) {
  CMutex mutex;
  std::thread owner([&] { ASSERT_TRUE(mutex.Lock(0)); });
  owner.join();
  ASSERT_TRUE(mutex.Lock(0)) << "the owner ended without releasing it";
  EXPECT_TRUE(mutex.Unlock());
}

TEST(SingleLock, HoldsTheObjectForItsScopeOnly) {
  CMutex mutex;
  {
    CSingleLock lock(&mutex, TRUE);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_TRUE(lock.Lock(0)) << "a held lock takes nothing more";
    EXPECT_FALSE(FreeForAnotherThread(mutex));
    // One release is enough although Lock was called after the constructor's take: the repeated
    // call added no recursion count, or the mutex would still be closed to the other thread below.
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(FreeForAnotherThread(mutex));
    EXPECT_TRUE(lock.Unlock()) << "releasing what it does not hold is harmless";
    // Taken again so that the destructor has something to give back.
    EXPECT_TRUE(lock.Lock(0));
  }
  EXPECT_TRUE(FreeForAnotherThread(mutex)) << "the destructor gave it back";
}

TEST(SingleLock, FailsWhileAnotherThreadHoldsTheObject) {
  CMutex mutex;
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  std::thread owner([&] {
    CSingleLock lock(&mutex, TRUE);
    held = lock.IsLocked() != FALSE;
    suite_test::WaitUntil("the test to let the lock go", [&] { return release.load(); });
  });
  ASSERT_TRUE(suite_test::WaitUntil("the other thread to hold the mutex", [&] { return held.load(); }));
  CSingleLock lock(&mutex);
  EXPECT_FALSE(lock.Lock(0));
  EXPECT_FALSE(lock.IsLocked());
  release = true;
  // The owner's CSingleLock ends with its thread function, so the mutex is free once the join
  // returns and the last Lock(0) needs no waiting.
  owner.join();
  EXPECT_TRUE(lock.Lock(0));
}

}  // namespace
