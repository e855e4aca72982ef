// The engine: a pair without a transition runs nothing; the action runs in
// the old state and the next state follows; events sent or posted while an
// action runs are processed after it, in order, in the state it entered,
// however many; processing belongs to the machine's own thread; the current
// state reads consistently from another thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "recording_machine.h"

namespace {

using scan_machine_test::ActionRun;
using scan_machine_test::ProcessingMachine;
using scan_machine_test::RecordingAction;

// The tests drive a small cycle of three states: kGo leads from first to second, kOn to third and
// kOff back to first. Each transition has an action that records its name, the state it ran in and
// the parameter, so the order of the records shows how the engine worked. An action's `then` hook
// sends or posts further events from inside a running transition. The last test posts from another
// thread and leaves the processing to the owner.
const CXStringEnumData kFirst(1, "stFirst", 0x21);
const CXStringEnumData kSecond(2, "stSecond", 0x44);
const CXStringEnumData kThird(3, "stThird", 0xC0);
const CXStringEnum kGo(4, "evGo");
const CXStringEnum kOn(5, "evOn");
const CXStringEnum kOff(6, "evOff");

class Engine : public ::testing::Test {
 protected:
  void SetUp() override {
    machine.AddTransition(kFirst, kGo, kSecond, &go);
    machine.AddTransition(kSecond, kOn, kThird, &on);
    machine.AddTransition(kThird, kOff, kFirst, &off);
    machine.SetCurrentState(kFirst);
  }

  std::vector<ActionRun> runs;
  ProcessingMachine machine;
  // The actions are handed the machine and the record list, so both are declared before them.
  RecordingAction go{"ActGo", machine, runs};
  RecordingAction on{"ActOn", machine, runs};
  RecordingAction off{"ActOff", machine, runs};
};

// Both calls return 0 and leave the state alone: stFirst has a transition for kGo only.
TEST_F(Engine, PairWithoutTransitionRunsNothing) {
  EXPECT_EQ(machine.ProcessEvent(kOn, 0), 0);
  EXPECT_EQ(machine.SendEvent(kOff, 0), 0);
  EXPECT_TRUE(runs.empty());
  EXPECT_EQ(machine.GetCurrentState().Id(), kFirst.Id());
  EXPECT_EQ(machine.FindTransition(kFirst, kOn), nullptr);
}

TEST_F(Engine, ActionRunsInTheOldStateThenTheNextBecomesCurrent) {
  EXPECT_EQ(machine.ProcessEvent(kGo, 77), 1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].action, "ActGo");
  // The record holds stFirst because the state changes only after the action has returned.
  EXPECT_EQ(runs[0].stateId, kFirst.Id());
  EXPECT_EQ(runs[0].param, 77);
  const CXStringEnumData current = machine.GetCurrentState();
  EXPECT_EQ(current.Id(), kSecond.Id());
  EXPECT_STREQ(static_cast<const char*>(current), "stSecond");
  EXPECT_EQ(current.GetData(), 0x44u);
  EXPECT_EQ(machine.GetCurrentStateWord().id, kSecond.Id());
  EXPECT_EQ(machine.GetCurrentStateWord().flags, 0x44u);
}

TEST_F(Engine, PostedEventRunsAfterTheTransitionInTheNewState) {
  go.then = [&](intptr_t) {
    machine.PostEvent(kOn, 5);
    // The count is already 1 here, as the action records its run before it calls the hook; a
    // second record would mean kOn had run nested.
    EXPECT_EQ(runs.size(), 1u) << "posting only queues";
  };
  machine.SendEvent(kGo, 0);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].action, "ActOn");
  EXPECT_EQ(runs[1].stateId, kSecond.Id());
  EXPECT_EQ(runs[1].param, 5);
  EXPECT_EQ(machine.GetCurrentState().Id(), kThird.Id());
}

TEST_F(Engine, SendFromAnActionReturnsAtOnceAndTheLoopTakesItInOrder) {
  go.then = [&](intptr_t) {
    machine.SendEvent(kOn, 1);
    machine.SendEvent(kOff, 2);
    EXPECT_EQ(runs.size(), 1u) << "the running loop owns the token";
    // Still stFirst, since the transition for kGo is not finished. Afterwards kOn runs in stSecond
    // and kOff in stThird, which closes the cycle back to stFirst.
    EXPECT_EQ(machine.GetCurrentState().Id(), kFirst.Id());
  };
  machine.SendEvent(kGo, 0);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].action, "ActOn");
  EXPECT_EQ(runs[2].action, "ActOff");
  EXPECT_EQ(runs[2].stateId, kThird.Id());
  EXPECT_EQ(machine.GetCurrentState().Id(), kFirst.Id());
}

TEST_F(Engine, NoEventIsLostWhileAnActionKeepsTheLoopBusy) {
  // A modal dialog in an action pumps notifications: many events arrive
  // before the action ends; the last one is the one the machine waits for.
  go.then = [&](intptr_t) {
    // With kOn after them, seven events wait at once. The six offs are taken in stSecond, match
    // nothing and are dropped, so kOn still gets its turn.
    for (int i = 0; i < 6; ++i) machine.SendEvent(kOff, i);
    machine.SendEvent(kOn, 42);
  };
  machine.SendEvent(kGo, 0);
  ASSERT_EQ(runs.size(), 2u) << "the offs find no transition in stSecond";
  EXPECT_EQ(runs[1].action, "ActOn");
  EXPECT_EQ(runs[1].param, 42);
  EXPECT_EQ(machine.GetCurrentState().Id(), kThird.Id());
}

TEST_F(Engine, AddingUnderAStoredKeyReplacesTheTransition) {
  RecordingAction other("ActOther", machine, runs);
  machine.AddTransition(kFirst, kGo, kThird, &other);
  // The count stays at the three from SetUp, because the pair of kFirst and kGo was already
  // stored.
  EXPECT_EQ(machine.GetTransitionCount(), 3u);
  machine.SendEvent(kGo, 0);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].action, "ActOther");
  EXPECT_EQ(machine.GetCurrentState().Id(), kThird.Id());
}

// A default-made action and one given a null name report the same placeholder, but the second
// keeps its environment. Execute on the unnamed one must simply return.
TEST(EngineAction, AnActionMadeWithoutANameIsNotDefinedAndDoesNothing) {
  CXAction unnamed;
  EXPECT_STREQ(unnamed.GetName(), "*Not Defined*");
  EXPECT_EQ(unnamed.GetEnvironment(), nullptr);
  unnamed.Execute(7);
  CXActionEnvironment environment;
  const CXAction nullName(&environment, nullptr);
  EXPECT_STREQ(nullName.GetName(), "*Not Defined*");
  EXPECT_EQ(nullName.GetEnvironment(), &environment);
  EXPECT_STREQ(CXAction(&environment, "ActReady").GetName(), "ActReady");
}

// States 73 and event 37 give 18688 + 37 = 18725. Keys stay distinct only while event ids are
// below 256: state 0 with event 256 would equal state 1 with event 0.
TEST(EngineKey, StateIdTimes256PlusEventId) {
  EXPECT_EQ(CXStateMachine::MakeKey(CXStringEnum(73, "s"), CXStringEnum(37, "e")), 73 * 256 + 37);
  EXPECT_EQ(CXStateMachine::MakeKey(CXStringEnum(0, "s"), CXStringEnum(0, "e")), 0);
}

// PostEvent is allowed from any thread because it only queues; the action runs when the owner
// calls ProcessQueue. The join makes sure the event is there first.
TEST_F(Engine, AnotherThreadsEventsWaitForTheOwner) {
  std::thread other([&] { machine.PostEvent(kGo, 3); });
  other.join();
  EXPECT_TRUE(runs.empty());
  machine.ProcessQueue();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].param, 3);
}

}  // namespace
