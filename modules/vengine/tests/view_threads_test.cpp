// The view engine on two threads: two threads drawing one engine run their
// passes one after the other (the converter manager's lock), and another
// thread reads a count's running result and a pass's progress while the
// count runs, and another thread asks a running count to stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "view_probe_filter.h"
#include "view_test_util.h"

namespace {

using namespace vview_test;
using namespace std::chrono_literals;

constexpr auto kWaitLimit = 10s;

std::uint32_t Colour(int x, int y) { return static_cast<std::uint32_t>(x * 3 + y * 1000 + 0x010203); }

TEST(ViewThreads, TwoThreadsDrawingOneEngineRunOneAfterTheOther) {
  Engine e(OC_DATA_24BPP, 64, 48);
  e.InsertRgb(Colour);
  e.SetPort(64, 48);
  ASSERT_EQ(Call<OcViewObjectFn>(e.get(), "mAddFilter", NewProbeFilter()), 1);
  const Pixels expected = e.Render(0, 0, 64, 48);
  ASSERT_EQ(expected.rgb.size(), 64u * 48u);

  std::atomic<int> inPass{0}, overlaps{0}, passes{0};
  Probe().start = [&] {
    if (inPass.fetch_add(1) != 0) overlaps.fetch_add(1);
    passes.fetch_add(1);
  };
  Probe().line = [&] {
    if (inPass.load() != 1) overlaps.fetch_add(1);
    std::this_thread::yield();
  };
  Probe().stop = [&] { inPass.fetch_sub(1); };

  constexpr int kRounds = 15;
  std::atomic<int> ready{0};
  std::vector<std::vector<std::uint32_t>> results[2];
  auto draw = [&](int t) {
    ready.fetch_add(1);
    const auto until = std::chrono::steady_clock::now() + kWaitLimit;
    while (ready.load() < 2 && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    for (int i = 0; i < kRounds; ++i) {
      OCHANDLE bitmap = Call<OcViewUpdatePartialFn>(e.get(), "mUpdatePartial", 0.0, 0.0, 64.0, 48.0);
      if (!bitmap) continue;
      results[t].push_back(Read(bitmap).rgb);
      ocDestroy(bitmap);
    }
  };
  std::thread a(draw, 0), b(draw, 1);
  a.join();
  b.join();
  Probe() = {};
  EXPECT_EQ(overlaps.load(), 0) << "a pass started or drew while another was running";
  EXPECT_EQ(passes.load(), 2 * kRounds);
  for (int t = 0; t < 2; ++t) {
    ASSERT_EQ(results[t].size(), static_cast<std::size_t>(kRounds)) << "thread " << t;
    for (const auto& r : results[t]) EXPECT_EQ(r, expected.rgb) << "thread " << t;
  }
  std::int32_t total = -1, done = -1;
  Call<OcViewGetProgressFn>(e.get(), "mGetProgress", &total, &done);
  EXPECT_EQ(total, 0);
}

TEST(ViewThreads, ACountsResultAndProgressAreReadDuringThePass) {
  Engine e(OC_DATA_24BPP, 50, 240);
  e.InsertRgb([](int x, int y) { return static_cast<std::uint32_t>(y * 50 + x); });
  e.SetPort(50, 240);
  ASSERT_EQ(Call<OcViewObjectFn>(e.get(), "mAddFilter", NewProbeFilter()), 1);

  std::int32_t result = -1;
  std::mutex mutex;
  std::condition_variable changed;
  bool readerGo = false, readerDone = false, readerTimedOut = false;
  std::int32_t seenCount = -1, seenTotal = -1, seenDone = -1;
  int lines = 0;
  // In the middle of the second band the drawing thread lets the reader look
  // and waits until it has looked.
  Probe().line = [&] {
    if (++lines != 150) return;
    std::unique_lock<std::mutex> lock(mutex);
    readerGo = true;
    changed.notify_all();
    if (!changed.wait_for(lock, kWaitLimit, [&] { return readerDone; })) readerTimedOut = true;
  };
  std::thread reader([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (!changed.wait_for(lock, kWaitLimit, [&] { return readerGo; })) {
      readerTimedOut = true;
      return;
    }
    seenCount = std::atomic_ref<std::int32_t>(result).load();
    Call<OcViewGetProgressFn>(e.get(), "mGetProgress", &seenTotal, &seenDone);
    readerDone = true;
    changed.notify_all();
  });
  EXPECT_EQ(Call<OcViewCountColorsFn>(e.get(), "mCountColors", &result, 0, 0, 0, 0, 1), 1);
  reader.join();
  Probe() = {};
  ASSERT_FALSE(readerTimedOut) << "waiting for the reader or for the pass to reach its 150th line";
  EXPECT_EQ(std::atomic_ref<std::int32_t>(result).load(), 50 * 240);
  // The first band of 100 rows is counted; the report comes every 1001 pixels.
  EXPECT_GE(seenCount, 5000 - 1001);
  EXPECT_LE(seenCount, 5000);
  EXPECT_EQ(seenTotal, 100) << "a band's rows";
  EXPECT_EQ(seenDone, 49) << "the rows drawn of the band";
}

// A count of a 50 x 400 image runs in four bands of 100 rows. At the given
// line of the pass a second thread asks it to stop, and the pass waits until
// the request was made: the count then ends after that line's band, on its
// own thread, and the next count runs whole.
struct StopCase {
  const char* when;
  int line;           // the line of the pass at which the stop is asked
  int bandsCounted;   // the bands counted before the count ends
};

class CountStopRequest : public testing::TestWithParam<StopCase> {};

TEST_P(CountStopRequest, EndsTheCountBetweenBandsAndTheNextCountRuns) {
  constexpr int kWidth = 50, kHeight = 400;
  Engine e(OC_DATA_24BPP, kWidth, kHeight);
  e.InsertRgb([](int x, int y) { return static_cast<std::uint32_t>(y * kWidth + x); });
  e.SetPort(kWidth, kHeight);
  ASSERT_EQ(Call<OcViewObjectFn>(e.get(), "mAddFilter", NewProbeFilter()), 1);
  EXPECT_EQ(Call<OcViewRequestCountStopFn>(e.get(), "mRequestCountStop"), 0) << "no count runs";

  std::mutex mutex;
  std::condition_variable changed;
  bool askNow = false, asked = false, timedOut = false;
  std::int32_t answer = -1;
  int lines = 0;
  Probe().line = [&] {
    if (++lines != GetParam().line) return;
    std::unique_lock<std::mutex> lock(mutex);
    askNow = true;
    changed.notify_all();
    if (!changed.wait_for(lock, kWaitLimit, [&] { return asked; })) timedOut = true;
  };
  std::thread stopper([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (!changed.wait_for(lock, kWaitLimit, [&] { return askNow; })) {
      timedOut = true;
      return;
    }
    answer = Call<OcViewRequestCountStopFn>(e.get(), "mRequestCountStop");
    asked = true;
    changed.notify_all();
  });
  std::int32_t result = -1;
  EXPECT_EQ(Call<OcViewCountColorsFn>(e.get(), "mCountColors", &result, 0, 0, 0, 0, 1), 1);
  stopper.join();
  Probe() = {};
  ASSERT_FALSE(timedOut) << "waiting for the stop request or for line " << GetParam().line;
  EXPECT_EQ(answer, 1) << "the count was running";
  EXPECT_EQ(lines, GetParam().bandsCounted * 100) << "the band in progress is finished, no other begins";
  EXPECT_EQ(Call<OcViewActionFn>(e.get(), "mCountStop"), 0) << "the count destroyed its counter";
  EXPECT_EQ(Call<OcViewRequestCountStopFn>(e.get(), "mRequestCountStop"), 0) << "no count runs any more";

  // The request is not kept: the next count counts every pixel.
  EXPECT_EQ(Call<OcViewCountColorsFn>(e.get(), "mCountColors", &result, 0, 0, 0, 0, 1), 1);
  EXPECT_EQ(result, kWidth * kHeight);
}

INSTANTIATE_TEST_SUITE_P(ViewThreads, CountStopRequest,
                         testing::Values(StopCase{"in the first band", 1, 1}, StopCase{"mid-way", 150, 2},
                                         StopCase{"in the last band", 399, 4}),
                         [](const testing::TestParamInfo<StopCase>& info) {
                           std::string name = info.param.when;
                           for (char& c : name)
                             if (c == ' ' || c == '-') c = '_';
                           return name;
                         });

// A histogram counts through the same bands and stops the same way; the
// counts of the rows it saw are kept.
TEST(ViewThreads, AHistogramStopsBetweenBandsOnRequest) {
  Engine e(OC_DATA_24BPP, 10, 300);
  e.InsertRgb([](int, int y) { return static_cast<std::uint32_t>(y / 100) * 0x010101u; });
  e.SetPort(10, 300);
  ASSERT_EQ(Call<OcViewObjectFn>(e.get(), "mAddFilter", NewProbeFilter()), 1);
  std::atomic<int> lines{0};
  std::int32_t answer = -1;
  Probe().line = [&] {
    if (lines.fetch_add(1) + 1 != 120) return;
    std::thread stopper([&] { answer = Call<OcViewRequestCountStopFn>(e.get(), "mRequestCountStop"); });
    stopper.join();
  };
  std::int32_t histogram[256] = {};
  std::int32_t total = 0, left = 0;
  EXPECT_EQ(Call<OcViewGetHistogramExFn>(e.get(), "mGetHistogramEx", histogram, 0, 0, 0, 0, &total, &left), 1);
  Probe() = {};
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(total, 300);
  EXPECT_EQ(left, 100) << "the third band was never drawn";
  EXPECT_EQ(histogram[0], 1000);
  EXPECT_EQ(histogram[1], 1000);
  EXPECT_EQ(histogram[2], 0);
}

}  // namespace
