// UiEntry: creation, commands, events with their pairs, flags with the
// change notification, forwarding, and elements that are gone.
#include <gtest/gtest.h>

#include <vector>

#include "pixtool_ui_entry.h"

namespace {

// Drives UiEntry, a single function that creates, commands, signals, flags and forwards by message
// number, and checks both its answer and the calls it passes on to the element's procedure.
// Recorder stands in as that procedure: it appends each call to g_calls and answers g_answer. The
// fixture resets these shared globals before each test, and Make empties the record again after
// creating an element, so a test counts only the calls it causes itself. Elements listed in made_
// are destroyed when the test ends.
struct Call {
  UiElement* element;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Call&) const = default;
};

// The procedure records its calls and answers `answer` (or, for
// kDestroyOnCall, destroys the element from inside the call).
std::vector<Call> g_calls;
LRESULT g_answer = 0;
// The message on which Recorder destroys its own element; set it after Make, since the constructor
// resets it.
UINT g_destroyOn = 0;

LRESULT Recorder(UiElement* element, UINT message, WPARAM wParam, LPARAM lParam) {
  g_calls.push_back(Call{element, message, wParam, lParam});
  // Recording comes first, so the UI_ELEMENT_DESTROYED call made from inside this one lands after
  // the message that triggered it. The element must not be read past this point.
  if (message == g_destroyOn) UiEntry(element, UI_ENTRY_DESTROY, 0, 0);
  return g_answer;
}

class UiEntryTest : public testing::Test {
 protected:
  UiEntryTest() {
    g_calls.clear();
    g_answer = 0;
    g_destroyOn = 0;
  }
  ~UiEntryTest() override {
    // Destruction notifies Recorder too, so this adds to g_calls; the next fixture's constructor
    // clears them.
    for (UiElement* element : made_) UiEntry(element, UI_ENTRY_DESTROY, 0, 0);
  }
  UiElement* Make(LPARAM userValue = 0) {
    auto* element = reinterpret_cast<UiElement*>(
        UiEntry(nullptr, UI_ENTRY_CREATE, reinterpret_cast<WPARAM>(&Recorder), userValue));
    made_.push_back(element);
    // Drops the creation notice.
    g_calls.clear();
    return element;
  }
  std::vector<UINT> Messages() const {
    std::vector<UINT> messages;
    for (const Call& call : g_calls) messages.push_back(call.message);
    return messages;
  }

  // A test that calls UiEntry directly to create or clone must add the result here; one whose
  // element destroys itself must take it out.
  std::vector<UiElement*> made_;
};

TEST_F(UiEntryTest, CreationAndDestructionNotifyOnceAndTheElementIsThenGone) {
  // Make would erase the creation notice checked below. The + 7 shows that creation goes by
  // message group, not by the exact number.
  auto* element = reinterpret_cast<UiElement*>(
      UiEntry(nullptr, UI_ENTRY_CREATE + 7, reinterpret_cast<WPARAM>(&Recorder), 42));
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->magic, UI_ELEMENT_MAGIC);
  EXPECT_EQ(element->userValue, 42);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0], (Call{element, UI_ELEMENT_CREATED, reinterpret_cast<WPARAM>(element), 0}));

  g_calls.clear();
  EXPECT_EQ(UiEntry(element, UI_ENTRY_DESTROY, 0, 0), 1);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0], (Call{element, UI_ELEMENT_DESTROYED, reinterpret_cast<WPARAM>(element), 0}));

  // The freed element is never read: every message for it answers 0.
  g_calls.clear();
  for (UINT message : std::vector<UINT>{UI_ENTRY_DESTROY, UI_ENTRY_GET_USER_VALUE, UI_ENTRY_SET_VALUE, UI_ENTRY_POINTER_DOWN,
                       UI_ENTRY_FLAGS, UI_ENTRY_FORWARD + 1}) {
    EXPECT_EQ(UiEntry(element, message, 1, 1), 0) << std::hex << message;
  }
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(UiEntryTest, CommandsReadAndWriteValuesAndCloneWithoutNotification) {
  UiElement* element = Make(7);
  EXPECT_EQ(UiEntry(element, UI_ENTRY_SET_VALUE, 1234, 0), 1);
  EXPECT_EQ(UiEntry(element, UI_ENTRY_GET_VALUE, 0, 0), 1234);
  EXPECT_EQ(UiEntry(element, UI_ENTRY_GET_USER_VALUE, 0, 0), 7);
  // Needs 41 bits: cut to 32 it would come back as 0x456789AB.
  const auto pointerValue = static_cast<WPARAM>(0x123456789AB);
  EXPECT_EQ(UiEntry(element, UI_ENTRY_SET_VALUE, pointerValue, 0), 1);
  EXPECT_EQ(UiEntry(element, UI_ENTRY_GET_VALUE, 0, 0), static_cast<LRESULT>(pointerValue)) << "64-bit values stay whole";

  // The clone copies the value, but its user value comes from wParam: 99 here, while the source
  // keeps 7.
  auto* clone = reinterpret_cast<UiElement*>(UiEntry(element, UI_ENTRY_CLONE, 99, 0));
  ASSERT_NE(clone, nullptr);
  made_.push_back(clone);
  EXPECT_NE(clone, element);
  EXPECT_EQ(UiEntry(clone, UI_ENTRY_GET_VALUE, 0, 0), static_cast<LRESULT>(pointerValue));
  EXPECT_EQ(UiEntry(clone, UI_ENTRY_GET_USER_VALUE, 0, 0), 99);
  EXPECT_EQ(UiEntry(element, UI_ENTRY_GET_USER_VALUE, 0, 0), 7);
  EXPECT_TRUE(g_calls.empty()) << "no notification for a clone";
  EXPECT_EQ(UiEntry(element, 0x10006, 0, 0), 0) << "an unknown command";
  EXPECT_EQ(UiEntry(element, 0x40001, 0, 0), 0) << "an unknown group";
}

// One event and the procedure's answer to it, which UiEntry must return; the two flags tell
// whether the element's current and last pairs then equal the pair sent.
struct EventCase {
  UINT event;
  UINT forwarded;
  LRESULT answer;
  bool takesCurrent;
  bool takesLast;
};

// The ASK events store their pair only when the procedure answers nonzero, whereas plain down and
// up store it even on 0. Down and up also set last; move, drag and track set current alone.
TEST_F(UiEntryTest, EventsForwardAndTakeTheirPairAsTheProcedureAllows) {
  const EventCase cases[] = {
      {UI_ENTRY_POINTER_MOVE, UI_ELEMENT_POINTER_MOVE, 5, true, false},
      {UI_ENTRY_POINTER_DOWN, UI_ELEMENT_POINTER_DOWN, 0, true, true},
      {UI_ENTRY_POINTER_DOWN_ASK, UI_ELEMENT_POINTER_DOWN_ASK, 0, false, false},
      {UI_ENTRY_POINTER_DOWN_ASK, UI_ELEMENT_POINTER_DOWN_ASK, 1, true, true},
      {UI_ENTRY_POINTER_UP, UI_ELEMENT_POINTER_UP, 0, true, true},
      {UI_ENTRY_POINTER_DRAG_ASK, UI_ELEMENT_POINTER_DRAG_ASK, 0, false, false},
      {UI_ENTRY_POINTER_DRAG_ASK, UI_ELEMENT_POINTER_DRAG_ASK, 3, true, false},
      {UI_ENTRY_POINTER_TRACK_ASK, UI_ELEMENT_POINTER_TRACK_ASK, 0, false, false},
      {UI_ENTRY_POINTER_TRACK_ASK, UI_ELEMENT_POINTER_TRACK_ASK, 2, true, false},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.event << " answered " << c.answer);
    // A fresh element for each case, because all send the same pair and one stored earlier would
    // spoil the cases that expect none.
    UiElement* element = Make();
    g_answer = c.answer;
    EXPECT_EQ(UiEntry(element, c.event, 10, -20), c.answer);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0], (Call{element, c.forwarded, 10, -20}));
    EXPECT_EQ(element->current == (UiPair{10, -20}), c.takesCurrent);
    EXPECT_EQ(element->last == (UiPair{10, -20}), c.takesLast);
  }
}

TEST_F(UiEntryTest, AMoveToTheSamePairIsForwardedOnce) {
  UiElement* element = Make();
  g_answer = 1;
  EXPECT_EQ(UiEntry(element, UI_ENTRY_POINTER_MOVE, 3, 4), 1);
  // Answered 0 without reaching the procedure, which would have answered 1. A change in one
  // coordinate, as in (3, 5), is enough to forward again.
  EXPECT_EQ(UiEntry(element, UI_ENTRY_POINTER_MOVE, 3, 4), 0);
  EXPECT_EQ(UiEntry(element, UI_ENTRY_POINTER_MOVE, 3, 5), 1);
  EXPECT_EQ(Messages(), (std::vector<UINT>{UI_ELEMENT_POINTER_MOVE, UI_ELEMENT_POINTER_MOVE}));
}

// wParam is the bit number; lParam 1 sets it, 0 clears it and -1 only reads it. For bit 3 the
// answers run 0 (set), 8 (read), 8 (clear), 0 (read).
TEST_F(UiEntryTest, FlagsAnswerTheOldBitAndBit31DeliversOneChangeNotice) {
  UiElement* element = Make();
  element->notifyValue = 77;
  EXPECT_EQ(UiEntry(element, UI_ENTRY_FLAGS, 3, 1), 0);
  EXPECT_EQ(UiEntry(element, UI_ENTRY_FLAGS, 3, -1), 8) << "masked, not shifted";
  EXPECT_EQ(UiEntry(element, UI_ENTRY_FLAGS + 5, 3, 0), 8) << "any message of the group";
  EXPECT_EQ(UiEntry(element, UI_ENTRY_FLAGS, 3, -1), 0);
  // Bit 32 is out of range and must not wrap round to bit 0.
  EXPECT_EQ(UiEntry(element, UI_ENTRY_FLAGS, 32, 1), 0);
  EXPECT_EQ(element->flags, 0u);
  EXPECT_TRUE(g_calls.empty());

  // The notice goes out before this call returns, carrying notifyValue in wParam, and the due bit
  // is cleared, so the next command sends none.
  EXPECT_EQ(UiEntry(element, UI_ENTRY_FLAGS, 31, 1), 0);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0], (Call{element, UI_ELEMENT_CHANGED, 77, 0}));
  EXPECT_EQ(element->flags & UI_ELEMENT_CHANGE_DUE, 0u);
  EXPECT_EQ(UiEntry(element, UI_ENTRY_GET_VALUE, 0, 0), 0);
  EXPECT_EQ(g_calls.size(), 1u) << "delivered once";

  // A notice due on the element argument follows a creation too.
  element->flags |= UI_ELEMENT_CHANGE_DUE;
  auto* other = reinterpret_cast<UiElement*>(UiEntry(element, UI_ENTRY_CREATE, reinterpret_cast<WPARAM>(&Recorder), 0));
  made_.push_back(other);
  // The first entry is left from the bit 31 step. The new element's creation notice comes next,
  // then the one due on the element passed in.
  EXPECT_EQ(Messages(), (std::vector<UINT>{UI_ELEMENT_CHANGED, UI_ELEMENT_CREATED, UI_ELEMENT_CHANGED}));
  EXPECT_EQ(g_calls.back().element, element);
}

TEST_F(UiEntryTest, ForwardedMessagesReachTheProcedureUnchanged) {
  UiElement* element = Make();
  g_answer = 31;
  // Unlike events, which arrive under a UI_ELEMENT number, a forwarded message keeps its own.
  EXPECT_EQ(UiEntry(element, UI_ENTRY_FORWARD + 0x44, 5, 6), 31);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0], (Call{element, UI_ENTRY_FORWARD + 0x44, 5, 6}));
  EXPECT_EQ(UiEntry(nullptr, UI_ENTRY_FORWARD, 5, 6), 0);
}

TEST_F(UiEntryTest, AProcedureThatDestroysItsElementDuringAnEventIsSafe) {
  UiElement* element = Make();
  made_.clear();  // destroyed by its procedure
  g_destroyOn = UI_ELEMENT_POINTER_DOWN;
  g_answer = 4;
  // Leaves a notice pending, so that the check below can show it is dropped with the element.
  element->flags |= UI_ELEMENT_CHANGE_DUE;
  // The procedure's answer is still returned although the element is gone by then.
  EXPECT_EQ(UiEntry(element, UI_ENTRY_POINTER_DOWN, 1, 2), 4);
  EXPECT_EQ(Messages(), (std::vector<UINT>{UI_ELEMENT_POINTER_DOWN, UI_ELEMENT_DESTROYED}))
      << "no pair is stored and no notice sent for a freed element";
  EXPECT_EQ(UiEntry(element, UI_ENTRY_GET_VALUE, 0, 0), 0);
}

TEST_F(UiEntryTest, AnElementWithoutAProcedureAnswersZero) {
  auto* element = reinterpret_cast<UiElement*>(UiEntry(nullptr, UI_ENTRY_CREATE, 0, 0));
  ASSERT_NE(element, nullptr);
  made_.push_back(element);
  EXPECT_EQ(UiEntry(element, UI_ENTRY_POINTER_DOWN, 1, 2), 0);
  // The pair is stored even with no procedure to call.
  EXPECT_EQ(element->current, (UiPair{1, 2}));
  EXPECT_EQ(UiEntry(element, UI_ENTRY_FORWARD, 1, 2), 0);
}

}  // namespace
