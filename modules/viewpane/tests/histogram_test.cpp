// GetHistogram on the test clock: the counts of a grey TIFF equal those of
// netpbm's pgmhist, the select tool counts its selection alone, a count that
// ends before the first 250 ms step reports only once at the end, and a host
// that stops the count gets the call back only after the worker has ended,
// with counts that match the rows the last report names.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <numeric>
#include <string>
#include <thread>

#include "bounded_wait.h"
#include "method_vocabulary.h"
#include "pf/clock.h"
#include "temp_folder.h"
#include "tiff_fixtures.h"
#include "viewer_test_support.h"

using namespace viewer_test;

namespace histogram_test {

using Counts = std::vector<LONG>;

// pgmhist's count of each grey level of a PGM file.
::testing::AssertionResult PeerHistogram(const std::string& pgm, const std::string& out, Counts& counts) {
  ::testing::AssertionResult ran = RunTool({"/usr/bin/pgmhist", "-machine", pgm}, out);
  if (!ran) return ran;
  counts.assign(256, 0);
  std::ifstream file(out);
  long value = 0, count = 0;
  int lines = 0;
  while (file >> value >> count) {
    if (value < 0 || value > 255) return ::testing::AssertionFailure() << "pgmhist gave the level " << value;
    counts[static_cast<std::size_t>(value)] = static_cast<LONG>(count);
    ++lines;
  }
  if (lines == 0) return ::testing::AssertionFailure() << "pgmhist printed no counts";
  return ::testing::AssertionSuccess();
}

class Histogram : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    ::ShowWindow(host->frame.m_hWnd, SW_SHOW);
  }
  // GetHistogram through the dispatch interface.
  bool Count(Counts& counts) {
    counts.assign(256, -1);
    return Bool(viewer_dispid::kGetHistogram, {Arg::I4Ref(counts.data())});
  }
  std::vector<EventSink::Event> Progress() const { return sink->Of(viewer_event::kFilterInProgress); }

  PfManualClock clock{1000};
  suite_test::TempFolder folder{"viewpane-histogram"};
};

TEST_F(Histogram, TheCountsOfAGreyTiffAreThoseOfPgmhistAndOnlyTheLastEventComes) {
  // Opened centred at 1:1 on whole pixels of the 200 x 100 client.
  constexpr int kWidth = 96, kHeight = 60;
  const std::string tiff = folder.File("grey.tif");
  ASSERT_TRUE(MakeTiff(TiffKind::kGrey, kWidth, kHeight, 200, tiff));
  const std::string pgm = folder.File("grey.pgm");
  ASSERT_TRUE(RunTool({"/usr/bin/tifftopnm", "-quiet", tiff}, pgm));
  Counts peer;
  ASSERT_TRUE(PeerHistogram(pgm, folder.File("grey.hist"), peer));
  ASSERT_TRUE(viewer->OpenFile(tiff.c_str()));
  sink->events.clear();

  Counts counts;
  ASSERT_TRUE(Count(counts));
  EXPECT_EQ(counts, peer);
  // The clock stood still: no 250 ms step passed, so one report at the end.
  const auto events = Progress();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].values[0], kHeight);
  EXPECT_EQ(events[0].values[1], kHeight);
  EXPECT_EQ(events[0].values[2], 1) << "the last report carries the stop";
}

TEST_F(Histogram, TheSelectToolCountsItsSelectionAlone) {
  constexpr int kWidth = 60, kHeight = 40;
  const std::string tiff = folder.File("part.tif");
  ASSERT_TRUE(MakeTiff(TiffKind::kGrey, kWidth, kHeight, 200, tiff));
  pnm_test::PnmImage peer;
  ASSERT_TRUE(PeerPixels(tiff, peer));
  const std::vector<uint8_t> rgb = pnm_test::RgbOf(peer);
  ASSERT_TRUE(viewer->OpenFile(tiff.c_str()));
  ASSERT_TRUE(viewer->ScaleClear());
  const RECT image = viewer->ImagePixelRect();
  ASSERT_EQ(image.right - image.left, kWidth);

  // Columns 10 to 39 and rows 5 to 24 of the image, in window pixels.
  Counts expected(256, 0);
  for (int y = 5; y < 25; ++y)
    for (int x = 10; x < 40; ++x) ++expected[rgb[3 * static_cast<std::size_t>(y * kWidth + x)]];
  viewer->Selection().SetPoint(0, static_cast<int>(image.left + 10), static_cast<int>(image.top + 5));
  viewer->Selection().SetPoint(1, static_cast<int>(image.left + 40), static_cast<int>(image.top + 25));
  Counts counts;
  viewer->MethodActivated(kToolsSelect, 0);
  ASSERT_TRUE(Count(counts));
  EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0L), kWidth * kHeight) << "without the tool: all";
  viewer->MethodActivated(kToolsSelect, 1);
  ASSERT_TRUE(Count(counts));
  EXPECT_EQ(counts, expected);
}

// Advances the clock by 250 ms whenever a timed wait is pending, until
// stopped; a stand-in for the time a long count takes.
class SteppingClock {
 public:
  explicit SteppingClock(PfManualClock& clock)
      : m_thread([this, &clock] {
          const auto limit = std::chrono::steady_clock::now() + suite_test::kWaitLimit;
          while (!m_done && std::chrono::steady_clock::now() < limit) {
            if (clock.PendingWaits() > 0)
              clock.Advance(250);
            else
              std::this_thread::yield();
          }
        }) {}
  ~SteppingClock() {
    m_done = true;
    m_thread.join();
  }

 private:
  std::atomic<bool> m_done{false};
  std::thread m_thread;
};

TEST_F(Histogram, AStoppedCountReturnsAfterTheWorkerEndedWithTheRowsItReported) {
  // 400 bands of rows: the count is far from its end at the first report.
  constexpr int kWidth = 300, kHeight = 40000;
  ASSERT_TRUE(Load(new MemoryImage(kWidth, kHeight, 256)));
  sink->events.clear();
  sink->onEvent = [](const EventSink::Event& e, VARIANT* args, UINT count) {
    if (e.id == viewer_event::kFilterInProgress && count == 3 && (args[0].vt & VT_BYREF)) *args[0].plVal = TRUE;
  };
  Counts counts;
  {
    SteppingClock stepping(clock);
    ASSERT_TRUE(Count(counts));
  }
  const auto events = Progress();
  ASSERT_GE(events.size(), 1u);
  const auto& last = events.back();
  EXPECT_EQ(last.values[1], kHeight);
  EXPECT_EQ(last.values[2], 1);
  // Stopped at the first report: the array holds the rows the last report
  // names, whole.
  EXPECT_EQ(events.size(), 2u);
  EXPECT_LT(last.values[0], kHeight) << "the stop reached the count";
  const long counted = std::accumulate(counts.begin(), counts.end(), 0L);
  EXPECT_EQ(counted, static_cast<long>(last.values[0]) * kWidth);

  // The worker has ended: the engine counts again at once, all of it.
  sink->onEvent = nullptr;
  ASSERT_TRUE(Count(counts));
  EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0L), static_cast<long>(kWidth) * kHeight);
}

}  // namespace histogram_test
