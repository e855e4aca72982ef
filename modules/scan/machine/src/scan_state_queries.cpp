// The queries over the scan machine's current state.
#include "scan_state_queries.h"

#include <initializer_list>

#include "scan_state_groups.h"
#include "scan_states.h"

namespace {

// Compares ids only and ignores the flags in the word. An empty list gives false.
bool IsOneOf(const CXStateWord& state, std::initializer_list<const CXStringEnumData*> states) {
  for (const CXStringEnumData* candidate : states) {
    if (candidate->Id() == state.id) return true;
  }
  return false;
}

}  // namespace

const CXStringEnum& GetStateGroup(CXStateWord state) { return ScanStateGroupOf(state.id); }

BOOL IsScanPipeState(CXStateWord state) {
  // Accepts ids 34, 39 and 57 from stGrScan and 13, 19 and 20 from stGrBeforeScan.
  const CXStringEnum& group = GetStateGroup(state);
  return group == stGrScan || group == stGrBeforeScan;
}

BOOL IsAutoScanState(CXStateWord state) { return GetStateGroup(state) == stGrAutoScan; }

BOOL IsScanDataState(CXStateWord state) { return IsOneOf(state, {&stScanning, &stWaitReadingScanData}); }

// True is the default here: even an id that no state has gets it, and just 48 and 49 give false.
BOOL IsEndOfDataReported(CXStateWord state) { return !IsOneOf(state, {&stGoForward, &stGoBackward}); }

BOOL IsWaitingForFirstLine(CXStateWord state) {
  // The states are listed by id because their flags, 0x21, are shared with others such as
  // stFirstLineReadScan.
  return IsOneOf(state, {&stInitPreScan, &stInitScan, &stWaitBackward, &stWaitForward});
}

BOOL IsReadingState(CXStateWord state) { return (state.flags & kStateRead) != 0; }

BOOL IsRepositioningAllowed(CXStateWord state) { return (state.flags & kStatePosition) != 0; }
