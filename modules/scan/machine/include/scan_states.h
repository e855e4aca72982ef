// The scan machine's states: named constants with an id and a flag word that
// tells what the operator may do in the state and whether the read thread
// reads and the preview may reposition the scanner. One copy of each constant
// exists; states are told apart by id.
#pragma once

#include <span>

#include "basekit_objects.h"
#include "pf/win_types.h"

// Bits of a state's flag word; a set bit allows.
enum ScanStateFlag : DWORD {
  kStateRead = 0x01,      // the read thread takes lines from the read pipe
  kStatePosition = 0x02,  // a click or scroll in the preview repositions the scanner
  kStateForward = 0x04,
  kStateBackward = 0x08,
  kStateHalt = 0x10,
  kStateStop = 0x20,
  kStateScan = 0x40,
  kStateEject = 0x80,
  // The bits of the operator's commands.
  kStateCommands = kStateForward | kStateBackward | kStateHalt | kStateStop | kStateScan | kStateEject,
};

// The highest state id; ids without a state stay unused.
constexpr int kScanStateIdLimit = 73;

extern const CXStringEnumData stWarmingUp;
extern const CXStringEnumData stWarmingUpScan;
extern const CXStringEnumData stWarmingUpPrescan;
extern const CXStringEnumData stGetInitialInfo;
extern const CXStringEnumData stGetInitialInfoAndScan;
extern const CXStringEnumData stGetInitialInfoAndPrescan;
extern const CXStringEnumData stReady;
extern const CXStringEnumData stBeforeReady;
extern const CXStringEnumData stBeforeReadyPrescan;
extern const CXStringEnumData stBeforeReadyScan;
extern const CXStringEnumData stBeforeReadyBatchScan;
extern const CXStringEnumData stPrepareToScan;
extern const CXStringEnumData stWaitScan;
extern const CXStringEnumData stPrepareToPrescan;
extern const CXStringEnumData stWaitPrescan;
extern const CXStringEnumData stWaitAutoScan;
extern const CXStringEnumData stInitPreScan;
extern const CXStringEnumData stInitScan;
extern const CXStringEnumData stFirstLineReadScan;
extern const CXStringEnumData stFirstLineReadPreScan;
extern const CXStringEnumData stForward;
extern const CXStringEnumData stBackward;
extern const CXStringEnumData stWaitBackward;
extern const CXStringEnumData stWaitForward;
extern const CXStringEnumData stForwardMoving;
extern const CXStringEnumData stHaltForward;
extern const CXStringEnumData stHaltForwardDoForward;
extern const CXStringEnumData stHaltForwardRestart;
extern const CXStringEnumData stHaltForwardWaitForStart;
extern const CXStringEnumData stHaltWaitForStartThenStop;
extern const CXStringEnumData stHaltWaitForStartThenForward;
extern const CXStringEnumData stScanning;
extern const CXStringEnumData stPrescanStoppedLoadingPaper;
extern const CXStringEnumData stPrescanStoppedEjecting;
extern const CXStringEnumData stScanStoppedLoadingPaper;
extern const CXStringEnumData stNoMoreScanDataUnLoad;
extern const CXStringEnumData stWaitReadingScanData;
extern const CXStringEnumData stNoMoreDataToWaitForUnLoad;
extern const CXStringEnumData stScanCompleted;
extern const CXStringEnumData stScsiErrorDisplay;
extern const CXStringEnumData stScsiError;
extern const CXStringEnumData stGoForward;
extern const CXStringEnumData stGoBackward;
extern const CXStringEnumData stGoHaltForward;
extern const CXStringEnumData stWaitingForUser;
extern const CXStringEnumData stRestoreWndContinueForward;
extern const CXStringEnumData stRestoreWndContinueBackward;
extern const CXStringEnumData stStoppedInHaltScan;
extern const CXStringEnumData stEjectedInHaltScan;
extern const CXStringEnumData stRestoreWndStartScan;
extern const CXStringEnumData stAutoScanning;
extern const CXStringEnumData stBeforeAutoScanCompleted;
extern const CXStringEnumData stAutoScanCompleted;
extern const CXStringEnumData stAutoScanStoppedLoadingPaper;
extern const CXStringEnumData stPrescanEndedStartScan;
extern const CXStringEnumData stBatchScanCheck;
extern const CXStringEnumData stReadyBatchScan;
extern const CXStringEnumData stBatchScanWaitEject;
extern const CXStringEnumData stPrescanHasReachedTop;
extern const CXStringEnumData stPrescanHasReachedBottom;
extern const CXStringEnumData stLoadThenForward;
extern const CXStringEnumData stContinueForwardFromTop;
extern const CXStringEnumData stSetACSPaperSizeAndPrescan;
extern const CXStringEnumData stSetACSPaperSizeAndScan;

// Every state, in id order.
std::span<const CXStringEnumData* const> ScanStates();
// The state with this id, or null for an unused id.
const CXStringEnumData* FindScanState(int id);
