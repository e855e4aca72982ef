// Helpers shared by the kernel's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "pf/kernel.h"

// A kernel handle that is closed when the test leaves its scope.
class ScopedHandle {
 public:
  explicit ScopedHandle(HANDLE handle = nullptr) : handle_(handle) {}
  ~ScopedHandle() {
    if (handle_) CloseHandle(handle_);
  }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  HANDLE get() const { return handle_; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }

 private:
  HANDLE handle_;
};

inline HANDLE NewEvent(bool manualReset, bool signalled) {
  return CreateEventA(nullptr, manualReset ? TRUE : FALSE, signalled ? TRUE : FALSE, nullptr);
}

// Runs `body` on a thread of the layer and returns its handle.
inline HANDLE StartThread(std::function<DWORD()> body) {
  HANDLE thread = PfCreateThread(std::move(body), 0, nullptr);
  EXPECT_NE(thread, nullptr);
  return thread;
}

// Waits (without limit) for a thread of the layer and returns its exit code.
inline DWORD JoinThread(HANDLE thread) {
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  CloseHandle(thread);
  return code;
}
