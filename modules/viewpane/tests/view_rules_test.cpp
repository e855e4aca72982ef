// The arithmetic of the view operations and of keyboard navigation, and
// the busy timer on the test clock.
#include <gtest/gtest.h>

#include "bounded_wait.h"
#include "busy_timer.h"
#include "navigation_keys.h"
#include "pf/clock.h"
#include "view_rules.h"

using namespace view_rules;

// Works through tables of inputs with hand-computed results for the functions that limit, fit,
// centre, scroll and step a view; these keep no state between calls. A scale value counts image
// pixels per window pixel, so a smaller value shows the image larger. The busy timer is different:
// it waits on a thread of its own, so its test has to see that thread waiting before it moves the
// clock.
TEST(ScaleLimits, AreSetAbsolutelyWhateverTheChange) {
  struct Case {
    double scale, fit, expected;
  };
  // A relative ScaleMinus at 1/32 leaves 1/64: back to 1/32, not 1/2048.
  for (const Case& c : {Case{1.0 / 64, 0.25, 1.0 / 32}, Case{1.0 / 32, 0.25, 1.0 / 32}, Case{0.5, 0.25, 0.5},
                        Case{2.0, 0.25, 1.0}, Case{1.0, 0.25, 1.0}, Case{4.0, 2.5, 2.5}, Case{2.0, 2.5, 2.0},
                        Case{5.0, 2.5, 2.5}, Case{0.0, 1.0, 1.0 / 32}}) {
    SCOPED_TRACE(testing::Message() << c.scale << " fit " << c.fit);
    // The lower bound is 1/32 and the upper one is the larger of 1 and the fit value: 2.0 is cut
    // to 1.0 with a fit of 0.25 but stays 2.0 with a fit of 2.5.
    EXPECT_DOUBLE_EQ(LimitScale(c.scale, c.fit), c.expected);
  }
}

// Standing exactly on a limit already counts as the end, so the command goes off there and not one
// step later.
TEST(ZoomAvailability, FollowsTheLimits) {
  EXPECT_FALSE(CanZoomIn(1.0 / 32));
  EXPECT_TRUE(CanZoomIn(1.0 / 16));
  EXPECT_TRUE(CanZoomOut(0.5, 0.25));
  EXPECT_FALSE(CanZoomOut(1.0, 0.25));
  EXPECT_TRUE(CanZoomOut(2.0, 2.5));
  EXPECT_FALSE(CanZoomOut(2.5, 2.5));
}

TEST(FitRectToAspect, GrowsTheShortSideAndRefusesAnEmptyClient) {
  struct Case {
    IntPoint a, b;
    int cw, ch;
    IntPoint ea, eb;
    bool done;
  };
  // The client's ratio is 2 to 1. A 100 x 10 rectangle grows to 100 x 50; corners given in
  // reverse, (50, 40) and (10, 0), are sorted first, then 40 x 40 widens to 80 x 40. A refused
  // client leaves both corners as they were.
  for (const Case& c : {Case{{0, 0}, {100, 10}, 400, 200, {0, 0}, {100, 50}, true},
                        Case{{0, 0}, {10, 100}, 400, 200, {0, 0}, {200, 100}, true},
                        Case{{50, 40}, {10, 0}, 400, 200, {10, 0}, {90, 40}, true},
                        Case{{0, 0}, {100, 10}, 0, 0, {0, 0}, {100, 10}, false},
                        Case{{0, 0}, {100, 10}, 400, 1, {0, 0}, {100, 10}, false}}) {
    IntPoint a = c.a, b = c.b;
    EXPECT_EQ(FitRectToAspect(a, b, c.cw, c.ch), c.done);
    EXPECT_EQ(a.x, c.ea.x);
    EXPECT_EQ(a.y, c.ea.y);
    EXPECT_EQ(b.x, c.eb.x);
    EXPECT_EQ(b.y, c.eb.y);
  }
}

TEST(KeepInside, CentresSmallImagesAndClosesGapsOfLargeOnes) {
  struct Case {
    double left, right, expected;
  };
  // Port 200 wide: the offset to apply to the image's left edge.
  // The last: an extent with the engine's rounding noise (24 wide, plus a
  // last bit) still leaves 176 whole pixels, so the image is centred at 88.
  for (const Case& c : {Case{10, 60, 65}, Case{-30, 20, 105}, Case{20, 420, -20}, Case{-300, 100, 100},
                        Case{-100, 300, 0}, Case{4, 28.000000000000004, 84}}) {
    SCOPED_TRACE(testing::Message() << c.left << ".." << c.right);
    // An image from 10 to 60 is 50 wide and belongs at (200 - 50) / 2 = 75, hence 65. One from 20
    // to 420 only loses its gap of 20 at the left.
    EXPECT_DOUBLE_EQ(KeepInsideOffset(200, 100, c.left, 0, c.right, 100).dx, c.expected);
  }
}

TEST(Scrolling, PercentsAreClampedAndTheWheelCountsNotches) {
  const IntPoint p = PercentOffset(150, -150, 200, 100);
  EXPECT_EQ(p.x, 200);
  EXPECT_EQ(p.y, -100);
  // Fractions are dropped: 5 percent of 210 is 10.5 and gives 10.
  EXPECT_EQ(PercentOffset(5, 1, 210, 99).x, 10);
  EXPECT_EQ(PercentOffset(5, 1, 210, 99).y, 0);
  EXPECT_EQ(WheelNotches(120), -1);
  EXPECT_EQ(WheelNotches(-240), 2);
  EXPECT_EQ(WheelNotches(60), 0);
  EXPECT_DOUBLE_EQ(WheelScaleFactor(-1), 1.1);
  EXPECT_DOUBLE_EQ(WheelScaleFactor(1), 1.0 / 1.1);
  EXPECT_EQ(ThumbTrackMove(30, 30, 50, 200), 0);
  // The thumb's travel is scaled from page to window: (40 - 30) * 200 / 50 = 40.
  EXPECT_EQ(ThumbTrackMove(40, 30, 50, 200), 40);
  EXPECT_EQ(ThumbTrackMove(40, 30, 0, 200), 2000) << "a page of 0 counts as 1";
}

TEST(Navigation, OneTickMovesZoomsAndTurnsByTheKeysHeld) {
  using navigation::Keys;
  struct Case {
    const char* what;
    Keys keys;
    int dx, dy, turn;
    double scale;
  };
  Keys right;
  right.right = true;
  Keys ctrlRight = right;
  ctrlRight.ctrl = true;
  Keys ctrlPageDown;
  ctrlPageDown.ctrl = ctrlPageDown.pageDown = true;
  Keys pageDown;
  pageDown.pageDown = true;
  Keys both;
  both.add = both.subtract = both.multiply = both.divide = true;
  Keys add;
  add.add = true;
  Keys up;
  up.up = true;
  // Ctrl makes an arrow step finer, 1 instead of 5, but turns Page Down sideways. Opposite keypad
  // keys held together cancel out.
  for (const Case& c : {Case{"right", right, 5, 0, 0, 0.0}, Case{"ctrl right", ctrlRight, 1, 0, 0, 0.0},
                        Case{"ctrl page down", ctrlPageDown, 100, 0, 0, 0.0},
                        Case{"page down", pageDown, 0, 100, 0, 0.0}, Case{"all four keypad", both, 0, 0, 0, 0.0},
                        Case{"keypad add", add, 0, 0, 0, -0.1}, Case{"up", up, 0, -5, 0, 0.0}}) {
    SCOPED_TRACE(c.what);
    const navigation::Step s = navigation::TickStep(c.keys);
    EXPECT_EQ(s.dx, c.dx);
    EXPECT_EQ(s.dy, c.dy);
    EXPECT_EQ(s.rotationSteps, c.turn);
    EXPECT_DOUBLE_EQ(s.scaleChange, c.scale);
  }
}

TEST(Navigation, TheLadderStepsAtOnceThenAfterTheDelayThenEveryTwentyMs) {
  // Each call takes the counter the previous one returned; a period of -1 means the running timer
  // is kept.
  navigation::Pace p = navigation::NextPace(navigation::kStartCounter, 1);
  EXPECT_EQ(p.periodMs, 350);
  p = navigation::NextPace(p.counter, 1);
  EXPECT_EQ(p.periodMs, 20);
  EXPECT_EQ(p.counter, 0);
  p = navigation::NextPace(p.counter, 1);
  EXPECT_EQ(p.periodMs, -1) << "the 20 ms timer runs on";
}

TEST(BusyTimer, RaisesTheFlagOnlyAfterHalfASecondAndStopsAtOnce) {
  PfManualClock clock;
  BusyTimer timer;
  ASSERT_TRUE(timer.Start());
  // If the clock moved before the thread began its wait, the 499 ms would not count toward that
  // wait and the boundary check would fail.
  ASSERT_TRUE(suite_test::WaitUntil("the timer waits", [&] { return clock.PendingWaits() > 0; }));
  clock.Advance(499);
  EXPECT_FALSE(timer.IsBusy());
  clock.Advance(1);
  // The flag is raised on the timer's thread, so it may appear a little after the clock has moved.
  ASSERT_TRUE(suite_test::WaitUntil("the flag after 500 ms", [&] { return timer.IsBusy(); }));
  timer.Stop();
  EXPECT_FALSE(timer.IsRunning());

  // A stop before the time ends the thread without the flag; a second start
  // ends the first timer.
  ASSERT_TRUE(timer.Start());
  EXPECT_FALSE(timer.IsBusy()) << "a start clears the flag";
  ASSERT_TRUE(timer.Start());
  ASSERT_TRUE(suite_test::WaitUntil("one timer waits", [&] { return clock.PendingWaits() == 1; }));
  timer.Stop();
  // Moving well past 500 ms shows that neither of the two starts left a wait behind that could
  // still raise the flag.
  clock.Advance(1000);
  EXPECT_FALSE(timer.IsBusy());
}
