// The event queue: arrival order across the ring's wrap, no event lost past
// five with the overflow still noted, and an empty queue's Get.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basekit_objects.h"
#include "pf/debug_output.h"
#include "x_event_queue.h"

namespace {

// The tests put numbered events into the queue, drain it into a list of id and parameter pairs,
// and compare that list with the expected order. Two of them also capture the debug output,
// because the queue reports overflow and underflow there. Comparing whole pairs shows that each
// parameter stays with its event.
struct Taken {
  int id;
  intptr_t param;
  bool operator==(const Taken&) const = default;
};

// The count is checked before Get, since a Get on an empty queue writes an underflow note that
// would spoil captured output.
std::vector<Taken> TakeAll(CXEventQueue& queue) {
  std::vector<Taken> taken;
  CXStringEnum event;
  intptr_t param = 0;
  while (queue.GetCount() > 0 && queue.Get(event, param)) taken.push_back({event.Id(), param});
  return taken;
}

// The parameter is ten times the id, so event 3 carries 30 and a mixed-up pair is visible.
void PutNumbered(CXEventQueue& queue, int first, int count) {
  for (int id = first; id < first + count; ++id) queue.Put(CXStringEnum(id, "ev"), id * 10);
}

TEST(EventQueue, KeepsArrivalOrderAcrossTheWrap) {
  CXEventQueue queue;
  PutNumbered(queue, 0, 3);
  EXPECT_EQ(TakeAll(queue), (std::vector<Taken>{{0, 0}, {1, 10}, {2, 20}}));
  PutNumbered(queue, 3, 5);  // entries 3, 4, then 0, 1, 2 of the ring
  EXPECT_EQ(queue.GetCount(), 5);
  EXPECT_EQ(TakeAll(queue), (std::vector<Taken>{{3, 30}, {4, 40}, {5, 50}, {6, 60}, {7, 70}}));
}

TEST(EventQueue, KeepsEventsPastFiveAndNotesTheOverflow) {
  PfDebugOutputCapture output;
  CXEventQueue queue;
  PutNumbered(queue, 0, 2);
  TakeAll(queue);  // the ring's start is now entry 2
  PutNumbered(queue, 10, 5);
  EXPECT_EQ(output.Text(), "");
  // Five events are already waiting, so each of these seven puts is noted once, and all 12 stay
  // queued.
  PutNumbered(queue, 15, 7);
  std::string sevenNotes;
  for (int i = 0; i < 7; ++i) sevenNotes += "CXEventQueue::Put: Overflow\n";
  EXPECT_EQ(output.Text(), sevenNotes);
  ASSERT_EQ(queue.GetCount(), 12);
  std::vector<Taken> expected;
  for (int id = 10; id < 22; ++id) expected.push_back({id, id * 10});
  EXPECT_EQ(TakeAll(queue), expected);
  PutNumbered(queue, 30, 3);
  EXPECT_EQ(TakeAll(queue), (std::vector<Taken>{{30, 300}, {31, 310}, {32, 320}})) << "the grown ring goes on";
}

TEST(EventQueue, GetFromAnEmptyQueueLeavesTheOutputs) {
  PfDebugOutputCapture output;
  CXEventQueue queue;
  CXStringEnum event(7, "evKept");
  intptr_t param = 99;
  EXPECT_FALSE(queue.Get(event, param));
  EXPECT_EQ(event.Id(), 7);
  EXPECT_EQ(param, 99);
  // Unlike the overflow note, this text ends without a newline.
  EXPECT_EQ(output.Text(), "CXEventQueue::Get: Underflow");
}

}  // namespace
