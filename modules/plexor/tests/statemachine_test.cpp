// The state machine engine: transitions, the event queue and the timers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plexor_test_support.h"

using namespace plexor_test;

namespace {

// Events that belong to no scanner command, for tests in which only order and number matter.
const CXStringEnum kA(100, "A"), kB(101, "B"), kC(102, "C"), kD(103, "D");

// The tests drive the engine by hand: SendEvent only queues, and the rows run when the test calls
// ProcessPendingEvents, on its own thread.
class StateMachineTest : public ::testing::Test {
 protected:
  // Adds a row whose action records "<name>:<parameter>".
  RecordAction* Row(const CXStringEnum& state, const CXStringEnum& event, const CXStringEnum& next,
                    const char* name, std::function<void(std::intptr_t)> then = {}) {
    // The machine is given a plain pointer. Holding each action through a unique_ptr keeps its
    // address the same when the vector grows.
    actions_.push_back(std::make_unique<RecordAction>(&log_, name, std::move(then)));
    machine_.AddNode(state, event, next, actions_.back().get());
    return actions_.back().get();
  }

  // Declared before the machine so that manual time is in force when the machine is built and
  // until it is gone.
  PfManualClock clock_{1000};
  Log log_;
  // Also declared before the machine, and so destroyed after it: the rows point to these actions.
  std::vector<std::unique_ptr<RecordAction>> actions_;
  CSStateMachine machine_;
};

TEST_F(StateMachineTest, StartsInNilWithNothingQueued) {
  EXPECT_EQ(machine_.GetState().Id(), -1);
  EXPECT_EQ(machine_.GetPendingEventCount(), 0);
}

TEST_F(StateMachineTest, EventsSentByAnActionRunAfterThoseAlreadyQueued) {
  machine_.SetState(S_READY);
  // D is sent while A is being handled and goes behind B and C. The same ProcessPendingEvents call
  // still reaches it, so the loop runs until the queue is empty and not just over the events it
  // found at the start.
  Row(S_READY, kA, S_READY, "A", [&](std::intptr_t) { machine_.SendEvent(kD, 4); });
  Row(S_READY, kB, S_READY, "B");
  Row(S_READY, kC, S_READY, "C");
  Row(S_READY, kD, S_READY, "D");
  EXPECT_EQ(machine_.SendEvent(kA, 1), 1);
  machine_.SendEvent(kB, 2);
  machine_.SendEvent(kC, 3);
  machine_.ProcessPendingEvents();
  EXPECT_EQ(log_.Entries(), (std::vector<std::string>{"A:1", "B:2", "C:3", "D:4"}));
  EXPECT_EQ(machine_.GetPendingEventCount(), 0);
}

TEST_F(StateMachineTest, NoQueuedEventIsLostWhateverTheirNumber) {
  machine_.SetState(S_READY);
  Row(S_READY, E_READ, S_READY, "read");
  // The second round reuses the queue emptied by the first, with more events; the parameters prove
  // that none is overwritten and that the order holds.
  for (int count : {6, 50}) {
    for (int i = 0; i < count; ++i) EXPECT_EQ(machine_.SendEvent(E_READ, i), 1);
    EXPECT_EQ(machine_.GetPendingEventCount(), count);
    machine_.ProcessPendingEvents();
    const std::vector<std::string> entries = log_.Entries();
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) EXPECT_EQ(entries[i], "read:" + std::to_string(i));
    log_.Clear();
  }
}

TEST_F(StateMachineTest, AnEventWithoutARowIsDroppedAndTheStateStays) {
  machine_.SetState(S_READY);
  // The event does have a row, but for another state: a row is found by state and event together.
  Row(S_SCAN_READ, E_DATA, S_START, "data");
  machine_.SendEvent(E_DATA, 0);
  machine_.ProcessPendingEvents();
  EXPECT_TRUE(machine_.GetState() == S_READY);
  EXPECT_EQ(log_.Size(), 0u);
}

TEST_F(StateMachineTest, TheRowsNextStateWinsOverTheActionsSetState) {
  machine_.SetState(S_READY);
  // The action runs first and the row's next state is set after it, so the S_START set here is
  // overwritten. An action cannot redirect a transition with SetState; it has to send an event.
  Row(S_READY, E_CMD_SCAN, S_SCAN_LOAD, "load", [&](std::intptr_t) { machine_.SetState(S_START); });
  machine_.SendEvent(E_CMD_SCAN, 0);
  machine_.ProcessPendingEvents();
  EXPECT_TRUE(machine_.GetState() == S_SCAN_LOAD);
  EXPECT_STREQ(static_cast<const char*>(machine_.GetState()), "S_SCAN_LOAD");
}

TEST_F(StateMachineTest, ActionsSeeTheOldStateAndQueuedEventsSeeTheNewOne) {
  machine_.SetState(S_READY);
  // An event's row is looked up when the event is taken from the queue, not when it is sent.
  // E_READY is sent in S_READY but handled in S_SCAN_LOAD; handled at once, it would have met the
  // decoy row below.
  Row(S_READY, E_CMD_SCAN, S_SCAN_LOAD, "load", [&](std::intptr_t) {
    EXPECT_TRUE(machine_.GetState() == S_READY);
    machine_.SendEvent(E_READY, 0);
  });
  Row(S_READY, E_READY, S_READY, "ready in S_READY");
  Row(S_SCAN_LOAD, E_READY, S_SCAN_START_PENDING, "ready in S_SCAN_LOAD");
  machine_.SendEvent(E_CMD_SCAN, 0);
  machine_.ProcessPendingEvents();
  EXPECT_EQ(log_.Entries(), (std::vector<std::string>{"load:0", "ready in S_SCAN_LOAD:0"}));
  EXPECT_TRUE(machine_.GetState() == S_SCAN_START_PENDING);
}

TEST_F(StateMachineTest, ALaterRowForThePairReplacesTheEarlierOne) {
  machine_.SetState(S_READY);
  // Both the action and the next state of this row have to give way, so the test checks the log
  // and the state.
  Row(S_READY, E_CMD_LOAD, S_LOADING, "first");
  Row(S_READY, E_CMD_LOAD, S_UNLOADING, "second");
  machine_.SendEvent(E_CMD_LOAD, 0);
  machine_.ProcessPendingEvents();
  EXPECT_EQ(log_.Entries(), (std::vector<std::string>{"second:0"}));
  EXPECT_TRUE(machine_.GetState() == S_UNLOADING);
}

TEST_F(StateMachineTest, ThePointerSizedParameterReachesTheAction) {
  machine_.SetState(S_READY);
  struct Request {
    int line;
  } request{1000};
  int seen = 0;
  Row(S_READY, E_CMD_SCAN_FROM_LINE, S_READY, "from line",
      [&](std::intptr_t p) { seen = reinterpret_cast<Request*>(p)->line; });
  // Only the address travels through the queue, so the sender has to keep the request alive until
  // the event is processed.
  machine_.SendEvent(E_CMD_SCAN_FROM_LINE, reinterpret_cast<std::intptr_t>(&request));
  machine_.ProcessPendingEvents();
  EXPECT_EQ(seen, 1000);
}

TEST_F(StateMachineTest, ANilStateHasNoRowsOfTheRealStates) {
  // The key of "[Nil]" (-1) is kept to 16 bits and meets no real state.
  for (const CXStringEnum* state : {&S_START, &S_READY, &S_WAITING_FOR_MEDIA}) {
    // No SetState comes before this, so the machine is still in its nil state; cut to 16 bits, -1
    // becomes 0xFFFF.
    Row(*state, E_CMD_INIT, *state, "init");
  }
  machine_.SendEvent(E_CMD_INIT, 0);
  machine_.ProcessPendingEvents();
  EXPECT_EQ(log_.Size(), 0u);
  EXPECT_EQ(machine_.GetState().Id(), -1);
}

TEST_F(StateMachineTest, EventsSentFromOtherThreadsAreAllQueued) {
  machine_.SetState(S_READY);
  Row(S_READY, E_DATA, S_READY, "data");
  {
    // The inner block ends the senders' lifetime before the count is read. How the four threads
    // interleave is open, so only the total of 4 * 100 is checked and not the order.
    std::vector<std::unique_ptr<TestThread>> senders;
    for (int t = 0; t < 4; ++t) {
      senders.push_back(std::make_unique<TestThread>("sender " + std::to_string(t) + " of 100 events", [&] {
        for (int i = 0; i < 100; ++i) machine_.SendEvent(E_DATA, i);
      }));
    }
  }
  EXPECT_EQ(machine_.GetPendingEventCount(), 400);
  machine_.ProcessPendingEvents();
  EXPECT_EQ(log_.Size(), 400u);
}

// Three registered timers, each with a row in S_READY that logs its expiry. The machine stays in
// that state, so an expiry is not dropped for want of a row.
class TimerTest : public StateMachineTest {
 protected:
  // The timers are declared further down but are members, so they are already built when this body
  // registers them. The order of these calls is the order in which simultaneous expiries are
  // reported.
  TimerTest() {
    machine_.SetState(S_READY);
    AddTimer(&warmUp_, "warm up");
    AddTimer(&load_, "load");
    AddTimer(&start_, "start");
  }
  // Registers the timer and a row that records its expiry as `name`.
  void AddTimer(CSEventTimer* timer, const char* name) {
    machine_.AddEventTimer(timer);
    Row(S_READY, timer->GetEvent(), S_READY, name);
  }
  // An expiry only becomes an event in EventTimerTick; without the processing after it, nothing
  // would reach the log.
  void Tick(ULONGLONG milliseconds) {
    clock_.Advance(milliseconds);
    machine_.EventTimerTick();
    machine_.ProcessPendingEvents();
  }

  CSEventTimer warmUp_{1000, E_TM_WARMING_UP, "Warm up timer"};
  CSEventTimer load_{1000, E_TM_LOAD, "Paper load/unload timer"};
  CSEventTimer start_{500, E_TM_SCAN_START, "Start scan timer"};
};

TEST_F(TimerTest, ATimerIsBuiltStoppedAndStartsAtItsPeriod) {
  EXPECT_FALSE(start_.IsRunning());
  EXPECT_EQ(start_.GetRemaining(), 0);
  start_.Start();
  EXPECT_EQ(start_.GetRemaining(), 500);
  EXPECT_STREQ(start_.GetName(), "Start scan timer");
  start_.Stop();
  EXPECT_FALSE(start_.IsRunning());
}

TEST_F(TimerTest, ShortIntervalsAddUpUntilTheyReach100ms) {
  warmUp_.Start();
  // 60 ms are below the 100 ms step and are carried over. With the next 50 they make 110, taken
  // off in one go: 1000 - 110 = 890. The count then starts again from nothing, so 99 change
  // nothing.
  Tick(60);
  EXPECT_EQ(warmUp_.GetRemaining(), 1000);
  Tick(50);
  EXPECT_EQ(warmUp_.GetRemaining(), 890);
  Tick(99);
  EXPECT_EQ(warmUp_.GetRemaining(), 890);
}

TEST_F(TimerTest, AnExpiredTimerFiresOnceAndStopsAtZero) {
  warmUp_.Start();
  // The tick overshoots the period by 150 ms; the remainder stops at 0 and does not go negative.
  Tick(1150);
  EXPECT_EQ(warmUp_.GetRemaining(), 0);
  EXPECT_EQ(log_.Entries(), (std::vector<std::string>{"warm up:0"}));
  Tick(5000);
  EXPECT_EQ(log_.Size(), 1u);
}

TEST_F(TimerTest, OnlyRunningTimersCountDownAndExpiriesComeInRegistrationOrder) {
  start_.Start();
  load_.Start();
  Tick(400);
  EXPECT_EQ(warmUp_.GetRemaining(), 0);
  EXPECT_EQ(load_.GetRemaining(), 600);
  EXPECT_EQ(start_.GetRemaining(), 100);
  // Both expire in this tick: load reaches exactly 0, start had only 100 left. Load is still
  // reported first, as it was registered first, although start was started earlier and was due
  // earlier.
  Tick(600);
  EXPECT_EQ(log_.Entries(), (std::vector<std::string>{"load:0", "start:0"}));
}

TEST_F(TimerTest, ASixthTimerIsIgnored) {
  // The fixture has registered three timers, so the first two of these take the fourth and fifth
  // places. The sixth has a row and is started, but as the machine does not hold it, its remainder
  // stays at 100.
  CSEventTimer fourth(100, kA, "fourth"), fifth(100, kB, "fifth"), sixth(100, kC, "sixth");
  AddTimer(&fourth, "fourth");
  AddTimer(&fifth, "fifth");
  AddTimer(&sixth, "sixth");
  fourth.Start();
  fifth.Start();
  sixth.Start();
  Tick(100);
  EXPECT_EQ(log_.Entries(), (std::vector<std::string>{"fourth:0", "fifth:0"}));
  EXPECT_EQ(sixth.GetRemaining(), 100);
}

TEST(StateMachineClock, TheTickCountersWrapAroundHarmlessly) {
  // The clock starts 41 ms before the 32-bit count returns to 0, so after 150 ms that count is
  // 109. Unsigned subtraction still gives 150 elapsed, and 1000 - 150 leaves 850.
  PfManualClock clock(0xFFFFFFFFull - 40);
  CSStateMachine machine;
  CSEventTimer timer(1000, E_TM_LOAD, "Paper load/unload timer");
  machine.AddEventTimer(&timer);
  timer.Start();
  clock.Advance(150);  // the 32-bit tick count passes 0
  machine.EventTimerTick();
  EXPECT_EQ(timer.GetRemaining(), 850);
}

}  // namespace
