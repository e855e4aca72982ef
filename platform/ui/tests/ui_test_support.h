// Helpers shared by the window layer's tests: a
// window class that records what it receives, and thread helpers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "pf/kernel.h"
#include "pf/ui.h"
#include "pf/ui_qt.h"

// One message a recording window saw.
struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Seen& other) const = default;
};

// A window class whose procedure records every message and then calls a
// per-window handler (when set) or DefWindowProcA.
class Recorder {
 public:
  using Handler = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;

  static const char* ClassName();  // registered on first use
  static Recorder& Get();

  void Clear();
  std::vector<Seen> All() const;
  // The messages of one window, in order.
  std::vector<UINT> MessagesOf(HWND hwnd) const;
  // Only these message numbers, in order, of any window.
  std::vector<Seen> Only(const std::vector<UINT>& messages) const;
  void SetHandler(HWND hwnd, Handler handler);
  void RemoveHandler(HWND hwnd);

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  mutable std::mutex mutex_;
  std::vector<Seen> seen_;
  std::vector<std::pair<HWND, Handler>> handlers_;
};

// A visible top-level window (or a child of `parent`) of the recorder class.
HWND MakeWindow(HWND parent = nullptr, int x = 10, int y = 10, int width = 120, int height = 80,
                DWORD style = WS_VISIBLE, DWORD exStyle = 0);

// Handles every message waiting for the calling thread (PeekMessage with
// removal and DispatchMessage) and returns them.
std::vector<MSG> Drain(HWND filter = nullptr);

// A test that starts and ends with an empty queue and destroys the windows
// it keeps.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  HWND Keep(HWND window) {
    windows_.push_back(window);
    return window;
  }

 private:
  std::vector<HWND> windows_;
};

// Runs `body` on a new thread of the layer; JoinThread waits for it.
HANDLE StartThread(std::function<DWORD()> body);
DWORD JoinThread(HANDLE thread);

// Events as RAII objects.
class Event {
 public:
  explicit Event(bool manualReset = true) : handle_(CreateEventA(nullptr, manualReset, FALSE, nullptr)) {}
  ~Event() { CloseHandle(handle_); }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  HANDLE get() const { return handle_; }
  void Set() { SetEvent(handle_); }
  bool Wait(DWORD ms = PF_WAIT_LIMIT_MS) { return WaitForSingleObject(handle_, ms) == WAIT_OBJECT_0; }

 private:
  HANDLE handle_;
};
