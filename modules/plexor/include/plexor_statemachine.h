// The table-driven state machine under every scanner: a map of transitions
// keyed by state and event, a queue of pending events, and up to five
// count-down timers that turn elapsed time into events.
//
// The machine runs on its scanner's scanner thread: that thread feeds
// commands in as events, ticks the timers and drains the queue after every
// wake-up. SendEvent alone may be called from any thread.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>

#include "basekit_objects.h"
#include "pf/win_types.h"
#include "plexor_export.h"

class CSActionInfo;

// One step a transition runs. Execute gets the parameter of the event that
// fired the transition (a number, or the address of a request record), so
// the parameter is pointer-sized.
class PLEXOR_API CSAction {
 public:
  // `name` is a constant text, the class name of the action.
  CSAction(CSActionInfo* info, const char* name) : m_info(info), m_name(name) {}
  CSAction(const CSAction&) = delete;
  CSAction& operator=(const CSAction&) = delete;
  virtual ~CSAction();

  virtual void Execute(std::intptr_t parameter) = 0;

  const char* GetName() const { return m_name; }

 protected:
  CSActionInfo* m_info;  // the scanner's shared action data; not owned
  const char* m_name;
};

// A count-down timer that sends its event once when the remaining time runs
// out. Remaining 0 means stopped; an action starts it with Start (remaining =
// period) and stops it with Stop.
class PLEXOR_API CSEventTimer {
 public:
  CSEventTimer(LONG periodMilliseconds, const CXStringEnum& event, const char* name)
      : m_period(periodMilliseconds), m_event(event), m_name(name) {}

  void Start() { m_remaining = m_period; }
  void Stop() { m_remaining = 0; }
  BOOL IsRunning() const { return m_remaining > 0; }

  LONG GetPeriod() const { return m_period; }
  LONG GetRemaining() const { return m_remaining; }
  void SetRemaining(LONG milliseconds) { m_remaining = milliseconds; }
  const CXStringEnum& GetEvent() const { return m_event; }
  const char* GetName() const { return m_name; }

 private:
  LONG m_period;
  LONG m_remaining = 0;
  CXStringEnum m_event;
  CString m_name;
};

// One entry of the transition map: the action to run (never null; not owned)
// and the state entered after it.
class PLEXOR_API CSTransition {
 public:
  CSTransition(CSAction* action, const CXStringEnum& next) : m_action(action), m_next(next) {}
  virtual ~CSTransition();

  CSAction* GetAction() const { return m_action; }
  const CXStringEnum& GetNextState() const { return m_next; }

 private:
  CSAction* m_action;
  CXStringEnum m_next;
};

// The pending events of a machine, first in, first out, under a mutex of its
// own. The queue has no fixed bound: an event sent while many are pending
// (a device completion in particular) is never lost.
class PLEXOR_API CSEventQueue {
 public:
  CSEventQueue();
  ~CSEventQueue();
  CSEventQueue(const CSEventQueue&) = delete;
  CSEventQueue& operator=(const CSEventQueue&) = delete;

  void Put(const CXStringEnum& event, std::intptr_t parameter);
  // Takes the oldest entry: 1, or 0 with the outputs untouched when empty.
  int Get(CXStringEnum* event, std::intptr_t* parameter);
  int GetCount() const;

 private:
  struct Entry {
    CXStringEnum event;
    std::intptr_t parameter;
  };
  HANDLE m_lock;
  std::deque<Entry> m_entries;
};

class PLEXOR_API CSStateMachine {
 public:
  static constexpr int kMaxEventTimers = 5;
  // Ticks closer together than this add up and are counted later.
  static constexpr DWORD kMinTickInterval = 100;

  // State "[Nil]", empty queue and map, no timers, last tick = now.
  CSStateMachine();
  // Deletes the transitions (not their actions, not the timers).
  virtual ~CSStateMachine();
  CSStateMachine(const CSStateMachine&) = delete;
  CSStateMachine& operator=(const CSStateMachine&) = delete;

  // map[state, event] = {action, next}; a later node for the same pair
  // replaces the earlier one.
  void AddNode(const CXStringEnum& state, const CXStringEnum& event, const CXStringEnum& next,
               CSAction* action);
  // Sets the current state without running any action.
  void SetState(const CXStringEnum& state) { m_state = state; }
  const CXStringEnum& GetState() const { return m_state; }

  // Appends the event to the queue; always 1. Any thread.
  int SendEvent(const CXStringEnum& event, std::intptr_t parameter);
  // Runs every queued event, including those that the actions send meanwhile,
  // in the order sent.
  void ProcessPendingEvents();

  // Registers a timer (not owned); a sixth and later ones are ignored.
  void AddEventTimer(CSEventTimer* timer);
  // Counts the running timers down by the time since the last counted tick
  // and queues the event of each that runs out.
  void EventTimerTick();

  int GetPendingEventCount() const { return m_queue.GetCount(); }

 private:
  static WORD BuildMapKey(const CXStringEnum& state, const CXStringEnum& event);
  // One transition: 1 when the pair has a row, 0 when the event was dropped.
  int ProcessEvent(const CXStringEnum& event, std::intptr_t parameter);

  CXStringEnum m_state;
  CSEventQueue m_queue;
  std::map<WORD, std::unique_ptr<CSTransition>> m_transitions;
  CSEventTimer* m_timers[kMaxEventTimers] = {};
  int m_timerCount = 0;
  DWORD m_currentTick = 0;
  DWORD m_lastTick = 0;
};
