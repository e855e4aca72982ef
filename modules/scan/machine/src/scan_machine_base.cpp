/*
 * Runs the scan state machine: it builds the actions, wires them into the transition table and
 * feeds events through the queue. SendEvent is the entry that processes the queue, while PostEvent
 * only adds to it, for use by actions already running inside that processing. Pass-end notices
 * that come ahead of the scan data are held and sent later in their order. The remaining methods
 * are neutral defaults for the hooks the actions call, and queries on the current state.
 */
#include "scan_machine_base.h"

#include <algorithm>
#include <iterator>

#include "scan_action_factory.h"
#include "scan_events.h"
#include "scan_state_queries.h"
#include "scan_states.h"
#include "scan_transition_table.h"

CScanMachineBase::CScanMachineBase() {
  SetCurrentState(stWarmingUp);
  // Plain pointers for the transition table; m_actions keeps the ownership. Both arrays are
  // indexed by ScanActionId.
  std::array<CXAction*, kScanActionCount> pointers{};
  for (int i = 0; i < kScanActionCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    m_actions[index] = CreateScanAction(static_cast<ScanActionId>(i), *this, m_holder);
    pointers[index] = m_actions[index].get();
  }
  AddScanTransitions(*this, pointers);
}

CScanMachineBase::~CScanMachineBase() = default;

bool CScanMachineBase::IsMeasuringPassReading() const { return GetCurrentStateWord().id == stAutoScanning.Id(); }

// Decides whether a notice came too early for the current state. Only the five pass ends can be
// held; other events go straight through.
bool CScanMachineBase::MustHoldNotice(const CXStringEnum& event) const {
  static const CXStringEnum* const kPassEnds[] = {&evPlexorScanStopped, &evPlexorPrescanStopped,
                                                  &evPlexorHaltScanStopped, &evPlexorPrescanReachedTop,
                                                  &evPlexorPrescanReachedBottom};
  const bool passEnd = std::any_of(std::begin(kPassEnds), std::end(kPassEnds),
                                   [&](const CXStringEnum* end) { return *end == event; });
  if (!passEnd) return false;
  // The scanner is done before the read thread has taken its data: a
  // measuring pass ends only after the read side reported the end of the
  // data (evNoMoreScanData), else it would measure what the read thread
  // happened to take so far.
  if (IsMeasuringPassReading()) return event == evPlexorScanStopped;
  // A state that has its own transition for the notice gets it at once, even before the first
  // line.
  return IsWaitingForFirstLine() && !FindTransition(GetCurrentState(), event);
}

int CScanMachineBase::SendEvent(const CXStringEnum& event, intptr_t param) {
  // Held with its parameter and not queued. For example, an evPlexorPrescanStopped without a
  // transition waits here until a later event, such as evLineRead, has ended the wait for the
  // first line.
  if (MustHoldNotice(event)) {
    m_heldNotices.emplace_back(event, param);
    return 0;
  }
  CXStateMachine::SendEvent(event, param);
  ProcessQueue();
  // Sent in the order they came, each in the state the one before left.
  while (!m_heldNotices.empty() && !IsWaitingForFirstLine() && !IsMeasuringPassReading()) {
    // Copied before pop_front, which destroys the element. The loop tests the state again each
    // time, since a held notice may start another wait.
    const auto [held, heldParam] = m_heldNotices.front();
    m_heldNotices.pop_front();
    CXStateMachine::SendEvent(held, heldParam);
    ProcessQueue();
  }
  return 0;
}

int CScanMachineBase::PostEvent(const CXStringEnum& event, intptr_t param) {
  // No ProcessQueue here: the action that posts must finish before its event is handled.
  return CXStateMachine::SendEvent(event, param);
}

// With these defaults the checks pass and no automatic pass is due, so CActCheckPrescanConditions
// posts evTransit straight away.
int CScanMachineBase::CheckScanConditions(int) { return 1; }
int CScanMachineBase::NextAutoScanPass(int) { return 0; }
int CScanMachineBase::IsScanWindowOn() { return 0; }
int CScanMachineBase::IsBatchScanOn() { return 0; }
int CScanMachineBase::IsPaperSizeFromCard() { return 0; }
int CScanMachineBase::PrepareBatchFile() { return 1; }
// 0 means that the size was found, so the scan goes on.
int CScanMachineBase::SelectCardPaperSize() { return 0; }
void CScanMachineBase::UpdatePaperGuideStatus() {}
void CScanMachineBase::ResumeReadThread() {}
CSIScanInputDevice* CScanMachineBase::GetScanInputDevice() { return nullptr; }
void CScanMachineBase::ViewScannedFile() {}
void CScanMachineBase::OnScanStarting() {}
// The argument is 1 for a scan that was aborted or cut short by an error, 0 for one whose data was
// all read.
void CScanMachineBase::OnScanEnded(int) {}
void CScanMachineBase::OnPrescanStarting() {}
void CScanMachineBase::OnPrescanEnded() {}
void CScanMachineBase::OnAutoScanStarting() {}
void CScanMachineBase::OnAutoScanEnded(int) {}
void CScanMachineBase::OnBatchScanStarting() {}
void CScanMachineBase::OnBatchScanEnded() {}
void CScanMachineBase::OnHaltScanStarting() {}
void CScanMachineBase::OnWaitingForNextMedia() {}
void CScanMachineBase::StartAutoScanPass() {}
void CScanMachineBase::ApplyScanWindow() {}
void CScanMachineBase::EnableSettings(int, int) {}
void CScanMachineBase::NotifyStateGroupChanged() {}
int CScanMachineBase::IsContinuousPrescan() { return 0; }
int CScanMachineBase::IsColorScanMode() { return 0; }
int CScanMachineBase::IsGraytoneScanMode() { return 0; }

// The leading :: is needed: inside the class the plain name would find the member, which takes no
// argument.
const CXStringEnum& CScanMachineBase::GetStateGroup() const { return ::GetStateGroup(GetCurrentStateWord()); }
BOOL CScanMachineBase::IsScanPipeState() const { return ::IsScanPipeState(GetCurrentStateWord()); }
BOOL CScanMachineBase::IsAutoScanState() const { return ::IsAutoScanState(GetCurrentStateWord()); }
BOOL CScanMachineBase::IsScanDataState() const { return ::IsScanDataState(GetCurrentStateWord()); }
BOOL CScanMachineBase::IsEndOfDataReported() const { return ::IsEndOfDataReported(GetCurrentStateWord()); }
BOOL CScanMachineBase::IsWaitingForFirstLine() const { return ::IsWaitingForFirstLine(GetCurrentStateWord()); }
BOOL CScanMachineBase::IsReadingState() const { return ::IsReadingState(GetCurrentStateWord()); }
BOOL CScanMachineBase::IsRepositioningAllowed() const { return ::IsRepositioningAllowed(GetCurrentStateWord()); }
