// The offscreen start of every test program that opens windows or uses the
// standard controls: before the first test the window layer starts Qt on the
// main thread, offscreen (SuitePrepareOffscreenDisplay), so that results do
// not depend on the machine's display.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include "case_runner.h"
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

// Starting Qt (its platform plugin loaded, the application object made) and
// reading the font configuration took about 50 ms of every case's process
// under the sanitizers. The case runner makes this start once before it
// forks the cases (it starts no thread), and each case's SetUp above then
// finds Qt running and only points the runtime folder at its own folder.
// A failed start here is left for the cases' own SetUp to report.
void StartForTheCases() {
  SuitePrepareOffscreenDisplay();
  if (PfStartApplication()) ReadFontConfigurationUnchecked();
}

const bool kStartedOnce = (suite_test::StartOnceBeforeTheCases(&StartForTheCases), true);

}  // namespace
