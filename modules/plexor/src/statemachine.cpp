// The state machine engine: transition map, event queue and timers.
#include "plexor_statemachine.h"

#include "pf/clock.h"
#include "pf/sync.h"
#include "plexor_internal.h"

// Runs a table-driven state machine: the current state and an event select a transition, its
// action executes, and the state moves on. Events wait in a mutex-guarded queue that SendEvent
// fills and ProcessPendingEvents drains. EventTimerTick counts the timers down and queues the
// event of one that has run out, so a caller that ticks first and then drains handles it in the
// same pass.
CSAction::~CSAction() = default;

CSTransition::~CSTransition() = default;


CSEventQueue::CSEventQueue() : m_lock(CreateMutexA(nullptr, FALSE, nullptr)) {}

CSEventQueue::~CSEventQueue() { CloseHandle(m_lock); }

void CSEventQueue::Put(const CXStringEnum& event, std::intptr_t parameter) {
  PlexorLock lock(m_lock);
  m_entries.push_back({event, parameter});
}

int CSEventQueue::Get(CXStringEnum* event, std::intptr_t* parameter) {
  PlexorLock lock(m_lock);
  if (m_entries.empty()) return 0;
  *event = m_entries.front().event;
  *parameter = m_entries.front().parameter;
  m_entries.pop_front();
  return 1;
}

int CSEventQueue::GetCount() const {
  PlexorLock lock(m_lock);
  return static_cast<int>(m_entries.size());
}

CSStateMachine::CSStateMachine() : m_currentTick(GetTickCount()), m_lastTick(m_currentTick) {}

CSStateMachine::~CSStateMachine() = default;

WORD CSStateMachine::BuildMapKey(const CXStringEnum& state, const CXStringEnum& event) {
  // The state takes the high byte and the event the low one: state 3 with event 5 gives 773. Ids
  // from 0 to 255 keep different pairs apart.
  return static_cast<WORD>(static_cast<unsigned>(state.Id() * 256 + event.Id()) & 0xFFFFu);
}

void CSStateMachine::AddNode(const CXStringEnum& state, const CXStringEnum& event,
                             const CXStringEnum& next, CSAction* action) {
  m_transitions[BuildMapKey(state, event)] = std::make_unique<CSTransition>(action, next);
}

int CSStateMachine::SendEvent(const CXStringEnum& event, std::intptr_t parameter) {
  m_queue.Put(event, parameter);
  return 1;
}

int CSStateMachine::ProcessEvent(const CXStringEnum& event, std::intptr_t parameter) {
  const auto found = m_transitions.find(BuildMapKey(m_state, event));
  if (found == m_transitions.end()) return 0;
  // The action runs first; the next state is the row's, whatever the action
  // did to the current state meanwhile.
  CSTransition* transition = found->second.get();
  transition->GetAction()->Execute(parameter);
  m_state = transition->GetNextState();
  return 1;
}

void CSStateMachine::ProcessPendingEvents() {
  CXStringEnum event;
  std::intptr_t parameter = 0;
  while (m_queue.Get(&event, &parameter)) ProcessEvent(event, parameter);
}

void CSStateMachine::AddEventTimer(CSEventTimer* timer) {
  if (m_timerCount < kMaxEventTimers) m_timers[m_timerCount++] = timer;
}

void CSStateMachine::EventTimerTick() {
  m_currentTick = GetTickCount();
  // Unsigned difference: the counter's wrap-around is harmless.
  const DWORD elapsed = m_currentTick - m_lastTick;
  // m_lastTick is left alone here, so short intervals add up until they reach the minimum and no
  // time is lost.
  if (elapsed < kMinTickInterval) return;
  for (int i = 0; i < m_timerCount; ++i) {
    CSEventTimer* timer = m_timers[i];
    if (timer->GetRemaining() <= 0) continue;
    // In 64 bits an overdue timer comes out negative; a 32-bit unsigned difference would wrap to a
    // large positive number.
    const std::int64_t remaining = static_cast<std::int64_t>(timer->GetRemaining()) - elapsed;
    if (remaining <= 0) {
      // Zero also stops the timer, as the loop skips it until a new time is set.
      timer->SetRemaining(0);
      SendEvent(timer->GetEvent(), 0);
    } else {
      timer->SetRemaining(static_cast<LONG>(remaining));
    }
  }
  m_lastTick = m_currentTick;
}
