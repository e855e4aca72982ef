// The race detector's setup of the test programs (test_main.cpp) must not
// hide a race of the layer's own code because Qt's frames lie below it: a
// paint event is called by Qt's widget code, so a suppression of Qt's
// libraries as a whole would hide a missing lock in any drawing path. A child
// process plants such a race in a paint event; its report must come out.
// Meaningful in the ThreadSanitizer build only; skipped elsewhere.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QWidget>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "pf/ui_qt.h"
#include "sanitizer_build.h"


namespace {

constexpr const char* kChildVariable = "PF_PLANTED_PAINT_RACE";

int g_paintedCount = 0;  // deliberately unguarded: the planted race
std::atomic<int> g_paints{0};
[[maybe_unused]] constexpr int kPlantedLine = __LINE__ + 5;  // the racing access below (read in the race detector build)

class RacyWidget : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    ++g_paintedCount;  // kPlantedLine
    ++g_paints;
  }
};

TEST(RaceDetectorSetup, PlantedRaceInAPaintEvent) {
  if (!std::getenv(kChildVariable)) GTEST_SKIP() << "runs only as the child of ARaceBelowQtsFramesIsReported";
  RacyWidget widget;
  widget.resize(40, 30);
  widget.show();
  PfProcessGuiEvents();
  std::thread writer([] {
    for (int i = 0; i < 100; ++i) {
      g_paintedCount += 2;
      usleep(100);
    }
  });
  for (int i = 0; i < 20; ++i) widget.repaint();  // paintEvent through QWidget::event
  writer.join();
  EXPECT_GT(g_paints.load(), 0) << "the widget was never painted";
}

TEST(RaceDetectorSetup, ARaceBelowQtsFramesIsReported) {
#if !SUITE_THREAD_SANITIZER
  GTEST_SKIP() << "only the ThreadSanitizer build detects races";
#else
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(length, 0) << "cannot find the test program";
  // Built piece by piece: gcc 12 warns falsely on a chain of string
  // concatenations here.
  std::string command = "env ";
  command += kChildVariable;
  command += "=1 timeout 120 '";
  command += self;
  command += "' --gtest_filter=RaceDetectorSetup.PlantedRaceInAPaintEvent 2>&1";
  FILE* child = popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr) << "cannot start " << command;
  std::string output;
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), child)) output += buffer.data();
  const int status = pclose(child);
  ASSERT_NE(WEXITSTATUS(status), 124) << "the child ran past its 120 s bound:\n" << output;
  EXPECT_NE(output.find("WARNING: ThreadSanitizer: data race"), std::string::npos) << output;
  // The paint event's access is either of the two in the report (the
  // detector names whichever came second in its summary), so any line of the
  // report that names the planted line in paintEvent counts: a stack frame
  // ("paintEvent <file>:<line>") or the summary ("<file>:<line> in paintEvent").
  const std::string planted = "race_detector_setup_test.cpp:" + std::to_string(kPlantedLine);
  bool reportedInPaintEvent = false;
  std::size_t start = 0;
  while (start < output.size() && !reportedInPaintEvent) {
    std::size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    const std::string line = output.substr(start, end - start);
    reportedInPaintEvent = line.find(planted) != std::string::npos && line.find("paintEvent") != std::string::npos;
    start = end + 1;
  }
  EXPECT_TRUE(reportedInPaintEvent) << "the race was not reported in the planted paint event:\n" << output;
  EXPECT_NE(output.find("QWidget::event"), std::string::npos) << "the race was not reported under Qt's frames:\n"
                                                              << output;
#endif
}

}  // namespace
