// The offscreen start of every test program that opens windows or uses the
// standard controls: before the first test the window layer starts Qt on the
// main thread, offscreen (SuitePrepareOffscreenDisplay), so that results do
// not depend on the machine's display.
#include <gtest/gtest.h>

#include "pf/ui_qt.h"
#include "suite_test_main.h"

namespace {

class OffscreenApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    SuitePrepareOffscreenDisplay();
    ASSERT_TRUE(PfStartApplication()) << "the window layer did not start Qt offscreen";
  }
};

const auto* const kOffscreenApplication = ::testing::AddGlobalTestEnvironment(new OffscreenApplication);

}  // namespace
