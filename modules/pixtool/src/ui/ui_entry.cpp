// UiEntry over a set of live elements: an element is known to be alive by
// the set, never by reading the memory of one that may have been freed.
#include "pixtool_ui_entry.h"

#include <mutex>
#include <new>
#include <unordered_set>

namespace {

// Elements are driven through one entry point, UiEntry, which takes the group of a message from
// its high 16 bits and creates an element, runs a command, passes on a pointer event or changes a
// flag. This set decides whether a passed pointer may be used at all. Element procedures may call
// back into UiEntry or destroy their element, so the mutex is held only for a single set operation
// and never during a procedure call, and liveness is asked again after such calls.
class UiElementSet {
 public:
  void Add(UiElement* element) {
    std::lock_guard<std::mutex> guard(mutex_);
    elements_.insert(element);
  }
  // True when the element was live (and is no more).
  bool Remove(UiElement* element) {
    std::lock_guard<std::mutex> guard(mutex_);
    return elements_.erase(element) != 0;
  }
  bool Contains(const UiElement* element) {
    if (!element) return false;
    std::lock_guard<std::mutex> guard(mutex_);
    return elements_.count(const_cast<UiElement*>(element)) != 0;
  }

 private:
  std::mutex mutex_;
  std::unordered_set<UiElement*> elements_;
};

UiElementSet& LiveUiElements() {
  static UiElementSet* live = new UiElementSet;  // elements may outlive static destruction
  return *live;
}

LRESULT CallElementProcedure(UiElement* element, UINT message, WPARAM wParam, LPARAM lParam) {
  return element->procedure ? element->procedure(element, message, wParam, lParam) : 0;
}

UiElement* EnterElement(UiElement* element) {
  // Null passes through, so the creator can test a failed allocation after this call.
  if (element) LiveUiElements().Add(element);
  return element;
}

LRESULT CreateElement(WPARAM procedure, LPARAM userValue) {
  auto* element = EnterElement(new (std::nothrow) UiElement{});
  if (!element) return 0;
  element->magic = UI_ELEMENT_MAGIC;
  element->procedure = reinterpret_cast<UiElementProc>(procedure);
  element->userValue = userValue;
  // The procedure hears of the creation last, when the element is live and its fields are filled
  // in; its answer is not used.
  CallElementProcedure(element, UI_ELEMENT_CREATED, reinterpret_cast<WPARAM>(element), 0);
  return reinterpret_cast<LRESULT>(element);
}

LRESULT ElementCommand(UiElement* element, UINT message, WPARAM wParam) {
  switch (message) {
    case UI_ENTRY_DESTROY:
      // The procedure is told while the element is still live, so it can read the fields one last
      // time.
      CallElementProcedure(element, UI_ELEMENT_DESTROYED, reinterpret_cast<WPARAM>(element), 0);
      // The procedure may have destroyed it already.
      if (LiveUiElements().Remove(element)) {
        element->magic = 0;
        delete element;
      }
      return 1;
    case UI_ENTRY_CLONE: {
      // A clone takes over the procedure, value, flags and pointer pairs; only the user value is
      // new. Its procedure gets no creation message.
      auto* clone = new (std::nothrow) UiElement(*element);
      if (!clone) return 0;
      clone->userValue = static_cast<LONG_PTR>(wParam);
      return reinterpret_cast<LRESULT>(EnterElement(clone));
    }
    case UI_ENTRY_GET_VALUE: return element->value;
    case UI_ENTRY_SET_VALUE: element->value = static_cast<LONG_PTR>(wParam); return 1;
    case UI_ENTRY_GET_USER_VALUE: return element->userValue;
    default: return 0;
  }
}

struct UiEventRow {
  UINT event;
  UINT procedureMessage;
  bool onlyWhenChanged;  // an unchanged pair is not forwarded
  bool needsConsent;     // the pair is taken only when the procedure answers nonzero
  bool commits;          // the last pair is set as well as the current one
};

// Events without a row here answer 0 and never reach the procedure.
constexpr UiEventRow kUiEvents[] = {
    {UI_ENTRY_POINTER_MOVE, UI_ELEMENT_POINTER_MOVE, true, false, false},
    {UI_ENTRY_POINTER_DOWN, UI_ELEMENT_POINTER_DOWN, false, false, true},
    {UI_ENTRY_POINTER_DOWN_ASK, UI_ELEMENT_POINTER_DOWN_ASK, false, true, true},
    {UI_ENTRY_POINTER_UP, UI_ELEMENT_POINTER_UP, false, false, true},
    {UI_ENTRY_POINTER_DRAG_ASK, UI_ELEMENT_POINTER_DRAG_ASK, false, true, false},
    {UI_ENTRY_POINTER_TRACK_ASK, UI_ELEMENT_POINTER_TRACK_ASK, false, true, false},
};

LRESULT ElementEvent(UiElement* element, UINT message, WPARAM wParam, LPARAM lParam) {
  for (const UiEventRow& row : kUiEvents) {
    if (row.event != message) continue;
    const UiPair pair{wParam, lParam};
    // A move to the pair already held, say (5, 7) after (5, 7), ends here without a call.
    if (row.onlyWhenChanged && element->current == pair) return 0;
    const LRESULT result = CallElementProcedure(element, row.procedureMessage, wParam, lParam);
    if (!LiveUiElements().Contains(element)) return result;  // the procedure destroyed it
    if (!row.needsConsent || result != 0) {
      // The pair is stored after the call, so during it the procedure still finds the previous one
      // in current.
      element->current = pair;
      if (row.commits) element->last = pair;
    }
    return result;
  }
  return 0;
}

LRESULT ElementFlag(UiElement* element, WPARAM bit, LPARAM change) {
  // Flags has 32 bits, and a shift by 32 or more would be undefined.
  if (bit >= 32) return 0;
  const DWORD mask = DWORD{1} << bit;
  const DWORD old = element->flags & mask;
  // A positive change sets the bit, zero clears it and a negative one only reads it. The answer is
  // the old bit in its place: for bit 3, it is 8 or 0.
  if (change > 0) element->flags |= mask;
  if (change == 0) element->flags &= ~mask;
  return static_cast<LRESULT>(old);
}

void NotifyChangeIfDue(UiElement* element) {
  if (!LiveUiElements().Contains(element) || !(element->flags & UI_ELEMENT_CHANGE_DUE)) return;
  // Cleared before the call, or a procedure that calls UiEntry from its change message would be
  // notified again without end.
  element->flags &= ~UI_ELEMENT_CHANGE_DUE;
  CallElementProcedure(element, UI_ELEMENT_CHANGED, static_cast<WPARAM>(element->notifyValue), 0);
}

}  // namespace

LRESULT UiEntry(UiElement* element, UINT message, WPARAM wParam, LPARAM lParam) {
  const UINT group = message >> 16;
  // Forwarded messages reach the procedure unchanged and return without the change notification
  // below.
  if (group == (UI_ENTRY_FORWARD >> 16)) {
    return LiveUiElements().Contains(element) ? CallElementProcedure(element, message, wParam, lParam) : 0;
  }
  if (group > 3) return 0;
  LRESULT result = 0;
  if (group == 0) {
    result = CreateElement(wParam, lParam);
  } else if (LiveUiElements().Contains(element)) {
    if (group == 1) result = ElementCommand(element, message, wParam);
    if (group == 2) result = ElementEvent(element, message, wParam, lParam);
    if (group == 3) result = ElementFlag(element, wParam, lParam);
  } else {
    return 0;
  }
  // The call above may have destroyed the element, which is why the set is asked again. After a
  // creation, this looks at the element passed in, not at the new one.
  NotifyChangeIfDue(element);
  return result;
}
