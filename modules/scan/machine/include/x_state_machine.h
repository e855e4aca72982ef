// A table-driven state machine: a current state, transitions keyed by
// (state, event), a queue of waiting events and a processing token that lets
// one loop at a time run them.
//
// Events are processed only on the thread that made the machine (the thread
// of the control's window): ProcessQueue on another thread stops the program
// with a message, in every build. Other threads may queue events with the
// engine's SendEvent; the owner's next ProcessQueue runs them. A loop that is already running (an
// action that sends an event) finds the token taken and returns; the running
// loop then takes the event after the current transition, in the state that
// transition entered. The current state's id and flag word are also kept in
// one atomic word, so that other threads (the read thread) read them without
// a lock and never see the id of one state with the flags of another.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "basekit_objects.h"
#include "pf/handle.h"
#include "pf/win_types.h"
#include "x_action.h"
#include "x_event_queue.h"
#include "x_transition.h"

// The current state's id and flag word, read together.
struct CXStateWord {
  int id;
  DWORD flags;
};

class CXStateMachine {
 public:
  CXStateMachine();
  CXStateMachine(const CXStateMachine&) = delete;
  CXStateMachine& operator=(const CXStateMachine&) = delete;
  virtual ~CXStateMachine();

  // Stores the transition under (state, event), replacing one stored there.
  // The action is not owned. Ids outside 0 to 255 make no key and are
  // refused.
  void AddTransition(const CXStringEnumData& state, const CXStringEnum& event, const CXStringEnumData& nextState,
                     CXAction* action);
  // State id x 256 + event id.
  static WORD MakeKey(const CXStringEnum& state, const CXStringEnum& event);
  std::size_t GetTransitionCount() const { return m_transitions.size(); }
  // The valid transition stored under (state, event), or null.
  const CXTransition* FindTransition(const CXStringEnum& state, const CXStringEnum& event) const;

  // Makes the state current; no action runs.
  void SetCurrentState(const CXStringEnumData& state);
  // A copy of the current state (name, id, flag word); from any thread.
  CXStringEnumData GetCurrentState() const;
  // The current state's id and flag word in one read; from any thread.
  CXStateWord GetCurrentStateWord() const;

  // Only queues the event, on any thread; returns 0.
  virtual int SendEvent(const CXStringEnum& event, intptr_t param);

  // Runs the transition of (current state, event): the action first, with
  // the parameter, and only then the next state becomes current. 1 when a
  // transition ran, 0 when the pair has none (the event is dropped).
  int ProcessEvent(const CXStringEnum& event, intptr_t param);
  // Runs the waiting events in arrival order unless a loop is running
  // already; looks at the queue once more after giving the token back, so an
  // event queued in that moment does not wait for the next sender.
  void ProcessQueue();

  DWORD GetOwnerThreadId() const { return m_ownerThreadId; }

 private:
  HANDLE m_hToken;  // an auto-reset event, signalled while no loop runs
  CXStringEnumData m_currentState;
  mutable std::mutex m_currentStateLock;   // guards m_currentState's copy
  std::atomic<std::uint64_t> m_stateWord;  // id in the low, flags in the high 32 bits
  CXEventQueue m_queue;
  std::map<WORD, std::unique_ptr<CXTransition>> m_transitions;
  DWORD m_ownerThreadId;
};
