// The scan machine's state groups and the group of each state.
#include "scan_state_groups.h"

#include <array>

#include "scan_states.h"

// The ids run from 0 to 16 without a gap. They number the groups, not the states, so group 6 and
// state 6 have nothing to do with each other.
const CXStringEnum stGrScan(0, "stGrScan");
const CXStringEnum stGrForward(1, "stGrForward");
const CXStringEnum stGrBackward(2, "stGrBackward");
const CXStringEnum stGrAutoScan(3, "stGrAutoScan");
const CXStringEnum stGrHalt(4, "stGrHalt");
const CXStringEnum stGrHaltIdle(5, "stGrHaltIdle");
const CXStringEnum stGrBeforeReady(6, "stGrBeforeReady");
const CXStringEnum stGrBeforeReadyPrescan(7, "stGrBeforeReadyPrescan");
const CXStringEnum stGrBeforeReadyScan(8, "stGrBeforeReadyScan");
const CXStringEnum stGrReady(9, "stGrReady");
const CXStringEnum stGrWaitUntilReady(10, "stGrWaitUntilReady");
const CXStringEnum stGrBeforeScan(11, "stGrBeforeScan");
const CXStringEnum stGrBeforePrescan(12, "stGrBeforePrescan");
const CXStringEnum stGrBeforeAutoScan(13, "stGrBeforeAutoScan");
const CXStringEnum stGrHaltButStartForwardAfterRescan(14, "stGrHaltButStartForwardAfterRescan");
const CXStringEnum stGrScsiError(15, "stGrScsiError");
// The fallback answer of ScanStateGroupOf. No row of kMembers names it, so a state lands here by
// being left out of that table.
const CXStringEnum stGrUnknown(16, "stGrUnknown");

namespace {

// Listed in id order, so a group's index equals its id: stGrReady has id 9 and stands at index 9.
// The size is written out, and a new group needs both a row and a larger size. A size larger than
// the list would leave null pointers at the end.
constexpr std::array<const CXStringEnum*, 17> kGroups = {
    &stGrScan,
    &stGrForward,
    &stGrBackward,
    &stGrAutoScan,
    &stGrHalt,
    &stGrHaltIdle,
    &stGrBeforeReady,
    &stGrBeforeReadyPrescan,
    &stGrBeforeReadyScan,
    &stGrReady,
    &stGrWaitUntilReady,
    &stGrBeforeScan,
    &stGrBeforePrescan,
    &stGrBeforeAutoScan,
    &stGrHaltButStartForwardAfterRescan,
    &stGrScsiError,
    &stGrUnknown,
};

// One row of the membership table.
struct StateInGroup {
  // The id as a plain number that must agree with the constant in scan_states.cpp. The compiler
  // does not check it against the state name in the row's trailing comment, so a renumbered state
  // would silently change its group.
  int stateId;
  // Must not be null, because ScanStateGroupOf dereferences it for the matching row.
  const CXStringEnum* group;
};

// The listed members of every group but stGrUnknown.
constexpr std::array<StateInGroup, 47> kMembers = {{
    {34, &stGrScan},  // stScanning
    {39, &stGrScan},  // stWaitReadingScanData
    {57, &stGrScan},  // stRestoreWndStartScan
    {22, &stGrForward},  // stForward
    {26, &stGrForward},  // stForwardMoving
    {33, &stGrForward},  // stHaltWaitForStartThenForward
    {48, &stGrForward},  // stGoForward
    {67, &stGrForward},  // stPrescanHasReachedTop
    {23, &stGrBackward},  // stBackward
    {49, &stGrBackward},  // stGoBackward
    {68, &stGrBackward},  // stPrescanHasReachedBottom
    {58, &stGrAutoScan},  // stAutoScanning
    {27, &stGrHalt},  // stHaltForward
    {30, &stGrHalt},  // stHaltForwardRestart
    {31, &stGrHalt},  // stHaltForwardWaitForStart
    {50, &stGrHalt},  // stGoHaltForward
    {53, &stGrHalt},  // stRestoreWndContinueForward
    {54, &stGrHalt},  // stRestoreWndContinueBackward
    {55, &stGrHalt},  // stStoppedInHaltScan
    {56, &stGrHalt},  // stEjectedInHaltScan
    {63, &stGrHalt},  // stPrescanEndedStartScan
    {52, &stGrHaltIdle},  // stWaitingForUser
    {0, &stGrBeforeReady},  // stWarmingUp
    {7, &stGrBeforeReady},  // stBeforeReady
    {35, &stGrBeforeReady},  // stPrescanStoppedLoadingPaper
    {36, &stGrBeforeReady},  // stPrescanStoppedEjecting
    {2, &stGrBeforeReadyPrescan},  // stWarmingUpPrescan
    {8, &stGrBeforeReadyPrescan},  // stBeforeReadyPrescan
    {1, &stGrBeforeReadyScan},  // stWarmingUpScan
    {9, &stGrBeforeReadyScan},  // stBeforeReadyScan
    {6, &stGrReady},  // stReady
    {32, &stGrReady},  // stHaltWaitForStartThenStop
    {38, &stGrReady},  // stNoMoreScanDataUnLoad
    {40, &stGrReady},  // stNoMoreDataToWaitForUnLoad
    {41, &stGrReady},  // stScanCompleted
    {59, &stGrWaitUntilReady},  // stBeforeAutoScanCompleted
    {60, &stGrWaitUntilReady},  // stAutoScanCompleted
    {13, &stGrBeforeScan},  // stWaitScan
    {19, &stGrBeforeScan},  // stInitScan
    {20, &stGrBeforeScan},  // stFirstLineReadScan
    {15, &stGrBeforePrescan},  // stWaitPrescan
    {18, &stGrBeforePrescan},  // stInitPreScan
    {21, &stGrBeforePrescan},  // stFirstLineReadPreScan
    {17, &stGrBeforeAutoScan},  // stWaitAutoScan
    {28, &stGrHaltButStartForwardAfterRescan},  // stHaltForwardDoForward
    {46, &stGrScsiError},  // stScsiErrorDisplay
    {47, &stGrScsiError},  // stScsiError
}};

}  // namespace

// The span looks into a table with static storage, so it stays valid while the program runs and
// the caller frees nothing.
std::span<const CXStringEnum* const> ScanStateGroups() { return kGroups; }

// Walks the table from the top and takes the first row with the id, so a state listed twice would
// belong to its earlier group. Id 34 matches the first row and gives stGrScan; id 24,
// stWaitBackward, has no row and gives stGrUnknown.
const CXStringEnum& ScanStateGroupOf(int stateId) {
  for (const StateInGroup& member : kMembers) {
    if (member.stateId == stateId) return *member.group;
  }
  // Covers ids that no state has as well as states without a row, so the caller can't tell the two
  // apart.
  return stGrUnknown;
}
