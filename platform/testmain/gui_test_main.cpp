// The offscreen start of every test program that opens windows or uses the
// standard controls: before the first test the window layer starts Qt on the
// main thread, offscreen (SuitePrepareOffscreenDisplay), so that results do
// not depend on the machine's display.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include "pf/ui_qt.h"
#include "suite_test_main.h"

// LeakSanitizer's pause, present when the program runs under
// AddressSanitizer (weak: absent otherwise).
extern "C" __attribute__((weak)) void __lsan_disable();
extern "C" __attribute__((weak)) void __lsan_enable();

namespace {

// The font library reads its configuration once per process and keeps a few
// blocks of it that nothing points to: LeakSanitizer would report them at the
// end of every test process, and matching them against the suppression of
// the font library symbolizes the sanitizer runtime's own stack frames, which
// costs more CPU than many a test itself. The configuration is
// therefore read here, before the first test, with the leak check paused;
// every allocation of the tests themselves stays checked.
void ReadFontConfigurationUnchecked() {
  if (__lsan_disable) __lsan_disable();
  FcInit();
  if (__lsan_enable) __lsan_enable();
}

class OffscreenApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    SuitePrepareOffscreenDisplay();
    ASSERT_TRUE(PfStartApplication()) << "the window layer did not start Qt offscreen";
    ReadFontConfigurationUnchecked();
  }
};

const auto* const kOffscreenApplication = ::testing::AddGlobalTestEnvironment(new OffscreenApplication);

}  // namespace
