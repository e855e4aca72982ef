// What the tests of the window layer's users share.
#include "gui_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "pf/ui_qt.h"

namespace {

class OffscreenEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const char* tmp = std::getenv("TMPDIR");
    const std::string runtime = std::string(tmp && *tmp ? tmp : "/tmp") + "/runtime";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ASSERT_TRUE(PfStartApplication());
  }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new OffscreenEnvironment);

}  // namespace

void PumpMessages(const std::function<bool(MSG*)>& preTranslate) {
  for (int round = 0; round < 3; ++round) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (preTranslate && preTranslate(&msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    PfProcessGuiEvents();
  }
}

std::string TextOf(HWND window) {
  char buffer[1024] = {};
  const int n = GetWindowTextA(window, buffer, sizeof buffer);
  return std::string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}
