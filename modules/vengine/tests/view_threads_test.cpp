// The view engine on two threads: two threads drawing one engine run their
// passes one after the other (the converter manager's lock), and another
// thread reads a count's running result and a pass's progress while the
// count runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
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

}  // namespace
