// Helpers of the window layer's tests (Qt runs offscreen: gui_test_main.cpp).
#include "ui_test_support.h"

#include <algorithm>
#include <string>

// Gives the window tests a recording window class, a message pump and thread helpers. MakeWindow
// creates windows whose procedure, Recorder::Proc, logs each message before a handler or
// DefWindowProcA answers it, and tests read the log afterwards. The class is registered once, on
// the first call for its name. The log outlives a single test, so WindowTest::SetUp clears it, and
// a mutex guards it because windows of several threads write to it.
const char* Recorder::ClassName() {
  static const char* name = [] {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &Recorder::Proc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "PfTestRecorder";
    RegisterClassA(&wc);
    return "PfTestRecorder";
  }();
  return name;
}

Recorder& Recorder::Get() {
  // Never deleted, so a message that arrives while statics are destroyed at exit still finds a
  // live log and mutex.
  static Recorder* recorder = new Recorder;
  return *recorder;
}

void Recorder::Clear() {
  std::lock_guard<std::mutex> guard(mutex_);
  seen_.clear();
}

std::vector<Seen> Recorder::All() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return seen_;
}

std::vector<UINT> Recorder::MessagesOf(HWND hwnd) const {
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<UINT> out;
  for (const Seen& s : seen_) {
    if (s.hwnd == hwnd) out.push_back(s.message);
  }
  return out;
}

std::vector<Seen> Recorder::Only(const std::vector<UINT>& messages) const {
  std::lock_guard<std::mutex> guard(mutex_);
  std::vector<Seen> out;
  for (const Seen& s : seen_) {
    if (std::find(messages.begin(), messages.end(), s.message) != messages.end()) out.push_back(s);
  }
  return out;
}

void Recorder::SetHandler(HWND hwnd, Handler handler) {
  std::lock_guard<std::mutex> guard(mutex_);
  for (auto& [h, f] : handlers_) {
    if (h == hwnd) {
      f = std::move(handler);
      return;
    }
  }
  handlers_.emplace_back(hwnd, std::move(handler));
}

void Recorder::RemoveHandler(HWND hwnd) {
  std::lock_guard<std::mutex> guard(mutex_);
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [&](const auto& p) { return p.first == hwnd; }),
                  handlers_.end());
}

LRESULT CALLBACK Recorder::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Recorder& r = Get();
  // The handler is copied under the lock and called after its release. A handler that sends a
  // message re-enters Proc, which would otherwise lock the same mutex twice, and one that removes
  // itself keeps running from the copy.
  Handler handler;
  {
    std::lock_guard<std::mutex> guard(r.mutex_);
    r.seen_.push_back(Seen{hwnd, message, wParam, lParam});
    for (auto& [h, f] : r.handlers_) {
      if (h == hwnd) handler = f;
    }
  }
  LRESULT result = 0;
  if (handler && handler(hwnd, message, wParam, lParam, &result)) return result;
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND MakeWindow(HWND parent, int x, int y, int width, int height, DWORD style, DWORD exStyle) {
  if (parent) style |= WS_CHILD;
  return CreateWindowExA(exStyle, Recorder::ClassName(), "test", style | (parent ? 0 : WS_POPUP), x, y, width,
                         height, parent, nullptr, nullptr, nullptr);
}

std::vector<MSG> Drain(HWND filter) {
  std::vector<MSG> out;
  MSG msg;
  while (PeekMessageA(&msg, filter, 0, 0, PM_REMOVE)) {
    out.push_back(msg);
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    // A message that keeps coming back, such as WM_PAINT for a window that is never validated,
    // would otherwise keep this loop going forever.
    if (out.size() > 10000) break;
  }
  return out;
}

void WindowTest::SetUp() {
  Drain();
  PfProcessGuiEvents();
  Drain();
  // Clearing comes last because draining dispatches messages, which the recorder logs.
  Recorder::Get().Clear();
}

void WindowTest::TearDown() {
  ReleaseCapture();
  for (HWND w : windows_) {
    // A window may already be gone, destroyed by the test or together with its parent.
    if (IsWindow(w)) DestroyWindow(w);
  }
  Drain();
  PfProcessGuiEvents();
}

HANDLE StartThread(std::function<DWORD()> body) {
  HANDLE thread = PfCreateThread(std::move(body), 0, nullptr);
  EXPECT_NE(thread, nullptr);
  return thread;
}

DWORD JoinThread(HANDLE thread) {
  // ASSERT macros need a void function, so a timeout is only recorded here and the handle is
  // closed all the same.
  EXPECT_EQ(WaitForSingleObject(thread, PF_WAIT_LIMIT_MS), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  return code;
}
