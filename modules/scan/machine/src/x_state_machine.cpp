// The table-driven state machine's engine.
#include "x_state_machine.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "pf/sync.h"
#include "pf/thread.h"

namespace {

// Keeps state and event ids to one byte each, so the largest key, 255 * 256 + 255 = 65535, still
// fits a WORD.
constexpr int kKeyPartLimit = 256;

bool FitsInKey(int id) { return id >= 0 && id < kKeyPartLimit; }

// Processing on another thread would run the actions there (modal dialogs,
// view changes, host events): a fault of the caller, stopped in every build.
[[noreturn]] void FailOffOwnerThread() {
  std::fputs("CXStateMachine: a machine's events are processed on the thread that made it\n", stderr);
  std::abort();
}

// The id goes in the lower 32 bits and the flags in the upper: id 34 with flags 0x23 becomes
// 0x0000002300000022.
std::uint64_t PackStateWord(const CXStringEnumData& state) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(state.Id())) |
         (static_cast<std::uint64_t>(state.GetData()) << 32);
}

}  // namespace

CXStateMachine::CXStateMachine()
    : m_hToken(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      m_stateWord(PackStateWord(m_currentState)),
      m_ownerThreadId(GetCurrentThreadId()) {
  // The token is an auto-reset event created unset; without this call no ProcessQueue could ever
  // take it.
  SetEvent(m_hToken);
}

CXStateMachine::~CXStateMachine() {
  if (m_hToken) CloseHandle(m_hToken);
}

// State 34 and event 5 give 34 * 256 + 5 = 8709.
WORD CXStateMachine::MakeKey(const CXStringEnum& state, const CXStringEnum& event) {
  return static_cast<WORD>(state.Id() * kKeyPartLimit + event.Id());
}

void CXStateMachine::AddTransition(const CXStringEnumData& state, const CXStringEnum& event,
                                   const CXStringEnumData& nextState, CXAction* action) {
  assert(FitsInKey(state.Id()) && FitsInKey(event.Id()) && "a transition's ids fit its key");
  if (!FitsInKey(state.Id()) || !FitsInKey(event.Id())) return;
  // A second transition for the same state and event replaces the first.
  m_transitions[MakeKey(state, event)] = std::make_unique<CXTransition>(action, nextState);
}

const CXTransition* CXStateMachine::FindTransition(const CXStringEnum& state, const CXStringEnum& event) const {
  if (!FitsInKey(state.Id()) || !FitsInKey(event.Id())) return nullptr;
  const auto found = m_transitions.find(MakeKey(state, event));
  if (found == m_transitions.end() || !found->second->m_bValid) return nullptr;
  return found->second.get();
}

void CXStateMachine::SetCurrentState(const CXStringEnumData& state) {
  std::lock_guard<std::mutex> guard(m_currentStateLock);
  m_currentState = state;
  // Stored under the lock, so that the word and the full state change in the same order when
  // several threads set them.
  m_stateWord.store(PackStateWord(state));
}

CXStringEnumData CXStateMachine::GetCurrentState() const {
  std::lock_guard<std::mutex> guard(m_currentStateLock);
  return m_currentState;
}

CXStateWord CXStateMachine::GetCurrentStateWord() const {
  // One atomic load without the lock, so id and flags belong to the same state.
  const std::uint64_t word = m_stateWord.load();
  return {static_cast<int>(static_cast<std::uint32_t>(word)), static_cast<DWORD>(word >> 32)};
}

int CXStateMachine::SendEvent(const CXStringEnum& event, intptr_t param) {
  m_queue.Put(event, param);
  return 0;
}

int CXStateMachine::ProcessEvent(const CXStringEnum& event, intptr_t param) {
  const CXStringEnumData current = GetCurrentState();
  const CXTransition* transition = FindTransition(current, event);
  if (!transition) return 0;
  // Copied first: the action may replace the entry.
  const CXStringEnumData next = transition->m_nextState;
  // The action runs while the old state is still current. A state it sets itself is overwritten by
  // the next line.
  if (transition->m_pAction) transition->m_pAction->Execute(param);
  SetCurrentState(next);
  return 1;
}

void CXStateMachine::ProcessQueue() {
  if (GetCurrentThreadId() != m_ownerThreadId) FailOffOwnerThread();
  // The token stops nesting: an action that calls back in here fails this wait at once, and its
  // events are left to the outer loop.
  while (WaitForSingleObject(m_hToken, 0) == WAIT_OBJECT_0) {
    CXStringEnum event;
    intptr_t param = 0;
    while (m_queue.GetCount() > 0 && m_queue.Get(event, param)) ProcessEvent(event, param);
    SetEvent(m_hToken);
    // Looks again after giving the token back, because another thread may have queued an event
    // since the inner loop ended.
    if (m_queue.GetCount() == 0) return;
  }
}
