// The read thread paused and resumed a thousand times while a scan's lines
// flow from plexor's ring through the scan input device and the read pipe
// to the output: every pause returns in time, and after the end of the data
// every line has arrived once and in order. Under ThreadSanitizer this is
// the road's check for data races between the window thread's commands,
// the read thread and the scanner thread.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "bounded_wait.h"
#include "numbered_scan.h"
#include "rastra_cfinputdevice.h"
#include "road_window_test.h"
#include "scan_events.h"

namespace {

using road_threads_test::NumberedScan;
using road_threads_test::NumberingOwner;

constexpr int kLinesPerBlock = 5;
// How far the scanner may run ahead of the output: the read thread always
// finds lines, and a pause never waits for a read that finds the ring empty.
constexpr int kLinesAhead = 40;
constexpr int kScanLines = 60000;
constexpr int kLineWidth = 64;
constexpr int kCycles = 1000;

class RoadPauseThreadsTest : public road_test::RoadWindowTest {
 protected:
  // Acknowledges the road's event messages; true once the end of the data
  // was among them.
  bool HandleRoadMessages(CScanReadRoad& road) {
    MSG msg{};
    bool ended = false;
    while (TakeMessage(kReadThreadEvent, &msg)) {
      road.Thread().EventMessageProcessed();
      ended = ended || reinterpret_cast<const CXStringEnum*>(msg.lParam) == &evNoMoreScanData;
    }
    return ended;
  }
};

TEST_F(RoadPauseThreadsTest, ThousandPausesWhileLinesFlowLoseNoLine) {
  CScanInputDevice device;
  NumberingOwner owner;
  CFInputDevice input(static_cast<CIInputDevice*>(&device), false);
  ASSERT_EQ(input.Open(0), 1);
  NumberedScan scan(device, dtGray, kLineWidth, kLineWidth, kScanLines, kLinesPerBlock);
  auto feed = [&] { scan.Allow(static_cast<int>(owner.Count()) + kLinesAhead); };
  feed();
  CScanReadRoad road(owner);
  road.Thread().SetWindow(window.m_hWnd);
  ReadPipeRequest request;
  request.scanWindow = true;
  ASSERT_TRUE(road.OpenReadPipe(input, device.GetPalette(), dtGray, request));

  bool ended = false;
  std::size_t before = 0;
  for (int cycle = 0; cycle < kCycles && !ended; ++cycle) {
    road.Thread().Resume();
    // Every other cycle lets at least one more line through first; the
    // others pause at once, wherever the thread is.
    if (cycle % 2 == 0) {
      ASSERT_TRUE(suite_test::WaitUntil("a line after resuming", [&] {
        ended = HandleRoadMessages(road) || ended;
        feed();
        return ended || owner.Count() > before;
      })) << "cycle " << cycle;
    }
    feed();
    ASSERT_TRUE(road.Thread().Pause()) << "cycle " << cycle;
    ended = HandleRoadMessages(road) || ended;
    before = owner.Count();
  }
  EXPECT_FALSE(ended) << "the scan ended before the cycles did: too few lines for the test";
  EXPECT_GE(owner.Count(), static_cast<std::size_t>(kCycles / 2));

  scan.Allow(kScanLines);
  road.Thread().Resume();
  ASSERT_TRUE(suite_test::WaitUntil("the end of the data", [&] { return HandleRoadMessages(road); }));
  ASSERT_TRUE(road.Thread().Pause());
  EXPECT_EQ(road.CloseReadPipe(), 1);
  std::vector<int> expected(kScanLines);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(owner.Numbers(), expected);
}

}  // namespace
