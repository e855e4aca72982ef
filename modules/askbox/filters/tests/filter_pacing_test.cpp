// The pacing of a re-read's progress on a manual clock: nothing in the first
// 500 ms, then a tick every 200 ms; a tick sends the progress to the viewer
// and shows the wait cursor, which the end of the run takes back before
// the final 100 of 100. A run that never ticked sends only that final pair.
#include <gtest/gtest.h>

#include "bounded_wait.h"
#include "filter_road.h"
#include "filter_test_support.h"
#include "pf/clock.h"
#include "pf/ui.h"

namespace {

using filter_test::ViewerTest;

// Advances the clock once the tick thread waits on it.
void Advance(PfManualClock& clock, ULONGLONG ms) {
  ASSERT_TRUE(suite_test::WaitUntil("the tick thread to wait", [&] { return clock.PendingWaits() >= 1; }));
  clock.Advance(ms);
}

TEST(FilterTickThreadTest, FirstTickAfter500MsThenEvery200) {
  PfManualClock clock;
  FilterTickThread ticks;
  ASSERT_TRUE(ticks.Start());
  Advance(clock, 499);
  ASSERT_TRUE(suite_test::WaitUntil("the wait to go on", [&] { return clock.PendingWaits() >= 1; }));
  EXPECT_FALSE(ticks.TakeTick()) << "no tick in the first 500 ms";
  clock.Advance(1);
  ASSERT_TRUE(suite_test::WaitUntil("the first tick", [&] { return ticks.TakeTick(); }));
  EXPECT_FALSE(ticks.TakeTick()) << "a tick is taken once";
  Advance(clock, 199);
  ASSERT_TRUE(suite_test::WaitUntil("the wait to go on", [&] { return clock.PendingWaits() >= 1; }));
  EXPECT_FALSE(ticks.TakeTick());
  clock.Advance(1);
  ASSERT_TRUE(suite_test::WaitUntil("the second tick", [&] { return ticks.TakeTick(); }));
  ticks.Stop();
  EXPECT_FALSE(ticks.Running());
}

// A road on the viewer with the clock held and the arrow cursor shown.
class FilterRoadPacing : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    ::SetCursor(arrow);
  }
  PfManualClock clock;
  HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
};

TEST_F(FilterRoadPacing, ATickSendsProgressAndShowsTheWaitCursorUntilTheEnd) {
  {
    FilterRoad road(viewer, nullptr, false);
    road.Begin(0);
    road.TakeTick(1, 10);
    EXPECT_TRUE(progress.empty());
    Advance(clock, 500);
    ASSERT_TRUE(suite_test::WaitUntil("the first tick's progress", [&] {
      road.TakeTick(7, 10);
      return !progress.empty();
    }));
    EXPECT_EQ(progress, (std::vector<std::pair<LONG, LONG>>{{7, 10}}));
    EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_WAIT));
    road.End();
  }
  EXPECT_EQ(::GetCursor(), arrow) << "the previous cursor is back";
  EXPECT_EQ(progress, (std::vector<std::pair<LONG, LONG>>{{7, 10}, {100, 100}}));
}

TEST_F(FilterRoadPacing, ARunWithoutATickSendsOnlyTheFinalProgress) {
  FilterRoad road(viewer, nullptr, false);
  road.Begin(0);
  for (int y = 0; y < 100; ++y) road.TakeTick(y, 100);
  road.End();
  EXPECT_EQ(::GetCursor(), arrow);
  EXPECT_EQ(progress, (std::vector<std::pair<LONG, LONG>>{{100, 100}}));
}

}  // namespace
